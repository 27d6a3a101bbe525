#pragma once

#include "platform/report/dataSource.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

// The controls a band holds, placed in design units: pixels at 96 per inch,
// relative to the band's top left corner.
namespace platform::report {

class Band;

enum class Alignment { Left = 0, Right = 1, Center = 2, Justify = 3 };

struct Font {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    QColor color = Qt::black;
    bool bold = false;
    bool italic = false;
};

// A control as it prints for the current record: the bottom it reaches,
// the bottom of what it actually draws, and the drawing itself in band
// coordinates.
struct PreparedControl {
    double bottom = 0;
    double inkBottom = 0;
    std::function<void(QPainter&)> draw;
};

class Control {
public:
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Band* band() const { return band_; }

    int left = 0;
    int top = 0;
    bool visible = true;
    bool transparent = true;
    Font font;
    Alignment alignment = Alignment::Left;

    int width() const { return width_; }
    virtual void setWidth(int width) { width_ = width; }
    virtual int height() const { return height_; }
    virtual void setHeight(int height) { height_ = height; }

    virtual PreparedControl prepare(const DataSource* source) const = 0;

protected:
    explicit Control(Band* band)
        : band_(band)
    {
    }

    PreparedControl prepared(double drawnHeight, std::function<void(QPainter&)> draw) const;

private:
    Band* band_;
    int width_ = 65;
    int height_ = 17;
};

// One line of text, cut at the control's edges.
class Label : public Control {
public:
    explicit Label(Band* band);
    QString caption;
    PreparedControl prepare(const DataSource* source) const override;

protected:
    PreparedControl prepareText(const QString& text) const;
};

// Text of several lines. With autoSize it takes the height its lines need at
// its width; with wordWrap long lines break between words.
class Memo : public Control {
public:
    explicit Memo(Band* band);
    QStringList lines;
    bool wordWrap = true;
    bool autoSize = true;
    int height() const override;
    PreparedControl prepare(const DataSource* source) const override;

protected:
    PreparedControl prepareText(const QString& text) const;
};

// A data field's value in one line.
class DataText : public Label {
public:
    using Label::Label;
    QString dataField;
    PreparedControl prepare(const DataSource* source) const override;
};

// A data field's value over several lines.
class DataMemo : public Memo {
public:
    using Memo::Memo;
    QString dataField;
    PreparedControl prepare(const DataSource* source) const override;
};

// The value of a formula over the record's fields, numbers shown by the mask.
class DataResult : public Label {
public:
    using Label::Label;
    QString formula;
    QString displayMask;
    PreparedControl prepare(const DataSource* source) const override;
};

enum class BarcodeType { Code39 = 3 };

class Barcode : public Control {
public:
    explicit Barcode(Band* band);
    // Throws std::invalid_argument when the symbology cannot encode it.
    void setCode(const QString& code);
    QString code() const { return code_; }
    BarcodeType type = BarcodeType::Code39;
    // The code printed under the bars.
    bool showText = false;
    PreparedControl prepare(const DataSource* source) const override;

private:
    QString code_;
    // Bars as start and width in modules, and the symbol's width in modules.
    std::vector<std::pair<double, double>> bars_;
    double modules_ = 0;
};

class Image : public Control {
public:
    explicit Image(Band* band);
    // Loads the picture; a file that does not exist leaves it empty.
    void loadPicture(const QString& path);
    QImage picture;
    bool center = false;
    bool stretch = false;
    // Keeps the picture's proportions when it is stretched.
    bool scaled = false;
    PreparedControl prepare(const DataSource* source) const override;
};

// A label turned 90 degrees, read from bottom to top.
class AngleLabel : public Control {
public:
    explicit AngleLabel(Band* band);
    QString caption;
    PreparedControl prepare(const DataSource* source) const override;
};

enum class DrawKind { Line, Rectangle };

class Draw : public Control {
public:
    explicit Draw(Band* band);
    DrawKind kind = DrawKind::Rectangle;
    // 0 a horizontal line across the middle, 90 a vertical one.
    int angle = 0;
    PreparedControl prepare(const DataSource* source) const override;
};

} // namespace platform::report
