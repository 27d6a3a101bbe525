#include "platform/workFolder.h"

#include "platform/fileWrites_windows.h"
#include "platform/systemErrorText.h"
#include "platform/wideText_windows.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include <windows.h>

#include <sddl.h>

namespace platform {
namespace {

// Six letters or digits after the prefix, as mkdtemp makes them on POSIX
// systems: only names of this exact shape are taken for work folders, never
// a folder of the user's that merely starts alike.
constexpr size_t uniqueLength = 6;

bool isWorkFolderName(std::string_view name, std::string_view prefix)
{
    if (!name.starts_with(prefix) || name.size() != prefix.size() + uniqueLength)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
        [](char character) { return std::isalnum(static_cast<unsigned char>(character)) != 0; });
}

std::string uniqueName()
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::random_device random;
    std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
    std::string name;
    for (size_t index = 0; index < uniqueLength; ++index)
        name += letters[pick(random)];
    return name;
}

struct LocalFreed {
    void operator()(void* memory) const { ::LocalFree(memory); }
};

// Open to this user alone, and to the system (the backup, the antivirus):
// the access list is not inherited from the parent, whose users may be
// many. Null when the user cannot be told; the folder then takes the
// parent's list.
std::unique_ptr<void, LocalFreed> privateFolderSecurity()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return nullptr;
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    wchar_t* user = nullptr;
    if (size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &user);
    ::CloseHandle(token);
    if (!user)
        return nullptr;
    const std::wstring rules = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;" + std::wstring(user) + L")";
    ::LocalFree(user);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(rules.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return nullptr;
    return std::unique_ptr<void, LocalFreed>(descriptor);
}

// The folders of the prefix, not links, that no process holds. Another
// user's cannot be opened, and is left alone.
void removeAbandoned(const std::string& parent, const std::string& prefix)
{
    std::vector<std::string> candidates;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(parent), error)) {
        const std::string name = utf8Text(entry.path().filename().wstring());
        std::error_code ignored;
        if (isWorkFolderName(name, prefix) && entry.is_directory(ignored) && !entry.is_symlink(ignored))
            candidates.push_back(parent + "/" + name);
    }
    for (const std::string& candidate : candidates) {
        try {
            std::optional<FileLock> abandoned = FileLock::tryLockFolder(candidate);
            if (!abandoned)
                continue;
            // Windows removes no file still open, the lock's among them.
            abandoned.reset();
            std::error_code ignored;
            std::filesystem::remove_all(std::filesystem::u8path(candidate), ignored);
        } catch (const std::runtime_error&) {
            // Gone already, or not ours to open: left alone.
        }
    }
}

} // namespace

WorkFolder::WorkFolder(const std::string& parent, const std::string& prefix)
{
    const std::string folder = parent.empty() ? std::string(".") : parent;
    removeAbandoned(folder, prefix);
    const auto security = privateFolderSecurity();
    SECURITY_ATTRIBUTES attributes { sizeof attributes, security.get(), FALSE };
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string made = folder + "/" + prefix + uniqueName();
        if (!::CreateDirectoryW(widePath(made).c_str(), security ? &attributes : nullptr)) {
            const DWORD failure = ::GetLastError();
            if (failure == ERROR_ALREADY_EXISTS)
                continue;
            throw std::runtime_error("Não foi possível criar uma pasta de trabalho em \"" + folder
                + "\": " + systemErrorText(std::error_code(static_cast<int>(failure), std::system_category())));
        }
        std::optional<FileLock> lock;
        try {
            lock = FileLock::tryLockFolder(made);
        } catch (const std::runtime_error&) {
            // Removed by another process's clean-up before it was locked.
            continue;
        }
        // Another process's clean-up may have taken it between its making
        // and its lock: locked, it must still be there.
        const DWORD kind = ::GetFileAttributesW(widePath(made).c_str());
        if (lock && kind != INVALID_FILE_ATTRIBUTES && (kind & FILE_ATTRIBUTE_DIRECTORY)) {
            path_ = std::move(made);
            lock_ = std::move(lock);
            return;
        }
    }
    throw std::runtime_error("Não foi possível criar uma pasta de trabalho em \"" + folder + "\"");
}

WorkFolder::~WorkFolder()
{
    // The lock's file is inside, and Windows removes no file still open.
    lock_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::u8path(path_), ignored);
}

} // namespace platform
