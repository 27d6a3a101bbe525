#include "framework/liblog.h"

#include "framework/fileIo.h"
#include "framework/libDialogsState.h"
#include "framework/libFiles.h"
#include "framework/libString.h"
#include "framework/textCodec.h"
#include "platform/fileReplace.h"
#include "platform/systemLocale.h"

#include <deque>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view lineBreak = "\r\n";

struct TraceLine {
    std::string text;
    size_t characters; // line break included
};

struct LogState {
    std::deque<TraceLine> pendingTrace;
    size_t pendingTraceCharacters = 0;
    bool writerBusy = false;
    // How many failures of the log writer are being reported right now: a
    // writer that keeps failing must not report its own failures forever.
    int nestedWriterReports = 0;
    LogErrorDisplay display;
};

LogState& state()
{
    // Created on first use, so a routine can log even while other static objects are still being
    // initialised.
    static LogState logState;
    return logState;
}

constexpr int maxNestedWriterReports = 1;

std::string datedLine(std::string_view entry)
{
    const std::tm now = platform::localTime(platform::now());
    std::string line = platform::shortDate(now);
    line += " - ";
    line += platform::longTime(now);
    line += ": ";
    line += entry;
    return line;
}
void clearPendingTrace()
{
    state().pendingTrace.clear();
    state().pendingTraceCharacters = 0;
}

} // namespace

void log_trace(std::string_view unit, std::string_view routine, std::string_view message)
{
    std::string entry = "unit \"";
    entry += unit;
    entry += "\" - função \"";
    entry += routine;
    entry += '"';
    if (!isBlankText(message)) {
        entry += " - ";
        entry += message;
    }
    std::string line = datedLine(entry);
    // Counted before line is moved from.
    const size_t characters = utf8::characterCount(line) + lineBreak.size();

    LogState& log = state();
    log.pendingTrace.push_back({ std::move(line), characters });
    log.pendingTraceCharacters += characters;
    // The oldest lines go first; a single line longer than the cap removes itself too, which
    // leaves the count at 0 and ends the loop.
    while (log.pendingTraceCharacters > pendingTraceCap) {
        log.pendingTraceCharacters -= log.pendingTrace.front().characters;
        log.pendingTrace.pop_front();
    }
}

std::string log_pendingtrace()
{
    std::string text;
    for (const TraceLine& line : state().pendingTrace) {
        text += line.text;
        text += lineBreak;
    }
    return text;
}

void log_error(std::string_view unit, std::string_view routine, std::string_view message, int flags)
{
    if (utf8::toUpper(message).find("OPERATION ABORTED") != std::string::npos)
        return;

    // While the writer runs, an error from a routine it calls is not written, but it can still be
    // shown below.
    if (!state().writerBusy && (flags & logWrite)) {
        std::string entry = "função \"";
        entry += routine;
        entry += "\" - ";
        entry += message;
        log_writefile("log_" + std::string(unit) + ".txt", entry, (flags & logWithTrace) != 0);
    }

    if ((flags & logShow) && !DialogOpen && state().display) {
        std::string text = "Erro em \"";
        text += routine;
        text += "\": ";
        text += message;
        state().display(text);
    }
}

void log_writefile(const std::string& fileName, const std::string& entry, bool withTrace)
{
    LogState& log = state();
    if (log.writerBusy)
        return;

    std::string failure;
    bool started = false;
    try {
        // Resolved before started is set: if the folder lookup throws, the pending trace is kept
        // and the busy flag is not touched.
        const std::string path = file_logsfolder() + fileName;
        log.writerBusy = true;
        started = true;

        const std::optional<std::string> existing = readFileBytes(path);
        // These views point into existing, trace and line, so those three must live until content
        // is built.
        std::vector<std::string_view> lines;
        if (existing)
            lines = splitLines(*existing);
        // The trace goes in as one block that ends with its own line break, so
        // the file shows the trace lines and then an empty line.
        const std::string trace = withTrace ? log_pendingtrace() : std::string();
        if (!isBlankText(trace))
            lines.push_back(trace);
        const std::string line = datedLine(entry);
        lines.push_back(line);

        std::vector<size_t> characters(lines.size());
        size_t total = 0;
        for (size_t index = 0; index < lines.size(); ++index) {
            characters[index] = utf8::characterCount(lines[index]) + lineBreak.size();
            total += characters[index];
        }
        size_t first = 0;
        // Drops entries from the front until the rest fits; the trace block counts as one entry
        // and goes as a whole.
        while (total > logFileCap && first < lines.size())
            total -= characters[first++];

        std::string content;
        content.reserve(total * 2);
        for (size_t index = first; index < lines.size(); ++index) {
            content += lines[index];
            content += lineBreak;
        }
        platform::replaceFile(path, content, platform::Durability::Cached);
    } catch (const std::exception& error) {
        failure = error.what();
        // An empty failure means success further down, so a failure without a message needs a text
        // here.
        if (failure.empty())
            failure = unknownFailureMessage;
    } catch (...) {
        failure = unknownFailureMessage;
    }

    // Every write consumes the pending trace, also one that failed or that
    // was made without the trace.
    if (started) {
        clearPendingTrace();
        // The flag must be down before the report below, or the nested log_writefile would be
        // skipped and the failure would go unwritten.
        log.writerBusy = false;
    }

    // A first failure is reported at depth 0; if writing that report fails too, the depth is 1 and
    // the chain stops.
    if (!failure.empty() && log.nestedWriterReports < maxNestedWriterReports) {
        struct NestedReport {
            int& depth;
            explicit NestedReport(int& counter)
                : depth(++counter)
            {
            }
            ~NestedReport() { --depth; }
        } report(log.nestedWriterReports);
        log_error("liblog", "log_writefile", failure, logAll);
    }
}

void log_setdisplay(LogErrorDisplay display)
{
    state().display = std::move(display);
}
