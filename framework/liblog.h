#pragma once

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// The one failure channel of the framework units. A routine that fails writes
// a dated line to "log_<unit>.txt" in the Logs folder, preceded by the trace
// of the framework routines entered since the last write, shows the error to
// the operator and returns normally.

// Bits of log_error's flags.
constexpr int logShow = 1;
constexpr int logWrite = 2;
constexpr int logWithTrace = 4;
constexpr int logAll = logShow | logWrite | logWithTrace;

// Each log file, line breaks included, is kept within this many characters.
constexpr size_t logFileCap = 1'024'000;
// The trace kept in memory between log writes is kept within this many characters.
constexpr size_t pendingTraceCap = 51'200;

void log_trace(std::string_view unit, std::string_view routine, std::string_view message = {});
void log_error(std::string_view unit, std::string_view routine, std::string_view message, int flags);
void log_writefile(const std::string& fileName, const std::string& entry, bool withTrace);

// The trace lines recorded since the last log write, each ending with CR LF.
std::string log_pendingtrace();

// The error dialog belongs to the window layer, which installs it here when it
// starts. Without one, errors are only written.
using LogErrorDisplay = std::function<void(const std::string& text)>;
void log_setdisplay(LogErrorDisplay display);

// The failure a cancelled platform dialog raises. Its message contains the
// text log_error recognises, so such an abort is neither written nor shown.
class OperationAborted : public std::runtime_error {
public:
    OperationAborted()
        : std::runtime_error("Operation aborted")
    {
    }
};

// Message reported for a failure that carries no message of its own.
inline constexpr std::string_view unknownFailureMessage = "Falha desconhecida";

// Runs a framework routine's body under the house failure convention: any
// failure is reported with the routine's unit and name and the routine
// returns an empty result.
template <typename Body>
auto log_guarded(std::string_view unit, std::string_view routine, Body&& body, int flags = logAll)
    -> std::invoke_result_t<Body&>
{
    using Result = std::invoke_result_t<Body&>;
    try {
        return body();
    } catch (const std::exception& failure) {
        log_error(unit, routine, failure.what(), flags);
    } catch (...) {
        log_error(unit, routine, unknownFailureMessage, flags);
    }
    if constexpr (!std::is_void_v<Result>)
        return Result {};
}

// The same, for a routine that also records its entry in the trace. A few
// units trace under another spelling of their name than they report under;
// both spellings name log files and are kept as they have always been.
template <typename Body>
auto log_tracedas(std::string_view traceUnit, std::string_view unit, std::string_view routine, Body&& body)
    -> std::invoke_result_t<Body&>
{
    return log_guarded(unit, routine, [&]() -> std::invoke_result_t<Body&> {
        log_trace(traceUnit, routine);
        return body();
    });
}

template <typename Body>
auto log_traced(std::string_view unit, std::string_view routine, Body&& body) -> std::invoke_result_t<Body&>
{
    return log_tracedas(unit, unit, routine, std::forward<Body>(body));
}
