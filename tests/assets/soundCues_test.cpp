#include "waveFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

std::string readBytes(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

TEST(SoundCues, AreShortAudibleDistinctWaveFiles)
{
    std::set<std::string> distinct;
    for (const char* cue : { "info.wav", "warning.wav", "error.wav", "question.wav" }) {
        SCOPED_TRACE(cue);
        const std::string bytes = readBytes(std::string(TEF_SOUND_FOLDER) + cue);
        ASSERT_FALSE(bytes.empty()) << "the build made no " << cue;
        const auto wave = readWaveFile(bytes);
        ASSERT_TRUE(wave) << "not a PCM wave file";
        // 16-bit PCM at a common rate is what every system player accepts.
        EXPECT_EQ(wave->bitsPerSample, 16);
        EXPECT_GE(wave->sampleRate, 22050);
        EXPECT_LE(wave->sampleRate, 48000);
        // A cue accompanies a dialog opening: long enough to hear, over
        // well before the operator answers.
        EXPECT_GE(wave->seconds, 0.15);
        EXPECT_LE(wave->seconds, 0.6);
        // Clearly audible, yet neither clipped nor at full blast.
        EXPECT_GE(wave->peak, 0.2);
        EXPECT_LE(wave->peak, 0.7);
        distinct.insert(bytes);
    }
    EXPECT_EQ(distinct.size(), 4u) << "two kinds of message sound the same";
}

} // namespace
