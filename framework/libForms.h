#pragma once

#include "framework/libInterface.h"
#include "platform/lcl/bcControls.h"
#include "platform/lcl/bgraProgress.h"
#include "platform/lcl/extCtrls.h"
#include "platform/lcl/forms.h"
#include "platform/lcl/propertyGrid.h"
#include "platform/lcl/stdCtrls.h"

#include <cstdint>
#include <string>
#include <vector>

// Windows built in code: a title band, rows of labelled fields stacked from
// the top, and a bar of standard buttons with function-key shortcuts.
//
// Calling order: create → set AllowedChars and Theme if wanted → form_start
// → field routines and form_fillbuttons in display order → set FocusControl
// → form_show (or form_show_normal) → read values with form_findcontrol →
// form_finish → delete. Deleting the object alone leaves the window alive.

enum TVJFormButtonType { fbSave, fbCancel, fbOk, fbYes, fbNo, fbReprint };

// The modal result of the print-again button.
constexpr int mrReprint = 80;

// Row positions of the field routines.
constexpr int fpFull = 0;
constexpr int fpLeftHalf = 1;
constexpr int fpRightHalf = 2;

// Options of form_addedit.
constexpr int eoDigitsOnly = 1;
constexpr int eoPassword = 2;

struct TVJFormControl {
    std::string Name;
    TControl* Control;
};

struct TVJFormButton {
    std::string Name;
    TControl* Control;
    std::uint16_t Key;
};

class TVJForm {
public:
    TControl* FocusControl = nullptr;
    std::vector<TVJFormButton> Buttons;
    std::vector<TVJFormControl> Controls;
    bool CloseOnEscape = false;
    TPanel* LastPanel = nullptr;
    TForm* Form = nullptr;
    TPanel* MainPanel = nullptr;
    std::string AllowedChars;
    TVJApplyThemeObject* Theme = nullptr;

    void form_start(
        const std::string& title, int width, int height, bool dialogStyle, bool closeOnEscape, bool titleBar);
    void form_fillbuttons(
        const std::vector<TVJFormButtonType>& types, const std::vector<std::uint16_t>& keys, bool focusable);
    TEdit* form_addedit(
        const std::string& name, const std::string& caption, const std::string& text, int position, int options);
    TComboBox* form_addcombo(const std::string& name, const std::string& caption, const std::string& items,
        const std::string& text, bool editable, int position);
    TCheckBox* form_addcheck(const std::string& name, const std::string& caption, bool ticked, int position);
    TMemo* form_addmemo(const std::string& name, const std::string& caption, const std::string& text, int position);
    TLabel* form_addlabel(const std::string& name, const std::string& caption, int height, int position);
    TBGRAFlashProgressBar* form_addprogressflash(const std::string& name, int height, int maxValue, int position);
    TTIPropertyGrid* form_addpropertygrid(const std::string& name, int height, int position);
    TPanel* form_makepanelcontrol(const std::string& caption, int position, bool withLabel);
    int form_lastpaneltop();
    void form_addcontrol(const std::string& name, TControl* control);
    void form_addbutton(const std::string& name, TControl* control, std::uint16_t key);
    TControl* form_findcontrol(const std::string& name);
    // True when the window closed with modal result 1 (OK).
    bool form_show();
    void form_show_normal();
    void form_finish();

    void form_keydown(TObject* sender, int& key, TShiftState shift);
    void form_keypress(TObject* sender, std::string& key);
    void form_buttonclick(TObject* sender);

private:
    void form_onshow();
};

// A small window with a message and an optional progress bar, shown
// without waiting while a long task runs.
class TVJFormProgress {
public:
    TVJForm* Form = nullptr;
    TLabel* Label = nullptr;
    TBGRAFlashProgressBar* Bar = nullptr;
    // Set before prg_start: the window offers the operator a way to give the
    // task up (CANCELAR, and Escape) and holds the keyboard meanwhile, in
    // front of the program's other windows, which wait.
    bool CanGiveUp = false;

    void prg_start(const std::string& caption, bool withBar, int maxValue);
    void prg_progress(const std::string& text, int value);
    void prg_finish();
    // Whether the operator chose to give the task up.
    bool prg_givenup() const;
};

// The name of every progress window, by which the scripted operator tells
// it from a window that asks something.
inline constexpr const char* progressWindowName = "frProgresso";
