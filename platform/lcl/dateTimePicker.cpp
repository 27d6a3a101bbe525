#include "platform/lcl/dateTimePicker.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <cmath>

namespace {

constexpr double millisecondsPerDay = 86'400'000.0;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

// The editor shows nothing while the picker holds no date, and shows the
// date it keeps underneath again as soon as the operator starts changing it.
class PickerEdit : public QDateTimeEdit {
public:
    using QDateTimeEdit::QDateTimeEdit;

    bool blank() const { return blank_; }
    void setBlank(bool blank)
    {
        blank_ = blank;
        // Setting the value it already has makes the editor write its text anew.
        setDateTime(dateTime());
    }

    void stepBy(int steps) override
    {
        setBlank(false);
        QDateTimeEdit::stepBy(steps);
    }

protected:
    QString textFromDateTime(const QDateTime& value) const override
    {
        return blank_ ? QString() : QDateTimeEdit::textFromDateTime(value);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (blank_ && !event->text().trimmed().isEmpty())
            setBlank(false);
        QDateTimeEdit::keyPressEvent(event);
    }

private:
    bool blank_ = false;
};

QString displayFormat(TDateTimeKind kind)
{
    const QLocale locale;
    // The long time format names the zone too, which a picker does not edit.
    QString time = locale.timeFormat(QLocale::LongFormat);
    time.remove(QRegularExpression(QStringLiteral("^t+\\s*|\\s*t+$")));
    switch (kind) {
    case dtkTime:
        return time;
    case dtkDateTime:
        return locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + time;
    case dtkDate:
        break;
    }
    return locale.dateFormat(QLocale::ShortFormat);
}

} // namespace

QDateTime toQDateTime(TDateTime value)
{
    const double days = std::floor(value);
    const auto milliseconds = static_cast<qint64>(std::llround((value - days) * millisecondsPerDay));
    return QDateTime(epoch().addDays(static_cast<qint64>(days)), QTime(0, 0), Qt::UTC).addMSecs(milliseconds);
}

TDateTime fromQDateTime(const QDateTime& value)
{
    return static_cast<TDateTime>(epoch().daysTo(value.date()))
        + value.time().msecsSinceStartOfDay() / millisecondsPerDay;
}

TDateTimePicker::TDateTimePicker(TWinControl* parent)
    : TWrappedControl(parent)
    , edit_(new PickerEdit(this))
{
    // Values are wall-clock times: no zone, no daylight-saving gaps.
    edit_->setTimeSpec(Qt::UTC);
    edit_->setDisplayFormat(displayFormat(kind_));
    wrap(edit_);
    resize(100, edit_->sizeHint().height());
    connect(edit_, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
}

TDateTime TDateTimePicker::DateTime() const
{
    return DateIsNull() ? NullDate : fromQDateTime(edit_->dateTime());
}

void TDateTimePicker::setDateTime(TDateTime value)
{
    const TDateTime before = DateTime();
    {
        const QSignalBlocker quiet(edit_);
        auto* edit = static_cast<PickerEdit*>(edit_);
        const bool empty = !std::isfinite(value) || value >= NullDate;
        if (!empty)
            edit->setDateTime(toQDateTime(value));
        edit->setBlank(empty);
    }
    if (DateTime() != before && OnChange)
        OnChange(this);
}

bool TDateTimePicker::DateIsNull() const
{
    return static_cast<const PickerEdit*>(edit_)->blank();
}

void TDateTimePicker::setKind(TDateTimeKind kind)
{
    kind_ = kind;
    // A new format trims the value to the parts it shows; the picker keeps
    // the whole value whatever it shows.
    const QDateTime value = edit_->dateTime();
    edit_->setDisplayFormat(displayFormat(kind));
    edit_->setDateTime(value);
}

bool TDateTimePicker::ReadOnly() const
{
    return edit_->isReadOnly();
}

void TDateTimePicker::setReadOnly(bool readOnly)
{
    edit_->setReadOnly(readOnly);
}

QSize TDateTimePicker::preferredSize() const
{
    return QSize(width(), edit_->sizeHint().height());
}

QDateTime TDateTimePicker::dateTimeQ() const
{
    return DateIsNull() ? QDateTime() : edit_->dateTime();
}

void TDateTimePicker::setDateTimeQ(const QDateTime& value)
{
    setDateTime(value.isValid() ? fromQDateTime(value) : NullDate);
}
