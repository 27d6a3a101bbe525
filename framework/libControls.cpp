#include "framework/libControls.h"

#include "framework/liblog.h"
#include "platform/lcl/application.h"
#include "platform/lcl/stdCtrls.h"

namespace {
constexpr std::string_view unit = "libControls";
} // namespace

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

void ctr_keydown(TControl* control, int& key, TShiftState)
{
    // Reported under the name of its sibling, as the log has always shown it.
    log_guarded(unit, "ctr_entertab", [&] {
        if (!control)
            return;
        auto* combo = qobject_cast<TComboBox*>(control);
        // A combo box with free text keeps Delete for its text.
        if (key == VK_DELETE && combo && combo->Style() == csDropDownList) {
            combo->setItemIndex(-1);
            key = 0;
        }
    });
}
