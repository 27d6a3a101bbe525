/*
 * Turns an object's published properties into a two-column table and writes the operator's edits
 * back to them. Setting an object rebuilds the table together with rows_, which records the owner,
 * property name and kind of each table row, and then reads the values from the owners. An edited
 * cell arrives through the table's itemChanged signal, is converted by the kind of its row, goes
 * to the owner with setProperty(), and all rows are read again. Filling cells raises that same
 * signal, so filling_ is set during those passes to keep them from being taken for edits.
 */
#include "platform/lcl/propertyGrid.h"

#include <QHeaderView>
#include <QMetaProperty>
#include <QTableWidget>

#include <optional>

namespace {

// Only the properties of our controls: Qt's own ones start lower case.
bool isPublished(const QMetaProperty& property)
{
    const char* name = property.name();
    return name && name[0] >= 'A' && name[0] <= 'Z';
}

bool isColour(const QMetaProperty& property)
{
    // The type alone cannot tell a colour, since TColor is a plain unsigned number; a uint
    // property whose name does not end in "Color" is edited as ordinary text.
    return property.metaType() == QMetaType::fromType<uint>() && QByteArray(property.name()).endsWith("Color");
}

QString colourText(TColor color)
{
    // The special values must be caught before the split into bytes: the low three bytes of
    // clDefault are zero and would read as #000000, those of clNone as #FFFFFF.
    if (color == clDefault)
        return QStringLiteral("clDefault");
    if (color == clNone)
        return QStringLiteral("clNone");
    // Red sits in the low byte but is written first, so 0x0080FF becomes #FF8000.
    return QStringLiteral("#%1%2%3")
        .arg(colorRed(color), 2, 16, QLatin1Char('0'))
        .arg(colorGreen(color), 2, 16, QLatin1Char('0'))
        .arg(colorBlue(color), 2, 16, QLatin1Char('0'))
        .toUpper();
}

std::optional<TColor> parseColour(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.compare(QStringLiteral("clDefault"), Qt::CaseInsensitive) == 0)
        return clDefault;
    if (text.compare(QStringLiteral("clNone"), Qt::CaseInsensitive) == 0)
        return clNone;
    bool valid = false;
    if (text.startsWith(QLatin1Char('#')) && text.size() == 7) {
        // For #FF8000 the shifts give 0xFF, 0xFF80 and 0xFF8000; rgbToColor() keeps the low byte
        // of each, which makes 0x0080FF.
        const uint rgb = text.mid(1).toUInt(&valid, 16);
        if (valid)
            return rgbToColor(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8), static_cast<int>(rgb));
        return std::nullopt;
    }
    // Without the # the text is a decimal number in TColor's own byte order, so 255 is pure red. A
    // # text of another length also ends here and fails to parse.
    const uint value = text.toUInt(&valid);
    if (valid)
        return value;
    return std::nullopt;
}

// The widget can no longer hold the focus its window gave it.
bool lostFocusAbility(const QWidget* widget)
{
    // Visibility is asked relative to the window, so a window that is itself hidden does not make
    // its controls count as unable to hold the focus.
    return !widget->isEnabled() || !widget->isVisibleTo(widget->window());
}

// A control disabled or hidden while it had its window's focus passes the
// focus on, as Tab would, so that the window keeps answering its keys when
// it is active again. Qt does so itself only in the active window, and the
// grid is usually in another one. With no control left to go to, the window
// itself takes the keys.
void passFocusOn(QWidget* window, QWidget* focused)
{
    // Nothing moves while the window has a usable focus widget, or while the one that had the
    // focus can still hold it.
    const QWidget* current = window->focusWidget();
    if ((current && !lostFocusAbility(current)) || !lostFocusAbility(focused))
        return;
    // The focus chain is a ring, so coming back to the starting widget means that no candidate was
    // found.
    for (QWidget* next = focused->nextInFocusChain(); next && next != focused; next = next->nextInFocusChain()) {
        // A control with a focus proxy is passed over because the proxy stands in the chain itself
        // and is judged there.
        const bool takesTab = (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !next->focusProxy();
        if (takesTab && next->window() == window && next != window && !lostFocusAbility(next)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    focused->clearFocus();
}

} // namespace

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
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) { write(item); });
}

void TTIPropertyGrid::setTIObject(QObject* object)
{
    // A null object is allowed and leaves the table empty. The pointer is guarded, so it turns
    // null if the object is destroyed while shown.
    object_ = object;
    fill();
}

void TTIPropertyGrid::fill()
{
    filling_ = true;
    rows_.clear();
    table_->setRowCount(0);
    if (object_)
        addRows(object_, QString());
    filling_ = false;
    showValues();
}

void TTIPropertyGrid::addRows(QObject* owner, const QString& prefix)
{
    const QMetaObject* meta = owner->metaObject();
    for (int index = 0; index < meta->propertyCount(); ++index) {
        const QMetaProperty property = meta->property(index);
        if (!isPublished(property))
            continue;
        // The value is read here to find out what the property holds; showValues() fetches what
        // the cell displays.
        const QVariant value = property.read(owner);
        const QString name = prefix + QString::fromLatin1(property.name());
        // Objects the control publishes (its font, its spacing) list their own
        // properties under their name, one level deep.
        if (prefix.isEmpty() && value.canConvert<QObject*>()) {
            // A null object pointer, or an object met below the first level, falls through and
            // gets a single row of its own.
            if (QObject* part = value.value<QObject*>()) {
                addRows(part, name + QLatin1Char('.'));
                continue;
            }
        }
        // A property that cannot be written stays Fixed. Colour and Flag are tested before Text
        // because numbers and booleans convert to strings too.
        RowKind kind = RowKind::Fixed;
        if (property.isWritable()) {
            if (isColour(property))
                kind = RowKind::Colour;
            else if (property.metaType() == QMetaType::fromType<bool>())
                kind = RowKind::Flag;
            else if (value.canConvert<QString>())
                kind = RowKind::Text;
        }
        const int row = table_->rowCount();
        table_->insertRow(row);
        auto* nameItem = new QTableWidgetItem(name);
        nameItem->setFlags(Qt::ItemIsEnabled);
        auto* valueItem = new QTableWidgetItem();
        switch (kind) {
        case RowKind::Flag:
            valueItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            break;
        case RowKind::Text:
        case RowKind::Colour:
            valueItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            break;
        case RowKind::Fixed:
            valueItem->setFlags(Qt::ItemIsEnabled);
            break;
        }
        table_->setItem(row, 0, nameItem);
        table_->setItem(row, 1, valueItem);
        // One entry is added for each inserted row, so the index in rows_ equals the table row;
        // write() and showValues() depend on that.
        rows_.push_back({ owner, property.name(), kind });
    }
}

// Every row again: one change can move others (a caption resizes a control
// that sizes itself), and a refused one must show the value kept.
void TTIPropertyGrid::showValues()
{
    filling_ = true;
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row) {
        const Row& entry = rows_[static_cast<size_t>(row)];
        QTableWidgetItem* item = table_->item(row, 1);
        // The owner may have been destroyed since the table was filled; its rows then keep their
        // last text.
        if (!entry.owner || !item)
            continue;
        const QVariant value = entry.owner->property(entry.property.constData());
        switch (entry.kind) {
        case RowKind::Flag:
            item->setCheckState(value.toBool() ? Qt::Checked : Qt::Unchecked);
            break;
        case RowKind::Colour:
            item->setText(colourText(value.toUInt()));
            break;
        case RowKind::Text:
            item->setText(value.toString());
            break;
        case RowKind::Fixed:
            item->setText(QStringLiteral("(objeto)"));
            break;
        }
    }
    filling_ = false;
}

void TTIPropertyGrid::write(QTableWidgetItem* item)
{
    if (filling_ || !item || item->column() != 1)
        return;
    const size_t row = static_cast<size_t>(item->row());
    if (row >= rows_.size() || !rows_[row].owner)
        return;
    const Row& entry = rows_[row];
    // Stays invalid when a colour does not parse or the row is Fixed; the property is then left
    // alone and showValues() puts the old value back.
    QVariant value;
    switch (entry.kind) {
    case RowKind::Flag:
        value = item->checkState() == Qt::Checked;
        break;
    case RowKind::Colour:
        if (const std::optional<TColor> colour = parseColour(item->text()))
            value = static_cast<uint>(*colour);
        break;
    case RowKind::Text:
        value = item->text();
        break;
    case RowKind::Fixed:
        break;
    }

    auto* widget = qobject_cast<QWidget*>(object_.data());
    QWidget* window = widget ? widget->window() : nullptr;
    // Noted before the write, because the new value may disable or hide the control and take the
    // focus away. The guarded pointer covers a widget destroyed by the write.
    const QPointer<QWidget> focused = window ? window->focusWidget() : nullptr;
    // Text goes in as a string and Qt converts it to the property's type: "12" suits an int, while
    // "abc" fails and leaves the property unchanged.
    if (value.isValid())
        entry.owner->setProperty(entry.property.constData(), value);
    if (window && focused && (focused == widget || widget->isAncestorOf(focused)))
        passFocusOn(window, focused);
    if (widget)
        widget->update();
    showValues();
}

void TTIPropertyGrid::resizeEvent(QResizeEvent* event)
{
    TWinControl::resizeEvent(event);
    table_->setGeometry(rect());
}
