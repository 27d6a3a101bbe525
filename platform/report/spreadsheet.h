#pragma once

#include "platform/report/pageContent.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The pages as one grid of cells, the way the spreadsheet formats take them:
// each line of text on a page is a row, one after the other through the
// pages, and text that starts at the same place across the report shares a
// column.
namespace platform::report {

struct SheetCell {
    int row = 0;
    int column = 0;
    QString text;
    bool bold = false;
    bool italic = false;
};

struct Sheet {
    int rows = 0;
    int columns = 0;
    std::vector<SheetCell> cells; // by row, then column
    std::vector<double> columnWidths; // in characters of the default font
};

Sheet sheetOf(const std::vector<PageContent>& pages);

// A workbook of that one sheet in the binary format of Excel 97 to 2003
// (BIFF8 in a compound file). Throws std::runtime_error when the sheet is
// beyond that format's limits.
QByteArray xlsWorkbook(const Sheet& sheet, const QString& sheetName);

} // namespace platform::report
