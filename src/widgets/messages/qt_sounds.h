#pragma once
// The two short sounds through Qt Multimedia: the widget-side Sounds (utils/messages/sounds.h).
//     Sounds::install(new QtSounds(rootWindow));
#include "utils/messages/sounds.h"

#include <QObject>

class QSoundEffect;

class QtSounds : public QObject, public Sounds
{
    Q_OBJECT
public:
    explicit QtSounds(QObject *parent = nullptr);
    ~QtSounds() override;

    void play(Sound sound, double volume) override;

    // The sound's asset ("qrc:/sounds/error.wav", "qrc:/sounds/scan_short.wav").
    static QUrl source(Sound sound);

private:
    QSoundEffect *effect(Sound sound);

    QSoundEffect *m_error = nullptr;
    QSoundEffect *m_scan = nullptr;
};
