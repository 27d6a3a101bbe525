#pragma once

#include "platform/lcl/forms.h"
#include "platform/lcl/propertyGrid.h"
#include "platform/lcl/stdCtrls.h"

#include <functional>
#include <optional>
#include <string>

// Keyboard conveniences shared by every window, and the screen editor.

// Enter moves the focus to the next field (but in a memo, where it starts a
// new line); the key is then consumed (emptied).
void ctr_entertab(TForm* window, std::string& key);

// The global key handler every built window calls first on key-down. Ctrl+E
// asks for the access code of the day and opens the screen editor over the
// active window. Combo boxes and date pickers take shortcuts: Delete clears,
// T sets now, keypad + and - step a day (an hour in a time picker), F and A
// list the holidays of the month and of the year. A key code of 0 afterwards
// means the key was consumed.
void ctr_keydown(TControl* control, int& key, TShiftState shift);

// Where the fixed word of the screen editor's access code comes from. The
// word belongs to the deployment, which the framework does not know, so the
// program hands in the reader of its setting at start-up. No source, or a
// source that gives nothing, leaves the editor shut to every code. The word
// is a secret: whoever reads it never logs or shows it.
using TScreenEditorWord = std::function<std::optional<std::string>()>;
void ctr_installeditorword(TScreenEditorWord source);

// Modes of ctr_holidays.
constexpr int hmMonth = 0;
constexpr int hmYear = 1;

// Shows the national holidays of the date's month or year in an information
// box, one line each in date order; nothing when there are none.
void ctr_holidays(int mode, TDateTime date);

// The screen editor: lists every named control of a window and edits the
// chosen one's properties live. Nothing is saved; the changes last until the
// window closes. The fields own nothing; the controls belong to the editor's
// window, which exists only while EditControlForm runs.
class TVJControlEditor {
public:
    TForm* Target = nullptr;
    TComboBox* Selector = nullptr;
    TTIPropertyGrid* Grid = nullptr;

    // Edits the window's controls in a modal window; returns when it closes.
    void EditControlForm(TForm* window);
    void CreateFormEditor();
    // Names of the target's controls, one per line, depth first in the order
    // of their parents; controls without a name are left out, but not the
    // controls inside them.
    std::string GetControlList();
    // The first control of the target that has this exact name, or nullptr.
    TControl* FindControl(const std::string& name);
    void ComboChange(TObject* sender);
};
