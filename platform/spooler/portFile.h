#pragma once

#include "platform/spooler/spooler.h"

#include <chrono>
#include <memory>
#include <string>

// A printer's port opened as a file: a device, a pipe or a plain file, as
// openPrinterFile() reaches it when the target is not a spooler's queue.
// Used by the spooler implementations only.
namespace platform::spooler {

// How long the till waits for a port that does not answer, when it opens it,
// writes to it or waits for the last bytes to leave: a printer that is off
// or a device nobody reads must not hang the operator's window.
constexpr std::chrono::seconds portPatience { 5 };

// Opens the port at path for writing, replacing a plain file's contents. A
// terminal device (a serial port) is switched to raw output, so that every
// byte leaves as it is, and takes lineSettings, the options of a CUPS serial
// device URI without its "?" ("baud=9600+bits=8+parity=none+flow=none+stop=1";
// empty keeps the device's own). Throws std::runtime_error on failure and
// when the port does not answer within portPatience.
std::unique_ptr<PrinterFile> openPortFile(const std::string& path, const std::string& lineSettings);

} // namespace platform::spooler
