#pragma once

#include "platform/report/report.h"

#include <QSizeF>
#include <QString>

namespace platform::report {

// Prepares the report and prints it on the named printer (the system's
// current one when the name is empty). With the report's print dialog on,
// the platform's print dialog comes first: false when the operator cancels
// it, and then nothing is printed. The pages go to the spooler as one
// document of the report's paper size; returns true once the spooler has
// accepted it. Throws std::runtime_error with the spooler's reason when the
// printer refuses the job or the pages cannot be drawn.
bool printReport(Report& report, const QString& printerName);

// Prints the first prepared page twice on one sheet of that size (in
// millimetres, portrait): stretched into the upper half and into the lower
// half, with a dotted cutting line between them. The sheet is stretched in
// turn over the part of the printer's own paper that it prints on (the
// paper it takes when a job asks for none); a printer that names no paper
// gets paper of the sheet's size. The print dialog comes first, for one
// page and not to a file; each copy asked there is a sheet of its own.
// False when the operator cancels; otherwise as printReport, and throws
// std::runtime_error for a report without pages.
bool printTwoOnOneSheet(const Report& report, QSizeF sheetMillimetres, const QString& printerName);

// Prepares the report and writes its pages to a PDF file, replacing the
// file whole. Throws std::runtime_error when the report has no pages or the
// file cannot be written, leaving no partial file behind.
void exportPdf(Report& report, const QString& path);

} // namespace platform::report
