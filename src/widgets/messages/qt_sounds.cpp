#include "widgets/messages/qt_sounds.h"

#include <QSoundEffect>
#include <QUrl>

static void initSoundResources()
{
    // The assets are compiled into the static core library; this pulls them into the program.
    Q_INIT_RESOURCE(sounds);
}

QtSounds::QtSounds(QObject *parent) : QObject(parent) { initSoundResources(); }

QtSounds::~QtSounds()
{
    if (Sounds::instance() == this)
        Sounds::install(nullptr);
}

QUrl QtSounds::source(Sound sound)
{
    return QUrl(sound == Sound::Error ? QStringLiteral("qrc:/sounds/error.wav") : QStringLiteral("qrc:/sounds/scan_short.wav"));
}

QSoundEffect *QtSounds::effect(Sound sound)
{
    // Created on first use and kept: loading a sound takes longer than playing it.
    QSoundEffect *&slot = sound == Sound::Error ? m_error : m_scan;
    if (!slot) {
        slot = new QSoundEffect(this);
        slot->setSource(source(sound));
    }
    return slot;
}

void QtSounds::play(Sound sound, double volume)
{
    // Both sounds share one player: a new sound cuts the one still playing.
    QSoundEffect *other = sound == Sound::Error ? m_scan : m_error;
    if (other)
        other->stop();
    QSoundEffect *e = effect(sound);
    e->setVolume(float(volume));
    e->play();
}
