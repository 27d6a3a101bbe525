/*
 * Fills a plain struct from the environment and the command line, decides from that struct alone,
 * and passes the decision to Qt by setting QT_QPA_PLATFORM in the process's own environment.
 */
#include "platform/lcl/displayPlatform.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

namespace {

std::string environmentValue(const char* name)
{
    // An unset variable reads as empty text, the same as one set to nothing.
    return qgetenv(name).toStdString();
}

// Qt takes its platform from "-platform NAME" (or "--platform") as well.
std::string platformArgument(int argc, char** argv)
{
    // Stops one short of the end so that a name always follows; a trailing "-platform" counts as
    // no choice.
    for (int index = 1; index + 1 < argc; ++index) {
        if (std::strcmp(argv[index], "-platform") == 0 || std::strcmp(argv[index], "--platform") == 0)
            return argv[index + 1];
    }
    return {};
}

} // namespace

std::string preferredPlatform(const DisplaySession& session)
{
    if (!session.chosenPlatform.empty())
        return {};
    const bool wayland = !session.waylandDisplay.empty() || session.sessionType == "wayland";
    // With WAYLAND_DISPLAY "wayland-0" and DISPLAY ":0" this gives "xcb"; with DISPLAY empty it
    // gives empty text.
    return wayland && !session.x11Display.empty() ? "xcb" : std::string();
}

DisplaySession displaySession(int argc, char** argv)
{
    DisplaySession session;
    session.chosenPlatform = environmentValue("QT_QPA_PLATFORM");
    if (session.chosenPlatform.empty())
        session.chosenPlatform = platformArgument(argc, argv);
    session.waylandDisplay = environmentValue("WAYLAND_DISPLAY");
    session.sessionType = environmentValue("XDG_SESSION_TYPE");
    session.x11Display = environmentValue("DISPLAY");
    return session;
}

void choosePreferredPlatform(int argc, char** argv)
{
    const std::string platform = preferredPlatform(displaySession(argc, argv));
    if (!platform.empty())
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(platform));
}
