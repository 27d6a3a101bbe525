#include "platform/lcl/graphics.h"

#include "platform/lcl/qtText.h"

#include <QImageReader>

#include <stdexcept>

QColor toQColor(TColor color)
{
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
    announceChange();
}

void TFont::BeginUpdate()
{
    ++updates_;
}

void TFont::EndUpdate()
{
    if (updates_ == 0 || --updates_ > 0 || !changedInUpdate_)
        return;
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
    QImageReader reader(toQString(path));
    const QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error(
            "Não foi possível carregar a imagem \"" + path + "\": " + toStdString(reader.errorString()));
    pixmap_ = QPixmap::fromImage(image);
}
