#include "platform/sound/soundPlayer.h"

#include "platform/loadableModule.h"

#include <mutex>
#include <stdexcept>
#include <utility>

namespace platform {
namespace {

SoundPlayer& replacementPlayer()
{
    static SoundPlayer player;
    return player;
}

using PlayEntry = void (*)(const char* utf8Path);

// The system's player comes with the sound module, opened on the first cue.
// Without it the program stays quiet, as it does without an audio device.
PlayEntry systemPlayer()
{
    static std::once_flag opened;
    static PlayEntry entry = nullptr;
    std::call_once(opened, [] {
        try {
            entry = reinterpret_cast<PlayEntry>(moduleEntry("teftarvik_sound", "teftarvik_sound_play"));
        } catch (const std::runtime_error&) {
            entry = nullptr;
        }
    });
    return entry;
}

} // namespace

void playSound(const std::string& utf8Path)
{
    if (const SoundPlayer& player = replacementPlayer())
        player(utf8Path);
    else if (const PlayEntry play = systemPlayer())
        play(utf8Path.c_str());
}

void setSoundPlayer(SoundPlayer player)
{
    replacementPlayer() = std::move(player);
}

} // namespace platform
