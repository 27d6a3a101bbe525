#pragma once

#include "platform/systemHandle.h"

#include <optional>
#include <string>
#include <string_view>

// The files of the manager's side of the exchange, one implementation per
// system. On POSIX every file it makes is open to its group (0660) whatever
// its umask, since at a shop the point of sale runs as another member of the
// group; on Windows the folders' access list decides. A writer still busy
// with a file holds an advisory lock on it on POSIX and keeps it open to
// nobody else on Windows. Failures throw std::runtime_error naming the file.

namespace standin {

// An open file, closed (and so unlocked) with the object. The handle is
// the system's own, held in the plain value type the platform's interfaces
// use: a type and nothing of their code, so that the manager stays a peer
// of the client that shares no file handling with it.
class OpenFile {
public:
    OpenFile() = default;
    explicit OpenFile(platform::SystemHandle handle)
        : handle_(handle)
    {
    }
    ~OpenFile();
    OpenFile(OpenFile&& other) noexcept;
    OpenFile& operator=(OpenFile&& other) noexcept;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    platform::SystemHandle handle() const { return handle_; }

private:
    void close();

    platform::SystemHandle handle_;
};

// Makes the folder and those missing above it.
void makeFolders(const std::string& folder);

// The path of the entry of that name in the folder, its letters matched in
// any case (managers and points of sale spell the names as they like).
std::optional<std::string> findEntry(const std::string& folder, std::string_view name);

// A file the other side handed over, read whole unless its writer still
// holds it: then it is read again at the next look.
enum class HandedState { Read, Missing, Held };
struct HandedFile {
    HandedState state = HandedState::Missing;
    std::string bytes;
};
HandedFile readHanded(const std::string& path);

void removeFile(const std::string& path);

// Puts the file in the folder so that the other side never sees part of it:
// written under a temporary name, flushed to the disk and renamed, the
// rename itself made durable, so that a power cut cannot take back a file
// the other side may already have acted on.
void handOver(const std::string& folder, std::string_view name, std::string_view bytes);

// The same hand-over, but the file is held before it is written and stays
// held while the returned file is open, as a writer still busy with it
// keeps it: the other side must try again.
OpenFile handOverLocked(const std::string& folder, std::string_view name, std::string_view bytes);

// A file written straight under its own name, as managers that write in
// place do: the first part now, the rest later, into the same open file
// (even if the other side removed it meanwhile, as a real writer would).
// On Windows the file stays open for writing in between, so that a reader
// sharing it for reading only meets a sharing violation.
class InPlaceFile {
public:
    InPlaceFile(const std::string& folder, std::string_view name, std::string_view firstPart);
    // Writes the rest and closes the file.
    void finish(std::string_view rest);

private:
    std::string path_;
    OpenFile file_;
};

// Appends the line and its line end to the file, made when missing.
void appendLine(const std::string& path, std::string_view line);

} // namespace standin
