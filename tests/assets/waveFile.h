#pragma once

#include <optional>
#include <string>

// What a test needs to know of a PCM wave file, read from its bytes.
struct WaveFile {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    double seconds = 0;
    // Largest sample magnitude, 1.0 being full scale (16-bit files only).
    double peak = 0;
};

// The description of a canonical PCM wave file, or nothing when the bytes are
// not one (wrong magic, no "fmt " or "data" chunk, a chunk past the end).
std::optional<WaveFile> readWaveFile(const std::string& bytes);
