#pragma once

#include <string>

// The window system the program's windows go to. Under a Wayland session a
// program cannot keep its window above the others nor hand the keyboard to
// it (the compositor decides both), and the terminal must stay over the PDV:
// where the session also offers an X server (XWayland), the program prefers
// it, unless the user chose a platform.

struct DisplaySession {
    // QT_QPA_PLATFORM, or a -platform argument, as the user gave them.
    std::string chosenPlatform;
    // WAYLAND_DISPLAY, XDG_SESSION_TYPE and DISPLAY.
    std::string waylandDisplay;
    std::string sessionType;
    std::string x11Display;
};

// The Qt platform to start on; empty to leave the choice to Qt.
std::string preferredPlatform(const DisplaySession& session);

// The session as the environment and the command line give it.
DisplaySession displaySession(int argc, char** argv);

// Asks Qt for the preferred platform of the session; called before the
// application object exists.
void choosePreferredPlatform(int argc, char** argv);
