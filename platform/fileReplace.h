#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class Durability {
    // The new content reaches the disk before the call returns (settings and
    // result files: a power cut must not lose a payment's outcome).
    Synced,
    // The replacement is atomic for other programs, but may still sit in the
    // system's cache (log files, rewritten often and cheap to lose).
    Cached,
};

// Replaces the whole content of the file at the UTF-8 path: the new bytes are
// written to a file beside it and renamed over it, so readers see either the
// old or the new content, never a part. A read-only or unwritable target fails
// and stays as it was. Throws std::runtime_error with a readable message.
void replaceFile(const std::string& path, std::string_view bytes, Durability durability);

} // namespace platform
