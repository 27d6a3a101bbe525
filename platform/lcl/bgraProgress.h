/*
 * Declares a control that holds a range, a value and a track colour as properties reachable by
 * name. Its setters ask for a repaint, and the lit part takes its colour from the control's own
 * Color.
 */
#pragma once

#include "platform/lcl/controls.h"

// A progress bar: a lit bar over a darker track.
class TBGRAFlashProgressBar : public TControl {
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(uint BackgroundColor READ BackgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(bool BackgroundRandomize READ BackgroundRandomize WRITE setBackgroundRandomize)

public:
    explicit TBGRAFlashProgressBar(TWinControl* parent);

    int MinValue() const { return minValue_; }
    // Either end of the range can move the value too, since it is clamped again to the new range.
    void setMinValue(int value);
    int MaxValue() const { return maxValue_; }
    void setMaxValue(int value);
    int Value() const { return value_; }
    // Kept within MinValue and MaxValue.
    void setValue(int value);
    TColor BackgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(TColor color);
    bool BackgroundRandomize() const { return backgroundRandomize_; }
    void setBackgroundRandomize(bool randomize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int minValue_ = 0;
    int maxValue_ = 100;
    // A new bar shows 30 percent filled until a value is set.
    int value_ = 30;
    TColor backgroundColor_ = rgbToColor(0x2F, 0x2F, 0x2F);
    bool backgroundRandomize_ = true;
};
