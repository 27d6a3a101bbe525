// Linked into every program of a sanitized build.
//
// Qt's thread pools (the painter splits large fills among them) run detached
// threads. A pool stopped on the way out lets its threads go, but a thread
// that has not yet run its thread-local destructors when the leak checker
// looks still holds Qt's data for that thread, which the checker then
// reports as leaked: on a loaded machine, now and then. The leak check is the
// last of the exit handlers; this one, registered before main, runs just
// before it and gives the other threads a moment to end.
//
// It is not a line of cmake/sanitizer/leaks.supp: what the checker reports is
// the thread's data allocated by Qt's thread constructor, whose stack ends
// inside libQt6Core at a function the library does not export, and a
// suppression of the whole module would also hide leaks of ours made from
// inside Qt's event loop.

#include <chrono>
#include <cstdlib>
#include <thread>

#include <dirent.h>

namespace {

int runningThreads()
{
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return 1;
    int count = 0;
    while (const dirent* entry = readdir(tasks))
        count += entry->d_name[0] != '.';
    closedir(tasks);
    return count;
}

void awaitOtherThreads()
{
    // A thread that lives on to the end (an audio back end's) is not waited
    // for long.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (runningThreads() > 1 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

[[maybe_unused]] const int registered = std::atexit(awaitOtherThreads);

} // namespace
