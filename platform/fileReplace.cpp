#include "platform/fileReplace.h"

#include <string>
#include <utility>

// What a prepared file is whatever the system: the system's own files write,
// commit and discard it.
namespace platform {

PreparedFile::PreparedFile(std::string path, std::string temporary, Durability durability)
    : path_(std::move(path))
    , temporary_(std::move(temporary))
    , durability_(durability)
{
}

PreparedFile::PreparedFile(PreparedFile&& other) noexcept
    : path_(std::move(other.path_))
    , temporary_(std::exchange(other.temporary_, std::string()))
    , durability_(other.durability_)
{
}

PreparedFile& PreparedFile::operator=(PreparedFile&& other) noexcept
{
    if (this != &other) {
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
