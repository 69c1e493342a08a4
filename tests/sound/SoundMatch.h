#pragma once
// Finds known sounds in a recording of the sound server's output: where each
// requested play starts, and whether the sound it cut off stopped. Requests
// are placed in the recording by a reference sound played into silence
// before them, since the recording starts at no known moment.

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::testing {

// A sound's samples, mono at PulseServer::RecordRate, in [-1, 1].
using Samples = std::vector<float>;

// A 16-bit mono wave file at the recording's rate; empty when it is not one.
Samples ReadWave(const std::filesystem::path& file);

struct Play {
    int Sound = 0;        // index into the sounds handed to FindPlays
    double Requested = 0; // monotonic seconds of the request
};

struct Heard {
    bool Found = false;
    double Delay = 0; // seconds from the request to the onset, less the reference's own delay
    long Onset = 0;   // sample of the recording
    // How well the best place found matches: correlation of the sound's
    // start there, its level, and the share of the recording it leaves.
    double Score = 0, Level = 0, Left = 1;
    // Only for a play that starts while the play before it still sounds:
    bool CutChecked = false;
    bool CutStopped = false; // the sound before is gone 50 ms after this onset
    double CutLeft = 0;      // how much of the sound before is left there (0 none, 1 all)
};

// The onset of the first sound rising out of silence at or after sample from;
// -1 when there is none.
long FirstOnset(const Samples& recording, const Samples& sound, long from = 0);

// Matches each play (in time order) against the recording, given the onset
// of a reference play requested at referenceTime. Each onset is searched
// from 60 ms before to 250 ms after its expected place (but not into the
// next request's).
std::vector<Heard> FindPlays(const Samples& recording, const std::vector<Samples>& sounds,
                             const std::vector<Play>& plays, long referenceOnset, double referenceTime);

class PulseServer;
// Starts recording the server's sink, waits until samples arrive and a
// little silence has passed, then plays reference with paplay. Returns the
// moment of that request, negative when the recording did not start.
double RecordFromReference(PulseServer& server, const std::filesystem::path& reference);

// With VELMORA_SOUND_RECORDING set, writes the recording there (raw 16-bit
// mono) and the reference time and the plays beside it, for a look at a
// failure.
void SaveRecordingIfAsked(const Samples& recording, const std::vector<Play>& plays, double referenceTime);

// Sleeps until the monotonic clock reads seconds.
void SleepUntil(double seconds);

// The median and the largest of values (0 for none).
double Median(std::vector<double> values);
double Largest(const std::vector<double>& values);

} // namespace velmora::testing
