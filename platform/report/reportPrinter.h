#pragma once

#include "platform/report/report.h"

#include <QString>

class QPrinter;

namespace platform::report {

// Prepares the report and prints it on the named printer (the system's
// current one when the name is empty). With the report's print dialog on,
// the platform's print dialog comes first: false when the operator cancels
// it, and then nothing is printed. Throws std::runtime_error when the
// printer cannot be started.
bool printReport(Report& report, const QString& printerName);

// Prepares the report and writes its pages to a PDF file.
void exportPdf(Report& report, const QString& path);

// Draws the prepared pages in the printer's page range, each on a page of
// the report's size. Used by the two above and by the preview.
void paintPages(Report& report, QPrinter& printer);

} // namespace platform::report
