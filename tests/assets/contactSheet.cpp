// Lays every picture of the catalogue on one sheet, at the size the windows
// show it and captioned with its file name, so that a person can look the set
// over after changing it:
//
//   assets_contact_sheet [output.png]
//
// Glyphs are also shown on a dark ground, as dark themes dress buttons.

#include "framework/libIcones.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int columns = 8;
constexpr int cellWidth = 170;
constexpr int captionHeight = 22;
constexpr int margin = 10;

struct Picture {
    std::string fileName;
    QImage image;
};

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("icon_contact_sheet.png");

    // Pictures of one size share a band of rows.
    std::vector<std::vector<Picture>> bands;
    int missing = 0;
    for (std::size_t ordinal = 0; ordinal < icoCount; ++ordinal) {
        Picture picture;
        picture.fileName = ico_filename(static_cast<TVJIcon>(ordinal));
        picture.image = QImage(QString::fromStdString(TEF_IMAGES_SOURCE_FOLDER + picture.fileName));
        if (picture.image.isNull()) {
            std::fprintf(stderr, "cannot read %s\n", picture.fileName.c_str());
            ++missing;
        }
        if (bands.empty() || bands.back().front().image.size() != picture.image.size())
            bands.emplace_back();
        bands.back().push_back(std::move(picture));
    }

    auto cellHeight
        = [](const std::vector<Picture>& band) { return band.front().image.height() + captionHeight + margin; };
    int height = margin;
    for (const auto& band : bands)
        height += static_cast<int>((band.size() + columns - 1) / columns) * cellHeight(band) + margin;

    QImage sheet(columns * cellWidth + 2 * margin, height, QImage::Format_ARGB32);
    sheet.fill(QColor(0xec, 0xec, 0xec));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);

    int top = margin;
    for (const auto& band : bands) {
        const int rowHeight = cellHeight(band);
        for (std::size_t index = 0; index < band.size(); ++index) {
            const Picture& picture = band[index];
            const int left = margin + static_cast<int>(index % columns) * cellWidth;
            const int y = top + static_cast<int>(index / columns) * rowHeight;
            const QSize size = picture.image.size();
            const bool glyph = size.width() <= 48;
            if (glyph) {
                // The glyph on light and on dark ground, side by side.
                const int x = left + cellWidth / 2 - size.width() - 6;
                painter.fillRect(
                    x + size.width() + 8, y - 4, size.width() + 8, size.height() + 8, QColor(0x30, 0x34, 0x3a));
                painter.drawImage(x, y, picture.image);
                painter.drawImage(x + size.width() + 12, y, picture.image);
            } else {
                painter.drawImage(left + (cellWidth - size.width()) / 2, y, picture.image);
            }
            const QString caption = QString::fromStdString(picture.fileName).chopped(4);
            painter.setPen(Qt::black);
            painter.drawText(
                QRect(left, y + size.height() + 2, cellWidth, captionHeight), Qt::AlignHCenter | Qt::AlignTop, caption);
        }
        top += static_cast<int>((band.size() + columns - 1) / columns) * rowHeight + margin;
    }
    painter.end();

    if (!sheet.save(output)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        return 1;
    }
    std::printf("%s\n", qPrintable(output));
    return missing == 0 ? 0 : 1;
}
