#pragma once

#include "platform/spooler/spooler.h"

namespace platform::spooler {

// The spooler's calls as the spooler module offers them: the module carries
// the system's print client, which most runs never need, and is opened on the
// first call (spooler.cpp).
struct SpoolerCalls {
    std::vector<std::string> (*printerNames)();
    int (*currentPrinterIndex)();
    std::optional<PrinterDetails> (*printerDetails)(const std::string& name);
    std::string (*sharePath)(const std::string& computerName, const std::string& shareName);
    std::string (*computerName)();
    std::unique_ptr<RawJob> (*startRawJob)(const std::string& printerName, const std::string& title);
    std::optional<Paper> (*defaultPaper)(const std::string& printerName);
    void (*printDocument)(const std::string& printerName, const std::string& title, const Document& document);
    std::unique_ptr<PrinterFile> (*openPrinterFile)(const std::string& target);
};

// The module's entry point: a const SpoolerCalls* taking no arguments.
inline constexpr const char* spoolerModule = "teftarvik_spooler";
inline constexpr const char* spoolerEntry = "teftarvik_spooler_calls";

} // namespace platform::spooler
