#include "platform/loadableModule.h"
#include "platform/report/reportExport.h"
#include "platform/report/spreadsheet.h"
#include "platform/report/wholeFile.h"
#include "platform/report/xlsxCalls.h"
#include "platform/systemErrorText.h"
#include "platform/workFolder.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace platform::report {

namespace {

// Texts that start within this many design units of each other share a
// column.
constexpr double columnTolerance = 6;
// Design units per character of the spreadsheet's default font.
constexpr double unitsPerCharacter = 7;

const QString sheetName = QStringLiteral("Relatório");

} // namespace

Sheet sheetOf(const std::vector<PageContent>& pages)
{
    // Rows first: a text that starts below the row's first by less than half
    // its height shares its row.
    struct Placed {
        const TextRun* run;
        int row;
    };
    std::vector<Placed> placed;
    std::vector<int> runsInRow;
    for (const PageContent& page : pages) {
        double rowTop = 0;
        bool rowOpen = false;
        for (const TextRun& run : page.texts) {
            if (!rowOpen || run.box.top() - rowTop > run.box.height() / 2) {
                rowTop = run.box.top();
                runsInRow.push_back(0);
                rowOpen = true;
            }
            ++runsInRow.back();
            placed.push_back({ &run, static_cast<int>(runsInRow.size()) - 1 });
        }
    }

    // Columns from the rows of a table (more than one text): texts whose
    // spans overlap across rows, or start at nearly the same place, share a
    // column, so that figures aligned to the right fall under their
    // heading. A text alone on its row (a title) does not join columns: it
    // goes to the column where it starts.
    struct Span {
        double left;
        double right;
    };
    const bool table = std::any_of(runsInRow.begin(), runsInRow.end(), [](int runs) { return runs > 1; });
    std::vector<Span> spans;
    for (const Placed& each : placed) {
        if (!table || runsInRow[static_cast<size_t>(each.row)] > 1)
            spans.push_back({ each.run->box.left(), each.run->box.right() });
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
    std::vector<Span> columnSpans;
    for (const Span& span : spans) {
        if (!columnSpans.empty()
            && (span.left < columnSpans.back().right - 0.5 || span.left - columnSpans.back().left <= columnTolerance)) {
            columnSpans.back().right = std::max(columnSpans.back().right, span.right);
            continue;
        }
        columnSpans.push_back(span);
    }
    std::vector<double> columnStarts;
    for (const Span& span : columnSpans)
        columnStarts.push_back(span.left);
    const auto columnOf = [&](double left) {
        const auto after = std::upper_bound(columnStarts.begin(), columnStarts.end(), left + columnTolerance / 2);
        return static_cast<int>(std::max<std::ptrdiff_t>(0, after - columnStarts.begin() - 1));
    };

    Sheet sheet;
    sheet.rows = static_cast<int>(runsInRow.size());
    sheet.columns = static_cast<int>(columnStarts.size());
    std::vector<double> widest(columnStarts.size(), 0);
    std::map<std::pair<int, int>, SheetCell> cells;
    for (const Placed& each : placed) {
        const TextRun& run = *each.run;
        const int column = columnOf(run.box.left());
        SheetCell& cell = cells[{ each.row, column }];
        if (cell.text.isEmpty()) {
            cell = { each.row, column, run.text, run.font.bold(), run.font.italic() };
        } else {
            cell.text += u' ';
            cell.text += run.text;
        }
        widest[static_cast<size_t>(column)] = std::max(
            widest[static_cast<size_t>(column)], run.box.right() - columnStarts[static_cast<size_t>(column)]);
    }
    for (auto& [place, cell] : cells)
        sheet.cells.push_back(std::move(cell));
    for (size_t column = 0; column < columnStarts.size(); ++column) {
        const double room
            = column + 1 < columnStarts.size() ? columnStarts[column + 1] - columnStarts[column] : widest[column];
        sheet.columnWidths.push_back(std::clamp(std::ceil(room / unitsPerCharacter), 2.0, 100.0));
    }
    return sheet;
}

void exportXls(Report& report, const QString& path)
{
    report.prepare();
    writeWholeFile(path, xlsWorkbook(sheetOf(pageContents(report)), sheetName));
}

void exportXlsx(Report& report, const QString& path)
{
    report.prepare();
    const Sheet sheet = sheetOf(pageContents(report));

    // The library writes the file itself: it is made in a private folder
    // beside the target and moved over it once complete. A folder that a
    // killed save left there goes at the next save into the same folder.
    const QFileInfo target(path);
    std::optional<WorkFolder> folder;
    try {
        folder.emplace(target.absolutePath().toStdString(), ".xlsx-");
    } catch (const std::runtime_error& failure) {
        throw std::runtime_error("Não foi possível gravar o arquivo \"" + path.toStdString() + "\": " + failure.what());
    }
    const std::string made = folder->filePath("relatorio.xlsx");

    static const auto write = reinterpret_cast<WriteXlsx>(moduleEntry(spreadsheetModule, xlsxEntry));
    std::string failure;
    write(sheet, sheetName, QByteArray::fromStdString(made), failure);
    if (!failure.empty())
        throw std::runtime_error("Não foi possível gravar a planilha \"" + path.toStdString() + "\": " + failure);
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(made), std::filesystem::path(path.toStdU16String()), error);
    if (error)
        throw std::runtime_error(
            "Não foi possível gravar o arquivo \"" + path.toStdString() + "\": " + systemErrorText(error));
}

} // namespace platform::report
