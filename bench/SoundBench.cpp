// How soon the game's sound service is heard, side by side with paplay on
// the same sound server in the same recording: 100 plays of the game's
// sounds through the service (half into silence, half cutting the sound
// before) between 50 reference plays of paplay --latency-msec=20.

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/PulseSound.h"
#include "core/DirectoryFileLookup.h"
#include "sound/SoundTests.h"

using namespace velmora;
using namespace velmora::testing;

int main(int argc, char** argv) {
    // The last argument, 0, keeps a platform the caller has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    PulseServer server;
    if (!server.Ok()) {
        std::fprintf(stderr, "sound bench: %s\n", server.Error().c_str());
        return 1;
    }
    QApplication app(argc, argv);
    const std::filesystem::path data = std::filesystem::path(VELMORA_SOURCE_DIR) / "data";
    // Kept in the order of GameSounds, so that one index finds both a sound's name and its
    // samples.
    std::vector<Samples> sounds;
    for (const std::string& name : GameSounds)
        sounds.push_back(ReadWave(data / (name + ".wav")));
    DirectoryFileLookup files(data);
    PulseSound sound(files);
    if (!sound.HasAudioOutput()) {
        std::fprintf(stderr, "sound bench: no output found on the test server\n");
        return 1;
    }
    // Indexes into GameSounds; even cycles give paplay the blip and odd ones the laser.
    const int laser = 6, blip = 7, count = static_cast<int>(GameSounds.size());
    // The time the schedule below counts from; a negative value means that the recording did not
    // start.
    const double reference = RecordFromReference(server, data / "SOUND2.wav");
    if (reference < 0) {
        std::fprintf(stderr, "sound bench: parecord did not start\n");
        return 1;
    }
    // The two lists grow together: byPaplay[i] tells who played plays[i].
    std::vector<Play> plays;
    std::vector<bool> byPaplay;
    double t = reference + 0.5;
    // Each cycle makes three plays: paplay at t, the service at t + 0.3 and again at t + 0.42.
    // Fifty cycles give 50 plays by paplay and 100 by the service.
    for (int cycle = 0; cycle < 50; ++cycle) {
        const int ref = cycle % 2 ? laser : blip;
        SleepUntil(t);
        // The time is taken before the request, so that what the request itself costs, such as
        // starting paplay, counts in the delay.
        plays.push_back({ref, MonotonicSeconds()});
        byPaplay.push_back(true);
        server.Paplay(data / (GameSounds[static_cast<std::size_t>(ref)] + ".wav"));
        // Five places apart, so the second sound differs from the one it cuts and the two can be
        // told apart in the recording: cycle 0 plays 0, then 5.
        const int a = cycle % count, b = (cycle + 5) % count;
        SleepUntil(t + 0.3);
        plays.push_back({a, MonotonicSeconds()});
        byPaplay.push_back(false);
        sound.PlayWave(GameSounds[static_cast<std::size_t>(a)]);
        SleepUntil(t + 0.42);
        plays.push_back({b, MonotonicSeconds()});
        byPaplay.push_back(false);
        sound.PlayWave(GameSounds[static_cast<std::size_t>(b)]);
        // Sample count over rate is the length of the last sound in seconds. One of 0.5 s moves t
        // on by 0.42 + 0.5 + 0.12 = 1.04 s, which leaves a short gap before the next paplay.
        t += 0.42 +
             static_cast<double>(sounds[static_cast<std::size_t>(b)].size()) / PulseServer::RecordRate + 0.12;
    }
    // Lets the end of the last sound reach the recording before it stops.
    SleepUntil(t + 0.3);
    const Samples recording = server.StopRecording();
    SaveRecordingIfAsked(recording, plays, reference);
    // Ties a place in the recording to the reference time, from which FindPlays can place the
    // other plays.
    const long onset = FirstOnset(recording, sounds[static_cast<std::size_t>(blip)]);
    if (onset < 0) {
        std::fprintf(stderr, "sound bench: the reference sound was not recorded\n");
        return 1;
    }
    const std::vector<Heard> heard = FindPlays(recording, sounds, plays, onset, reference);
    std::vector<double> paplay, service, intoSilence, cutting;
    int paplayLost = 0, serviceLost = 0, cutsLeft = 0;
    for (std::size_t i = 0; i < plays.size(); ++i) {
        if (!heard[i].Found) {
            // The condition picks which of the two counters goes up.
            ++(byPaplay[i] ? paplayLost : serviceLost);
            continue;
        }
        if (byPaplay[i]) {
            paplay.push_back(heard[i].Delay);
            continue;
        }
        // The remainder of i by 3 is the place in the cycle: 0 is paplay, 1 the service's first
        // play and 2 the one that cuts it.
        service.push_back(heard[i].Delay);
        (i % 3 == 1 ? intoSilence : cutting).push_back(heard[i].Delay);
        if (heard[i].CutChecked && !heard[i].CutStopped)
            ++cutsLeft;
    }
    // The service is judged by its distance from this median, so delays common to both, such as
    // the server's, cancel out. A service median of 60 ms against 45 ms counts as 15 ms.
    const double base = Median(paplay);
    auto ms = [](double s) { return s * 1000.0; };
    // Lists just the plays that spoil the result: lost ones, those over 60 ms behind paplay's
    // median, and cuts that came late.
    for (std::size_t i = 0; i < plays.size(); ++i)
        if (!heard[i].Found || heard[i].Delay - base > 0.060 || (heard[i].CutChecked && !heard[i].CutStopped))
            std::printf("  play %zu (%s of %s): %s, %.2f of the sound before left\n", i,
                        byPaplay[i] ? "paplay" : "service",
                        GameSounds[static_cast<std::size_t>(plays[i].Sound)].c_str(),
                        heard[i].Found ? (std::to_string(ms(heard[i].Delay)) + " ms").c_str() : "lost",
                        heard[i].CutLeft);
    std::printf("Sound onsets, delays in ms from each request (placed by a first paplay into silence)\n");
    std::printf("  paplay --latency-msec=20   %3zu heard, %d lost   median %6.1f   worst %6.1f\n",
                paplay.size(), paplayLost, ms(base), ms(Largest(paplay)));
    std::printf("  service                    %3zu heard, %d lost   median %6.1f   worst %6.1f\n",
                service.size(), serviceLost, ms(Median(service)), ms(Largest(service)));
    std::printf("    into silence             %3zu                 median %6.1f   worst %6.1f\n",
                intoSilence.size(), ms(Median(intoSilence)), ms(Largest(intoSilence)));
    std::printf(
        "    cutting the sound before %3zu                 median %6.1f   worst %6.1f   %d cuts late\n",
        cutting.size(), ms(Median(cutting)), ms(Largest(cutting)), cutsLeft);
    std::printf("  service less paplay's median: median %+.1f ms (at most 30), worst %+.1f ms (at most 60)\n",
                ms(Median(service) - base), ms(Largest(service) - base));
    // Delays are in seconds here, so 0.030 is the 30 ms printed above. Lost paplay plays do not
    // fail the run; they merely leave fewer delays for the median.
    const bool met = serviceLost == 0 && cutsLeft == 0 && Median(service) - base <= 0.030 &&
                     Largest(service) - base <= 0.060;
    std::printf("  %s\n", met ? "met" : "NOT MET");
    // The exit status carries the verdict, so that a script can act on it.
    return met ? 0 : 1;
}
