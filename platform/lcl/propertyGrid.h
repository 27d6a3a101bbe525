#pragma once

#include "platform/lcl/controls.h"

#include <QByteArray>
#include <QPointer>

#include <vector>

class QTableWidget;
class QTableWidgetItem;

// Lists the published properties of an object, and those of the objects it
// publishes (Font.Size, BorderSpacing.Around), and changes them live when the
// operator edits a value: a flag by its check box, a colour as #RRGGBB,
// clDefault or clNone, anything else as text. A value the property does not
// take is refused and the row shows the value kept.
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
    enum class RowKind { Text, Flag, Colour, Fixed };
    struct Row {
        QPointer<QObject> owner;
        QByteArray property;
        RowKind kind;
    };

    void fill();
    void addRows(QObject* owner, const QString& prefix);
    void showValues();
    void write(QTableWidgetItem* item);

    QTableWidget* table_;
    QPointer<QObject> object_;
    std::vector<Row> rows_;
    bool filling_ = false;
};
