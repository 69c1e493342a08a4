// The game's sound service played through a real sound server and listened
// to: every play heard, every sound cut off by the next one.

#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

#include "app/PulseSound.h"
#include "core/DirectoryFileLookup.h"
#include "sound/SoundTests.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const std::filesystem::path DataDir = std::filesystem::path(VELMORA_SOURCE_DIR) / "data";

struct Planned {
    int Sound;
    double At; // seconds after the start of the plan
    const char* Pattern;
};

// Each sound 20 times, the sounds interleaved so that the whole plan lasts
// about a minute: every 1.6 s with each cut by a different one 145 ms later;
// every 0.3 s in a row, cutting itself; twice alone, each left to its end.
std::vector<Planned> GamePatterns(const std::vector<Samples>& sounds) {
    std::vector<Planned> plan;
    const int count = static_cast<int>(sounds.size());
    double t = 0;
    for (int round = 0; round < 10; ++round)
        for (int s = 0; s < count; ++s)
            plan.push_back({s, round * 1.6 + s * 0.145, "every 1.6 s, cut by another"});
    t = 10 * 1.6 + 0.2;
    for (int s = 0; s < count; ++s)
        for (int k = 0; k < 8; ++k, t += 0.3)
            plan.push_back({s, t, "every 0.3 s"});
    t += 1.6;
    for (int s = 0; s < count; ++s)
        for (int k = 0; k < 2; ++k) {
            plan.push_back({s, t, "alone"});
            t += static_cast<double>(sounds[static_cast<std::size_t>(s)].size()) / PulseServer::RecordRate +
                 0.15;
        }
    return plan;
}

} // namespace

TEST(SoundService, EveryPlayIsHeardAndCutsTheSoundBefore) {
    ASSERT_NE(TheServer, nullptr);
    ASSERT_TRUE(TheServer->Ok()) << TheServer->Error();
    std::vector<Samples> sounds;
    for (const std::string& name : GameSounds) {
        sounds.push_back(ReadWave(DataDir / (name + ".wav")));
        ASSERT_FALSE(sounds.back().empty()) << name;
    }
    DirectoryFileLookup files(DataDir);
    PulseSound sound(files);
    ASSERT_TRUE(sound.HasAudioOutput());

    const double reference = RecordFromReference(*TheServer, DataDir / "SOUND2.wav");
    ASSERT_GE(reference, 0) << "parecord did not start";
    const std::vector<Planned> plan = GamePatterns(sounds);
    std::vector<Play> plays;
    const double start = reference + 0.6;
    for (const Planned& p : plan) {
        SleepUntil(start + p.At);
        plays.push_back({p.Sound, MonotonicSeconds()});
        sound.PlayWave(GameSounds[static_cast<std::size_t>(p.Sound)]);
    }
    SleepUntil(MonotonicSeconds() + 1.7);
    const Samples recording = TheServer->StopRecording();
    SaveRecordingIfAsked(recording, plays, reference);

    const long referenceOnset = FirstOnset(recording, ReadWave(DataDir / "SOUND2.wav"));
    ASSERT_GE(referenceOnset, 0) << "the reference sound was not recorded";
    const std::vector<Heard> heard = FindPlays(recording, sounds, plays, referenceOnset, reference);
    int found = 0, cutChecked = 0, lost = 0;
    std::vector<double> delays;
    int crowded = 0;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const std::string& name = GameSounds[static_cast<std::size_t>(plan[i].Sound)];
        // When this thread woke late, a request may have followed the one
        // before within a few milliseconds: that sound is cut off before it
        // could be told apart, as it must be.
        if (i + 1 < plan.size() && plays[i + 1].Requested - plays[i].Requested < 0.080) {
            ++crowded;
            continue;
        }
        EXPECT_TRUE(heard[i].Found) << "play " << i << " of " << name << " (" << plan[i].Pattern
                                    << ") not heard: best match " << heard[i].Score << " at level "
                                    << heard[i].Level << " leaving " << heard[i].Left;
        if (!heard[i].Found) {
            ++lost;
            continue;
        }
        ++found;
        delays.push_back(heard[i].Delay);
        if (heard[i].CutChecked) {
            ++cutChecked;
            EXPECT_TRUE(heard[i].CutStopped) << "play " << i << " of " << name << " (" << plan[i].Pattern
                                             << ") left " << heard[i].CutLeft << " of the sound before";
        }
    }
    // Most plays start while another still sounds: the cut must have been
    // looked at, not skipped.
    EXPECT_GE(cutChecked, static_cast<int>(plan.size()) / 2);
    EXPECT_LE(crowded, static_cast<int>(plan.size()) / 50) << "the requests came too late to test much";
    std::printf(
        "%zu plays (%d crowded out by a late request): %d heard, %d lost, %d cuts checked; delay against the "
        "reference paplay: median %.1f ms, largest %.1f ms\n",
        plan.size(), crowded, found, lost, cutChecked, Median(delays) * 1000, Largest(delays) * 1000);
}
