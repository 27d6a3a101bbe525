#pragma once

#include <functional>
#include <string>

namespace platform {

// Starts playing a wave file and returns at once; a sound still playing is
// cut off by the new one. With no audio device, a file that cannot be played
// or no application object yet, nothing is heard and nothing is reported:
// sounds are cues, never a reason to fail.
void playSound(const std::string& utf8Path);

// Tests take the place of the system's player to see what would be played;
// an empty player restores the system's.
using SoundPlayer = std::function<void(const std::string& utf8Path)>;
void setSoundPlayer(SoundPlayer player);

} // namespace platform
