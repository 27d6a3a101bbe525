#include "managerLoop.h"

#include <algorithm>
#include <thread>

namespace standin {
namespace {

// Short beside every time the script can ask for, long enough to cost
// nothing while the manager idles.
constexpr auto longestSleep = std::chrono::milliseconds(10);

} // namespace

void ManagerLoop::after(int milliseconds, std::function<void()> task)
{
    tasks_.emplace(Clock::now() + std::chrono::milliseconds(milliseconds), std::move(task));
}

void ManagerLoop::run(const std::function<bool()>& ended, const std::function<void()>& pump)
{
    while (!ended()) {
        pump();
        // Every task due now, the ones they give for now included.
        while (!tasks_.empty() && tasks_.begin()->first <= Clock::now() && !ended()) {
            std::function<void()> task = std::move(tasks_.begin()->second);
            tasks_.erase(tasks_.begin());
            task();
        }
        const Clock::time_point wake = Clock::now() + longestSleep;
        std::this_thread::sleep_until(tasks_.empty() ? wake : std::min(wake, tasks_.begin()->first));
    }
}

} // namespace standin
