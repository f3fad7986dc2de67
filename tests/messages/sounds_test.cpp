// The two sound assets and their player.
#include "common/test_support.h"
#include "widgets/messages/qt_sounds.h"

#include <QFile>
#include <QSoundEffect>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

TEST(QtSounds, BothAssetsAreShortPcmWaves)
{
    QtSounds sounds;
    for (Sounds::Sound s : {Sounds::Sound::Error, Sounds::Sound::ScanShort}) {
        const QString path = QLatin1Char(':') + QtSounds::source(s).path();
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray wav = file.readAll();
        ASSERT_GT(wav.size(), 44);
        EXPECT_EQ(wav.left(4), QByteArray("RIFF"));
        EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
        EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 20), 1); // PCM
        const quint32 rate = qFromLittleEndian<quint32>(wav.constData() + 24);
        const quint32 bytesPerSecond = qFromLittleEndian<quint32>(wav.constData() + 28);
        ASSERT_GT(rate, 0u);
        const double seconds = double(wav.size() - 44) / bytesPerSecond;
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(seconds, 0.5) << "a notice sound must stay short";
    }
}

TEST(QtSounds, PlayingReturnsAtOnce)
{
    QtSounds sounds;
    // Qt Multimedia comes with the first sound, not before.
    EXPECT_FALSE(sounds.playerLoaded());
    EXPECT_EQ(sounds.findChild<QSoundEffect *>(), nullptr);
    sounds.play(Sounds::Sound::Error, 1.0);
    EXPECT_TRUE(sounds.playerLoaded());
    sounds.play(Sounds::Sound::ScanShort, 0.4);
    // No audio device is needed for the call itself; the effect lives on for the next play.
    auto *scan = sounds.findChild<QSoundEffect *>();
    ASSERT_NE(scan, nullptr);
    testsupport::spin(50);
}

} // namespace
