#pragma once

#include "platform/systemHandle.h"

#include <string>
#include <string_view>

// Files that two programs hand each other through a folder, as payment
// managers and point-of-sale programs do: one writes a file whole under a
// temporary name and renames it, the other reads it and removes it. The
// writer may still hold it for a moment (on some systems an antivirus too).

namespace platform {

enum class HandedRead { Read, Missing, Locked };

struct HandedFile {
    HandedRead outcome = HandedRead::Missing;
    std::string bytes;
};

// Reads the file unless its writer holds it (an advisory lock where the
// system has those, a sharing violation where it has these). Throws
// std::runtime_error when it exists and cannot be read otherwise.
HandedFile readHandedFile(const std::string& path);

// Writes the bytes under the temporary path, synced, then renames the file
// into place: the reader never sees part of it. A file left under the
// temporary path by an earlier writer is replaced. Throws std::runtime_error.
void handOverFile(const std::string& temporaryPath, const std::string& path, std::string_view bytes);

// Holds the file so that readHandedFile finds it locked, for the life of
// the object (what a writer still busy with it does).
class HeldFile {
public:
    // Throws std::runtime_error when the file cannot be opened.
    explicit HeldFile(const std::string& path);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    SystemHandle handle_;
};

} // namespace platform
