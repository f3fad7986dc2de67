#pragma once
// The two short sounds through Qt Multimedia: the widget-side Sounds (utils/messages/sounds.h).
//     Sounds::install(new QtSounds(rootWindow));
// Qt Multimedia lives in the sound player library (plugins/sounds), loaded at the first sound:
// the first screen plays none, so the program starts without it.
#include "utils/messages/sounds.h"

#include <QObject>

class QtSounds : public QObject, public Sounds
{
    Q_OBJECT
public:
    explicit QtSounds(QObject *parent = nullptr);
    ~QtSounds() override;

    void play(Sound sound, double volume) override;

    // The sound's asset ("qrc:/sounds/error.wav", "qrc:/sounds/scan_short.wav").
    static QUrl source(Sound sound);
    // Whether the player library has been loaded (it is at the first play).
    bool playerLoaded() const { return m_player != nullptr; }

private:
    bool loadPlayer();

    QObject *m_player = nullptr;
    bool m_loadFailed = false;
    void (*m_play)(QObject *, const char *, double) = nullptr;
};
