/*
 * Checks that an effect name is looked up as a ".wav" file when sound is on, and that a missing
 * file ends in a beep while a found one does not. The first tests go through PlaySoundEffect,
 * which obeys the sound setting; the last calls PlayWave directly. A recording lookup supplies the
 * paths and keeps the names asked for, so results are read from names, beep counts and Qt
 * messages.
 */
#include <QtGlobal>
#include <gtest/gtest.h>

#include "app/PulseSound.h"
#include "core/GameGlobals.h"
#include "support/Doubles.h"

using namespace velmora;
using velmora::testing::RecordingFileLookup;

namespace {

// The real player with its alert counted instead of sounded.
class CountingSound : public PulseSound {
public:
    using PulseSound::PulseSound;
    int Beeps = 0;
    void Beep() override { ++Beeps; }
};

// A valid, very short wave file: 8-bit mono, 8000 Hz, 8 samples.
std::string TinyWave() {
    auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    auto le16 = [](std::uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    // 0x80 is the midpoint of unsigned 8-bit audio, so these samples are silence.
    const std::string samples(8, '\x80');
    // The RIFF size leaves out its own 8-byte header: 36 bytes of fixed fields plus 8 samples
    // gives 44.
    return "RIFF" + le32(36 + samples.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000) +
           le32(8000) + le16(1) + le16(8) + "data" + le32(samples.size()) + samples;
}

// Kept at namespace scope because Qt takes the handler as a plain function pointer, which cannot
// capture a counter.
int messages = 0;
void CountMessage(QtMsgType, const QMessageLogContext&, const QString&) {
    ++messages;
}

} // namespace

TEST(PulseSound, WithSoundOffNoFileIsTouched) {
    RecordingFileLookup files;
    CountingSound sound(files);
    GameGlobals g;
    g.SoundOn = 0;
    PlaySoundEffect(g, sound, "LASER");
    EXPECT_TRUE(files.Asked.empty());
    EXPECT_EQ(sound.Beeps, 0);
}

TEST(PulseSound, LooksUpTheWaveFileAndBeepsWhenItIsMissing) {
    RecordingFileLookup files;
    CountingSound sound(files);
    GameGlobals g;
    g.SoundOn = -1;
    PlaySoundEffect(g, sound, "LASER");
    EXPECT_EQ(files.Asked, std::vector<std::string>{"LASER.wav"});
    EXPECT_EQ(sound.Beeps, 1);

    g.SoundOn = 1; // any non-zero value is on
    PlaySoundEffect(g, sound, "Dindin");
    EXPECT_EQ(files.Asked.back(), "Dindin.wav");
    EXPECT_EQ(sound.Beeps, 2);
}

TEST(PulseSound, AFoundFilePlaysWithoutBeepOrConsoleNoise) {
    velmora::testing::TempDir dir;
    dir.Write("DINDIN.wav", TinyWave());
    dir.Write("ROTTO.wav", "not a wave file");
    RecordingFileLookup files;
    files.Files["DINDIN.wav"] = "DINDIN.wav";
    files.Files["ROTTO.wav"] = "ROTTO.wav";
    CountingSound sound(files);

    messages = 0;
    const QtMessageHandler previous = qInstallMessageHandler(CountMessage);
    for (int i = 0; i < 10; ++i) {
        sound.PlayWave("DINDIN");
        sound.PlayWave("ROTTO");
    }
    // Must come before the old handler is put back, or messages raised late in playback would go
    // uncounted.
    sound.WaitForIdleForTesting();
    qInstallMessageHandler(previous);
    EXPECT_EQ(sound.Beeps, 0);
    EXPECT_EQ(messages, 0);
    // Each file is loaded once at most, however often it is played.
    EXPECT_LE(sound.CachedCount(), 2u);
}
