/*
 * Answers the time from one replaceable source, falling back to the system clock whenever that
 * source is empty.
 */
#include "platform/clock.h"

namespace platform {
namespace {
ClockSource& clockSource()
{
    static ClockSource source;
    return source;
}
} // namespace

TimePoint now()
{
    const ClockSource& source = clockSource();
    return source ? source() : std::chrono::system_clock::now();
}

void setClockSource(ClockSource source)
{
    clockSource() = std::move(source);
}

} // namespace platform
