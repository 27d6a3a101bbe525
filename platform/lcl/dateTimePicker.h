#pragma once

#include "platform/lcl/stdCtrls.h"

#include <QDateTime>

class QDateTimeEdit;

// The date-time value of a Qt date and time read as wall-clock time, and
// back; the zone plays no part in either.
QDateTime toQDateTime(TDateTime value);
TDateTime fromQDateTime(const QDateTime& value);

enum TDateTimeKind { dtkDate, dtkTime, dtkDateTime };

// What a picker that holds no date reports as its value.
constexpr TDateTime NullDate = 1.7e308;

// A field for a date, a time or both, which may also hold no date at all.
class TDateTimePicker : public TWrappedControl {
    Q_OBJECT
    Q_PROPERTY(QDateTime DateTime READ dateTimeQ WRITE setDateTimeQ)
    Q_PROPERTY(int Kind READ kindValue WRITE setKindValue)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)

public:
    explicit TDateTimePicker(TWinControl* parent);

    // NullDate when the picker holds no date.
    TDateTime DateTime() const;
    // NullDate empties the picker.
    void setDateTime(TDateTime value);
    bool DateIsNull() const;
    TDateTimeKind Kind() const { return kind_; }
    void setKind(TDateTimeKind kind);
    bool ReadOnly() const;
    void setReadOnly(bool readOnly);

    QSize preferredSize() const override;
    QDateTimeEdit* dateTimeEdit() const { return edit_; }

    TNotifyEvent OnChange;

private:
    QDateTime dateTimeQ() const;
    void setDateTimeQ(const QDateTime& value);
    int kindValue() const { return kind_; }
    void setKindValue(int kind) { setKind(static_cast<TDateTimeKind>(kind)); }

    QDateTimeEdit* edit_;
    TDateTimeKind kind_ = dtkDate;
};
