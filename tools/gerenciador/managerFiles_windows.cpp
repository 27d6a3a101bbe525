#include "managerFiles.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

namespace standin {
namespace {

// What the point of sale (or an antivirus) holding a file for a moment
// costs at most before a step gives up.
constexpr int sharingRetries = 100;
constexpr auto sharingPause = std::chrono::milliseconds(10);

std::wstring wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring converted(static_cast<size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), size);
    return converted;
}

std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size
        = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(
        CP_UTF8, 0, text.data(), static_cast<int>(text.size()), converted.data(), size, nullptr, nullptr);
    return converted;
}

std::string errorText(DWORD error)
{
    wchar_t* message = nullptr;
    const DWORD length
        = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, error, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::wstring text = length > 0 && message != nullptr ? std::wstring(message, length) : std::wstring();
    ::LocalFree(message);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    return text.empty() ? "erro " + std::to_string(error) : utf8(text);
}

[[noreturn]] void fail(const std::string& what, const std::string& path, DWORD error)
{
    throw std::runtime_error(what + " \"" + path + "\": " + errorText(error));
}

bool isSeparator(char character)
{
    return character == '/' || character == '\\';
}

// Windows takes '/' as well as '\'; the point of sale's paths keep theirs.
std::string inFolder(const std::string& folder, std::string_view name)
{
    return folder + (!folder.empty() && isSeparator(folder.back()) ? "" : "/") + std::string(name);
}

// The protocol's temporary name: "IntPos.tmp" for "IntPos.001".
std::string temporaryName(std::string_view name)
{
    return std::string(name.substr(0, name.find('.'))) + ".tmp";
}

char lowerLetter(char character)
{
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
}

bool sameLetters(std::string_view one, std::string_view other)
{
    return one.size() == other.size() && std::equal(one.begin(), one.end(), other.begin(), [](char left, char right) {
        return lowerLetter(left) == lowerLetter(right);
    });
}

bool isSharingFailure(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

HANDLE handleOf(const OpenFile& file)
{
    return reinterpret_cast<HANDLE>(file.handle().value);
}

OpenFile opened(HANDLE handle)
{
    return OpenFile(platform::SystemHandle { reinterpret_cast<std::intptr_t>(handle) });
}

// The step again while another program holds the file for a moment; the
// last failure (0 for none).
template <typename Step> DWORD retriedWhileShared(Step step)
{
    DWORD error = 0;
    for (int attempt = 0; attempt < sharingRetries; ++attempt) {
        error = step() ? 0 : ::GetLastError();
        if (!isSharingFailure(error) && error != ERROR_ACCESS_DENIED)
            return error;
        std::this_thread::sleep_for(sharingPause);
    }
    return error;
}

// A file removed while another handle of it is open stays until that one
// closes and refuses every open meanwhile, even one for its attributes
// alone, which access rules let through: gone at the next look.
bool isBeingRemoved(const std::string& path)
{
    const OpenFile file = opened(::CreateFileW(wide(path).c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
    return !file.handle().valid() && ::GetLastError() == ERROR_ACCESS_DENIED;
}

OpenFile openForWriting(const std::string& path, DWORD access, DWORD sharing, DWORD disposition)
{
    OpenFile file;
    const std::wstring name = wide(path);
    const DWORD error = retriedWhileShared([&] {
        file = opened(
            ::CreateFileW(name.c_str(), access, sharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
        return file.handle().valid();
    });
    if (error != 0)
        fail("Não foi possível gravar o arquivo", path, error);
    return file;
}

void writeAll(const OpenFile& file, std::string_view bytes, const std::string& path)
{
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(handleOf(file), bytes.data(), chunk, &written, nullptr))
            fail("Não foi possível gravar o arquivo", path, ::GetLastError());
        bytes.remove_prefix(written);
    }
}

void removeIfThere(const std::string& path, const char* what)
{
    const std::wstring name = wide(path);
    const DWORD error = retriedWhileShared([&] { return ::DeleteFileW(name.c_str()) != 0; });
    if (error != 0 && error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
        fail(what, path, error);
}

OpenFile handOverFile(const std::string& folder, std::string_view name, std::string_view bytes, bool locked)
{
    const std::string temporary = inFolder(folder, temporaryName(name));
    const std::string path = inFolder(folder, name);
    removeIfThere(temporary, "Não foi possível gravar o arquivo");
    // Open to nobody while it is written; a held one stays so once in place.
    // Sharing its removal is what lets it be renamed while open.
    OpenFile file = openForWriting(temporary, GENERIC_WRITE, locked ? FILE_SHARE_DELETE : 0, CREATE_NEW);
    writeAll(file, bytes, temporary);
    if (!::FlushFileBuffers(handleOf(file)))
        fail("Não foi possível gravar o arquivo", temporary, ::GetLastError());
    if (!locked)
        file = OpenFile();
    const std::wstring from = wide(temporary);
    const std::wstring to = wide(path);
    const DWORD error = retriedWhileShared([&] {
        return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    });
    if (error != 0)
        fail("Não foi possível gravar o arquivo", path, error);
    return file;
}

} // namespace

void OpenFile::close()
{
    if (handle_.valid())
        ::CloseHandle(reinterpret_cast<HANDLE>(handle_.value));
    handle_ = {};
}

void makeFolders(const std::string& folder)
{
    for (size_t end = folder.find_first_of("/\\", 1);; end = folder.find_first_of("/\\", end + 1)) {
        const std::string part = folder.substr(0, end);
        const std::wstring name = wide(part);
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        // A drive ("C:") is there already, whatever it answers.
        const bool there = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!part.empty() && !isSeparator(part.back()) && !there && !::CreateDirectoryW(name.c_str(), nullptr)) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_ALREADY_EXISTS && !(part.size() == 2 && part[1] == ':'))
                fail("Não foi possível criar a pasta", part, error);
        }
        if (end == std::string::npos)
            return;
    }
}

std::optional<std::string> findEntry(const std::string& folder, std::string_view name)
{
    WIN32_FIND_DATAW entry {};
    const HANDLE listing = ::FindFirstFileW(wide(inFolder(folder, "*")).c_str(), &entry);
    if (listing == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::optional<std::string> found;
    do {
        const std::string entryName = utf8(entry.cFileName);
        if (sameLetters(entryName, name)) {
            found = inFolder(folder, entryName);
            break;
        }
    } while (::FindNextFileW(listing, &entry));
    ::FindClose(listing);
    return found;
}

HandedFile readHanded(const std::string& path)
{
    // Shared for reading only: a writer that still has it open to write, or
    // open to nobody else, makes the open fail with a sharing violation.
    const OpenFile file = opened(::CreateFileW(
        wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.handle().valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return {};
        if (isSharingFailure(error) || (error == ERROR_ACCESS_DENIED && isBeingRemoved(path)))
            return { HandedState::Held, {} };
        fail("Não foi possível ler o arquivo", path, error);
    }
    HandedFile read { HandedState::Read, {} };
    char buffer[4096];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(handleOf(file), buffer, sizeof buffer, &got, nullptr)) {
            const DWORD error = ::GetLastError();
            // A writer that locked a part of it.
            if (isSharingFailure(error))
                return { HandedState::Held, {} };
            fail("Não foi possível ler o arquivo", path, error);
        }
        if (got == 0)
            return read;
        read.bytes.append(buffer, got);
    }
}

void removeFile(const std::string& path)
{
    removeIfThere(path, "Não foi possível remover o arquivo");
}

void handOver(const std::string& folder, std::string_view name, std::string_view bytes)
{
    handOverFile(folder, name, bytes, false);
}

OpenFile handOverLocked(const std::string& folder, std::string_view name, std::string_view bytes)
{
    return handOverFile(folder, name, bytes, true);
}

// Shared as a program writing with the C library shares it: the other side
// may read it (and meet the write in progress) or remove it.
InPlaceFile::InPlaceFile(const std::string& folder, std::string_view name, std::string_view firstPart)
    : path_(inFolder(folder, name))
    , file_(openForWriting(path_, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, CREATE_ALWAYS))
{
    writeAll(file_, firstPart, path_);
}

void InPlaceFile::finish(std::string_view rest)
{
    writeAll(file_, rest, path_);
    file_ = OpenFile();
}

void appendLine(const std::string& path, std::string_view line)
{
    const OpenFile file = openForWriting(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
    writeAll(file, std::string(line) + "\n", path);
}

} // namespace standin
