/*
 * Turns a wave file's bytes into 16-bit mono samples. DecodeWave walks the chunks for the format
 * and the data, refuses combinations SampleAt cannot read, averages the channels as doubles and
 * then interpolates to ClipRate. Le and SampleAt do not check bounds, so the size checks in
 * DecodeWave must come before their calls.
 */
#include "app/SoundClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velmora {

namespace {

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatFloat = 3;
constexpr std::uint16_t FormatExtensible = 0xFFFE;

// Builds the value from the highest byte down, whatever the host's byte order: the bytes 22 56
// (hex) give 0x5622, which is 22050.
std::uint32_t Le(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// One sample in [-1, 1].
double SampleAt(std::string_view data, std::size_t at, std::uint16_t format, int bits) {
    if (format == FormatFloat) {
        const std::uint32_t raw = Le(data, at, 4);
        float f = 0;
        std::memcpy(&f, &raw, sizeof f);
        // A NaN or an infinity counts as silence, since it would otherwise spoil the average and
        // the interpolation.
        return std::isfinite(f) ? std::clamp(static_cast<double>(f), -1.0, 1.0) : 0.0;
    }
    switch (bits) {
    case 8:
        // 8-bit samples are unsigned around 128: 0 gives -1 and 192 gives 0.5.
        return (static_cast<int>(static_cast<std::uint8_t>(data[at])) - 128) / 128.0;
    case 16:
        return static_cast<std::int16_t>(Le(data, at, 2)) / 32768.0;
    case 24: {
        // Moving the 24 bits to the top and back extends the sign: FF FF FF becomes -1, not
        // 16777215.
        std::int32_t v = static_cast<std::int32_t>(Le(data, at, 3) << 8) >> 8;
        return v / 8388608.0;
    }
    default:
        return static_cast<std::int32_t>(Le(data, at, 4)) / 2147483648.0;
    }
}

} // namespace

std::optional<SoundClip> DecodeWave(std::string_view b) {
    if (b.size() < 12 || b.size() > MaxClipFileBytes || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        return std::nullopt;
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    bool haveFormat = false;
    std::string_view data;
    bool haveData = false;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string_view id = b.substr(at, 4);
        const std::size_t size = Le(b, at + 4, 4);
        const std::size_t body = at + 8;
        // The size is only the chunk's claim; avail is what the file really holds. The loop
        // condition keeps body within the file, so the subtraction cannot wrap.
        const std::size_t avail = std::min(size, b.size() - body);
        if (id == "fmt " && avail >= 16) {
            format = static_cast<std::uint16_t>(Le(b, body, 2));
            channels = static_cast<std::uint16_t>(Le(b, body + 2, 2));
            rate = Le(b, body + 4, 4);
            bits = static_cast<std::uint16_t>(Le(b, body + 14, 2));
            // An extensible header holds the real format in the two bytes at offset 24, hence the
            // need for 26.
            if (format == FormatExtensible && avail >= 26)
                format = static_cast<std::uint16_t>(Le(b, body + 24, 2));
            haveFormat = true;
        } else if (id == "data") {
            data = b.substr(body, avail); // a cut-off last chunk keeps what it has
            haveData = true;
        }
        if (size > b.size() - body)
            break;
        // Chunks are padded to an even length: after one of 5 bytes the next header starts at body
        // + 6.
        at = body + size + (size & 1);
    }
    const bool pcmBits = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!haveFormat || !haveData || channels == 0 || rate == 0 || rate > 384000 ||
        !((format == FormatPcm && pcmBits) || (format == FormatFloat && bits == 32)))
        return std::nullopt;

    const std::size_t sampleBytes = bits / 8u;
    const std::size_t frameBytes = sampleBytes * channels;
    // An incomplete last frame is dropped. The checks above keep the divisor from being zero, and
    // data without a whole frame gives an empty clip, not a failure.
    const std::size_t frames = data.size() / frameBytes;
    std::vector<double> mono(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (std::size_t c = 0; c < channels; ++c)
            sum += SampleAt(data, f * frameBytes + c * sampleBytes, format, bits);
        mono[f] = sum / channels;
    }
    const double step = static_cast<double>(rate) / ClipRate;
    // Rounding down keeps every source position below frames: 441 frames at 44100 give a step of 2
    // and 220 samples, the last read from frame 438.
    const std::size_t outFrames =
        rate == ClipRate ? frames : static_cast<std::size_t>(std::floor(static_cast<double>(frames) / step));
    SoundClip clip(outFrames);
    for (std::size_t i = 0; i < outFrames; ++i) {
        double v = mono[i];
        if (rate != ClipRate) {
            const double pos = static_cast<double>(i) * step;
            const std::size_t k = static_cast<std::size_t>(pos);
            const double frac = pos - static_cast<double>(k);
            // Past the last frame the neighbour counts as silence. At 11025 the step is 0.5, so
            // output 1 is half of frame 0 and half of frame 1.
            v = mono[k] * (1 - frac) + (k + 1 < frames ? mono[k + 1] : 0.0) * frac;
        }
        // Full scale 1.0 would be 32768, one more than 16 bits hold, so it is clamped to 32767.
        clip[i] = static_cast<std::int16_t>(std::lround(std::clamp(v * 32768.0, -32768.0, 32767.0)));
    }
    return clip;
}

} // namespace velmora
