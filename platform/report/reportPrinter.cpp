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
    // Qt's own print engine hands the job over when its painter ends and
    // never says whether the spooler took it: the pages are written as PDF
    // here and submitted through the spooler, whose answer is read.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(printer.docName());
        paintRange(report, writer, pageRangeOf(report, printer), printer.printerName());
    }
    const QSizeF sheet = report.paperSize() == PaperSize::A4 ? QSizeF(210, 297) : sheetOf(report);
    platform::spooler::Document document;
    document.pdf = std::string_view(pdf.constData(), static_cast<size_t>(pdf.size()));
    document.sheetWidth = sheet.width();
    document.sheetHeight = sheet.height();
    document.copies = printer.copyCount();
    document.collate = printer.collateCopies();
    document.sides = sidesOf(printer);
    platform::spooler::printDocument(printer.printerName().toStdString(), printer.docName().toStdString(), document);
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
