#pragma once

#include <functional>
#include <string>

// Qt's own messages (its warnings about the session and the window system,
// and those of the sound system it plays through) are for whoever looks
// after the till, not for the PDV's integrator, who reads the program's
// standard error. They are kept in memory from the start, before the
// program knows whether this run may write any file at all, and handed to
// the run's log once it may; a run that never may drops them.

struct QtMessage {
    // "depuração", "informação", "aviso", "erro" or "fatal".
    std::string kind;
    // Qt's logging category ("qt.qpa.xcb"); "default" for plain messages.
    std::string category;
    // On one line.
    std::string text;
};

using QtMessageWriter = std::function<void(const QtMessage&)>;

// Takes over Qt's messages; called before the application object exists.
// A fatal message while the window system starts (before
// qtPlatformStarted) is a window system that cannot start: once it is kept
// with the others, whenPlatformFails runs (when given), and must end the
// program. Any other fatal message goes to the standard error as Qt writes
// it and ends the program as Qt does.
void keepQtMessages(std::function<void()> whenPlatformFails);
// The application object exists: the window system started.
void qtPlatformStarted();

// The run may write its log: the messages kept so far go to the writer
// now, and later ones at each writeKeptQtMessages. Both on the same thread,
// the one that writes the run's logs.
void setQtMessageWriter(QtMessageWriter writer);
void writeKeptQtMessages();
