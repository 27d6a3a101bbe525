#include "platform/report/reportPrinter.h"

#include "platform/spooler/spooler.h"

#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace platform::report {
namespace {

// The sheet as the printer feeds it, before the orientation turns it.
QSizeF sheetOf(const Report& report)
{
    const QSizeF page = report.preparedPageSize();
    return report.orientation == Orientation::Landscape ? page.transposed() : page;
}

QPageLayout pageLayoutOf(const Report& report)
{
    const QPageSize size = report.paperSize() == PaperSize::A4
        ? QPageSize(QPageSize::A4)
        : QPageSize(sheetOf(report), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size,
        report.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
        QPageLayout::Millimeter);
}

// The pages the printer's settings ask for, from the first page numbered 1.
std::pair<int, int> pageRangeOf(const Report& report, const QPrinter& printer)
{
    int first = 1;
    int last = report.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    return { first, last };
}

void paintRange(Report& report, QPagedPaintDevice& device, std::pair<int, int> range, const QString& target)
{
    device.setPageLayout(pageLayoutOf(report));
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("Não foi possível iniciar a impressão em \"" + target.toStdString() + "\"");
    for (int page = range.first; page <= range.second; ++page) {
        if (page > range.first)
            device.newPage();
        painter.save();
        painter.scale(device.logicalDpiX() / pixelsPerInch, device.logicalDpiY() / pixelsPerInch);
        report.renderPage(painter, page - 1);
        painter.restore();
    }
    if (!painter.end())
        throw std::runtime_error("Não foi possível concluir a impressão em \"" + target.toStdString() + "\"");
}

platform::spooler::Document::Sides sidesOf(const QPrinter& printer)
{
    using Sides = platform::spooler::Document::Sides;
    switch (printer.duplex()) {
    case QPrinter::DuplexLongSide:
    case QPrinter::DuplexAuto:
        return Sides::TwoSidedLongEdge;
    case QPrinter::DuplexShortSide:
        return Sides::TwoSidedShortEdge;
    default:
        return Sides::OneSided;
    }
}

// Qt's own print engine hands the job over when its painter ends and never
// says whether the spooler took it: the pages are written as PDF here and
// submitted through the spooler, whose answer is read.
template <typename Paint> void submitPdf(const QPrinter& printer, QSizeF sheet, Paint paint)
{
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(printer.docName());
        paint(writer);
    }
    platform::spooler::Document document;
    document.pdf = std::string_view(pdf.constData(), static_cast<size_t>(pdf.size()));
    document.sheetWidth = sheet.width();
    document.sheetHeight = sheet.height();
    document.copies = printer.copyCount();
    document.collate = printer.collateCopies();
    document.sides = sidesOf(printer);
    platform::spooler::printDocument(printer.printerName().toStdString(), printer.docName().toStdString(), document);
}

} // namespace

void paintPages(Report& report, QPrinter& printer)
{
    printer.setFullPage(true);
    paintRange(report, printer, pageRangeOf(report, printer), printer.printerName() + printer.outputFileName());
}

bool printReport(Report& report, const QString& printerName)
{
    report.prepare();
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    printer.setDocName(report.title.isEmpty() ? QStringLiteral("teftarvik") : report.title);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(report));
    if (report.printDialog) {
        QPrintDialog dialog(&printer);
        dialog.setMinMax(1, std::max(1, report.pageCount()));
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    if (report.pageCount() == 0)
        return true;
    if (!printer.outputFileName().isEmpty()) {
        paintPages(report, printer);
        return true;
    }
    const QSizeF sheet = report.paperSize() == PaperSize::A4 ? QSizeF(210, 297) : sheetOf(report);
    submitPdf(printer, sheet,
        [&](QPdfWriter& writer) { paintRange(report, writer, pageRangeOf(report, printer), printer.printerName()); });
    return true;
}

bool printTwoOnOneSheet(const Report& report, QSizeF sheetMillimetres, const QString& printerName)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    printer.setDocName(report.title.isEmpty() ? QStringLiteral("teftarvik") : report.title);
    printer.setFullPage(true);
    const QPageLayout sheetLayout(QPageSize(sheetMillimetres, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    printer.setPageLayout(sheetLayout);
    printer.setCopyCount(1);
    printer.setFromTo(1, 1);
    QPrintDialog dialog(&printer);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setMinMax(1, 1);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The copies are sheets of the document, not copies the printer makes.
    const int copies = std::max(1, printer.copyCount());
    printer.setCopyCount(1);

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
    submitPdf(printer, sheetMillimetres, [&](QPdfWriter& writer) {
        writer.setPageLayout(sheetLayout);
        QPainter painter;
        if (!painter.begin(&writer))
            throw std::runtime_error("Não foi possível iniciar a impressão em \"" + printerName.toStdString() + "\"");
        for (int copy = 0; copy < copies; ++copy) {
            if (copy > 0)
                writer.newPage();
            painter.save();
            painter.scale(writer.logicalDpiX() / pixelsPerInch, writer.logicalDpiY() / pixelsPerInch);
            paintCopy(painter, QRectF(0, 0, width, half - 1));
            painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
            painter.drawLine(QPointF(60, half), QPointF(width - 60, half));
            paintCopy(painter, QRectF(0, half + 1, width, height - half - 1));
            painter.restore();
        }
        if (!painter.end())
            throw std::runtime_error("Não foi possível concluir a impressão em \"" + printerName.toStdString() + "\"");
    });
    return true;
}

void exportPdf(Report& report, const QString& path)
{
    report.prepare();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(report.title);
    if (report.pageCount() == 0)
        return;
    paintPages(report, printer);
}

} // namespace platform::report
