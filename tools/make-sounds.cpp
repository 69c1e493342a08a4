// Synthesises the game's sound effects: a jingle per genre ("00" to "05"),
// the pick-up zap, the correct-letter blip, two different dings and the sad
// end. Everything is computed from fixed formulas, so every run writes the
// same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <numbers>
#include <vector>

#include "tools/AssetFiles.h"
#include "tools/WavWriter.h"

namespace {

using velmora::tools::WaveRate;
using Samples = std::vector<double>;
constexpr double Pi = std::numbers::pi;

// Frequency of a note given in semitones from A4 (440 Hz).
double Note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// Semitone offsets of a few notes from A4.
enum : int {
    C4 = -9,
    E4 = -5,
    F4 = -4,
    G4 = -2,
    A4 = 0,
    B4 = 2,
    C5 = 3,
    D5 = 5,
    E5 = 7,
    F5 = 8,
    G5 = 10,
    A5 = 12,
    B5 = 14,
    C6 = 15,
    D6 = 17,
    E6 = 19,
    G6 = 22,
    A6 = 24,
    C7 = 27
};

enum class Voice { Sine, Square, Bell, Pluck, Brass };

// One tone: the wave of the voice under an attack-decay envelope.
double ToneSample(Voice voice, double freq, double t, double length) {
    const double phase = 2 * Pi * freq * t;
    double wave = 0;
    double env = 1;
    switch (voice) {
    case Voice::Sine:
        wave = std::sin(phase) + 0.25 * std::sin(2 * phase);
        env = std::exp(-3.0 * t / length);
        break;
    case Voice::Square: {
        // A soft square from its first odd harmonics.
        for (int k = 1; k <= 7; k += 2)
            wave += std::sin(k * phase) / k;
        wave *= 0.8;
        env = t < length * 0.8 ? 1.0 : (length - t) / (length * 0.2);
        break;
    }
    case Voice::Bell: {
        const double ratios[] = {1.0, 2.76, 5.40, 8.93};
        const double weights[] = {1.0, 0.5, 0.25, 0.12};
        for (int k = 0; k < 4; ++k)
            wave += weights[k] * std::sin(ratios[k] * phase) * std::exp(-t * (2.5 + 3.0 * k));
        wave *= 0.6;
        break;
    }
    case Voice::Pluck:
        wave = std::sin(phase) + 0.4 * std::sin(3 * phase) * std::exp(-12 * t);
        env = std::exp(-6.0 * t / length);
        break;
    case Voice::Brass: {
        // A slow vibrato and a few harmonics: a sad trombone.
        const double vib = 1 + 0.012 * std::sin(2 * Pi * 5.5 * t);
        const double p = 2 * Pi * freq * vib * t;
        wave = std::sin(p) + 0.5 * std::sin(2 * p) + 0.3 * std::sin(3 * p) + 0.15 * std::sin(4 * p);
        wave *= 0.5;
        env = std::min(1.0, t / 0.04) * (t < length * 0.85 ? 1.0 : (length - t) / (length * 0.15));
        break;
    }
    }
    const double attack = std::min(1.0, t / 0.004); // no click at the start
    return wave * env * attack;
}

struct Step {
    int note;
    double length; // seconds
};

// A melody: its notes one after the other, each ringing for its length.
Samples Melody(Voice voice, const std::vector<Step>& steps, double tail = 0.15) {
    double total = tail;
    for (const Step& s : steps)
        total += s.length;
    Samples out(static_cast<std::size_t>(total * WaveRate), 0.0);
    double start = 0;
    for (const Step& s : steps) {
        const double ring = s.length + tail;
        const std::size_t first = static_cast<std::size_t>(start * WaveRate);
        const std::size_t count = static_cast<std::size_t>(ring * WaveRate);
        for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
            const double t = static_cast<double>(i) / WaveRate;
            out[first + i] += ToneSample(voice, Note(s.note), t, ring);
        }
        start += s.length;
    }
    return out;
}

// Scales to the given peak and fades the last milliseconds out.
Samples Finish(Samples s, double peak = 0.7) {
    double max = 0;
    for (double v : s)
        max = std::max(max, std::abs(v));
    if (max > 0)
        for (double& v : s)
            v *= peak / max;
    const std::size_t fade = std::min<std::size_t>(s.size(), WaveRate / 100);
    for (std::size_t i = 0; i < fade; ++i)
        s[s.size() - 1 - i] *= static_cast<double>(i) / fade;
    return s;
}

Samples Mix(Samples a, const Samples& b, double weight) {
    a.resize(std::max(a.size(), b.size()), 0.0);
    for (std::size_t i = 0; i < b.size(); ++i)
        a[i] += weight * b[i];
    return a;
}

// The genre jingles, each about a second, each with its own character.
Samples Jingle(int genre) {
    switch (genre) {
    case 0: // energetic rising fanfare
        return Finish(Mix(Melody(Voice::Square, {{C5, 0.12}, {E5, 0.12}, {G5, 0.12}, {C6, 0.45}}),
                          Melody(Voice::Sine, {{C4, 0.36}, {G4, 0.45}}), 0.5));
    case 1: // bouncy, cheerful
        return Finish(
            Melody(Voice::Pluck, {{G5, 0.1}, {G5, 0.1}, {E5, 0.1}, {A5, 0.15}, {G5, 0.1}, {C6, 0.4}}));
    case 2: // bright and quick, like a spark
        return Finish(Mix(Melody(Voice::Sine, {{E6, 0.08}, {G6, 0.08}, {E6, 0.08}, {A6, 0.08}, {C7, 0.5}}),
                          Melody(Voice::Bell, {{C6, 0.3}, {E6, 0.5}}), 0.4));
    case 3: // digital bleeps
        return Finish(Melody(Voice::Square,
                             {{A5, 0.07}, {E6, 0.07}, {A5, 0.07}, {E6, 0.07}, {C6, 0.12}, {A6, 0.45}}, 0.05),
                      0.55);
    case 4: // dramatic minor climb
        return Finish(Mix(Melody(Voice::Brass, {{A4, 0.18}, {C5, 0.18}, {E5, 0.18}, {A5, 0.5}}, 0.1),
                          Melody(Voice::Sine, {{A4 - 12, 1.0}}, 0.1), 0.6));
    default: // playful xylophone
        return Finish(
            Melody(Voice::Pluck, {{C6, 0.09}, {D6, 0.09}, {E6, 0.09}, {C6, 0.09}, {G5, 0.12}, {C6, 0.45}}));
    }
}

// The pick-up zap: a fast falling sweep with a little grit.
Samples Laser() {
    const double length = 0.2;
    Samples out(static_cast<std::size_t>(length * WaveRate));
    double phase = 0;
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / WaveRate;
        const double freq = 2200.0 * std::pow(300.0 / 2200.0, t / length);
        phase += 2 * Pi * freq / WaveRate;
        noise = noise * 1664525u + 1013904223u;
        const double grit = (static_cast<double>(noise >> 8) / (1 << 24) - 0.5) * 0.15;
        const double square = std::sin(phase) > 0 ? 0.5 : -0.5;
        out[i] = (0.6 * std::sin(phase) + 0.3 * square + grit) * std::exp(-4.0 * t / length) *
                 std::min(1.0, t / 0.003);
    }
    return Finish(out, 0.6);
}

// A correct letter: a short rising blip.
Samples Blip() {
    return Finish(Melody(Voice::Sine, {{E6, 0.05}, {A6, 0.07}}, 0.06), 0.6);
}

// "Dindin": two quick strikes of a small bell.
Samples DoubleDing() {
    return Finish(Melody(Voice::Bell, {{E6, 0.14}, {C6, 0.4}}, 0.1));
}

// "DINDIN": one bright, long-ringing bell with a shimmer above it.
Samples BrightDing() {
    return Finish(
        Mix(Melody(Voice::Bell, {{G6, 0.6}}, 0.1), Melody(Voice::Sine, {{D6 + 12, 0.4}}, 0.05), 0.2));
}

// The sad end: a descending trombone, the last note long and wobbling.
Samples SadEnd() {
    return Finish(Melody(Voice::Brass, {{G4, 0.3}, {F4 + 1, 0.3}, {F4, 0.3}, {E4, 0.55}}, 0.05));
}

} // namespace

int main(int argc, char** argv) {
    using namespace velmora::tools;
    const std::filesystem::path dir = OutputDirectory(argc, argv, "DATA_DIR");
    if (dir.empty())
        return 2;
    try {
        for (int g = 0; g < 6; ++g)
            WriteAsset(dir / GenreFileName(g, ".wav"), EncodeWave(Jingle(g)));
        WriteAsset(dir / "LASER.wav", EncodeWave(Laser()));
        WriteAsset(dir / "SOUND2.wav", EncodeWave(Blip()));
        WriteAsset(dir / "Dindin.wav", EncodeWave(DoubleDing()));
        WriteAsset(dir / "DINDIN.wav", EncodeWave(BrightDing()));
        WriteAsset(dir / "Rochan3.wav", EncodeWave(SadEnd()));
    } catch (const std::exception& e) {
        std::cerr << "make-sounds: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
