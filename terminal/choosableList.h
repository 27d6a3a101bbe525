#pragma once

#include <optional>
#include <string>

class QAbstractItemView;
class QComboBox;
class QWidget;

// A list the operator robot chooses in, as a person sees it: a combo box of
// ours, one of Qt's dialogs (the save dialog's list of file types), or any
// list box. Items are found by the text they show.
class ChoosableList {
public:
    // Nothing when the control is no list.
    static std::optional<ChoosableList> of(QWidget* control);

    bool has(const std::string& item) const;
    // Chooses the item as a person's click on it does, so that whoever
    // watches the list (a dialog filtering its files by the chosen type)
    // hears of it.
    void choose(const std::string& item) const;

private:
    QComboBox* combo_ = nullptr;
    QAbstractItemView* view_ = nullptr;
};
