#pragma once

#include <string>

// Audible cues: the standard dialogs play "info.wav", "warning.wav",
// "error.wav" or "question.wav" as they open. The files are optional data in
// the Sons folder of the installation.

// Plays the named wave file of the Sons folder and returns at once, cutting
// off a cue still playing. A missing file plays nothing and is no error.
void snd_play(const std::string& fileName);
