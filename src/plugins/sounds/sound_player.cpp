// The part of the program's sounds that needs Qt Multimedia, built as a library of its own that
// QtSounds (widgets/messages/qt_sounds.cpp) loads when the first sound is played. Until then the
// program maps neither Qt Multimedia nor the audio and codec libraries below it. The interface
// is two C functions over a QObject, so nothing of the program is shared across the boundary.
#include <QHash>
#include <QObject>
#include <QSoundEffect>
#include <QUrl>

namespace {

class SoundPlayer : public QObject
{
public:
    explicit SoundPlayer(QObject *parent) : QObject(parent) {}

    void play(const QUrl &source, double volume)
    {
        // The sounds share one player: a new sound cuts the one still playing.
        for (QSoundEffect *other : std::as_const(m_effects))
            if (other->source() != source)
                other->stop();
        QSoundEffect *&effect = m_effects[source];
        // Created on first use and kept: loading a sound takes longer than playing it.
        if (!effect) {
            effect = new QSoundEffect(this);
            effect->setSource(source);
        }
        effect->setVolume(float(volume));
        effect->play();
    }

private:
    QHash<QUrl, QSoundEffect *> m_effects;
};

} // namespace

extern "C" {

Q_DECL_EXPORT QObject *corvane_sound_player_create(QObject *parent)
{
    return new SoundPlayer(parent);
}

Q_DECL_EXPORT void corvane_sound_player_play(QObject *player, const char *sourceUrl, double volume)
{
    static_cast<SoundPlayer *>(player)->play(QUrl(QString::fromUtf8(sourceUrl)), volume);
}

} // extern "C"
