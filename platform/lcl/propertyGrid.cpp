#include "platform/lcl/propertyGrid.h"

#include <QHeaderView>
#include <QMetaProperty>
#include <QTableWidget>

TTIPropertyGrid::TTIPropertyGrid(TWinControl* parent)
    : TWinControl(parent)
    , table_(new QTableWidget(this))
{
    setFocusProxy(table_);
    table_->setColumnCount(2);
    table_->setHorizontalHeaderLabels({ QStringLiteral("Propriedade"), QStringLiteral("Valor") });
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    resize(200, 200);
    connect(table_, &QTableWidget::cellChanged, this, [this](int row, int) { write(row); });
}

void TTIPropertyGrid::setTIObject(QObject* object)
{
    object_ = object;
    fill();
}

void TTIPropertyGrid::fill()
{
    filling_ = true;
    table_->setRowCount(0);
    if (object_) {
        const QMetaObject* meta = object_->metaObject();
        // Only the properties of our controls: Qt's own ones start lower case.
        for (int index = 0; index < meta->propertyCount(); ++index) {
            const QMetaProperty property = meta->property(index);
            const QString name = QString::fromLatin1(property.name());
            if (name.isEmpty() || !name.front().isUpper())
                continue;
            const QVariant value = property.read(object_);
            const bool editable = property.isWritable() && value.canConvert<QString>();
            const int row = table_->rowCount();
            table_->insertRow(row);
            auto* nameItem = new QTableWidgetItem(name);
            nameItem->setFlags(Qt::ItemIsEnabled);
            auto* valueItem = new QTableWidgetItem(editable ? value.toString() : QStringLiteral("(objeto)"));
            if (!editable)
                valueItem->setFlags(Qt::ItemIsEnabled);
            table_->setItem(row, 0, nameItem);
            table_->setItem(row, 1, valueItem);
        }
    }
    filling_ = false;
}

void TTIPropertyGrid::write(int row)
{
    if (filling_ || !object_)
        return;
    const QByteArray name = table_->item(row, 0)->text().toLatin1();
    object_->setProperty(name.constData(), table_->item(row, 1)->text());
    if (auto* widget = qobject_cast<QWidget*>(object_.data()))
        widget->update();
}

void TTIPropertyGrid::resizeEvent(QResizeEvent* event)
{
    TWinControl::resizeEvent(event);
    table_->setGeometry(rect());
}
