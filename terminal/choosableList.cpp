/*
 * Finds an item by its shown text in a combo box or an item view and chooses it as a click would.
 * ChoosableList::of settles which of the two a control is and leaves exactly one pointer set; has
 * and choose then branch on that pointer.
 */
#include "terminal/choosableList.h"

#include "platform/lcl/controls.h"
#include "platform/lcl/qtText.h"
#include "platform/lcl/stdCtrls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QItemSelectionModel>

namespace {

// The first row of the view's list whose shown text is the item.
QModelIndex rowOf(const QAbstractItemView& view, const std::string& item)
{
    const QAbstractItemModel* model = view.model();
    if (!model)
        return {};
    const QModelIndexList found = model->match(model->index(0, 0, view.rootIndex()), Qt::DisplayRole, toQString(item),
        1, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return found.isEmpty() ? QModelIndex() : found.constFirst();
}

int indexOf(const QComboBox& combo, const std::string& item)
{
    return combo.findText(toQString(item), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

} // namespace

std::optional<ChoosableList> ChoosableList::of(QWidget* control)
{
    ChoosableList list;
    // A combo of ours gives the QComboBox behind it, so the other methods treat it like one of
    // Qt's own.
    if (auto* ours = qobject_cast<TComboBox*>(controlOf(control)))
        list.combo_ = ours->comboBox();
    else
        list.combo_ = qobject_cast<QComboBox*>(control);
    if (!list.combo_)
        list.view_ = qobject_cast<QAbstractItemView*>(control);
    if (!list.combo_ && !list.view_)
        return std::nullopt;
    return list;
}

bool ChoosableList::has(const std::string& item) const
{
    return combo_ ? indexOf(*combo_, item) >= 0 : rowOf(*view_, item).isValid();
}

// Expects an item that has() finds: for any other, the combo's index is -1, which leaves it with
// nothing chosen.
void ChoosableList::choose(const std::string& item) const
{
    if (combo_) {
        const int index = indexOf(*combo_, item);
        combo_->setCurrentIndex(index);
        // Qt raises these two only for a person's choice, so setting the index alone would not
        // reach their listeners.
        emit combo_->activated(index);
        emit combo_->textActivated(combo_->itemText(index));
        return;
    }
    const QModelIndex row = rowOf(*view_, item);
    view_->scrollTo(row);
    if (QItemSelectionModel* selection = view_->selectionModel())
        selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        view_->setCurrentIndex(row);
    // Selecting by code raises no click either.
    emit view_->clicked(row);
}
