#pragma once

#include "platform/report/spreadsheet.h"

#include <QByteArray>
#include <QString>

#include <string>

namespace platform::report {

// The XLSX writer lives in a module opened on the first XLSX saved: it
// carries libxlsxwriter, which most runs never need. Its entry point writes
// the sheet as a workbook to the file (a name in the system's encoding) and
// leaves the reason in `failure` when it cannot:
//   void teftarvik_write_xlsx(const Sheet&, const QString& sheetName,
//                             const QByteArray& fileName, std::string& failure)
inline constexpr const char* spreadsheetModule = "teftarvik_spreadsheet";
inline constexpr const char* xlsxEntry = "teftarvik_write_xlsx";
using WriteXlsx = void (*)(const Sheet& sheet, const QString& sheetName, const QByteArray& fileName, std::string& failure);

} // namespace platform::report
