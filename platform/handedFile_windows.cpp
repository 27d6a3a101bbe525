#include "platform/handedFile.h"

#include "platform/fileWrites_windows.h"

#include <windows.h>

namespace platform {
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, DWORD error)
{
    failFile(what, path, systemError(error));
}

class Handle {
public:
    explicit Handle(HANDLE handle)
        : handle_(handle)
    {
    }
    ~Handle()
    {
        if (handle_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    // Closes it now, reporting a failure of the close (0 on success).
    DWORD close()
    {
        const DWORD result = ::CloseHandle(handle_) ? 0 : ::GetLastError();
        handle_ = INVALID_HANDLE_VALUE;
        return result;
    }

private:
    HANDLE handle_;
};

// A file removed while a handle of it is still open stays until that one
// closes, and refuses every open meanwhile, even one for its attributes
// alone, which mere access rules let through.
bool isBeingRemoved(const std::wstring& path)
{
    HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        ::CloseHandle(handle);
        return false;
    }
    return ::GetLastError() == ERROR_ACCESS_DENIED;
}

} // namespace

HandedFile readHandedFile(const std::string& path)
{
    HandedFile file;
    // Shared for reading only: while the writer still has the file open to
    // write (however it shares it) or open to nobody else, the open fails
    // with a sharing violation, and a half-written file is never taken.
    const std::wstring wide = widePath(path);
    const Handle handle(::CreateFileW(
        wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return file;
        // One being removed is still held by its remover, and missing once
        // let go.
        if (isSharingFailure(error) || (error == ERROR_ACCESS_DENIED && isBeingRemoved(wide))) {
            file.outcome = HandedRead::Locked;
            return file;
        }
        fail("Não foi possível ler o arquivo", path, error);
    }
    if (const DWORD error = readAll(handle.get(), file.bytes); error != 0) {
        // A writer that locked a part of it.
        if (isSharingFailure(error)) {
            file.bytes.clear();
            file.outcome = HandedRead::Locked;
            return file;
        }
        fail("Não foi possível ler o arquivo", path, error);
    }
    file.outcome = HandedRead::Read;
    return file;
}

void handOverFile(const std::string& temporaryPath, const std::string& path, std::string_view bytes)
{
    if (const DWORD error = removeRetried(temporaryPath);
        error != 0 && error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
        fail("Não foi possível gravar o arquivo", temporaryPath, error);
    // Shared with nobody while it is written.
    Handle handle(::CreateFileW(
        widePath(temporaryPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle.get() == INVALID_HANDLE_VALUE)
        fail("Não foi possível gravar o arquivo", temporaryPath, ::GetLastError());
    DWORD error = writeAll(handle.get(), bytes);
    if (error == 0 && !::FlushFileBuffers(handle.get()))
        error = ::GetLastError();
    if (const DWORD closing = handle.close(); error == 0)
        error = closing;
    // The other program acts on the file at once; a power cut must not take
    // back what it may already have acted on: the rename is written through.
    if (error == 0)
        error = replaceByRename(temporaryPath, path, true);
    if (error != 0) {
        ::DeleteFileW(widePath(temporaryPath).c_str());
        fail("Não foi possível gravar o arquivo", path, error);
    }
}

// Open to nobody else, as a writer busy with the file holds it.
HeldFile::HeldFile(const std::string& path)
    : handle_ { reinterpret_cast<std::intptr_t>(::CreateFileW(
        widePath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) }
{
    if (!handle_.valid())
        fail("Não foi possível bloquear o arquivo", path, ::GetLastError());
}

HeldFile::~HeldFile()
{
    if (handle_.valid())
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_.value));
}

} // namespace platform
