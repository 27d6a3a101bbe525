#pragma once

#include "platform/lcl/dateTimePicker.h"
#include "platform/lcl/stdCtrls.h"

#include <QPointer>
#include <QVariant>

#include <functional>
#include <string>

// Controls bound to a field of a record: they show the field's value and
// write back what the operator changes. The program keeps no data sets of
// its own, so a field here is a value standing alone, set on the control
// with setField in place of a data source and a field name.

// A value that may be null.
class TField : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool IsNull() const { return !value_.isValid(); }
    void Clear();
    std::string AsString() const;
    void setAsString(const std::string& text);
    // 0 when the field is null.
    TDateTime AsDateTime() const;
    void setAsDateTime(TDateTime value);

signals:
    void changed();

private:
    void set(const QVariant& value);

    QVariant value_;
};

// The tie between a control and its field: the control shows the field
// whenever it changes, and writes the operator's changes into it.
class TFieldLink {
public:
    using Show = std::function<void(const TField* field)>;

    TFieldLink(QObject* control, Show show);
    ~TFieldLink();
    TFieldLink(const TFieldLink&) = delete;
    TFieldLink& operator=(const TFieldLink&) = delete;

    TField* field() const { return field_; }
    void setField(TField* field);
    // Writes a change the operator made; the control is not shown the field
    // again, which would reset the text under the caret.
    void write(const std::function<void(TField& field)>& change);

private:
    void show();

    QObject* control_;
    Show show_;
    QPointer<TField> field_;
    QMetaObject::Connection connection_;
    bool busy_ = false;
};

class TDBComboBox : public TComboBox {
    Q_OBJECT

public:
    explicit TDBComboBox(TWinControl* parent);

    TField* Field() const { return link_.field(); }
    void setField(TField* field) { link_.setField(field); }

private:
    TFieldLink link_;
};

class TDBMemo : public TMemo {
    Q_OBJECT

public:
    explicit TDBMemo(TWinControl* parent);

    TField* Field() const { return link_.field(); }
    void setField(TField* field) { link_.setField(field); }

private:
    TFieldLink link_;
};

// A null field shows as a picker without a date.
class TDBDateTimePicker : public TDateTimePicker {
    Q_OBJECT

public:
    explicit TDBDateTimePicker(TWinControl* parent);

    TField* Field() const { return link_.field(); }
    void setField(TField* field) { link_.setField(field); }

private:
    TFieldLink link_;
};
