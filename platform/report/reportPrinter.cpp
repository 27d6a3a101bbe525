#include "platform/report/reportPrinter.h"

#include "platform/lcl/qtText.h"
#include "platform/report/printDialog.h"
#include "platform/report/wholeFile.h"
#include "platform/spooler/spooler.h"

#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace platform::report {
namespace {

// The sheet as the printer feeds it, before the orientation turns it.
QSizeF fedSheetSize(const Report& report)
{
    const QSizeF page = report.preparedPageSize();
    return report.orientation == Orientation::Landscape ? page.transposed() : page;
}

QPageLayout pageLayoutOf(const Report& report)
{
    const QPageSize size = report.paperSize() == PaperSize::A4
        ? QPageSize(QPageSize::A4)
        : QPageSize(fedSheetSize(report), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size,
        report.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
        QPageLayout::Millimeter);
}

// The pages the choice asks for, from the first page numbered 1.
std::pair<int, int> pageRangeOf(const Report& report, const PrintChoice& choice)
{
    int first = 1;
    int last = report.pageCount();
    if (choice.fromPage > 0) {
        first = std::max(first, choice.fromPage);
        last = std::min(last, choice.toPage > 0 ? choice.toPage : last);
    }
    return { first, last };
}

void paintRange(Report& report, QPagedPaintDevice& device, std::pair<int, int> range, const std::string& target)
{
    device.setPageLayout(pageLayoutOf(report));
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("Não foi possível iniciar a impressão em \"" + target + "\"");
    for (int page = range.first; page <= range.second; ++page) {
        if (page > range.first)
            device.newPage();
        painter.save();
        painter.scale(device.logicalDpiX() / pixelsPerInch, device.logicalDpiY() / pixelsPerInch);
        report.renderPage(painter, page - 1);
        painter.restore();
    }
    if (!painter.end())
        throw std::runtime_error("Não foi possível concluir a impressão em \"" + target + "\"");
}

QString titleOf(const Report& report)
{
    return report.title.isEmpty() ? QStringLiteral("teftarvik") : report.title;
}

// The pages the painting draws, as a PDF document in memory.
template <typename Paint> QByteArray pdfOf(const QString& title, Paint paint)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    paint(writer);
    return pdf;
}

// The pages are written as PDF and submitted through the spooler, whose
// answer is read: a refused job is an error the operator is told of. The
// job asks for the named paper, or else for paper of the sheet's size.
template <typename Paint>
void submitPdf(const PrintChoice& choice, const QString& title, QSizeF sheet, const std::string& media, Paint paint)
{
    const QByteArray pdf = pdfOf(title, paint);
    platform::spooler::Document document;
    document.pdf = std::string_view(pdf.constData(), static_cast<size_t>(pdf.size()));
    document.sheetWidth = sheet.width();
    document.sheetHeight = sheet.height();
    document.media = media;
    document.copies = choice.copies;
    document.collate = choice.collate;
    document.sides = choice.sides;
    platform::spooler::printDocument(choice.printerName, toStdString(title), document);
}

// Where the two copies' sheet goes on the paper, in millimetres: stretched
// over the part the printer prints on, as a page drawn on the printer's
// canvas is. A printer that names no paper of its own gets the sheet as it
// is.
struct SheetOnPaper {
    platform::spooler::Paper paper;
    QRectF printable;
};

SheetOnPaper placeSheet(QSizeF sheet, const std::string& printerName)
{
    if (const std::optional<platform::spooler::Paper> paper = platform::spooler::defaultPaper(printerName)) {
        const QRectF printable(paper->leftMargin, paper->topMargin,
            paper->width - paper->leftMargin - paper->rightMargin,
            paper->height - paper->topMargin - paper->bottomMargin);
        if (printable.width() > 0 && printable.height() > 0)
            return { *paper, printable };
    }
    platform::spooler::Paper own;
    own.width = sheet.width();
    own.height = sheet.height();
    return { own, QRectF(QPointF(), sheet) };
}

} // namespace

bool printReport(Report& report, const QString& printerName)
{
    report.prepare();
    PrintChoice choice;
    choice.printerName = toStdString(printerName);
    if (report.printDialog && !askPrintChoice(choice, report.pageCount(), true))
        return false;
    if (report.pageCount() == 0)
        return true;
    const QSizeF sheet = report.paperSize() == PaperSize::A4 ? QSizeF(210, 297) : fedSheetSize(report);
    submitPdf(choice, titleOf(report), sheet, {},
        [&](QPdfWriter& writer) { paintRange(report, writer, pageRangeOf(report, choice), choice.printerName); });
    return true;
}

bool printTwoOnOneSheet(const Report& report, QSizeF sheetMillimetres, const QString& printerName)
{
    if (report.pageCount() == 0)
        throw std::runtime_error("O relatório não tem páginas");
    PrintChoice choice;
    choice.printerName = toStdString(printerName);
    if (!askPrintChoice(choice, 1, false))
        return false;
    // The copies are sheets of the document, not copies the printer makes.
    const int copies = std::max(1, choice.copies);
    choice.copies = 1;
    const SheetOnPaper placed = placeSheet(sheetMillimetres, choice.printerName);

    // In design units: the sheet is as wide as the page; half its height,
    // cut to a whole unit, holds each copy.
    const double width = std::round(sheetMillimetres.width() * pixelsPerMillimetre);
    const double height = std::round(sheetMillimetres.height() * pixelsPerMillimetre);
    const double half = std::floor(height / 2);
    const QSizeF page = report.preparedPageSize() * pixelsPerMillimetre;
    const auto paintCopy = [&](QPainter& painter, const QRectF& into) {
        painter.save();
        painter.setClipRect(into, Qt::IntersectClip);
        painter.translate(into.topLeft());
        painter.scale(into.width() / page.width(), into.height() / page.height());
        report.renderPage(painter, 0);
        painter.restore();
    };
    const QRectF printable(
        placed.printable.topLeft() * pixelsPerMillimetre, placed.printable.size() * pixelsPerMillimetre);
    const QSizeF paperSize(placed.paper.width, placed.paper.height);
    const QPageLayout paperLayout(QPageSize(paperSize, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    submitPdf(choice, titleOf(report), paperSize, placed.paper.media, [&](QPdfWriter& writer) {
        writer.setPageLayout(paperLayout);
        QPainter painter;
        if (!painter.begin(&writer))
            throw std::runtime_error("Não foi possível iniciar a impressão em \"" + choice.printerName + "\"");
        for (int copy = 0; copy < copies; ++copy) {
            if (copy > 0)
                writer.newPage();
            painter.save();
            painter.scale(writer.logicalDpiX() / pixelsPerInch, writer.logicalDpiY() / pixelsPerInch);
            painter.translate(printable.topLeft());
            painter.scale(printable.width() / width, printable.height() / height);
            paintCopy(painter, QRectF(0, 0, width, half - 1));
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter.drawLine(QPointF(60, half), QPointF(width - 60, half));
            paintCopy(painter, QRectF(0, half + 1, width, height - half - 1));
            painter.restore();
        }
        if (!painter.end())
            throw std::runtime_error("Não foi possível concluir a impressão em \"" + choice.printerName + "\"");
    });
    return true;
}

void exportPdf(Report& report, const QString& path)
{
    report.prepare();
    if (report.pageCount() == 0)
        throw std::runtime_error("O relatório não tem páginas para gravar em \"" + path.toStdString() + "\"");
    // Drawn in full before the file is touched: a failure on the way leaves
    // the operator's file as it was.
    writeWholeFile(path, pdfOf(report.title, [&](QPdfWriter& writer) {
        paintRange(report, writer, { 1, report.pageCount() }, toStdString(path));
    }));
}

} // namespace platform::report
