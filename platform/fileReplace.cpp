/*
 * Makes and recognises the names of temporary files, and passes the ownership of one between
 * PreparedFile objects. A non-empty temporary_ is that ownership: whoever holds the name removes
 * the file on discard.
 */
#include "platform/fileReplace.h"

#include "platform/fileReplaceNames.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>

// What a prepared file is whatever the system: the system's own files write,
// commit and discard it.
namespace platform {
namespace {

constexpr std::string_view temporarySuffix = ".tmp";

bool allDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string replacementName(const std::string& path, unsigned long processId)
{
    // Atomic, so that threads preparing files at once get different numbers. In process 812 the
    // first replacement of "a.ini" is written to "a.ini.812.1.tmp".
    static std::atomic<unsigned> serial { 0 };
    return path + "." + std::to_string(processId) + "." + std::to_string(++serial) + std::string(temporarySuffix);
}

bool isLeftoverOfAnotherProcess(std::string_view name, unsigned long processId)
{
    if (!name.ends_with(temporarySuffix))
        return false;
    name.remove_suffix(temporarySuffix.size());
    // Read from the right, since the file's own name may hold dots: "a.b.ini.812.3.tmp" gives
    // serial 3, then process 812, and is a leftover unless this process is 812.
    const auto serialDot = name.find_last_of('.');
    if (serialDot == std::string_view::npos || !allDigits(name.substr(serialDot + 1)))
        return false;
    name = name.substr(0, serialDot);
    const auto processDot = name.find_last_of('.');
    if (processDot == std::string_view::npos || processDot == 0)
        return false;
    const std::string_view process = name.substr(processDot + 1);
    return allDigits(process) && process != std::to_string(processId);
}

PreparedFile::PreparedFile(std::string path, std::string temporary, Durability durability)
    : path_(std::move(path))
    , temporary_(std::move(temporary))
    , durability_(durability)
{
}

// A plain move leaves a string's content unspecified; the exchange empties it, so the source's
// destructor cannot remove the file.
PreparedFile::PreparedFile(PreparedFile&& other) noexcept
    : path_(std::move(other.path_))
    , temporary_(std::exchange(other.temporary_, std::string()))
    , durability_(other.durability_)
{
}

PreparedFile& PreparedFile::operator=(PreparedFile&& other) noexcept
{
    if (this != &other) {
        // The temporary held so far goes first, or nothing would be left to remove it.
        discard();
        path_ = std::move(other.path_);
        temporary_ = std::exchange(other.temporary_, std::string());
        durability_ = other.durability_;
    }
    return *this;
}

PreparedFile::~PreparedFile()
{
    discard();
}

} // namespace platform
