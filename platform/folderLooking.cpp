/*
 * Detects changes by comparing snapshots of a folder. Each look builds a sorted list of the
 * entries, and waitForChange compares it with the one in seen_, replacing that only when they
 * differ. Changes made between two waits are therefore found by the next one.
 */
#include "platform/folderLooking.h"

#include "platform/eventPump.h"

#include <algorithm>
#include <thread>

namespace platform {
namespace {

std::filesystem::path folderPath(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

} // namespace

// look() reads folder_, so that member must stay declared before seen_. If the first look cannot
// list the folder, the baseline is a missing folder, and the first successful look reports a
// change.
LookingFolderWatch::LookingFolderWatch(std::string folder)
    : folder_(std::move(folder))
    , seen_(look().value_or(Look {}))
{
}

std::optional<LookingFolderWatch::Look> LookingFolderWatch::look() const
{
    Look seen;
    std::error_code error;
    std::filesystem::directory_iterator entries(folderPath(folder_), error);
    if (error) {
        std::error_code ignored;
        if (std::filesystem::exists(folderPath(folder_), ignored))
            return std::nullopt;
        return seen;
    }
    seen.exists = true;
    for (const std::filesystem::directory_entry& entry : entries) {
        // A file removed between the listing and these questions is seen
        // as it is at the next look.
        std::error_code ignored;
        seen.entries.push_back({ entry.path().filename(), entry.is_regular_file(ignored) ? entry.file_size(ignored) : 0,
            entry.last_write_time(ignored) });
    }
    // Listing order is unspecified and the comparison goes position by position, so unsorted
    // entries could pass for a change.
    std::sort(seen.entries.begin(), seen.entries.end(),
        [](const Entry& left, const Entry& right) { return left.name < right.name; });
    return seen;
}

bool LookingFolderWatch::waitForChange(std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + limit;
    // The first look is due at once, so even a limit of zero makes one look; NoticeFolderWatch
    // relies on this.
    Clock::time_point nextLook = Clock::now();
    for (;;) {
        if (Clock::now() >= nextLook) {
            std::optional<Look> now = look();
            if (now && *now != seen_) {
                seen_ = std::move(*now);
                return true;
            }
            nextLook += folderLookInterval;
        }
        const Clock::time_point current = Clock::now();
        if (current >= deadline)
            return false;
        processPendingMessages();
        // Rounded up so that a remainder of 0.4 ms sleeps 1 ms rather than spinning on zero
        // sleeps.
        std::this_thread::sleep_for(std::min(
            windowEventSlice, std::chrono::ceil<std::chrono::milliseconds>(std::min(deadline, nextLook) - current)));
    }
}

} // namespace platform
