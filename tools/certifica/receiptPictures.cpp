#include "tools/certifica/receiptPictures.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <stdexcept>

namespace certifica {

namespace {

constexpr double rollWidthMm = 80;
constexpr double marginMm = 4;
// Pixels per millimetre of the picture: about 200 dpi, sharp enough to read.
constexpr double pictureScale = 8;

QStringList receiptLines(const std::string& text)
{
    QString all = QString::fromStdString(text);
    all.remove(QLatin1Char('\r'));
    QStringList lines = all.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

QFont receiptFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::Monospace);
    return font;
}

// Lays the lines out on a device whose unit is the millimetre scaled by
// `scale`: the font is sized so that the widest line fills the roll.
void paintReceipt(QPainter& painter, const QStringList& lines, double scale)
{
    QFont font = receiptFont();
    qsizetype columns = 40;
    for (const QString& line : lines)
        columns = std::max(columns, line.size());
    font.setPixelSize(100);
    const double advance = QFontMetricsF(font, painter.device()).horizontalAdvance(QStringLiteral("M"));
    const double wanted = (rollWidthMm - 2 * marginMm) * scale / static_cast<double>(columns);
    font.setPixelSize(std::max(1, static_cast<int>(100 * wanted / advance)));
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    double y = marginMm * scale + metrics.ascent();
    for (const QString& line : lines) {
        painter.drawText(QPointF(marginMm * scale, y), line);
        y += metrics.lineSpacing();
    }
}

double pageHeightMm(const QStringList& lines)
{
    // About 3.9 mm a line in the font that fills 40 columns, and margins.
    return 2 * marginMm + std::max<qsizetype>(lines.size(), 1) * 3.9;
}

} // namespace

void writeReceiptPictures(const std::string& text, const std::string& pdfFile, const std::string& pngFile)
{
    const QStringList lines = receiptLines(text);
    const double heightMm = pageHeightMm(lines);

    QPdfWriter pdf(QString::fromStdString(pdfFile));
    pdf.setPageSize(QPageSize(QSizeF(rollWidthMm, heightMm), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(254); // 10 dots a millimetre
    pdf.setTitle(QStringLiteral("Comprovante"));
    {
        QPainter painter;
        if (!painter.begin(&pdf))
            throw std::runtime_error("Não foi possível gravar " + pdfFile);
        paintReceipt(painter, lines, 10);
    }

    QImage picture(
        static_cast<int>(rollWidthMm * pictureScale), static_cast<int>(heightMm * pictureScale), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(Qt::black);
        paintReceipt(painter, lines, pictureScale);
    }
    if (!picture.save(QString::fromStdString(pngFile), "PNG"))
        throw std::runtime_error("Não foi possível gravar " + pngFile);
}

} // namespace certifica
