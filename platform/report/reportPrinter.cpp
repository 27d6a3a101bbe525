#include "platform/report/reportPrinter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <stdexcept>

namespace platform::report {
namespace {

void applyPage(const Report& report, QPrinter& printer)
{
    // The sheet as the printer feeds it, turned by the orientation.
    const QSizeF page = report.preparedPageSize();
    const bool landscape = report.orientation == Orientation::Landscape;
    const QSizeF sheet = landscape ? page.transposed() : page;
    const QPageSize size = report.paperSize() == PaperSize::A4
        ? QPageSize(QPageSize::A4)
        : QPageSize(sheet, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(
        size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
}

} // namespace

void paintPages(Report& report, QPrinter& printer)
{
    applyPage(report, printer);
    int first = 1;
    int last = report.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("Não foi possível iniciar a impressão em \"" + printer.printerName().toStdString()
            + printer.outputFileName().toStdString() + "\"");
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        painter.save();
        painter.scale(printer.logicalDpiX() / pixelsPerInch, printer.logicalDpiY() / pixelsPerInch);
        report.renderPage(painter, page - 1);
        painter.restore();
    }
    painter.end();
}

bool printReport(Report& report, const QString& printerName)
{
    report.prepare();
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    printer.setDocName(report.title.isEmpty() ? QStringLiteral("teftarvik") : report.title);
    applyPage(report, printer);
    if (report.printDialog) {
        QPrintDialog dialog(&printer);
        dialog.setMinMax(1, std::max(1, report.pageCount()));
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    if (report.pageCount() == 0)
        return true;
    paintPages(report, printer);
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
