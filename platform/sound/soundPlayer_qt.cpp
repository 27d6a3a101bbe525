#include "platform/sound/soundPlayer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QString>
#include <QUrl>

#include <utility>

namespace platform {
namespace {

SoundPlayer& replacementPlayer()
{
    static SoundPlayer player;
    return player;
}

// One effect for the whole program, so that a new cue replaces the one
// playing. It belongs to the application object and goes with it; a test
// program that makes a new application object gets a new effect.
QSoundEffect* sharedEffect()
{
    static QPointer<QSoundEffect> effect;
    if (!effect)
        effect = new QSoundEffect(QCoreApplication::instance());
    return effect.data();
}

void playWithQt(const std::string& utf8Path)
{
    // Qt Multimedia needs the application object; a program still starting
    // (or a tool without one) just stays quiet.
    if (!QCoreApplication::instance())
        return;
    QSoundEffect* effect = sharedEffect();
    effect->stop();
    // A cue played again keeps its source and starts over from the beginning.
    effect->setSource(QUrl::fromLocalFile(QString::fromStdString(utf8Path)));
    // Loading and playing run in the background; play() before the sample
    // is loaded starts it as soon as it is. Errors (no device, a file that is
    // no wave) end in the effect's error status, which nobody needs to read.
    effect->play();
}

} // namespace

void playSound(const std::string& utf8Path)
{
    if (const SoundPlayer& player = replacementPlayer())
        player(utf8Path);
    else
        playWithQt(utf8Path);
}

void setSoundPlayer(SoundPlayer player)
{
    replacementPlayer() = std::move(player);
}

} // namespace platform
