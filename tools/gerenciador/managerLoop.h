#pragma once

#include <chrono>
#include <functional>
#include <map>

namespace standin {

// The manager's own event loop: tasks run when they fall due, one at a
// time on the loop's thread, and between them the loop sleeps for no more
// than a short step, so that an end request or a key in the cashier's
// window is seen at once.
class ManagerLoop {
public:
    using Clock = std::chrono::steady_clock;

    // Runs the task once, that many milliseconds from now; tasks due at the
    // same moment run in the order they were given.
    void after(int milliseconds, std::function<void()> task);

    // Runs the tasks as they fall due until ended() says so; pump() runs at
    // every step, for whatever else the program must look at.
    void run(const std::function<bool()>& ended, const std::function<void()>& pump);

private:
    std::multimap<Clock::time_point, std::function<void()>> tasks_;
};

} // namespace standin
