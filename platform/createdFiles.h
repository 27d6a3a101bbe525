#pragma once

#include <optional>
#include <string>

namespace platform {

// Who may use the files and folders this program creates: the user who runs
// it and their group, nobody else. The settings hold the provider's key and
// the mail password, and the results and the journal hold the shop's
// payments. In a shop's installation the folders pass their group on to what
// is made in them, so every PDV user of the group reads and writes what any
// other made; elsewhere the group is the user's own. The caller's umask does
// not narrow this: a member whose umask left the group out would lock the
// other members out of the shared files. (On Windows, new files and folders
// take the access rules of the folder they are made in.)

// Creates the folder and every folder missing above it. Throws
// std::runtime_error with a readable message.
void createFolders(const std::string& path);

// Why this user cannot use a folder.
struct FolderRefusal {
    // In the words of the file helpers' failures, with the system's reason.
    std::string reason;
    // The group the folder is open to, whose members may use it; empty when
    // it is open to no group.
    std::string group;
};

// Nothing when this user may list the folder and read, write and create
// files in it.
std::optional<FolderRefusal> folderRefusal(const std::string& folder);

} // namespace platform
