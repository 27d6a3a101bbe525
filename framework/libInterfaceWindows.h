#pragma once

#include "platform/lcl/forms.h"

#include <string>

class TVJApplyThemeObject;

// Dressing windows with a theme and giving them the custom title bar. The
// built windows call these at the places where the theme acts; until the
// dressing exists they leave the windows as the controls paint themselves.

void int_setcontrols(TVJApplyThemeObject& theme, TControl* control, bool lightPass);
TControl* int_createtitlebar(TVJApplyThemeObject& theme, TForm* form, const std::string& caption, bool withMore);
void int_themetitlebar(TVJApplyThemeObject& theme, TForm* form);

// Dresses every window that becomes active, and the focused control, with
// the theme; marks the theme as hooked (Active).
void int_hookscreen(TVJApplyThemeObject& theme);
