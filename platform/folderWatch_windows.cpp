#include "platform/folderWatch.h"

#include "platform/eventPump.h"
#include "platform/fileWrites_windows.h"
#include "platform/folderLooking.h"

#include <algorithm>

#include <windows.h>

namespace platform {
namespace {

// What a peer does to the files of the folder.
constexpr DWORD watchedChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_SIZE
    | FILE_NOTIFY_CHANGE_LAST_WRITE;

bool isFolder(const std::wstring& folder)
{
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The system's change notice on the folder, held only while a wait waits:
// a folder open in this process could be removed, but not made again under
// its name until the handle closed, and the manager makes its folders again
// when it starts. What changed between waits a look tells instead, against
// the one that ended the previous wait. While the folder is missing, or its
// notices cannot be had, it is looked at.
class NoticeFolderWatch final : public FolderWatch {
public:
    explicit NoticeFolderWatch(std::string folder)
        : folder_(widePath(folder))
        , looking_(std::move(folder))
        , notifying_(isFolder(folder_))
    {
    }

    bool waitForChange(std::chrono::milliseconds limit) override
    {
        HANDLE notice = ::FindFirstChangeNotificationW(folder_.c_str(), FALSE, watchedChanges);
        notifying_ = notice != INVALID_HANDLE_VALUE;
        if (!notifying_)
            return looking_.waitForChange(limit);
        // Opened before the look: a change after the look wakes the wait.
        bool changed = looking_.waitForChange(std::chrono::milliseconds::zero());
        if (!changed)
            changed = waitOn(notice, limit);
        ::FindCloseChangeNotification(notice);
        if (changed)
            looking_.waitForChange(std::chrono::milliseconds::zero());
        return changed;
    }

    bool systemNotifies() const override { return notifying_; }

private:
    bool waitOn(HANDLE notice, std::chrono::milliseconds limit)
    {
        using Clock = std::chrono::steady_clock;
        // A notice may not come for a folder made a moment ago (Wine's, for
        // one): a look now and then catches what it missed, later than a
        // notice would but never too late.
        constexpr std::chrono::milliseconds lookEvery { 250 };
        const Clock::time_point deadline = Clock::now() + limit;
        Clock::time_point nextLook = Clock::now() + lookEvery;
        for (;;) {
            const Clock::time_point now = Clock::now();
            if (now >= deadline)
                return false;
            processPendingMessages();
            const auto slice = std::min(windowEventSlice, std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
            if (::WaitForSingleObject(notice, static_cast<DWORD>(slice.count())) == WAIT_OBJECT_0)
                return true;
            // Removed (or waiting to be, while this handle holds it): no
            // notice tells of the watched folder itself.
            if (!isFolder(folder_))
                return true;
            if (Clock::now() >= nextLook) {
                if (looking_.waitForChange(std::chrono::milliseconds::zero()))
                    return true;
                nextLook = Clock::now() + lookEvery;
            }
        }
    }

    std::wstring folder_;
    LookingFolderWatch looking_;
    bool notifying_;
};

} // namespace

std::unique_ptr<FolderWatch> watchFolder(const std::string& folder, FolderNotices notices)
{
    if (notices == FolderNotices::System)
        return std::make_unique<NoticeFolderWatch>(folder);
    return std::make_unique<LookingFolderWatch>(folder);
}

} // namespace platform
