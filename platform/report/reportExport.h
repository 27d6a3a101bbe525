#pragma once

#include "platform/report/report.h"

#include <QPicture>
#include <QSizeF>
#include <QString>

#include <vector>

// The report's pages written to files for other programs: RTF and HTML keep
// each line of text where the page has it; the spreadsheets (XLS, XLSX) put
// the lines in rows and the columns of the page in columns; the page file
// keeps the pages themselves, to be shown or printed again. PDF is
// exportPdf of reportPrinter.h. Each prepares the report first and replaces
// the file; each throws std::runtime_error when the file cannot be written,
// and leaves no partial file behind.
namespace platform::report {

void exportRtf(Report& report, const QString& path);
void exportHtml(Report& report, const QString& path);
void exportXls(Report& report, const QString& path);
void exportXlsx(Report& report, const QString& path);
void savePageFile(Report& report, const QString& path);

// The format the file name's extension names, in any letter case: .pdf,
// .rtf, .xls, .xlsx, .htm or .html; any other extension gets the page file.
void saveReport(Report& report, const QString& path);

// A page file read back: the pages as they were drawn.
struct PageFile {
    QSizeF pageSize; // millimetres
    QString title;
    std::vector<QPicture> pages;
};

// Throws std::runtime_error for a file that is not a page file.
PageFile loadPageFile(const QString& path);

} // namespace platform::report
