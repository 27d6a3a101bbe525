/*
 * Takes the lock on the configuration folder and, unless another copy holds it, clears leftover
 * replacement copies from the configuration and log folders.
 */
#include "terminal/tefBase.h"

#include "framework/libFiles.h"
#include "framework/liblog.h"
#include "platform/fileReplace.h"

#include <exception>

TefBaseHold tef_holdbase()
{
    TefBaseHold hold;
    try {
        hold.lock = platform::FileLock::tryLockFolder(file_configfolder());
        // A throw above skips this, so the flag stays false.
        hold.anotherCopyRuns = !hold.lock;
    } catch (const std::exception& failure) {
        log_error("teftarvik", "main", failure.what(), logWrite);
    }
    if (!hold.anotherCopyRuns) {
        platform::removeLeftoverReplacements(file_configfolder());
        platform::removeLeftoverReplacements(file_logsfolder());
    }
    return hold;
}
