/*
 * Gives a button one gradient for each of its normal, hover and clicked states, with the same
 * border and bold white text in all three. setTerminalButtonLook fills the states through setState
 * and then requests a repaint.
 */
#include "terminal/terminalLook.h"

#include "platform/lcl/bcControls.h"

namespace {

void setState(TBCButtonState* state, TColor top, TColor bottom)
{
    state->Background->Style = bbsGradient;
    // x stays at 0 while y runs from 0 to 100, so the colour changes only from top to bottom.
    state->Background->Gradient1->set(top, bottom, gtLinear, 0, 0, 0, 100);
    state->Background->Gradient1EndPercent = 100;
    state->Border->Color = rgbToColor(0x1C, 0x3F, 0x66);
    state->Border->LightWidth = 1;
    state->Border->LightOpacity = 90;
    state->FontEx->Color = clWhite;
    state->FontEx->Style = fsBold;
}

} // namespace

void setTerminalButtonLook(TBCButton* button)
{
    setState(button->StateNormal(), rgbToColor(0x4A, 0x86, 0xC8), rgbToColor(0x25, 0x55, 0x8C));
    setState(button->StateHover(), rgbToColor(0x62, 0x9C, 0xDC), rgbToColor(0x30, 0x66, 0xA3));
    // The darker colour is on top here, the reverse of the other two states, which makes the
    // button look pressed in.
    setState(button->StateClicked(), rgbToColor(0x1E, 0x4B, 0x7D), rgbToColor(0x36, 0x6F, 0xAE));
    button->update();
}
