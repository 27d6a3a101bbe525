#include "framework/libSounds.h"

#include "framework/fileIo.h"
#include "framework/libFiles.h"
#include "framework/liblog.h"
#include "platform/sound/soundPlayer.h"

#include <filesystem>
#include <system_error>

void snd_play(const std::string& fileName)
{
    // No trace entry: which cue sounded tells nothing about a later failure.
    log_guarded("libSounds", "snd_play", [&] {
        const std::string path = file_soundsfolder() + fileName;
        // A folder, or a file that cannot even be looked at, counts as no
        // file: a missing cue is silence, not an error.
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(fsPath(path), ignored))
            return;
        platform::playSound(path);
    });
}
