#include "framework/libSounds.h"
#include "framework/liblog.h"
#include "platform/sound/soundPlayer.h"
#include "support/testInstallation.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string cueBytes(const char* name)
{
    std::ifstream stream(std::string(TEF_SOUND_FOLDER) + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// Stands in for the system's player and notes what it was asked to play.
class PlayedSounds {
public:
    PlayedSounds()
    {
        platform::setSoundPlayer([this](const std::string& path) { paths.push_back(path); });
    }
    ~PlayedSounds() { platform::setSoundPlayer({}); }
    std::vector<std::string> paths;
};

TEST(SndPlay, PlaysTheNamedFileOfTheSonsFolderWithoutATrace)
{
    TestInstallation installation;
    installation.write("Sons/info.wav", cueBytes("info.wav"));
    installation.write("Sons/error.wav", cueBytes("error.wav"));
    PlayedSounds played;
    ShownErrors shown;
    discardPendingTrace();

    snd_play("info.wav");
    snd_play("error.wav");

    EXPECT_EQ(played.paths,
        (std::vector<std::string> { installation.path("Sons/info.wav"), installation.path("Sons/error.wav") }));
    EXPECT_EQ(log_pendingtrace(), "");
    EXPECT_TRUE(shown.texts.empty());
}

TEST(SndPlay, WithoutTheFileNothingPlaysNothingIsReportedAndTheSonsFolderAppears)
{
    TestInstallation installation;
    ASSERT_FALSE(installation.exists("Sons"));
    PlayedSounds played;
    ShownErrors shown;

    snd_play("info.wav");
    EXPECT_TRUE(std::filesystem::is_directory(installation.path("Sons")));

    // A folder that happens to carry the cue's name is no sound file either.
    std::filesystem::create_directory(installation.path("Sons/warning.wav"));
    snd_play("warning.wav");

    EXPECT_TRUE(played.paths.empty());
    EXPECT_TRUE(shown.texts.empty());
    EXPECT_FALSE(installation.exists("Logs/log_libSounds.txt"));
}

TEST(SndPlay, PlayerFailureIsReportedAsLibSoundsAndTheCallReturns)
{
    TestInstallation installation;
    installation.write("Sons/error.wav", cueBytes("error.wav"));
    platform::setSoundPlayer([](const std::string&) { throw std::runtime_error("dispositivo de áudio ocupado"); });
    ShownErrors shown;

    snd_play("error.wav");
    platform::setSoundPlayer({});

    EXPECT_EQ(shown.texts, std::vector<std::string> { "Erro em \"snd_play\": dispositivo de áudio ocupado" });
    EXPECT_NE(installation.read("Logs/log_libSounds.txt").find("função \"snd_play\" - dispositivo de áudio ocupado"),
        std::string::npos);
}

// The system's player itself. Whether a sound is heard depends on the
// machine's audio device, which test machines rarely have, so only what must
// hold everywhere is checked: every call returns, a cue cuts off the one
// before, and a file that is no wave is no error.
TEST(SystemSoundPlayer, TakesCuesInQuickSuccessionAndShrugsOffFilesItCannotPlay)
{
    TestInstallation installation;
    installation.write("Sons/info.wav", cueBytes("info.wav"));
    installation.write("Sons/error.wav", cueBytes("error.wav"));
    installation.write("Sons/question.wav", "isto não é um arquivo de som");
    ShownErrors shown;

    snd_play("info.wav");
    snd_play("error.wav");
    snd_play("question.wav");
    snd_play("info.wav");
    snd_play("info.wav");
    // Loading runs in the background: let it meet the files, good and bad.
    QTest::qWait(300);

    EXPECT_TRUE(shown.texts.empty());
    EXPECT_FALSE(installation.exists("Logs/log_libSounds.txt"));
}

} // namespace
