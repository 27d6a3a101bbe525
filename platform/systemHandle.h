#pragma once

#include <cstdint>

namespace platform {

// A file the system keeps open for this process, as the interfaces hold it
// without a system header: a descriptor on POSIX, a HANDLE on Windows. Both
// systems spell "none" as -1 (INVALID_HANDLE_VALUE is (HANDLE)-1). Whoever
// holds it closes it.
struct SystemHandle {
    static constexpr std::intptr_t none = -1;

    std::intptr_t value = none;

    bool valid() const { return value != none; }
};

} // namespace platform
