#include "widgets/messages/qt_sounds.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibrary>
#include <QUrl>

static void initSoundResources()
{
    // The assets are compiled into the static core library; this pulls them into the program.
    static const bool done = [] {
        Q_INIT_RESOURCE(sounds);
        return true;
    }();
    Q_UNUSED(done);
}

QtSounds::QtSounds(QObject *parent) : QObject(parent) {}

QtSounds::~QtSounds()
{
    if (Sounds::instance() == this)
        Sounds::install(nullptr);
}

QUrl QtSounds::source(Sound sound)
{
    initSoundResources();
    return QUrl(sound == Sound::Error ? QStringLiteral("qrc:/sounds/error.wav") : QStringLiteral("qrc:/sounds/scan_short.wav"));
}

bool QtSounds::loadPlayer()
{
    if (m_player)
        return true;
    if (m_loadFailed)
        return false;
    // Beside the program, else where the build put it (tests run from their own folders).
    const QStringList places = {QCoreApplication::applicationDirPath(), QStringLiteral(CORVANE_SOUND_PLAYER_DIR)};
    for (const QString &dir : places) {
        QLibrary library(dir + QStringLiteral("/corvane_sound_player"));
        if (!library.load())
            continue;
        auto create = reinterpret_cast<QObject *(*)(QObject *)>(library.resolve("corvane_sound_player_create"));
        m_play = reinterpret_cast<void (*)(QObject *, const char *, double)>(library.resolve("corvane_sound_player_play"));
        if (create && m_play) {
            // The library stays loaded for the rest of the process (QLibrary does not unload it
            // when this handle goes away).
            m_player = create(this);
            return true;
        }
    }
    m_loadFailed = true;
    qWarning("The sound player library could not be loaded: sounds stay off.");
    return false;
}

void QtSounds::play(Sound sound, double volume)
{
    if (!loadPlayer())
        return;
    m_play(m_player, source(sound).toString().toUtf8().constData(), volume);
}
