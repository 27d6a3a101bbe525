/*
 * Ties editing controls to data fields in both directions. A field announces a new value through
 * changed, and its TFieldLink then has the control show it; an edit in the control goes back
 * through write. Both directions share the flag busy_, so that neither sets off the other.
 */
#include "platform/lcl/dbCtrls.h"

#include "platform/lcl/qtText.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QPlainTextEdit>

void TField::Clear()
{
    set(QVariant());
}

std::string TField::AsString() const
{
    return toStdString(value_.toString());
}

void TField::setAsString(const std::string& text)
{
    set(toQString(text));
}

TDateTime TField::AsDateTime() const
{
    return IsNull() ? 0 : value_.toDouble();
}

void TField::setAsDateTime(TDateTime value)
{
    set(value);
}

void TField::set(const QVariant& value)
{
    // Validity is compared as well as value, so going from null to a value or back counts as a
    // change.
    if (value_.isValid() == value.isValid() && value_ == value)
        return;
    value_ = value;
    emit changed();
}

TFieldLink::TFieldLink(QObject* control, Show show)
    : control_(control)
    , show_(std::move(show))
{
}

TFieldLink::~TFieldLink()
{
    QObject::disconnect(connection_);
}

void TFieldLink::setField(TField* field)
{
    // The old field is let go first, or its changes would still refresh the control.
    QObject::disconnect(connection_);
    field_ = field;
    if (field_)
        connection_ = QObject::connect(field_, &TField::changed, control_, [this] { show(); });
    show();
}

void TFieldLink::write(const std::function<void(TField& field)>& change)
{
    if (busy_ || !field_)
        return;
    // The field's changed signal comes back to show() during the write; the flag stops it there,
    // so the text is not set anew while the user types.
    busy_ = true;
    change(*field_);
    busy_ = false;
}

void TFieldLink::show()
{
    if (busy_)
        return;
    busy_ = true;
    // No field and a null field look the same to the control: both arrive as nullptr.
    show_(field_ && !field_->IsNull() ? field_.data() : nullptr);
    busy_ = false;
}

TDBComboBox::TDBComboBox(TWinControl* parent)
    : TComboBox(parent)
    , link_(this, [this](const TField* field) {
        if (field)
            setText(field->AsString());
        else
            setItemIndex(-1);
    })
{
    connect(comboBox(), &QComboBox::currentTextChanged, this,
        [this] { link_.write([this](TField& field) { field.setAsString(Text()); }); });
}

TDBMemo::TDBMemo(TWinControl* parent)
    : TMemo(parent)
    , link_(this, [this](const TField* field) { setText(field ? field->AsString() : std::string()); })
{
    connect(textEdit(), &QPlainTextEdit::textChanged, this,
        [this] { link_.write([this](TField& field) { field.setAsString(Text()); }); });
}

TDBDateTimePicker::TDBDateTimePicker(TWinControl* parent)
    : TDateTimePicker(parent)
    , link_(this, [this](const TField* field) { setDateTime(field ? field->AsDateTime() : NullDate); })
{
    connect(dateTimeEdit(), &QDateTimeEdit::dateTimeChanged, this, [this] {
        // A blank picker still keeps a date underneath, which must not reach the field.
        if (!DateIsNull())
            link_.write([this](TField& field) { field.setAsDateTime(DateTime()); });
    });
}
