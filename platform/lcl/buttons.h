#pragma once

#include "platform/lcl/controls.h"

#include <QPixmap>

// A button that never takes the focus, flat or raised, with an optional glyph.
class TSpeedButton : public TControl {
    Q_OBJECT
    Q_PROPERTY(bool Flat READ Flat WRITE setFlat)

public:
    explicit TSpeedButton(TWinControl* parent);

    bool Flat() const { return flat_; }
    void setFlat(bool flat);
    const QPixmap& Glyph() const { return glyph_; }
    void setGlyph(const QPixmap& glyph);
    // Acts as if the button had been clicked.
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap glyph_;
    bool flat_ = false;
    bool hover_ = false;
    bool pressed_ = false;
};

// An entry of a menu, with its picture.
class TMenuItem : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    std::string Caption;
    QPixmap Bitmap;
    TNotifyEvent OnClick;
};

// A list of pictures of one size, as toolbars and menus take them.
class TImageList : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // Appends the picture; returns its index.
    int Add(const QPixmap& image);
    int Count() const { return static_cast<int>(images_.size()); }
    const QPixmap& Image(int index) const { return images_.at(static_cast<size_t>(index)); }

private:
    std::vector<QPixmap> images_;
};
