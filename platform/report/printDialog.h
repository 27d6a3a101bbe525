#pragma once

#include "platform/spooler/spooler.h"

#include <string>

namespace platform::report {

// What the operator asks of a print. Texts are UTF-8.
struct PrintChoice {
    // Empty: the system's current printer.
    std::string printerName;
    int copies = 1;
    bool collate = true;
    // The pages to print, numbered from 1; 0 and 0 for every page.
    int fromPage = 0;
    int toPage = 0;
    platform::spooler::Document::Sides sides = platform::spooler::Document::Sides::OneSided;
};

// The platform's print dialog: the spooler's printers, the pages, copies,
// collation and sides, never a file. Opens on what `choice` holds, and a
// printer name the spooler does not know stays in the list as it is, so
// that the print names it in its failure. With `pickPages` off, the pages
// stay fixed at 1 to 1. `lastPage` bounds the page range. Returns false
// when the operator cancels, and `choice` is then left as it was.
bool askPrintChoice(PrintChoice& choice, int lastPage, bool pickPages);

} // namespace platform::report
