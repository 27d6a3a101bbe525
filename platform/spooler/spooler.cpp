// The spooler's calls in the program: each opens the spooler module on first
// use and hands over to it.

#include "platform/loadableModule.h"
#include "platform/spooler/spoolerCalls.h"

namespace platform::spooler {
namespace {

const SpoolerCalls& calls()
{
    // The table arrives as an untyped pointer, so program and module must be built from the same
    // SpoolerCalls, with its fields in the same order.
    return moduleCalls<SpoolerCalls>(spoolerModule, spoolerEntry);
}

} // namespace

std::vector<std::string> printerNames()
{
    return calls().printerNames();
}

int currentPrinterIndex()
{
    // With CUPS this lists the queues anew, so the index fits an earlier printerNames() result
    // only if no queue changed in between.
    return calls().currentPrinterIndex();
}

std::optional<PrinterDetails> printerDetails(const std::string& name)
{
    return calls().printerDetails(name);
}

std::string sharePath(const std::string& computer, const std::string& shareName)
{
    return calls().sharePath(computer, shareName);
}

std::string computerName()
{
    return calls().computerName();
}

std::unique_ptr<RawJob> startRawJob(const std::string& printerName, const std::string& title)
{
    // The job's virtual methods are module code: the module must stay loaded until the job is
    // destroyed.
    return calls().startRawJob(printerName, title);
}

std::optional<Paper> defaultPaper(const std::string& printerName)
{
    return calls().defaultPaper(printerName);
}

void printDocument(const std::string& printerName, const std::string& title, const Document& document)
{
    calls().printDocument(printerName, title, document);
}

std::unique_ptr<PrinterFile> openPrinterFile(const std::string& target)
{
    return calls().openPrinterFile(target);
}

} // namespace platform::spooler
