// The sound module: plays wave files with Qt Multimedia, which brings the
// system's audio libraries with it; opened on the program's first cue.

#include "platform/lcl/qtText.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QString>
#include <QUrl>

namespace {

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

} // namespace

TEF_MODULE_ENTRY void teftarvik_sound_play(const char* utf8Path)
{
    // Qt Multimedia needs the application object; a program still starting
    // (or a tool without one) just stays quiet.
    if (!QCoreApplication::instance())
        return;
    QSoundEffect* effect = sharedEffect();
    effect->stop();
    // A cue played again keeps its source and starts over from the beginning.
    effect->setSource(QUrl::fromLocalFile(toQString(utf8Path)));
    // Loading and playing run in the background; play() before the sample
    // is loaded starts it as soon as it is. Errors (no device, a file that is
    // no wave) end in the effect's error status, which nobody needs to read.
    effect->play();
}
