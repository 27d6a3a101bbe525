#pragma once

#include <chrono>
#include <functional>

namespace platform {

using TimePoint = std::chrono::system_clock::time_point;
using ClockSource = std::function<TimePoint()>;

// The time every dated record of the program uses (log lines, receipts).
TimePoint now();

// Tests pin the time with a source of their own; an empty source restores
// the system clock.
void setClockSource(ClockSource source);

} // namespace platform
