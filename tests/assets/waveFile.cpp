/*
 * Turns the bytes of a RIFF/WAVE file into a WaveFile by walking its chunks in order. The format
 * fields come from "fmt ", and the first "data" chunk after a usable format ends the walk with a
 * result. Running out of chunks first yields nothing.
 */
#include "waveFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Works from the last byte down, so 44 AC gives 0xAC44, or 44100. The caller must ensure offset +
// size stays within bytes.
std::uint32_t littleEndian(const std::string& bytes, std::size_t offset, int size)
{
    std::uint32_t value = 0;
    for (int index = size - 1; index >= 0; --index)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<std::size_t>(index)]);
    return value;
}

} // namespace

std::optional<WaveFile> readWaveFile(const std::string& bytes)
{
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return std::nullopt;

    WaveFile wave;
    bool haveFormat = false;
    std::size_t position = 12;
    while (position + 8 <= bytes.size()) {
        const std::string id = bytes.substr(position, 4);
        const std::size_t size = littleEndian(bytes, position + 4, 4);
        const std::size_t body = position + 8;
        // Checked before the body is read, since the reads below do no bounds checks.
        if (body + size > bytes.size())
            return std::nullopt;
        if (id == "fmt ") {
            // 1 is plain PCM; sox writes 0xFFFE (extensible) only for more
            // than two channels or more than 16 bits.
            if (size < 16 || littleEndian(bytes, body, 2) != 1)
                return std::nullopt;
            wave.channels = static_cast<int>(littleEndian(bytes, body + 2, 2));
            wave.sampleRate = static_cast<int>(littleEndian(bytes, body + 4, 4));
            wave.bitsPerSample = static_cast<int>(littleEndian(bytes, body + 14, 2));
            // Until this is true, a "data" chunk is skipped like an unknown one.
            haveFormat = wave.channels > 0 && wave.sampleRate > 0 && wave.bitsPerSample > 0;
        } else if (id == "data" && haveFormat) {
            const int frameBytes = wave.channels * wave.bitsPerSample / 8;
            // For 16-bit stereo a frame is 4 bytes, so 88200 bytes at 44100 Hz last 0.5 seconds.
            wave.seconds = static_cast<double>(size) / frameBytes / wave.sampleRate;
            if (wave.bitsPerSample == 16) {
                int largest = 0;
                for (std::size_t offset = body; offset + 1 < body + size; offset += 2) {
                    // The narrowing restores the sign: 0xFFFF becomes -1.
                    const auto sample = static_cast<std::int16_t>(littleEndian(bytes, offset, 2));
                    largest = std::max(largest, std::abs(static_cast<int>(sample)));
                }
                wave.peak = largest / 32768.0;
            }
            return wave;
        }
        // Chunks are padded to an even length.
        position = body + size + (size % 2);
    }
    return std::nullopt;
}
