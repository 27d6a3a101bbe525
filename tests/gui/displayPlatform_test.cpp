/*
 * Runs preferredPlatform over a table of display sessions and compares the Qt platform name it
 * returns, where an empty result means that nothing is forced.
 */
#include "platform/lcl/displayPlatform.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayPlatform, AWaylandSessionWithAnXServerBesideItRunsOnX)
{
    struct Case {
        const char* name;
        DisplaySession session;
        const char* expected;
    };
    // The session strings stand for the user's own choice, the Wayland socket, the session type
    // and the X display. "xcb" needs a sign of Wayland, an X display and no choice by the user.
    const Case cases[] = {
        { "X session", { "", "", "x11", ":0" }, "" },
        { "Wayland with XWayland", { "", "wayland-0", "wayland", ":0" }, "xcb" },
        { "Wayland named only by the session type", { "", "", "wayland", ":1" }, "xcb" },
        { "Wayland socket without a session type", { "", "wayland-1", "", ":0" }, "xcb" },
        { "Wayland without an X server", { "", "wayland-0", "wayland", "" }, "" },
        { "the user chose Wayland", { "wayland", "wayland-0", "wayland", ":0" }, "" },
        { "the user chose another platform", { "offscreen", "wayland-0", "wayland", ":0" }, "" },
        { "no display at all", { "", "", "", "" }, "" },
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(preferredPlatform(entry.session), entry.expected);
    }
}

} // namespace
