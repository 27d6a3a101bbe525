// The spreadsheet module: a sheet written as an XLSX workbook by
// libxlsxwriter.

#include "platform/report/xlsxCalls.h"

#include <xlsxwriter.h>

TEF_MODULE_ENTRY void teftarvik_write_xlsx(const platform::report::Sheet& sheet, const QString& sheetName,
    const QByteArray& fileName, std::string& failure)
{
    using platform::report::SheetCell;
    // An empty failure is how the caller recognises success, so text from an earlier call must go.
    failure.clear();
    lxw_workbook_options options {};
    // With the whole sheet held in memory, cells may be written in any order.
    options.constant_memory = LXW_FALSE;
    options.tmpdir = nullptr;
    options.use_zip64 = LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(fileName.constData(), &options);
    if (!workbook) {
        failure = "a planilha não pôde ser criada";
        return;
    }
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook, sheetName.toUtf8().constData());
    // The index is 1 for bold plus 2 for italic, so bold italic is 3; plain text at 0 takes the
    // workbook's default format.
    lxw_format* formats[4]
        = { nullptr, workbook_add_format(workbook), workbook_add_format(workbook), workbook_add_format(workbook) };
    format_set_bold(formats[1]);
    format_set_italic(formats[2]);
    format_set_bold(formats[3]);
    format_set_italic(formats[3]);
    lxw_error error = LXW_NO_ERROR;
    for (size_t column = 0; column < sheet.columnWidths.size() && error == LXW_NO_ERROR; ++column)
        error = worksheet_set_column(worksheet, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column),
            sheet.columnWidths[column], nullptr);
    for (const SheetCell& cell : sheet.cells) {
        // The first error ends the writing and is the one kept for the report.
        if (error != LXW_NO_ERROR)
            break;
        error = worksheet_write_string(worksheet, static_cast<lxw_row_t>(cell.row), static_cast<lxw_col_t>(cell.column),
            cell.text.toUtf8().constData(), formats[(cell.bold ? 1 : 0) + (cell.italic ? 2 : 0)]);
    }
    // Closing frees the workbook whatever happened before.
    const lxw_error closed = workbook_close(workbook);
    // The library writes the file when it closes the workbook, so an unwritable path or a full
    // disk shows up only here. An earlier error takes precedence, being nearer the cause.
    if (error == LXW_NO_ERROR)
        error = closed;
    if (error != LXW_NO_ERROR)
        failure = lxw_strerror(error);
}
