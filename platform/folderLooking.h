#pragma once

#include "platform/folderWatch.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The watch that looks at the folder, the same on every system: what a
// system's own watch falls back on, and what a deployment without notices
// asks for.

namespace platform {

// At most four looks a second, as the peers of a folder exchange expect.
inline constexpr std::chrono::milliseconds folderLookInterval { 250 };

// How long window events may wait while a watch waits: short enough that
// the windows go on painting and a cancel acts at once.
inline constexpr std::chrono::milliseconds windowEventSlice { 20 };

class LookingFolderWatch final : public FolderWatch {
public:
    explicit LookingFolderWatch(std::string folder);

    bool waitForChange(std::chrono::milliseconds limit) override;
    bool systemNotifies() const override { return false; }

private:
    // What a look sees: whether the folder is there, and each entry's name,
    // size and time of its last write (what a write in place changes).
    struct Entry {
        std::filesystem::path name;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written;
        bool operator==(const Entry&) const = default;
    };
    struct Look {
        bool exists = false;
        std::vector<Entry> entries;
        bool operator==(const Look&) const = default;
    };

    // Nothing when the folder is there but cannot be listed at the moment
    // (on Windows, one being removed while another program still holds
    // it): that is no change yet, and the folder's going shows once it is
    // gone.
    std::optional<Look> look() const;

    std::string folder_;
    // What the previous look saw: a change is whatever differs from it.
    Look seen_;
};

} // namespace platform
