#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The system's print spooler: its printers, their connection details, and
// print jobs that hand bytes to a printer unchanged. Texts are UTF-8. One
// implementation file per system (spooler_cups.cpp, spooler_windows.cpp).
namespace platform::spooler {

// Installed printers in the order the system reports them. Empty when there
// are none or the spooler cannot be reached.
std::vector<std::string> printerNames();

// Position in printerNames() of the printer the system uses when none is
// named: its default printer, else the first one; -1 with no printers.
int currentPrinterIndex();

struct PrinterDetails {
    // A local device the printer can be written to as a file, which
    // openPrinterFile() opens; empty when the printer is not reached through
    // one (network or USB devices).
    std::string port;
    // Name under which the spooler shares the printer; empty when it is not
    // shared.
    std::string shareName;
};

// The details of the printer of that name, or nothing when the spooler does
// not know it.
std::optional<PrinterDetails> printerDetails(const std::string& name);

// The network path of a printer shared by this spooler under shareName on
// the computer of that name. printerFile() opens it.
std::string sharePath(const std::string& computerName, const std::string& shareName);

// This computer's network name.
std::string computerName();

// A print job whose bytes reach the printer as they are (raw mode). Each
// step throws std::runtime_error with the spooler's reason on failure.
class RawJob {
public:
    virtual ~RawJob() = default;
    virtual void write(std::string_view bytes) = 0;
    // Ends the job and lets the spooler print it. A job destroyed before
    // finish() is cancelled.
    virtual void finish() = 0;
};

std::unique_ptr<RawJob> startRawJob(const std::string& printerName, const std::string& title);

// A sheet of paper as a printer describes it, in millimetres.
struct Paper {
    // The spooler's name for it, which a document may ask for.
    std::string media;
    double width = 0;
    double height = 0;
    // The edges the printer cannot print on.
    double leftMargin = 0;
    double topMargin = 0;
    double rightMargin = 0;
    double bottomMargin = 0;
};

// The paper the printer of that name (the current printer when the name is
// empty) prints on when a job asks for none; nothing when the printer does
// not say (a queue that takes raw bytes). Throws std::runtime_error with
// the spooler's reason when the printer is unknown or the spooler cannot be
// reached.
std::optional<Paper> defaultPaper(const std::string& printerName);

// A document ready for the printer: PDF pages, all on sheets of one size.
struct Document {
    std::string_view pdf;
    // The sheet as the printer feeds it, in millimetres.
    double sheetWidth = 0;
    double sheetHeight = 0;
    // The paper the job asks for, by the spooler's name (a Paper's media);
    // empty asks for paper of the sheet's size.
    std::string media;
    int copies = 1;
    bool collate = true;
    enum class Sides { OneSided, TwoSidedLongEdge, TwoSidedShortEdge } sides = Sides::OneSided;
};

// Hands the document to the printer of that name (the current printer when
// the name is empty) as one job, and returns once the spooler has taken it.
// Throws std::runtime_error with the spooler's reason when it does not: the
// printer refuses jobs, is unknown, or the spooler cannot be reached.
void printDocument(const std::string& printerName, const std::string& title, const Document& document);

// An output file opened on a printer target: a printer's share path or port
// as the queries above give them, or any other file path. Replaces what the
// target held. A serial port gets raw output (bytes leave unchanged) and the
// line settings its port name carries. A port that does not answer makes
// the step fail after a few seconds instead of waiting for it. Each step
// throws std::runtime_error on failure.
class PrinterFile {
public:
    virtual ~PrinterFile() = default;
    virtual void write(std::string_view bytes) = 0;
    // Flushes and closes; destroying an open file closes it too.
    virtual void close() = 0;
};

std::unique_ptr<PrinterFile> openPrinterFile(const std::string& target);

} // namespace platform::spooler
