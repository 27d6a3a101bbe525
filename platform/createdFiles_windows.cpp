#include "platform/createdFiles.h"

#include "platform/fileWrites_windows.h"

#include <windows.h>

// Windows has no modes of a group: a new file or folder takes the access
// rules its folder passes on. A shop's installation opens the base to the
// PDV's users once, when it installs, and everything made below inherits
// that:
//     icacls "<base>" /grant *S-1-5-32-545:(OI)(CI)M
// (S-1-5-32-545 is the local users' group, "Usuários" on a Portuguese
// system, whatever the system's language; a shop's own group by its name
// instead. (OI)(CI) passes the rule on to files and folders, M lets them
// read, write, create and remove.) These functions make and check what the
// rules allow.

namespace platform {
namespace {

[[noreturn]] void failToCreate(const std::string& path, std::error_code error)
{
    failFile("Não foi possível criar a pasta", path, error);
}

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

DWORD attributesOf(const std::string& path)
{
    return ::GetFileAttributesW(widePath(path).c_str());
}

bool isFolder(const std::string& path)
{
    const DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Where the levels that may be made begin: past "C:\", "\\server\share\"
// or the leading separator.
size_t firstLevel(const std::string& path)
{
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        size_t separators = 0;
        for (size_t at = 2; at < path.size(); ++at)
            if (isSeparator(path[at]) && ++separators == 2)
                return at + 1;
        return path.size();
    }
    if (path.size() >= 2 && path[1] == ':')
        return path.size() >= 3 && isSeparator(path[2]) ? 3 : 2;
    return isSeparator(path.front()) ? 1 : 0;
}

// Why the level could not be made, with a name in its way told as such:
// Windows answers "path not found" when a level above is a file.
std::error_code creationError(const std::string& level, size_t levelStart, DWORD error)
{
    // Longer than a name may be on any of Windows' file systems; the systems
    // answer this with one code or another.
    constexpr size_t longestName = 255;
    if (wideText(level.substr(levelStart)).size() > longestName)
        return std::make_error_code(std::errc::filename_too_long);
    if (error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY) {
        size_t above = levelStart;
        while (above > 0 && isSeparator(level[above - 1]))
            --above;
        const DWORD attributes = above > 0 ? attributesOf(level.substr(0, above)) : INVALID_FILE_ATTRIBUTES;
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return std::make_error_code(std::errc::not_a_directory);
    }
    return systemError(error);
}

} // namespace

void createFolders(const std::string& path)
{
    if (path.empty() || isFolder(path))
        return;
    // From the top down; the levels that exist answer "already exists".
    const size_t start = firstLevel(path);
    size_t levelStart = start;
    for (size_t at = start; at <= path.size(); ++at) {
        if (at < path.size() && !isSeparator(path[at]))
            continue;
        if (at > levelStart) {
            const std::string level = path.substr(0, at);
            if (!::CreateDirectoryW(widePath(level).c_str(), nullptr)) {
                const DWORD error = ::GetLastError();
                if (error != ERROR_ALREADY_EXISTS)
                    failToCreate(level, creationError(level, levelStart, error));
            }
        }
        levelStart = at + 1;
    }
    const DWORD attributes = attributesOf(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        failToCreate(path, systemError(::GetLastError()));
    // A file by that name is in the folder's way.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        failToCreate(path, std::make_error_code(std::errc::file_exists));
}

std::optional<FolderRefusal> folderRefusal(const std::string& folder)
{
    // Opening the folder for these rights is judged by its access rules
    // against this user's token, as opening its files will be; no group of
    // a mode stands behind it, so none is named.
    HANDLE handle = ::CreateFileW(widePath(folder).c_str(),
        FILE_LIST_DIRECTORY | FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_TRAVERSE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
        nullptr);
    std::error_code error;
    if (handle == INVALID_HANDLE_VALUE)
        error = systemError(::GetLastError());
    else {
        ::CloseHandle(handle);
        if (!isFolder(folder))
            error = std::make_error_code(std::errc::not_a_directory);
    }
    if (!error)
        return std::nullopt;
    return FolderRefusal { fileFailureText("Não foi possível usar a pasta", folder, error), {} };
}

} // namespace platform
