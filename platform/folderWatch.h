#pragma once

#include <chrono>
#include <memory>
#include <string>

// Waiting for another program to change a folder, as a payment manager
// answers in one. Where the system tells of changes, a wait ends as soon as
// a file in the folder is created, written, closed, moved in or out, or
// removed; where it cannot (no notices on this system, their limit reached,
// a network share whose changes never reach this machine), the watch looks
// at the folder four times a second instead. Either way a wake-up may come
// of a change that does not matter (the caller's own removals among them),
// and on a share the one that matters may never come: callers read the
// folder again after every wait, and keep each wait short.

namespace platform {

enum class FolderNotices {
    // The system's notices, looking at the folder where there are none.
    System,
    // Looking at the folder only.
    Looking,
};

class FolderWatch {
public:
    virtual ~FolderWatch() = default;

    // Waits until something changes in the folder, or the limit passes,
    // the window events processed meanwhile (eventPump.h) so that a cancel
    // still acts. True for a change, one made since the previous wait ended
    // included (and when the watch had to start over, as it cannot know
    // what it missed); false at the limit.
    virtual bool waitForChange(std::chrono::milliseconds limit) = 0;

    // Whether the system's notices are what the watch waits on now, rather
    // than looking.
    virtual bool systemNotifies() const = 0;
};

// The folder need not exist yet: a watch waits for it to appear.
std::unique_ptr<FolderWatch> watchFolder(const std::string& folder, FolderNotices notices);

} // namespace platform
