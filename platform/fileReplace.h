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

// The new content of a file, written in full beside it and not yet in its
// place. Putting it in place is a rename, which needs no room on the disk:
// an outcome prepared before a payment is confirmed can still be committed
// when the disk fills up in between. Dropped uncommitted, it is removed.
class PreparedFile {
public:
    PreparedFile(PreparedFile&& other) noexcept;
    PreparedFile& operator=(PreparedFile&& other) noexcept;
    PreparedFile(const PreparedFile&) = delete;
    PreparedFile& operator=(const PreparedFile&) = delete;
    ~PreparedFile();

    // Renames the new content over the file. Throws std::runtime_error with
    // a readable message; the prepared content is then dropped.
    void commit();

private:
    friend PreparedFile prepareFile(const std::string& path, std::string_view bytes, Durability durability);
    PreparedFile(std::string path, std::string temporary, Durability durability);
    void discard() noexcept;

    std::string path_;
    std::string temporary_;
    Durability durability_ = Durability::Synced;
};

// Writes the whole new content of the file at the UTF-8 path beside it. A
// read-only or unwritable target fails at once. Throws std::runtime_error.
PreparedFile prepareFile(const std::string& path, std::string_view bytes, Durability durability);

// Replaces the whole content of the file: prepared, then committed, so
// readers see either the old or the new content, never a part. A failure
// leaves the file as it was. Throws std::runtime_error with a readable
// message.
void replaceFile(const std::string& path, std::string_view bytes, Durability durability);

// Removes the file; a file that does not exist is no failure. Synced, the
// removal itself reaches the disk. Throws std::runtime_error.
void removeFile(const std::string& path, Durability durability);

// Removes what replacements of other processes left in the folder when they
// were killed between writing and renaming. Call it only while no other
// process may be replacing files there. Failures are ignored.
void removeLeftoverReplacements(const std::string& folder);

} // namespace platform
