/*
 * Writes a report as RTF or HTML, and chooses among all the export formats by file extension in
 * saveReport. Both writers prepare the report, take its pages as runs with a fixed place on the
 * page, build the whole document in memory and hand it to writeWholeFile at the end. They keep the
 * printed layout by absolute positions: frames measured in twips for RTF, CSS boxes in pixels for
 * HTML. For RTF the font and colour tables fill up while the body is built, although they stand
 * before it in the document.
 */
#include "platform/report/reportExport.h"

#include "platform/report/pageContent.h"
#include "platform/report/reportPrinter.h"
#include "platform/report/wholeFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>

#include <cmath>
#include <stdexcept>

namespace platform::report {

namespace {

// RTF measures in twips, 1440 to the inch.
constexpr double twipsPerUnit = 1440.0 / pixelsPerInch;

int twips(double units)
{
    // At 96 units to the inch a unit is 15 twips, so 10.5 units give 157.5, rounded to 158.
    return static_cast<int>(std::lround(units * twipsPerUnit));
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Text in RTF is 7-bit: braces and backslashes escaped; the accented
// letters of Portuguese (Latin-1, the same codes in the document's code page
// 1252) as hexadecimal code page bytes, which every reader knows; everything
// else as a Unicode escape (a signed 16-bit number) with "?" for readers
// that do not know it.
QByteArray rtfText(const QString& text)
{
    QByteArray out;
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        // These three are RTF syntax; unescaped they would open or close a group or start a
        // control word.
        if (code == u'\\' || code == u'{' || code == u'}') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code == u'\t') {
            // The space ends the control word and is not printed.
            out += "\\tab ";
        } else if (code < 0x20) {
            // Other control characters are dropped, line breaks included.
            continue;
        } else if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code >= 0xA0 && code <= 0xFF) {
            // "é", U+00E9, becomes \'e9.
            out += "\\'" + QByteArray::number(static_cast<int>(code), 16).rightJustified(2, '0');
        } else {
            // Codes above 0x7FFF turn negative in the cast: U+FB01 is 64257 and is written as
            // -1279. A character outside the basic plane arrives as two surrogates and gets one
            // escape for each.
            out += "\\u" + QByteArray::number(static_cast<short>(code)) + '?';
        }
    }
    return out;
}

class RtfTables {
public:
    int font(const QString& family)
    {
        // The position in the list is the number the text refers to, so entries are only appended,
        // never moved or removed.
        const qsizetype at = fonts_.indexOf(family);
        if (at >= 0)
            return static_cast<int>(at);
        fonts_.append(family);
        return static_cast<int>(fonts_.size() - 1);
    }
    // Colour 0 is the reader's automatic colour.
    int color(const QColor& color)
    {
        // Compared without transparency. The list starts at 0 but the numbers at 1, so the first
        // colour added is colour 1.
        const qsizetype at = colors_.indexOf(color.rgb());
        if (at >= 0)
            return static_cast<int>(at + 1);
        colors_.append(color.rgb());
        return static_cast<int>(colors_.size());
    }
    QByteArray header() const
    {
        QByteArray out = "{\\fonttbl";
        for (qsizetype index = 0; index < fonts_.size(); ++index)
            out += "{\\f" + QByteArray::number(index) + "\\fnil " + rtfText(fonts_[index]) + ";}";
        // The semicolon right after \colortbl is the empty entry for colour 0, which shifts the
        // listed colours to 1 and up.
        out += "}\n{\\colortbl;";
        for (const QRgb rgb : colors_)
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue"
                + QByteArray::number(qBlue(rgb)) + ';';
        out += "}\n";
        return out;
    }

private:
    QStringList fonts_;
    QList<QRgb> colors_;
};

QByteArray htmlText(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray cssNumber(double value)
{
    // Written with a dot in every locale, as CSS requires: 12.34 gives 12.3.
    return QByteArray::number(value, 'f', 1);
}

QByteArray cssColor(const QColor& color)
{
    return color.name(QColor::HexRgb).toLatin1();
}

QByteArray boxStyle(const QRectF& box)
{
    return "left:" + cssNumber(box.left()) + "px;top:" + cssNumber(box.top()) + "px;width:" + cssNumber(box.width())
        + "px;height:" + cssNumber(box.height()) + "px;";
}

} // namespace

void exportRtf(Report& report, const QString& path)
{
    report.prepare();
    const std::vector<PageContent> pages = pageContents(report);
    // From millimetres to the units of the runs, so that twips serves for the sheet as well.
    const QSizeF sheet = report.preparedPageSize() * pixelsPerMillimetre;
    RtfTables tables;
    // Registered first to become font 0, the default that \deff0 names.
    tables.font(QStringLiteral("Arial"));
    QByteArray body;
    for (size_t index = 0; index < pages.size(); ++index) {
        // The break stands between pages; after the last one it would add an empty sheet.
        if (index > 0)
            body += "\\page\n";
        // Each line of text is a frame placed on the page, as the page has it.
        for (const TextRun& run : pages[index].texts) {
            // \fs counts half points: 10.5 points are written as 21.
            const int size = static_cast<int>(std::lround(run.font.pointSizeF() * 2));
            // \pvpg and \phpg measure the position from the edge of the page. The frame is wider
            // than the text, 100 units becoming 124, so that a reader whose font runs a little
            // wider does not wrap the line.
            body += "{\\pard\\plain\\pvpg\\phpg\\posx" + QByteArray::number(twips(run.box.left())) + "\\posy"
                + QByteArray::number(twips(run.box.top())) + "\\absw"
                + QByteArray::number(twips(run.box.width() * 1.2 + 4)) + "\\f"
                + QByteArray::number(tables.font(run.font.family())) + "\\fs" + QByteArray::number(size)
                + (run.font.bold() ? "\\b" : "") + (run.font.italic() ? "\\i" : "") + "\\cf"
                + QByteArray::number(tables.color(run.color)) + ' ' + rtfText(run.text) + "\\par}\n";
        }
        for (const PictureRun& picture : pages[index].pictures) {
            if (picture.image.isNull())
                continue;
            // \picw and \pich are the image's own pixels, \picwgoal and \pichgoal the size it
            // takes on the page. The PNG follows as hexadecimal digits.
            body += "{\\pard\\plain\\pvpg\\phpg\\posx" + QByteArray::number(twips(picture.box.left())) + "\\posy"
                + QByteArray::number(twips(picture.box.top())) + "{\\pict\\pngblip\\picw"
                + QByteArray::number(picture.image.width()) + "\\pich" + QByteArray::number(picture.image.height())
                + "\\picwgoal" + QByteArray::number(twips(picture.box.width())) + "\\pichgoal"
                + QByteArray::number(twips(picture.box.height())) + '\n' + pngOf(picture.image).toHex() + "}\\par}\n";
        }
    }
    QByteArray document = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n" + tables.header();
    if (!report.title.isEmpty())
        document += "{\\info{\\title " + rtfText(report.title) + "}}\n";
    document += "\\paperw" + QByteArray::number(twips(sheet.width())) + "\\paperh"
        + QByteArray::number(twips(sheet.height())) + "\\margl0\\margr0\\margt0\\margb0\n" + body + "}\n";
    writeWholeFile(path, document);
}

void exportHtml(Report& report, const QString& path)
{
    report.prepare();
    const std::vector<PageContent> pages = pageContents(report);
    // The relative position of .page makes its children's absolute positions count from that
    // page's corner. white-space:pre keeps repeated spaces and stops the browser from wrapping a
    // run.
    QByteArray out = "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>"
        + htmlText(report.title) + "</title>\n<style>\n" + "body{background:#808080;margin:0;padding:8px;}\n"
        + ".page{position:relative;background:#ffffff;margin:0 auto 8px auto;overflow:hidden;"
          "page-break-after:always;}\n"
        + ".page>*{position:absolute;margin:0;}\n.page>span{white-space:pre;line-height:1;}\n</style>\n</head>\n"
          "<body>\n";
    for (const PageContent& page : pages) {
        out += "<div class=\"page\" style=\"width:" + cssNumber(page.size.width())
            + "px;height:" + cssNumber(page.size.height()) + "px;\">\n";
        // Later elements paint over earlier ones, so shapes come first and text last, or a filled
        // shape would hide the text on it.
        for (const ShapeRun& shape : page.shapes) {
            // border-box keeps the 1px border within the given size instead of adding to it.
            out += "<div style=\"" + boxStyle(shape.box)
                + (shape.filled ? "background:" + cssColor(shape.color) + ";"
                                : "box-sizing:border-box;border:1px solid " + cssColor(shape.color) + ";")
                + "\"></div>\n";
        }
        for (const PictureRun& picture : page.pictures) {
            // Pictures are embedded as base64, so the HTML file needs no others beside it.
            if (!picture.image.isNull())
                out += "<img alt=\"\" style=\"" + boxStyle(picture.box) + "\" src=\"data:image/png;base64,"
                    + pngOf(picture.image).toBase64() + "\"/>\n";
        }
        for (const TextRun& run : page.texts) {
            // Only left and top are given, without a width, so a wider substitute font is not held
            // to the printed box.
            out += "<span style=\"left:" + cssNumber(run.box.left()) + "px;top:" + cssNumber(run.box.top())
                + "px;font-family:'" + htmlText(run.font.family())
                + "',sans-serif;font-size:" + cssNumber(run.font.pointSizeF()) + "pt;color:" + cssColor(run.color) + ";"
                + (run.font.bold() ? "font-weight:bold;" : "") + (run.font.italic() ? "font-style:italic;" : "") + "\">"
                + htmlText(run.text) + "</span>\n";
        }
        out += "</div>\n";
    }
    out += "</body>\n</html>\n";
    writeWholeFile(path, out);
}

void saveReport(Report& report, const QString& path)
{
    // Only the last extension counts, in any case: "venda.PDF" goes to exportPdf. An unknown
    // extension, or none, falls through to savePageFile.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("pdf"))
        exportPdf(report, path);
    else if (extension == QLatin1String("rtf"))
        exportRtf(report, path);
    else if (extension == QLatin1String("xls"))
        exportXls(report, path);
    else if (extension == QLatin1String("xlsx"))
        exportXlsx(report, path);
    else if (extension == QLatin1String("htm") || extension == QLatin1String("html"))
        exportHtml(report, path);
    else
        savePageFile(report, path);
}

} // namespace platform::report
