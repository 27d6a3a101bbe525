#include "framework/libInterfaceWindows.h"

void int_setcontrols(TVJApplyThemeObject&, TControl*, bool) { }

TControl* int_createtitlebar(TVJApplyThemeObject&, TForm*, const std::string&, bool)
{
    return nullptr;
}

void int_themetitlebar(TVJApplyThemeObject&, TForm*) { }
