/*
 * Leaves every window untouched: callers get no title bar panel, and hooking just sets the theme's
 * Active flag.
 */
#include "framework/libInterfaceWindows.h"

#include "framework/libInterface.h"

void int_setcontrols(TVJApplyThemeObject&, TControl*, bool) { }

TControl* int_createtitlebar(TVJApplyThemeObject&, TForm*, const std::string&, bool)
{
    return nullptr;
}

void int_themetitlebar(TVJApplyThemeObject&, TForm*) { }

void int_hookscreen(TVJApplyThemeObject& theme)
{
    theme.Active = true;
}
