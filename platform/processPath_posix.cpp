/*
 * Asks Linux's /proc for the running program's path.
 */
#include "platform/processPath.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string programFilePath()
{
    std::error_code error;
    // Passing the error code keeps an unreadable link from throwing.
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

} // namespace platform
