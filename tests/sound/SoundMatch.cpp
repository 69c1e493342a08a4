#include "sound/SoundMatch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/PulseServer.h"

namespace velmora::testing {

namespace {

constexpr double Rate = PulseServer::RecordRate;
long SamplesIn(double seconds) {
    return std::lround(seconds * Rate);
}

// The start of a sound that the search slides along the recording.
constexpr long TemplateLength = 256;
// How well the start of a sound must correlate with the recording.
constexpr double MinScore = 0.6;
// The stretch after an onset that is compared whole.
const long FitLength = SamplesIn(0.030);
// The stretch right after an onset that tells a new sound from the old.
constexpr long StartLength = TemplateLength;
const long CutAfter = SamplesIn(0.050);
// How far the recording may have slipped against a sound 50 ms into it.
constexpr long MaxSlip = 6;

float At(const Samples& s, long i) {
    return i >= 0 && i < static_cast<long>(s.size()) ? s[static_cast<std::size_t>(i)] : 0.0f;
}

// Normalised correlation of the recording at lag with the template.
double Correlation(const Samples& rec, long lag, const Samples& sound) {
    double rr = 0, tt = 0, rt = 0;
    for (long k = 0; k < TemplateLength; ++k) {
        const double r = At(rec, lag + k), t = At(sound, k);
        rr += r * r;
        tt += t * t;
        rt += r * t;
    }
    return rr > 0 && tt > 0 ? rt / std::sqrt(rr * tt) : 0.0;
}

struct Fit {
    double Alpha = 0, Beta = 0, Residual = 1; // residual as a share of the recording's energy
    double OtherEnergy = 0, Overlap = 0;      // of b, and the share of it that a can stand for
};

// Solves the n x n system m x = v in place (n at most 4); false when singular.
bool Solve(double m[4][4], double v[4], int n) {
    for (int c = 0; c < n; ++c) {
        int pivot = c;
        for (int r = c + 1; r < n; ++r)
            if (std::abs(m[r][c]) > std::abs(m[pivot][c]))
                pivot = r;
        if (std::abs(m[pivot][c]) < 1e-12)
            return false;
        std::swap(m[c], m[pivot]);
        std::swap(v[c], v[pivot]);
        for (int r = 0; r < n; ++r)
            if (r != c) {
                const double f = m[r][c] / m[c][c];
                for (int k = c; k < n; ++k)
                    m[r][k] -= f * m[c][k];
                v[r] -= f * v[c];
            }
    }
    for (int c = 0; c < n; ++c)
        v[c] /= m[c][c];
    return true;
}

// Least squares of rec[at..] over length samples by sound a from offset
// aFrom and sound b from offset bFrom (b may be missing). Each sound comes
// with its slope too, which takes up a shift by a fraction of a sample
// (the server's resampling leaves one).
Fit FitTwo(const Samples& rec, long at, long length, const Samples& a, long aFrom, const Samples* b,
           long bFrom) {
    auto basis = [&](int j, long k) -> double {
        const Samples* s = j < 2 ? &a : b;
        const long from = j < 2 ? aFrom : bFrom;
        if (s == nullptr)
            return 0.0;
        return j % 2 == 0 ? At(*s, from + k) : 0.5 * (At(*s, from + k + 1) - At(*s, from + k - 1));
    };
    double aa = 0, bb = 0, ab = 0, rr = 0;
    double m[4][4] = {}, v[4] = {};
    for (long k = 0; k < length; ++k) {
        const double r = At(rec, at + k);
        double x[4];
        for (int j = 0; j < 4; ++j)
            x[j] = basis(j, k);
        for (int i = 0; i < 4; ++i) {
            v[i] += r * x[i];
            for (int j = 0; j < 4; ++j)
                m[i][j] += x[i] * x[j];
        }
        aa += x[0] * x[0];
        bb += x[2] * x[2];
        ab += x[0] * x[2];
        rr += r * r;
    }
    Fit f;
    f.OtherEnergy = bb;
    // How much of b the new sound and its slope explain: the share of b's
    // energy in their span.
    if (aa > 0 && bb > 0) {
        double s[4][4] = {{m[0][0], m[0][1]}, {m[1][0], m[1][1]}}, w[4] = {m[0][2], m[1][2]};
        f.Overlap = Solve(s, w, 2) ? std::clamp((w[0] * m[0][2] + w[1] * m[1][2]) / bb, 0.0, 1.0) : 1.0;
    }
    const int n = bb < 1e-9 ? 2 : 4;
    double coef[4] = {v[0], v[1], v[2], v[3]};
    if (!Solve(m, coef, n))
        return f;
    f.Alpha = coef[0];
    f.Beta = n == 4 ? coef[2] : 0.0;
    double e = 0;
    for (long k = 0; k < length; ++k) {
        double d = At(rec, at + k);
        for (int j = 0; j < n; ++j)
            d -= coef[j] * basis(j, k);
        e += d * d;
    }
    f.Residual = rr > 0 ? e / rr : 1.0;
    return f;
}

// The lags in [from, to] where the template matches, earliest first: every
// peak of the correlation above MinScore. A sound may repeat its first note,
// and the tail of the sound before may look like the new one's start; the
// caller takes the first that stands a closer look.
std::vector<std::pair<long, double>> BestLags(const Samples& rec, const Samples& sound, long from, long to) {
    from = std::max(0L, from);
    std::vector<std::pair<long, double>> lags;
    if (to < from)
        return lags;
    std::vector<double> c(static_cast<std::size_t>(to - from + 1));
    for (long lag = from; lag <= to; ++lag)
        c[static_cast<std::size_t>(lag - from)] = Correlation(rec, lag, sound);
    for (std::size_t i = 0; i < c.size(); ++i) {
        const bool peak = (i == 0 || c[i] >= c[i - 1]) && (i + 1 == c.size() || c[i] >= c[i + 1]);
        if (peak && c[i] >= MinScore)
            lags.emplace_back(from + static_cast<long>(i), c[i]);
    }
    return lags;
}

// The sound with its top octaves taken off (two passes of a five-sample
// moving average), so that the server's resampling and fractions of a
// sample between recording and file count less as differences.
Samples Smooth(const Samples& s) {
    Samples out = s;
    for (int pass = 0; pass < 2; ++pass) {
        const Samples in = out;
        for (long i = 0; i < static_cast<long>(in.size()); ++i) {
            float sum = 0;
            for (long k = -2; k <= 2; ++k)
                sum += At(in, i + k);
            out[static_cast<std::size_t>(i)] = sum / 5;
        }
    }
    return out;
}

} // namespace

Samples ReadWave(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto le = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
        return v;
    };
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return {};
    Samples out;
    bool formatOk = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::size_t size = le(at + 4, 4);
        if (b.compare(at, 4, "fmt ") == 0)
            formatOk =
                le(at + 8, 2) == 1 && le(at + 10, 2) == 1 && le(at + 12, 4) == Rate && le(at + 22, 2) == 16;
        if (b.compare(at, 4, "data") == 0 && formatOk)
            for (std::size_t i = at + 8; i + 1 < b.size() && i < at + 8 + size; i += 2)
                out.push_back(static_cast<float>(static_cast<std::int16_t>(le(i, 2))) / 32768.0f);
        at += 8 + size + (size & 1);
    }
    return out;
}

long FirstOnset(const Samples& recordingAsIs, const Samples& soundAsIs, long from) {
    const Samples recording = Smooth(recordingAsIs), sound = Smooth(soundAsIs);
    for (long i = std::max(0L, from); i < static_cast<long>(recording.size()); ++i)
        if (std::abs(recording[static_cast<std::size_t>(i)]) > 0.02f) {
            const auto lags = BestLags(recording, sound, i - SamplesIn(0.010), i + SamplesIn(0.005));
            return !lags.empty() && lags.front().second > 0.6 ? lags.front().first : i;
        }
    return -1;
}

std::vector<Heard> FindPlays(const Samples& recordingAsIs, const std::vector<Samples>& soundsAsIs,
                             const std::vector<Play>& plays, long referenceOnset, double referenceTime) {
    const Samples recording = Smooth(recordingAsIs);
    std::vector<Samples> sounds;
    for (const Samples& s : soundsAsIs)
        sounds.push_back(Smooth(s));
    std::vector<Heard> heard(plays.size());
    long lastOnset = -1;
    int lastPlay = -1;
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const Samples& sound = sounds[static_cast<std::size_t>(plays[i].Sound)];
        const double expected =
            static_cast<double>(referenceOnset) + (plays[i].Requested - referenceTime) * Rate;
        long from = std::lround(expected) - SamplesIn(0.060);
        long to = std::lround(expected) + SamplesIn(0.250);
        if (i + 1 < plays.size())
            to = std::min(to, std::lround(static_cast<double>(referenceOnset) +
                                          (plays[i + 1].Requested - referenceTime) * Rate) -
                                  SamplesIn(0.060));
        if (lastOnset >= 0)
            from = std::max(from, lastOnset + SamplesIn(0.020));
        to = std::min(to, static_cast<long>(recording.size()) - FitLength - CutAfter);
        if (to < from)
            continue;
        const Samples* before =
            lastPlay >= 0 ? &sounds[static_cast<std::size_t>(plays[lastPlay].Sound)] : nullptr;
        Heard& h = heard[i];
        long onset = -1, beforeAt = 0;
        // The new sound alone must explain the recording there better than
        // the sound before going on would (a lost play leaves that), or the
        // two together must, with the new one at its level: the sound before
        // may still sound for a moment.
        auto standsALook = [&](long lag, double score) {
            const long at = lag - lastOnset;
            const Fit alone = FitTwo(recording, lag, StartLength, sound, 0, nullptr, 0);
            const Fit both = FitTwo(recording, lag, StartLength, sound, 0, before, at);
            const Fit old =
                before != nullptr ? FitTwo(recording, lag, StartLength, *before, at, nullptr, 0) : Fit{};
            h.Score = score;
            h.Level = alone.Alpha;
            h.Left = alone.Residual;
            const bool byItself =
                alone.Alpha >= 0.5 && alone.Residual <= 0.4 && old.Residual > alone.Residual;
            const bool withTheOld =
                both.Alpha >= 0.5 && both.Residual <= 0.4 && old.Residual > both.Residual + 0.05;
            return byItself || withTheOld;
        };
        const std::vector<std::pair<long, double>> lags = BestLags(recording, sound, from, to);
        for (std::size_t k = 0; k < lags.size() && onset < 0; ++k) {
            if (!standsALook(lags[k].first, lags[k].second))
                continue;
            // The best of the peaks within 12 ms: a tone matches itself a few
            // periods off nearly as well.
            onset = lags[k].first;
            double best = lags[k].second;
            for (std::size_t j = k + 1; j < lags.size() && lags[j].first <= lags[k].first + SamplesIn(0.012);
                 ++j)
                if (lags[j].second > best && standsALook(lags[j].first, lags[j].second)) {
                    onset = lags[j].first;
                    best = lags[j].second;
                }
            standsALook(onset, best);
            beforeAt = onset - lastOnset;
        }
        if (onset < 0)
            continue;
        h.Found = true;
        h.Onset = onset;
        h.Delay = (static_cast<double>(onset) - expected) / Rate;
        if (before != nullptr) {
            // The new sound placed afresh there: the recording's clock may
            // have slipped a few samples against the file's since the onset.
            Fit afresh;
            long slip = 0;
            for (long d = -MaxSlip; d <= MaxSlip; ++d) {
                const Fit f = FitTwo(recording, onset + CutAfter, FitLength, sound, CutAfter + d, nullptr, 0);
                if (d == -MaxSlip || f.Residual < afresh.Residual) {
                    afresh = f;
                    slip = d;
                }
            }
            const Fit later = FitTwo(recording, onset + CutAfter, FitLength, sound, CutAfter + slip, before,
                                     beforeAt + CutAfter);
            // Nothing to tell when the sound before had ended by then, or
            // when it looks the same as the new one there. It is still
            // there when it explains a good part of what the new one alone
            // does not.
            if (later.OtherEnergy > 1e-3 * static_cast<double>(FitLength) && later.Overlap < 0.8) {
                h.CutChecked = true;
                h.CutLeft = std::max(0.0, later.Beta);
                h.CutStopped = h.CutLeft < 0.5 || afresh.Residual - later.Residual < 0.05;
            }
        }
        lastOnset = onset;
        lastPlay = static_cast<int>(i);
    }
    return heard;
}

double RecordFromReference(PulseServer& server, const std::filesystem::path& reference) {
    if (!server.StartRecording() || !server.WaitForRecordedSamples(5.0))
        return -1;
    SleepUntil(MonotonicSeconds() + 0.3);
    const double at = MonotonicSeconds();
    server.Paplay(reference);
    return at;
}

void SaveRecordingIfAsked(const Samples& recording, const std::vector<Play>& plays, double referenceTime) {
    const char* path = std::getenv("VELMORA_SOUND_RECORDING");
    if (path == nullptr || *path == '\0')
        return;
    std::ofstream raw(path, std::ios::binary);
    for (float v : recording) {
        const auto s = static_cast<std::int16_t>(std::lround(v * 32767.0f));
        raw.write(reinterpret_cast<const char*>(&s), sizeof s);
    }
    std::ofstream times(std::string(path) + ".plays");
    times << std::fixed << referenceTime << '\n';
    for (const Play& p : plays)
        times << p.Sound << ' ' << p.Requested << '\n';
}

void SleepUntil(double seconds) {
    std::this_thread::sleep_until(
        std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds))));
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Largest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

} // namespace velmora::testing
