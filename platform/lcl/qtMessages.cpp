/*
 * Installs a Qt message handler that turns each message into one line of text and holds it in a
 * single shared state. Once a writer is set, a write empties that store into it; until then
 * messages pile up to a cap and the excess is only counted. The mutex guards the store, its count
 * and the platform flag, because Qt may call the handler from any thread.
 */
#include "platform/lcl/qtMessages.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// A run that stays open for long (the configuration window) keeps at most
// this many messages between two writes; the rest are counted.
constexpr size_t keptCap = 200;

struct Router {
    std::mutex mutex;
    std::vector<QtMessage> kept;
    size_t dropped = 0;
    bool platformStarted = false;
    std::function<void()> whenPlatformFails;
    QtMessageWriter writer;
};

// Never destroyed: Qt may still speak while the program's statics go.
Router& router()
{
    static Router* instance = new Router();
    return *instance;
}

const char* kindOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "depuração";
    case QtInfoMsg:
        return "informação";
    case QtWarningMsg:
        return "aviso";
    case QtCriticalMsg:
        return "erro";
    case QtFatalMsg:
        return "fatal";
    }
    return "aviso";
}

std::string oneLine(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    // Blank lines go, so "a\n\n b" becomes "a / b".
    lines.removeAll(QString());
    return lines.join(QStringLiteral(" / ")).toStdString();
}

void keep(QtMessage message)
{
    Router& state = router();
    const std::lock_guard lock(state.mutex);
    // Once full, the oldest messages stay and the newer ones are only counted.
    if (state.kept.size() < keptCap)
        state.kept.push_back(std::move(message));
    else
        ++state.dropped;
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    Router& state = router();
    keep({ kindOf(type), context.category ? context.category : "default", oneLine(text) });
    if (type != QtFatalMsg)
        return;
    // Copied under the lock but run after it is released: a callback that logs through Qt or
    // writes the kept messages would otherwise lock the same mutex again and hang.
    std::function<void()> whenPlatformFails;
    {
        const std::lock_guard lock(state.mutex);
        if (!state.platformStarted)
            whenPlatformFails = state.whenPlatformFails;
    }
    if (whenPlatformFails)
        whenPlatformFails();
    // Qt ends the program once this returns.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

void keepQtMessages(std::function<void()> whenPlatformFails)
{
    // Stored before the handler is installed, so that the first fatal message already finds it.
    router().whenPlatformFails = std::move(whenPlatformFails);
    qInstallMessageHandler(handle);
}

void qtPlatformStarted()
{
    Router& state = router();
    const std::lock_guard lock(state.mutex);
    state.platformStarted = true;
}

void setQtMessageWriter(QtMessageWriter writer)
{
    router().writer = std::move(writer);
    writeKeptQtMessages();
}

void writeKeptQtMessages()
{
    Router& state = router();
    if (!state.writer)
        return;
    std::vector<QtMessage> messages;
    size_t dropped = 0;
    {
        // Taken out in one step, which also resets the count. The writer then runs unlocked, so a
        // Qt message it causes is kept for the next write instead of deadlocking.
        const std::lock_guard lock(state.mutex);
        std::swap(messages, state.kept);
        std::swap(dropped, state.dropped);
    }
    for (const QtMessage& message : messages)
        state.writer(message);
    if (dropped > 0)
        state.writer({ "aviso", "default", std::to_string(dropped) + " mensagens do Qt a mais não foram guardadas" });
}
