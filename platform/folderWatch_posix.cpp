#include "platform/folderWatch.h"

#include "platform/folderLooking.h"

namespace platform {

// No notices of folder changes that every POSIX system shares: the folder is
// looked at.
std::unique_ptr<FolderWatch> watchFolder(const std::string& folder, FolderNotices)
{
    return std::make_unique<LookingFolderWatch>(folder);
}

} // namespace platform
