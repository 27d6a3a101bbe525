/*
 * Handles the shortcut keys of windows, date pickers and combo boxes, lists holidays, and runs a
 * live property editor over a window's controls. ctr_keydown opens the editor on Ctrl+E and hands
 * keys to the picker or combo box handler, which sets the key to 0 once it has used it. The editor
 * opens when the typed code equals the one built from the installed word and the local date, so
 * ctr_installeditorword has to run first. TVJControlEditor then fills a combo box from the
 * window's control tree and binds the chosen control to a property grid.
 */
#include "framework/libControls.h"

#include "framework/textCodec.h"

#include "framework/libDatetime.h"
#include "framework/libDialogs.h"
#include "framework/libForms.h"
#include "framework/libString.h"
#include "framework/liblog.h"
#include "platform/clock.h"
#include "platform/lcl/application.h"
#include "platform/lcl/dateTimePicker.h"
#include "platform/lcl/dbCtrls.h"
#include "platform/systemLocale.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view unit = "libControls";

// The key codes of letters equal their upper-case ASCII codes, with or without Shift.
constexpr int keyA = 65;
constexpr int keyE = 69;
constexpr int keyF = 70;
constexpr int keyT = 84;

std::tm today()
{
    return platform::localTime(platform::now());
}

TDateTime now()
{
    const std::tm time = today();
    return dtt_encodedatetime(
        time.tm_year + 1900, time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
}

TScreenEditorWord& editorWordSource()
{
    // A local static is built on first use, so the source can be installed whatever the order in
    // which other globals are built.
    static TScreenEditorWord source;
    return source;
}

// The access code of the day: the deployment's word and the local date as
// YYYYMMDD. Built when asked for and never kept.
std::optional<std::string> accessCodeOfTheDay()
{
    const TScreenEditorWord& source = editorWordSource();
    if (!source)
        return std::nullopt;
    std::optional<std::string> code = source();
    if (!code)
        return std::nullopt;
    const std::tm time = today();
    char digits[32];
    // tm_year counts from 1900 and tm_mon from 0. The zero padding keeps the date at eight digits,
    // so March gives "03".
    std::snprintf(digits, sizeof digits, "%04d%02d%02d", time.tm_year + 1900, time.tm_mon + 1, time.tm_mday);
    *code += digits;
    return code;
}

void openScreenEditor(TForm* window)
{
    std::string answer;
    if (!dlg_inputpassword("Edição de Tela", "Senha para Edição", "", answer))
        return;
    // A wrong code is no failure: nothing is shown.
    const std::optional<std::string> code = accessCodeOfTheDay();
    if (!code || answer != *code)
        return;
    TVJControlEditor editor;
    // The window may be null when neither an active window nor the control's own was found; the
    // editor then lists no controls.
    editor.EditControlForm(window);
}

// A date picker's value as the shortcuts change it: the picker's own, or
// the field a data-bound one shows. Empty means no date.
class PickerValue {
public:
    // The cast gives null for a picker that is not data-bound, and that null decides in get and
    // set whether the picker or its field is used.
    explicit PickerValue(TDateTimePicker* picker)
        : picker_(picker)
        , bound_(qobject_cast<TDBDateTimePicker*>(picker))
    {
    }

    // Read-only pickers, and bound ones without a field, take no changes.
    bool changeable() const { return !picker_->ReadOnly() && (!bound_ || bound_->Field()); }

    std::optional<TDateTime> get() const
    {
        if (bound_) {
            const TField* field = bound_->Field();
            if (!field || field->IsNull())
                return std::nullopt;
            return field->AsDateTime();
        }
        if (picker_->DateIsNull())
            return std::nullopt;
        return picker_->DateTime();
    }

    // Call it only after changeable() has returned true: for a bound picker the field is used here
    // without a null check.
    void set(std::optional<TDateTime> value) const
    {
        if (!bound_) {
            picker_->setDateTime(value ? *value : NullDate);
        } else if (value) {
            bound_->Field()->setAsDateTime(*value);
        } else {
            bound_->Field()->Clear();
        }
    }

private:
    TDateTimePicker* picker_;
    TDBDateTimePicker* bound_;
};

// One day in a picker of dates, one hour in a picker of times. A picker
// without a date starts from now.
TDateTime stepped(TDateTimePicker* picker, std::optional<TDateTime> value, int direction)
{
    const QDateTime start = toQDateTime(value ? *value : now());
    // Stepping an hour can cross midnight: 00:30 with a direction of -1 becomes 23:30 of the day
    // before. addDays leaves the time of day as it is.
    return fromQDateTime(picker->Kind() == dtkTime ? start.addSecs(direction * 3600) : start.addDays(direction));
}

void pickerShortcut(TDateTimePicker* picker, int& key)
{
    const PickerValue value(picker);
    switch (key) {
    case VK_DELETE:
    case keyT:
    case VK_ADD:
    case VK_SUBTRACT:
        // Returning here leaves the key code as it was, so the caller sees the key as not
        // consumed.
        if (!value.changeable())
            return;
        if (key == VK_DELETE)
            value.set(std::nullopt);
        else if (key == keyT)
            value.set(now());
        else
            value.set(stepped(picker, value.get(), key == VK_ADD ? 1 : -1));
        break;
    case keyF:
    // Both keys are consumed even when no list is asked for, because the code after the switch
    // clears them.
    case keyA:
        // Times have no holidays, and no date lists none.
        if (const std::optional<TDateTime> date = value.get(); date && picker->Kind() != dtkTime)
            ctr_holidays(key == keyF ? hmMonth : hmYear, *date);
        break;
    default:
        return;
    }
    key = 0;
}

void comboShortcut(TComboBox* combo, int& key)
{
    // A combo box with free text keeps Delete for its text.
    if (key != VK_DELETE || combo->Style() != csDropDownList)
        return;
    // A data-bound combo box is cleared through its field, which holds the value; an unbound one
    // just drops its selection, index -1 being no item.
    if (auto* bound = qobject_cast<TDBComboBox*>(combo)) {
        if (bound->ReadOnly() || !bound->Field())
            return;
        bound->Field()->Clear();
    } else {
        combo->setItemIndex(-1);
    }
    key = 0;
}

// Fills in the date and weekday only; the time of day stays zero. The weekday is worked out from
// the date, and c_encoding counts from Sunday as 0, just as tm_wday does. The date must be a real
// calendar day.
std::tm calendarDay(TDateTime date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    dtt_decodedate(date, year, month, day);
    std::tm time {};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    const std::chrono::weekday weekday(
        std::chrono::sys_days(std::chrono::year(year) / static_cast<unsigned>(month) / static_cast<unsigned>(day)));
    time.tm_wday = static_cast<int>(weekday.c_encoding());
    return time;
}

// Visits the controls inside the parent depth first, each before the ones it
// holds, until the visit returns true.
bool walkControls(const TWinControl* parent, const std::function<bool(TControl*)>& visit)
{
    // A true result passes up through every level of the recursion and ends the whole walk.
    // FindControl uses this to stop at its first match, while GetControlList's visit returns false
    // and so sees the full tree.
    for (TControl* child : parent->Controls()) {
        if (visit(child))
            return true;
        if (const auto* container = qobject_cast<const TWinControl*>(child);
            container && walkControls(container, visit))
            return true;
    }
    return false;
}

} // namespace

void ctr_installeditorword(TScreenEditorWord source)
{
    editorWordSource() = std::move(source);
}

void ctr_entertab(TForm* window, std::string& key)
{
    log_guarded(unit, "ctr_entertab", [&] {
        if (!window || qobject_cast<TMemo*>(window->ActiveControl()))
            return;
        if (key == "\r") {
            key.clear();
            window->SelectNext(true);
        }
    });
}

void ctr_keydown(TControl* control, int& key, TShiftState shift)
{
    // Reported under the name of its sibling, as the log has always shown it.
    log_guarded(unit, "ctr_entertab", [&] {
        if ((shift & ssCtrl) && key == keyE) {
            // Without a window manager no window is active again after a
            // modal one closes, yet keys still reach the focused control:
            // its window is then the one to edit.
            TForm* window = Screen().ActiveForm();
            if (!window && control)
                window = qobject_cast<TForm*>(control->window());
            // Ctrl+E does not set the key to 0, and neither handler below acts on it.
            openScreenEditor(window);
        }
        if (!control)
            return;
        if (auto* picker = qobject_cast<TDateTimePicker*>(control))
            pickerShortcut(picker, key);
        else if (auto* combo = qobject_cast<TComboBox*>(control))
            comboShortcut(combo, key);
    });
}

void ctr_holidays(int mode, TDateTime date)
{
    log_traced(unit, "ctr_holidays", [&] {
        int year = 0;
        int month = 0;
        int day = 0;
        dtt_decodedate(date, year, month, day);
        TDateTime from = 0;
        TDateTime last = 0;
        std::string heading;
        if (mode == hmMonth) {
            from = dtt_encodedate(year, month, 1);
            // The month's last day is the first of the next month less one day, so no table of
            // month lengths is needed: in a leap year, 1 March less one is 29 February. December
            // has to move on to January of the next year.
            last = (month == 12 ? dtt_encodedate(year + 1, 1, 1) : dtt_encodedate(year, month + 1, 1)) - 1;
            std::string monthName;
            dtt_monthname(month, monthName);
            heading = str_upper(monthName);
        } else if (mode == hmYear) {
            from = dtt_encodedate(year, 1, 1);
            last = dtt_encodedate(year, 12, 31);
            heading = std::to_string(year);
        } else {
            // Any other mode shows nothing.
            return;
        }

        std::string text;
        // Each day of the range is looked up in turn, up to 366 for a year, which puts the lines
        // in date order.
        for (TDateTime current = from; current <= last; current += 1) {
            std::string holiday;
            if (!dtt_feriado(holiday, current))
                continue;
            const std::tm calendar = calendarDay(current);
            std::string weekday;
            // tm_wday is 0 for Sunday, while the day's number passed here starts at 1, so Saturday
            // goes in as 7.
            dtt_dayname(calendar.tm_wday + 1, weekday);
            text += weekday + ", " + platform::shortDate(calendar) + ": " + holiday + "\r\n";
        }
        text = trimmedText(text);
        if (!text.empty())
            dlg_information("FERIADOS DE " + heading + "\r\n" + text);
    });
}

void TVJControlEditor::EditControlForm(TForm* window)
{
    log_traced(unit, "TVJControlEditor.EditControlForm", [&] {
        // Target has to be set first, since GetControlList and FindControl walk its controls and
        // give nothing without it.
        Target = window;
        CreateFormEditor();
    });
}

void TVJControlEditor::CreateFormEditor()
{
    // Declared outside the traced block because form_finish still needs it after that block has
    // ended.
    TVJForm editor;
    log_traced(unit, "TVJControlEditor.CreateFormEditor", [&] {
        // Escape is the editor's OK: it only ends the editing.
        editor.form_start("Editor de Propriedades", 300, 500, true, true, true);
        editor.form_fillbuttons({ fbOk }, { VK_ESCAPE }, false);
        const std::string names = GetControlList();
        Selector = editor.form_addcombo("cbcontrol", "Controle", names, "", false, fpFull);
        Grid = editor.form_addpropertygrid("grcontrol", 400, fpFull);
        // Connected once the grid is there, since ComboChange needs both controls. Capturing this
        // is sound because the modal window closes before this method returns.
        if (Selector)
            Selector->OnChange = [this](TObject* sender) { ComboChange(sender); };
        editor.form_show();
    });
    // Both controls belong to the editor's window, so the pointers are dropped before form_finish
    // is called; a late ComboChange then returns at once.
    Selector = nullptr;
    Grid = nullptr;
    editor.form_finish();
}

std::string TVJControlEditor::GetControlList()
{
    return log_traced(unit, "TVJControlEditor.GetControlList", [&] {
        std::vector<std::string> names;
        if (Target) {
            walkControls(Target, [&](TControl* control) {
                if (!isBlankText(control->Name()))
                    names.push_back(control->Name());
                return false;
            });
        }
        return joinLines(names);
    });
}

TControl* TVJControlEditor::FindControl(const std::string& name)
{
    return log_traced(unit, "TVJControlEditor.FindControl", [&] {
        TControl* found = nullptr;
        if (Target) {
            walkControls(Target, [&](TControl* control) {
                // Names are compared exactly, letter case included. Where two controls share a
                // name, the list shows both, but either entry leads to the first one visited.
                if (control->Name() == name)
                    found = control;
                return found != nullptr;
            });
        }
        return found;
    });
}

void TVJControlEditor::ComboChange(TObject*)
{
    log_guarded(unit, "TVJControlEditor.ComboChange", [&] {
        if (!Selector || !Grid)
            return;
        // With nothing selected the index is -1 and the grid is given no object, as it is when the
        // name is not found.
        Grid->setTIObject(Selector->ItemIndex() >= 0 ? FindControl(Selector->Text()) : nullptr);
    });
}
