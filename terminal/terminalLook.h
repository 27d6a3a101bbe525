#pragma once

class BCButtonLook;
class TBCButton;

// The blue gradient look of the terminal's own buttons, which the theme may
// restyle.
void setTerminalButtonLook(TBCButton* button);
