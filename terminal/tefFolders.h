#pragma once

#include <optional>
#include <string>

// The terminal's folders hold the deployment's key, the shop's settings and
// the outcomes for the PDV, and a shop's installation opens them to its PDV
// users only.

// Why the user running the terminal may not use them.
struct TefFolderRefusal {
    // For the operator, short enough for the message window.
    std::string message;
    // For whoever installs the terminal: the folder, the system's reason and
    // what to do.
    std::string details;
};

// Nothing when the user running the terminal may use its configuration
// folder; otherwise the run is to end without doing anything.
std::optional<TefFolderRefusal> tef_folderrefusal();
