/*
 * Converts colours to and from Qt, holds a font description that signals its changes, and loads
 * pictures through a cache. The font's setters and Assign report through announceChange, which
 * emits at once or, inside an update, leaves one signal for the outermost EndUpdate. Pictures are
 * looked up by path, modification time and size.
 */
#include "platform/lcl/graphics.h"

#include "platform/lcl/paintCache.h"
#include "platform/lcl/qtText.h"

#include <QFileInfo>
#include <QImageReader>

#include <stdexcept>

namespace {

// A picture file as it stands on disk: a file written again is read again.
struct PictureFile {
    QString path;
    qint64 modified;
    qint64 size;

    bool operator==(const PictureFile&) const = default;
};

// Uses the same three fields as the comparison, so equal keys have equal hashes, as a hash table
// requires.
size_t qHash(const PictureFile& file, size_t seed = 0)
{
    return qHashMulti(seed, file.path, file.modified, file.size);
}

// The windows show the same few icons again with every message and every
// dialog; a decoded picture is kept rather than read and decoded each time.
constexpr qsizetype pictureBudgetBytes = 4 * 1024 * 1024;

QImage readPicture(const std::string& path)
{
    QImageReader reader(toQString(path));
    QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error(
            "Não foi possível carregar a imagem \"" + path + "\": " + toStdString(reader.errorString()));
    return image;
}

} // namespace

QColor toQColor(TColor color)
{
    // Both become an invalid QColor, which fromQColor turns into clDefault; clNone does not
    // survive the round trip.
    if (color == clDefault || color == clNone)
        return QColor();
    return QColor(colorRed(color), colorGreen(color), colorBlue(color));
}

TColor fromQColor(const QColor& color)
{
    return color.isValid() ? rgbToColor(color.red(), color.green(), color.blue()) : clDefault;
}

TFont::TFont(QObject* parent)
    : QObject(parent)
{
}

void TFont::setName(const std::string& name)
{
    if (name_ != name) {
        name_ = name;
        announceChange();
    }
}

void TFont::setSize(int points)
{
    if (size_ != points) {
        size_ = points;
        announceChange();
    }
}

void TFont::setColor(TColor color)
{
    if (color_ != color) {
        color_ = color;
        announceChange();
    }
}

void TFont::setStyle(int style)
{
    if (style_ != style) {
        style_ = style;
        announceChange();
    }
}

void TFont::Assign(const TFont& other)
{
    name_ = other.name_;
    size_ = other.size_;
    color_ = other.color_;
    style_ = other.style_;
    // Announced even when nothing differs, unlike in the setters.
    announceChange();
}

void TFont::BeginUpdate()
{
    ++updates_;
}

void TFont::EndUpdate()
{
    // Updates nest: after two BeginUpdate calls only the second EndUpdate can emit, and only if
    // something was announced. An EndUpdate without a BeginUpdate does nothing.
    if (updates_ == 0 || --updates_ > 0 || !changedInUpdate_)
        return;
    // Cleared before the signal, so a handler that runs its own update does not emit again for
    // this change.
    changedInUpdate_ = false;
    emit changed();
}

void TFont::announceChange()
{
    if (updates_ > 0)
        changedInUpdate_ = true;
    else
        emit changed();
}

QFont TFont::toQFont(const QFont& base) const
{
    QFont font = base;
    if (!name_.empty())
        font.setFamily(toQString(name_));
    if (size_ > 0)
        font.setPointSize(size_);
    // The styles replace those of the base, while an empty name or a size of 0 keeps the base's
    // own. A bold 10-point base with size 12 and no style gives 12 points, not bold.
    font.setBold((style_ & fsBold) != 0);
    font.setItalic((style_ & fsItalic) != 0);
    font.setUnderline((style_ & fsUnderline) != 0);
    font.setStrikeOut((style_ & fsStrikeOut) != 0);
    return font;
}

QString TFont::nameQ() const
{
    return toQString(name_);
}

void TFont::setNameQ(const QString& name)
{
    setName(toStdString(name));
}

void TPicture::LoadFromFile(const std::string& path)
{
    // One cache serves all TPicture objects and is built on the first load.
    static PaintCache<PictureFile> pictures(pictureBudgetBytes);
    const QFileInfo file(toQString(path));
    if (!file.isFile()) {
        // Nothing on disk to keep a picture for: the reader says why.
        pixmap_ = QPixmap::fromImage(readPicture(path));
        return;
    }
    const PictureFile key { file.absoluteFilePath(), file.lastModified().toMSecsSinceEpoch(), file.size() };
    pixmap_ = QPixmap::fromImage(pictures.picture(key, [&] { return readPicture(path); }));
}
