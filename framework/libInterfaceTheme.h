#pragma once

#include "framework/libInterface.h"
#include "platform/lcl/extCtrls.h"
#include "platform/lcl/forms.h"
#include "platform/lcl/stdCtrls.h"

#include <string>

// Dressing windows with a theme, and the custom title bar.
//
// A control is dressed by its class name and by the settings it publishes
// ("Color", "Font", "FontEx", "BevelInner", "BevelOuter"), looked up by name;
// the theme tags of its Tag steer font size, colour, weight and what is
// skipped. A window is dressed in full when it becomes the active window;
// every change of the focused control dresses the active window again in a
// light pass (colours and fonts) and the focused control in full, which is
// how it gets its highlight.

// Dresses one control; never shows a dialog.
void int_setcontrol(TVJApplyThemeObject& theme, TControl* control, bool lightPass);
// Dresses a window or a container and walks all its children: the direct
// ones with the light pass asked for, nested containers in full.
void int_setcontrols(TVJApplyThemeObject& theme, TControl* control, bool lightPass);

// The looks of the themed panels, buttons and progress bars.
void int_applythemecolor(TVJApplyThemeObject& theme, TControl* control);
void int_applythemefont(TVJApplyThemeObject& theme, TControl* control, TVJThemeFont effect);
void int_applythemebackground(TVJApplyThemeObject& theme, TControl* control, TVJThemeBackground background);
void int_applythemeborder(TVJApplyThemeObject& theme, TControl* control, TVJThemeBorder border);
void int_applythemeround(TVJApplyThemeObject& theme, TControl* control, TVJThemeRound rounding);

// Gives a label the text shadow of a theme's text effect (none for
// trNormal), as the themed controls have it: for a text laid over a picture.
void setThemeTextShadow(TLabel* label, TVJThemeFont effect);

// Dresses every window that becomes active, and the focused control, with
// the theme from now on; marks the theme as hooked (Active).
void int_hookscreen(TVJApplyThemeObject& theme);
// The screen's handlers: a new active window, a new focused control.
void int_formchange(TVJApplyThemeObject& theme, TObject* sender);
// Never shows a dialog.
void int_controlchange(TVJApplyThemeObject& theme, TObject* sender);

// The custom title bar: the window loses its frame and gets a panel at its
// top with the caption, an optional "MAIS..." button and the minimise,
// maximise (sizeable windows only) and close buttons. Dragging the panel or
// its caption moves the window. Returns the panel ("pnTitlePanel").
TPanel* int_createtitlebar(TVJApplyThemeObject& theme, TForm* form, const std::string& caption, bool withMore);
// The window's title bar, or nothing.
TControl* int_findtitlebar(TVJApplyThemeObject& theme, TForm* form);
// Colours the window's title bar, if it has one, with the theme's current
// working colours.
void int_themetitlebar(TVJApplyThemeObject& theme, TForm* form);

// The title bar's handlers. The drag in progress is the theme's (Dragging,
// DragX, DragY); positions are in the pressed control's coordinates.
void int_panelmousedown(
    TVJApplyThemeObject& theme, TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
void int_panelmousemove(TVJApplyThemeObject& theme, TObject* sender, TShiftState shift, int x, int y);
void int_panelmouseup(
    TVJApplyThemeObject& theme, TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
// The title bar's buttons act on the window whose bar was clicked; minimise
// minimises every window of the program.
void int_actclose(TVJApplyThemeObject& theme, TObject* sender);
void int_actmaximize(TVJApplyThemeObject& theme, TObject* sender);
void int_actminimize(TVJApplyThemeObject& theme, TObject* sender);
