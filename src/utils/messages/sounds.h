#pragma once
// The two short sounds of the program behind a small interface, so the logic stays free of
// Qt Multimedia and tests can run silently (tests/common/recording_ui.h).
#include <QString>

class Sounds
{
public:
    enum class Sound {
        Error,     // an error tone
        ScanShort, // a scanner beep
    };

    virtual ~Sounds() = default;
    // Starts the sound at `volume` (0..1) and returns at once. Starting a sound stops one that is
    // still playing, as both share one player.
    virtual void play(Sound sound, double volume) = 0;

    static Sounds *instance();
    // The installer keeps ownership; passing nullptr uninstalls (then nothing is played).
    static void install(Sounds *sounds);
};
