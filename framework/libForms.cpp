#include "framework/libForms.h"

#include "framework/libControls.h"
#include "framework/libIcones.h"
#include "framework/libInterface.h"
#include "framework/libInterfaceTheme.h"
#include "framework/libString.h"
#include "framework/liblog.h"
#include "platform/lcl/application.h"

#include <cmath>

namespace {

// Routines trace under "libForms" and report failures under "libforms".
template <typename Body> auto traced(const char* routine, Body&& body) -> std::invoke_result_t<Body&>
{
    return log_tracedas("libForms", "libforms", routine, std::forward<Body>(body));
}

// Takes only the name for failures, no trace name. The key and click handlers and prg_progress use
// it, which run once per event or step.
template <typename Body> auto guarded(const char* routine, Body&& body) -> std::invoke_result_t<Body&>
{
    return log_guarded("libforms", routine, body);
}

// The name is also the key by which form_buttonclick finds the row again, so it must be unique in
// the table.
struct ButtonKind {
    const char* caption;
    const char* name;
    TVJIcon icon;
    int modalResult;
};

// Indexed directly by TVJFormButtonType, so the rows must keep the order of that enumeration:
// fbYes is 3 and picks SIM. A new type needs its row at the same position, or form_fillbuttons
// shows the wrong caption and gives the wrong result.
constexpr ButtonKind buttonKinds[] = {
    { "SALVAR", "btsalvar", icIconSave, mrOk },
    { "CANCELAR", "btcancelar", icIconCancel, mrCancel },
    { "OK", "btok", icIconOk, mrOk },
    { "SIM", "btyes", icIconOk, mrYes },
    { "NÃO", "btno", icIconCancel, mrNo },
    { "REIMPRIME", "btreprint", icIconPrint, mrReprint },
};

// The shortcut shown after a button's caption.
std::string keySuffix(int key)
{
    if (key == VK_RETURN)
        return " (ENTER)";
    if (key == VK_ESCAPE)
        return " (ESC)";
    // The function keys have consecutive codes, so the distance from VK_F1 gives the number: VK_F5
    // lies 4 above it, and 4 + 1 makes " (F5)".
    if (key >= VK_F1 && key <= VK_F12)
        return " (F" + std::to_string(key - VK_F1 + 1) + ")";
    // Another key adds nothing to the caption, though form_keydown still answers to it.
    return {};
}
} // namespace

void TVJForm::form_start(
    const std::string& title, int width, int height, bool dialogStyle, bool closeOnEscape, bool titleBar)
{
    traced("TVJForm.form_start", [&] {
        Buttons.clear();
        Controls.clear();

        Form = new TForm();
        Form->OnKeyDown = [this](TObject* sender, int& key, TShiftState shift) { form_keydown(sender, key, shift); };
        Form->OnKeyPress = [this](TObject* sender, std::string& key) { form_keypress(sender, key); };
        Form->OnShow = [this](TObject*) { form_onshow(); };
        // Lets the form see keys before the focused control does; the button shortcuts, Enter as a
        // field change and the character filter depend on it.
        Form->setKeyPreview(true);

        const std::string caption = str_proper(title);
        Form->setCaption(caption);
        Form->resize(width, height);
        // The requested size is also the smallest one, so the rows, laid out for this width, are
        // not cut off by resizing.
        Form->Constraints()->setMinWidth(width);
        Form->Constraints()->setMinHeight(height);
        CloseOnEscape = closeOnEscape;

        if (dialogStyle) {
            Form->setBorderStyle(bsDialog);
            Form->setPosition(poScreenCenter);
        } else {
            Form->setWindowState(wsMaximized);
        }

        auto* band = new TBCPanel(Form);
        band->setAlign(alTop);
        band->setCaption(caption);
        band->setTag(int_tags({ tagBold, tagSize20 }));

        if (titleBar) {
            // A theme of the window's own is used whether or not it is active; the program's theme
            // counts only while it is active.
            TVJApplyThemeObject* theme = Theme ? Theme : &int_processtheme();
            if (Theme || theme->Active) {
                int_createtitlebar(*theme, Form, "", false);
                int_themetitlebar(*theme, Form);
            }
        }

        // Takes the space that the band, the title bar and the later button bar leave free. Its
        // height is therefore less than the form's, which is why form_onshow measures the rows
        // against this panel.
        MainPanel = new TPanel(Form);
        MainPanel->setCaption("");
        MainPanel->setAlign(alClient);
    });
}

// Gives the top of the next row: 1 for the first, otherwise the bottom edge of LastPanel as it is
// at the time of the call. A row at 1 that is 50 high puts the next at 51.
int TVJForm::form_lastpaneltop()
{
    return traced("TVJForm.form_lastpaneltop", [&] { return LastPanel ? LastPanel->Top() + LastPanel->Height() : 1; });
}

TPanel* TVJForm::form_makepanelcontrol(const std::string& caption, int position, bool withLabel)
{
    TPanel* row = nullptr;
    traced("TVJForm.form_makepanelcontrol", [&] {
        row = new TPanel(MainPanel);
        row->setCaption("");
        const int windowWidth = Form->Width();
        // Half the window, rounded to the nearest whole pixel, halves to even.
        const int half = static_cast<int>(std::nearbyint(windowWidth / 2.0));
        // In a window 400 wide, half is 200: a left row spans 2 to 200, a right row 202 to 394 and
        // a full row 2 to 394.
        switch (position) {
        // A left half does not move LastPanel, so the right half added after it gets the same top.
        // The two must come in this order; another kind of row after a left half would lie over
        // it.
        case fpLeftHalf:
            row->SetBounds(2, form_lastpaneltop(), half - 2, 50);
            break;
        case fpRightHalf:
            row->SetBounds(half + 2, form_lastpaneltop(), half - 8, 50);
            LastPanel = row;
            break;
        // A position outside the known ones counts as a full row.
        default:
            row->SetBounds(2, form_lastpaneltop(), windowWidth - 8, 50);
            LastPanel = row;
            break;
        }
        row->Constraints()->setMinWidth(row->Width());

        // Only a CR LF pair makes a caption multi-line; a lone line feed does not. The label then
        // wraps and grows with its text, and the row sizes itself to hold it.
        const bool multiLine = caption.find("\r\n") != std::string::npos;
        if (withLabel && multiLine)
            row->setAutoSize(true);
        if (withLabel) {
            auto* label = new TLabel(row);
            label->setAlign(alTop);
            label->setCaption(caption);
            label->setTag(tagSize10);
            label->BorderSpacing()->setAround(3);
            if (multiLine) {
                label->setWordWrap(true);
                label->setAutoSize(true);
            }
        }
    });
    return row;
}

// AllowedChars is read while the field is built. A later change reaches form_keypress, which reads
// it at each key, but not the filter set on this field.
TEdit* TVJForm::form_addedit(
    const std::string& name, const std::string& caption, const std::string& text, int position, int options)
{
    TEdit* edit = nullptr;
    traced("TVJForm.form_addedit", [&] {
        TPanel* row = form_makepanelcontrol(caption, position, true);
        edit = new TEdit(row);
        edit->setName(name);
        edit->setText(text);
        edit->setTag(tagSize10);
        edit->BorderSpacing()->setAround(3);
        // The options are bits: eoDigitsOnly | eoPassword, that is 3, switches on both.
        if (options & eoDigitsOnly)
            edit->setNumbersOnly(true);
        // What the key filter keeps out must not come in by a paste either.
        if (!isBlankText(AllowedChars))
            edit->setAllowedCharacters(AllowedChars);
        if (options & eoPassword)
            edit->setPasswordChar('*');
        edit->setAlign(alClient);
        form_addcontrol(name, edit);
    });
    return edit;
}

TComboBox* TVJForm::form_addcombo(const std::string& name, const std::string& caption, const std::string& items,
    const std::string& text, bool editable, int position)
{
    TComboBox* combo = nullptr;
    traced("TVJForm.form_addcombo", [&] {
        TPanel* row = form_makepanelcontrol(caption, position, true);
        combo = new TComboBox(row);
        combo->setName(name);
        combo->setItemsText(items);
        // The items must be loaded before this lookup, which searches the list. A blank text
        // requests no selection.
        if (!isBlankText(text))
            combo->setItemIndex(combo->IndexOf(text));
        combo->BorderSpacing()->setAround(5);
        if (!editable)
            combo->setStyle(csDropDownList);
        combo->setTag(tagSize10);
        combo->setAlign(alClient);
        form_addcontrol(name, combo);
    });
    return combo;
}

TCheckBox* TVJForm::form_addcheck(const std::string& name, const std::string& caption, bool ticked, int position)
{
    TCheckBox* check = nullptr;
    traced("TVJForm.form_addcheck", [&] {
        // The check box shows the caption itself, so its row is made without a label.
        TPanel* row = form_makepanelcontrol(caption, position, false);
        check = new TCheckBox(row);
        check->setCaption(caption);
        check->setChecked(ticked);
        check->setTag(tagSize10);
        check->BorderSpacing()->setAround(3);
        check->setName(name);
        check->setAlign(alClient);
        form_addcontrol(name, check);
    });
    return check;
}

TMemo* TVJForm::form_addmemo(const std::string& name, const std::string& caption, const std::string& text, int position)
{
    TMemo* memo = nullptr;
    traced("TVJForm.form_addmemo", [&] {
        TPanel* row = form_makepanelcontrol(caption, position, true);
        // Set before another row is made, because form_lastpaneltop reads this height: a full memo
        // row at 1 puts the next row at 101, not 51.
        row->setHeight(100);
        memo = new TMemo(row);
        memo->setName(name);
        memo->setText(text);
        memo->setTag(tagSize10);
        memo->BorderSpacing()->setAround(3);
        memo->setAlign(alClient);
        form_addcontrol(name, memo);
    });
    return memo;
}

TLabel* TVJForm::form_addlabel(const std::string& name, const std::string& caption, int height, int position)
{
    TLabel* label = nullptr;
    traced("TVJForm.form_addlabel", [&] {
        TPanel* row = form_makepanelcontrol("", position, false);
        row->setHeight(height);
        // Filling its row, the label has nothing to measure.
        const AutoSizingPause building(row);
        label = new TLabel(row);
        label->setName(name);
        label->setCaption(caption);
        label->setTag(tagSize10);
        label->BorderSpacing()->setAround(3);
        label->setAlign(alClient);
        form_addcontrol(name, label);
    });
    return label;
}

TBGRAFlashProgressBar* TVJForm::form_addprogressflash(const std::string& name, int height, int maxValue, int position)
{
    TBGRAFlashProgressBar* bar = nullptr;
    traced("TVJForm.form_addprogressflash", [&] {
        // The row still gets a label, with an empty caption, at its top; the bar fills what is
        // left of the height below it.
        TPanel* row = form_makepanelcontrol("", position, true);
        row->setHeight(height);
        bar = new TBGRAFlashProgressBar(row);
        bar->setName(name);
        bar->setMaxValue(maxValue);
        bar->setTag(tagSize10);
        bar->BorderSpacing()->setAround(3);
        bar->setAlign(alClient);
        form_addcontrol(name, bar);
    });
    return bar;
}

// Sets nothing for the grid to show; that is left to the caller, through the returned pointer.
TTIPropertyGrid* TVJForm::form_addpropertygrid(const std::string& name, int height, int position)
{
    TTIPropertyGrid* grid = nullptr;
    // Reported under form_addlabel's name, as the log has always shown it.
    traced("TVJForm.form_addlabel", [&] {
        TPanel* row = form_makepanelcontrol("", position, false);
        row->setHeight(height);
        grid = new TTIPropertyGrid(row);
        grid->setName(name);
        grid->setTag(tagSize10);
        grid->BorderSpacing()->setAround(3);
        grid->setAlign(alClient);
        form_addcontrol(name, grid);
    });
    return grid;
}

void TVJForm::form_fillbuttons(
    const std::vector<TVJFormButtonType>& types, const std::vector<std::uint16_t>& keys, bool focusable)
{
    traced("TVJForm.form_fillbuttons", [&] {
        auto* bar = new TPanel(Form);
        bar->setCaption("");
        bar->setHeight(50);
        bar->setAlign(alBottom);
        for (size_t index = 0; index < types.size(); ++index) {
            const ButtonKind& kind = buttonKinds[types[index]];
            // Keys pair with types by position. The list may be longer than types but not shorter,
            // since at() throws on a missing entry.
            const std::uint16_t key = keys.at(index);
            TControl* button = nullptr;
            // The two button classes are separate types, so each is wired on its own, but both
            // lead to form_buttonclick. That handler accepts just these two classes.
            if (focusable) {
                auto* focusButton = new TBCButtonFocus(bar);
                focusButton->OnClick = [this](TObject* sender) { form_buttonclick(sender); };
                button = focusButton;
            } else {
                auto* plainButton = new TBCButton(bar);
                plainButton->OnClick = [this](TObject* sender) { form_buttonclick(sender); };
                button = plainButton;
            }
            button->setWidth(170);
            button->setCaption(std::string(kind.caption) + keySuffix(key));
            button->BorderSpacing()->setAround(3);
            button->BorderSpacing()->setTop(3);
            button->setTag(tagSize12);
            // form_buttonclick compares this name with the table, so renaming the button
            // afterwards would make its click do nothing.
            button->setName(kind.name);
            ico_load(button, kind.icon, -10);
            // The first button given stands rightmost.
            button->setAlign(alRight);
            form_addbutton(kind.name, button, key);
        }
    });
}

// Stores the pointer without owning the control; the entry is valid until form_finish destroys the
// window.
void TVJForm::form_addcontrol(const std::string& name, TControl* control)
{
    traced("TVJForm.form_addcontrol", [&] { Controls.push_back({ name, control }); });
}

void TVJForm::form_addbutton(const std::string& name, TControl* control, std::uint16_t key)
{
    traced("TVJForm.form_addbutton", [&] { Buttons.push_back({ name, control, key }); });
}

// Runs through the whole list, so of several entries with one name the last added wins. An unknown
// name gives null, which the caller must check before reading a value.
TControl* TVJForm::form_findcontrol(const std::string& name)
{
    return traced("TVJForm.form_findcontrol", [&] {
        TControl* found = nullptr;
        for (const TVJFormControl& entry : Controls) {
            if (entry.Name == name)
                found = entry.Control;
        }
        return found;
    });
}

// SALVAR and OK both give mrOk and so true. SIM, NÃO, CANCELAR and REIMPRIME all give false; to
// tell them apart, read the form's modal result before form_finish.
bool TVJForm::form_show()
{
    return traced("TVJForm.form_show", [&] { return Form->ShowModal() == mrOk; });
}

void TVJForm::form_show_normal()
{
    traced("TVJForm.form_show_normal", [&] { Form->Show(); });
}

// Destroying the window takes its panels and controls along, so the pointers and lists that refer
// to them are reset too. Field values must be read before this. A second call finds Form null and
// does no harm.
void TVJForm::form_finish()
{
    traced("TVJForm.form_finish", [&] {
        delete Form;
        Form = nullptr;
        MainPanel = nullptr;
        LastPanel = nullptr;
        FocusControl = nullptr;
        Controls.clear();
        Buttons.clear();
    });
}

void TVJForm::form_onshow()
{
    traced("TVJForm.form_show", [&] {
        auto* focusable = qobject_cast<TWinControl*>(FocusControl);
        if (focusable && focusable->CanFocus()) {
            focusable->SetFocus();
            if (auto* edit = qobject_cast<TEdit*>(focusable); edit && str_length(edit->Text()) >= 1)
                edit->setSelStart(str_length(edit->Text()));
        }

        // A window with a theme of its own is dressed with it and marked, so
        // that the program's theme passes over it when it becomes active.
        // Any other window wears the program's theme, once it is hooked,
        // from its first paint on.
        if (Theme) {
            Form->setTag(tagOwnTheme);
            int_setcontrols(*Theme, Form, false);
        } else if (int_processtheme().Active) {
            int_setcontrols(int_processtheme(), Form, false);
        }

        // The window grows, never shrinks, to show rows that run past it,
        // measured in the fonts the theme has just given them: a caption of
        // several lines grows its row with them.
        int overflow = 0;
        for (TControl* control : MainPanel->Controls())
            overflow = std::max(overflow, control->Top() + control->Height() - MainPanel->Height());
        if (overflow > 0)
            Form->setHeight(Form->Height() + overflow + 2);
    });
}

void TVJForm::form_keydown(TObject*, int& key, TShiftState shift)
{
    guarded("TVJForm.form_keydown", [&] {
        // Also with no control focused (a message box's buttons take no
        // focus): the screen editor's Ctrl+E comes before anything else.
        ctr_keydown(Screen().ActiveControl(), key, shift);
        for (const TVJFormButton& button : Buttons) {
            if (button.Key == key) {
                form_buttonclick(button.Control);
                return;
            }
        }
        if (key == VK_ESCAPE && CloseOnEscape)
            Form->Close();
    });
}

void TVJForm::form_keypress(TObject*, std::string& key)
{
    guarded("TVJForm.form_keypress", [&] {
        // A memo keeps Enter for new lines and is exempt from the character filter.
        if (qobject_cast<TMemo*>(Form->ActiveControl()))
            return;
        if (key == "\r") {
            // Emptying the key consumes it, so Enter only moves the focus to the next control.
            key.clear();
            Form->SelectNext(true);
            return;
        }
        // Backspace is added to the set so that correcting stays possible. With "0123456789"
        // allowed, "7" is found at 8 and passes, while "a" gives 0 and is dropped. The filter
        // covers the whole window, not single fields.
        if (!isBlankText(AllowedChars) && str_pos(key, AllowedChars + "\b") == 0)
            key.clear();
    });
}

// Serves real clicks and the shortcuts from form_keydown alike. The modal result it sets ends a
// modal form_show; in a progress window it is what prg_givenup looks for.
void TVJForm::form_buttonclick(TObject* sender)
{
    guarded("TVJForm.form_buttonclick", [&] {
        auto* button = qobject_cast<TControl*>(sender);
        if (!button || (!qobject_cast<TBCButton*>(button) && !qobject_cast<TBCButtonFocus*>(button)))
            return;
        // The window the button sits on is the active one whenever a person
        // can click it or press its key.
        auto* window = qobject_cast<TForm*>(button->window());
        if (!window)
            return;
        for (const ButtonKind& kind : buttonKinds) {
            if (button->Name() == kind.name) {
                window->setModalResult(kind.modalResult);
                return;
            }
        }
    });
}

// Set CanGiveUp first, as it decides the height, the button and the way of showing. Call
// prg_finish before starting again, because Form is replaced here without being released.
void TVJFormProgress::prg_start(const std::string& caption, bool withBar, int maxValue)
{
    traced("TVJFormProgress.prg_start", [&] {
        Form = new TVJForm();
        // The button row of a task that can be given up takes its height.
        const int height = (withBar ? 220 : 150) + (CanGiveUp ? 50 : 0);
        // Escape is not allowed to close the window directly; with CanGiveUp it presses CANCELAR
        // instead, which records mrCancel. A window with bar and button is 220 + 50 = 270 high.
        Form->form_start(caption, 400, height, true, false, false);
        Form->Form->setName(progressWindowName);
        if (CanGiveUp)
            Form->form_fillbuttons({ fbCancel }, { VK_ESCAPE }, false);
        if (withBar) {
            Bar = Form->form_addprogressflash("progresso", 80, maxValue, fpFull);
            if (Bar)
                Bar->BorderSpacing()->setAround(10);
        }
        Label = Form->form_addlabel("label", "", 80, fpFull);
        if (Label) {
            Label->BorderSpacing()->setAround(5);
            Label->setTag(int_tags({ tagBold, tagSize16 }));
            Label->setLayout(tlCenter);
            Label->setAlignment(taCenter);
            Label->setWordWrap(true);
        }
        if (CanGiveUp)
            Form->Form->ShowHoldingInput();
        else
            Form->form_show_normal();
    });
}

// Gives false before prg_start and again after prg_finish, when the window is gone, so ask while
// the task is still running.
bool TVJFormProgress::prg_givenup() const
{
    return Form && Form->Form && Form->Form->ModalResult() == mrCancel;
}

void TVJFormProgress::prg_progress(const std::string& text, int value)
{
    guarded("TVJFormProgress.prg_progress", [&] {
        // The task does not return to the message loop, so clicks and Escape are handled only
        // here. Call this regularly and then ask prg_givenup. The pointers are tested after it,
        // since a handler may have called prg_finish meanwhile.
        Application().ProcessMessages();
        if (Label)
            Label->setCaption(text);
        if (Bar)
            Bar->setValue(value);
        // Paints at once, as the task may not process messages again for a while.
        if (Form && Form->Form)
            Form->Form->repaint();
    });
}

// form_finish destroys the window, and only then is the wrapper deleted, which would not do so
// itself. Label and Bar went with the window and are cleared, so a late prg_progress skips them,
// and a second call does nothing.
void TVJFormProgress::prg_finish()
{
    traced("TVJFormProgress.prg_finish", [&] {
        if (Form) {
            Form->form_finish();
            delete Form;
            Form = nullptr;
            Label = nullptr;
            Bar = nullptr;
        }
    });
}
