#pragma once

#include "platform/lcl/lclTypes.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>

#include <string>

QColor toQColor(TColor color);
TColor fromQColor(const QColor& color);

// A control's font. Published properties so that the theme can set them by
// name; an empty name, size 0 and clDefault mean the system's defaults.
class TFont : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ nameQ WRITE setNameQ)
    Q_PROPERTY(int Size READ Size WRITE setSize)
    Q_PROPERTY(uint Color READ Color WRITE setColor)
    Q_PROPERTY(int Style READ Style WRITE setStyle)

public:
    explicit TFont(QObject* parent = nullptr);

    const std::string& Name() const { return name_; }
    void setName(const std::string& name);
    int Size() const { return size_; }
    void setSize(int points);
    TColor Color() const { return color_; }
    void setColor(TColor color);
    // fsBold | fsItalic | ...
    int Style() const { return style_; }
    void setStyle(int style);

    void Assign(const TFont& other);
    QFont toQFont(const QFont& base) const;

    // Changes made between the two are announced once, at the end: each
    // announcement has the control measure its text again, which loads the
    // font of the moment.
    void BeginUpdate();
    void EndUpdate();

signals:
    void changed();

private:
    QString nameQ() const;
    void setNameQ(const QString& name);
    void announceChange();

    std::string name_;
    int size_ = 0;
    TColor color_ = clDefault;
    int style_ = 0;
    int updates_ = 0;
    bool changedInUpdate_ = false;
};

// A picture loaded from an image file; the format follows the extension.
class TPicture {
public:
    // Throws std::runtime_error when the file cannot be read as a picture.
    void LoadFromFile(const std::string& path);
    void Assign(const QPixmap& pixmap) { pixmap_ = pixmap; }
    void Clear() { pixmap_ = QPixmap(); }
    bool Empty() const { return pixmap_.isNull(); }
    const QPixmap& Pixmap() const { return pixmap_; }

private:
    QPixmap pixmap_;
};
