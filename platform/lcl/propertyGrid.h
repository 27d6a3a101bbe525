#pragma once

#include "platform/lcl/controls.h"

#include <QPointer>

class QTableWidget;

// Lists the published properties of an object and changes them live when
// the operator edits a value.
class TTIPropertyGrid : public TWinControl {
    Q_OBJECT

public:
    explicit TTIPropertyGrid(TWinControl* parent);

    QObject* TIObject() const { return object_; }
    void setTIObject(QObject* object);
    QTableWidget* table() const { return table_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fill();
    void write(int row);

    QTableWidget* table_;
    QPointer<QObject> object_;
    bool filling_ = false;
};
