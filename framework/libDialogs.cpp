#include "framework/libDialogs.h"

#include "framework/libString.h"

#include "framework/decimalText.h"
#include "framework/libForms.h"
#include "framework/libIcones.h"
#include "framework/libInterface.h"
#include "framework/libInterfaceTheme.h"
#include "framework/libSounds.h"
#include "framework/libSystem.h"
#include "framework/liblog.h"
#include "platform/lcl/dialogs.h"
#include "platform/systemLocale.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

constexpr std::string_view unit = "libDialogs";

struct MessageKind {
    const char* title;
    const char* sound;
    TVJIcon icon;
    TVJThemeColor color;
};

constexpr MessageKind messageKinds[] = {
    { "INFORMAÇÃO", "info.wav", icMsgInfo, tcAzulTurquesa },
    { "AVISO", "warning.wav", icMsgWarning, tcAmareloQueimado },
    { "ERRO", "error.wav", icMsgError, tcBordo },
    { "CONFIRMAÇÃO", "question.wav", icMsgQuestion, tcVerdeFloresta },
};

const MessageKind* messageKind(int kind)
{
    return kind >= dkInformation && kind <= dkConfirmation ? &messageKinds[kind] : nullptr;
}

double parseDecimal(const std::string& typed)
{
    const std::optional<double> value = parseLocaleDecimal(typed);
    if (!value)
        throw std::runtime_error("\"" + trimmedText(typed) + "\" não é um número válido");
    return *value;
}

// A decimal typed with the other notation's separator ("." on a Brazilian
// system, "," on one that writes 20.50) is taken in the machine's notation
// when that separator can only mean the decimal one: it is the only
// separator in the text and at most two digits follow it, the cents a
// cashier typed with the wrong key (or the keypad's). Nothing when it could
// mean something else ("1.000" may be a thousand): the operator is asked to
// type it again, never given a number a hundred times off.
std::optional<std::string> inMachineNotation(const std::string& typed)
{
    const char separator = platform::decimalSeparator();
    const char other = separator == ',' ? '.' : ',';
    const size_t otherAt = typed.find(other);
    if (otherAt == std::string::npos)
        return typed;
    const std::string after = trimmedText(typed.substr(otherAt + 1));
    const bool onlySeparator
        = typed.find(other, otherAt + 1) == std::string::npos && typed.find(separator) == std::string::npos;
    if (!onlySeparator || after.size() > 2)
        return std::nullopt;
    std::string text = typed;
    text[otherAt] = separator;
    return text;
}

std::string decimalHint()
{
    const std::string separator(1, platform::decimalSeparator());
    return "Use \"" + separator + "\" para separar os decimais, como em 20" + separator + "50.";
}

// The frame every prompt shares: OK on Enter, CANCELAR on Escape, one field
// named "ctinput". The field is made by addField; read runs on OK. A prompt
// that refuses what was typed (refusal gives the hint) shows the hint in a
// label of its own, "lbdica", and asks again.
template <typename AddField, typename Read, typename Refusal>
bool prompt(const char* routine, const std::string& title, const std::string& allowedChars, AddField addField,
    Read read, Refusal refusal)
{
    TVJForm form;
    const bool answered = log_guarded(unit, routine, [&] {
        log_trace(unit, routine);
        form.AllowedChars = allowedChars;
        form.form_start(title, 350, 150, true, false, true);
        form.form_fillbuttons({ fbOk, fbCancel }, { VK_RETURN, VK_ESCAPE }, false);
        addField(form);
        TLabel* hint = nullptr;
        for (;;) {
            if (!form.form_show())
                return false;
            const std::optional<std::string> refused = refusal(form);
            if (!refused)
                break;
            if (!hint)
                hint = form.form_addlabel("lbdica", *refused, 24, fpFull);
            else
                hint->setCaption(*refused);
        }
        read(form);
        return true;
    });
    form.form_finish();
    return answered;
}

template <typename AddField, typename Read>
bool prompt(
    const char* routine, const std::string& title, const std::string& allowedChars, AddField addField, Read read)
{
    return prompt(routine, title, allowedChars, addField, read, [](TVJForm&) { return std::optional<std::string>(); });
}

std::string promptText(TVJForm& form)
{
    return static_cast<TEdit*>(form.form_findcontrol("ctinput"))->Text();
}

} // namespace

bool dlg_dialog(const std::string& message, int kind, int buttons)
{
    DialogOpen = true;
    auto theme = std::make_unique<TVJApplyThemeObject>();
    auto form = std::make_unique<TVJForm>();
    const bool answered = log_guarded(unit, "dlg_dialog", [&] {
        log_trace(unit, "dlg_dialog");
        const MessageKind* look = messageKind(kind);
        // Every message box wears the ice style and its kind's colour.
        int_loadfile(*theme);
        theme->DressTagged = true;
        theme->ColorStyle = tcsGelo;
        theme->ThemeFont = trSombraBrancaMedia;
        if (look)
            theme->ThemeColor = look->color;

        form->Theme = theme.get();
        form->form_start(look ? look->title : "", 500, 400, true, true, true);

        std::vector<TVJFormButtonType> types;
        std::vector<std::uint16_t> keys;
        if (buttons & dbOk) {
            types.push_back(fbOk);
            keys.push_back(VK_RETURN);
        }
        if (buttons & dbYes) {
            types.push_back(fbYes);
            keys.push_back(VK_RETURN);
        }
        if (buttons & dbNo) {
            types.push_back(fbNo);
            keys.push_back(VK_ESCAPE);
        }
        form->form_fillbuttons(types, keys, false);

        // The icon sits centred behind the centred message.
        auto* image = new TImage(form->MainPanel);
        image->setAlign(alClient);
        image->setCenter(true);
        if (look)
            ico_load(image, look->icon, -10);
        {
            // Filling the panel, the label has nothing to measure.
            const AutoSizingPause building(form->MainPanel);
            auto* label = new TLabel(form->MainPanel);
            label->setAlign(alClient);
            label->setTransparent(true);
            label->setTag(tagSize16);
            label->BorderSpacing()->setAround(5);
            label->setCaption(message);
            label->setLayout(tlCenter);
            label->setAlignment(taCenter);
            label->setWordWrap(true);
            // The text stands over the icon: the theme's text shadow (white,
            // in every message box) keeps it readable there.
            setThemeTextShadow(label, theme->ThemeFont);
        }

        if (look)
            snd_play(look->sound);
        sys_limittomaximize(form->Form);
        form->Form->setAutoSize(true);

        form->form_show();
        const int result = form->Form->ModalResult();
        return result == mrOk || result == mrYes;
    });
    form->form_finish();
    DialogOpen = false;
    return answered;
}

bool dlg_error(const std::string& message)
{
    return dlg_dialog(message, dkError, dbOk);
}

bool dlg_information(const std::string& message)
{
    return dlg_dialog(message, dkInformation, dbOk);
}

bool dlg_warning(const std::string& message)
{
    return dlg_dialog(message, dkWarning, dbOk);
}

bool dlg_yesno(const std::string& message)
{
    return dlg_dialog(message, dkWarning, dbYes | dbNo);
}

bool dlg_inputfloat(const std::string& title, const std::string& caption, double& value, double defaultValue)
{
    value = defaultValue;
    // Both separators can be typed; the other one is read as inMachineNotation
    // says, or refused with a hint.
    return prompt(
        "dlg_inputfloat", title, "0123456789,.",
        [&](TVJForm& form) { form.form_addedit("ctinput", caption, formatLocaleDecimal(defaultValue), fpFull, 0); },
        [&](TVJForm& form) {
            const std::string text = *inMachineNotation(promptText(form));
            if (!isBlankText(text))
                value = parseDecimal(text);
        },
        [&](TVJForm& form) {
            return inMachineNotation(promptText(form)) ? std::nullopt : std::optional(decimalHint());
        });
}

bool dlg_inputinteger(const std::string& title, const std::string& caption, int defaultValue, int& value)
{
    value = defaultValue;
    return prompt(
        "dlg_inputinteger", title, "0123456789",
        [&](TVJForm& form) { form.form_addedit("ctinput", caption, std::to_string(defaultValue), fpFull, 0); },
        [&](TVJForm& form) {
            const std::string text = promptText(form);
            if (!isBlankText(text))
                value = parseTypedInteger(text);
        });
}

bool dlg_inputstring(
    const std::string& title, const std::string& caption, const std::string& defaultValue, std::string& value)
{
    value = defaultValue;
    return prompt(
        "dlg_inputstring", title, "",
        [&](TVJForm& form) { form.FocusControl = form.form_addedit("ctinput", caption, defaultValue, fpFull, 0); },
        [&](TVJForm& form) { value = promptText(form); });
}

bool dlg_inputpassword(
    const std::string& title, const std::string& caption, const std::string& defaultValue, std::string& value)
{
    value = defaultValue;
    return prompt(
        "dlg_inputpassword", title, "",
        [&](TVJForm& form) { form.form_addedit("ctinput", caption, defaultValue, fpFull, eoPassword); },
        [&](TVJForm& form) { value = promptText(form); });
}

bool dlg_inputcombo(const std::string& title, const std::string& caption, const std::string& defaultValue,
    const std::string& items, std::string& value, bool editable)
{
    value = defaultValue;
    return prompt(
        "dlg_inputcombo", title, "",
        [&](TVJForm& form) {
            TComboBox* combo = form.form_addcombo("ctinput", caption, items, defaultValue, editable, fpFull);
            if (combo)
                combo->setAutoComplete(true);
        },
        [&](TVJForm& form) { value = static_cast<TComboBox*>(form.form_findcontrol("ctinput"))->Text(); });
}

void dlg_save(const std::string& filter, const std::string& defaultExtension, const std::string& initialFolder,
    const std::string& fileName, std::string& path)
{
    path.clear();
    log_traced(unit, "dlg_save", [&] {
        TSaveDialog dialog;
        dialog.Title = "Salvar";
        dialog.Filter = filter;
        dialog.DefaultExt = defaultExtension;
        dialog.InitialDir = initialFolder;
        dialog.FileName = fileName;
        if (dialog.Execute())
            path = dialog.FileName;
    });
}

void dlg_installerrordisplay()
{
    log_setdisplay([](const std::string& text) { dlg_error(text); });
}
