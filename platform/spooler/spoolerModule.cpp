// The spooler module's entry point: the calls of the system's spooler client
// compiled into it.

#include "platform/spooler/spoolerCalls.h"

TEF_MODULE_ENTRY const void* teftarvik_spooler_calls()
{
    namespace spooler = platform::spooler;
    static const spooler::SpoolerCalls calls {
        spooler::printerNames,
        spooler::currentPrinterIndex,
        spooler::printerDetails,
        spooler::sharePath,
        spooler::computerName,
        spooler::startRawJob,
        spooler::defaultPaper,
        spooler::printDocument,
        spooler::openPrinterFile,
    };
    return &calls;
}
