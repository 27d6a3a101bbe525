#include "platform/folderWatch.h"

#include "platform/eventPump.h"
#include "platform/folderLooking.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform {
namespace {

// What a peer does to the files of the folder, and the folder itself being
// removed or moved away, which ends the watch.
constexpr std::uint32_t watchedChanges = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO
    | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// inotify on the folder; while the folder cannot be watched (it is not
// there yet, or the user's watches ran out), it is looked at instead, and
// watched again at the next wait that can.
class InotifyFolderWatch final : public FolderWatch {
public:
    InotifyFolderWatch(int descriptor, std::string folder)
        : descriptor_(descriptor)
        , folder_(std::move(folder))
        , looking_(folder_)
        , watch_(::inotify_add_watch(descriptor_, folder_.c_str(), watchedChanges))
    {
    }
    ~InotifyFolderWatch() override { ::close(descriptor_); }
    InotifyFolderWatch(const InotifyFolderWatch&) = delete;
    InotifyFolderWatch& operator=(const InotifyFolderWatch&) = delete;

    bool waitForChange(std::chrono::milliseconds limit) override
    {
        if (watch_ < 0) {
            watch_ = ::inotify_add_watch(descriptor_, folder_.c_str(), watchedChanges);
            if (watch_ < 0)
                return looking_.waitForChange(limit);
            // Whatever happened while nothing watched is not known.
            return true;
        }
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + limit;
        for (;;) {
            if (takeNotices())
                return true;
            const Clock::time_point now = Clock::now();
            if (now >= deadline)
                return false;
            processPendingMessages();
            pollfd ready { descriptor_, POLLIN, 0 };
            const auto slice = std::min(windowEventSlice, std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
            ::poll(&ready, 1, static_cast<int>(slice.count()));
        }
    }

    bool systemNotifies() const override { return watch_ >= 0; }

private:
    // Reads every notice that waits, so that one change wakes one wait;
    // true when there was any.
    bool takeNotices()
    {
        alignas(inotify_event) char buffer[4096];
        bool any = false;
        for (;;) {
            const ssize_t length = ::read(descriptor_, buffer, sizeof buffer);
            if (length <= 0)
                return any;
            any = true;
            for (ssize_t offset = 0; offset < length;) {
                inotify_event event {};
                std::memcpy(&event, buffer + offset, sizeof event);
                offset += static_cast<ssize_t>(sizeof event + event.len);
                if (event.wd != watch_)
                    continue;
                // The folder went, or is now elsewhere under another name:
                // its name is watched again at the next wait.
                if (event.mask & IN_MOVE_SELF)
                    ::inotify_rm_watch(descriptor_, watch_);
                if (event.mask & (IN_IGNORED | IN_MOVE_SELF))
                    watch_ = -1;
            }
        }
    }

    int descriptor_;
    std::string folder_;
    LookingFolderWatch looking_;
    int watch_;
};

} // namespace

std::unique_ptr<FolderWatch> watchFolder(const std::string& folder, FolderNotices notices)
{
    if (notices == FolderNotices::System) {
        const int descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (descriptor >= 0)
            return std::make_unique<InotifyFolderWatch>(descriptor, folder);
    }
    return std::make_unique<LookingFolderWatch>(folder);
}

} // namespace platform
