/*
 * Builds small wave files in memory, hands their bytes to DecodeWave and compares the clip with
 * the expected samples, or with nullopt where the input must be refused. Le writes the integers,
 * Samples16 and Float32 turn sample values into data bytes, and Wave wraps these in a RIFF file
 * that one table of cases runs through.
 */
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "app/SoundClip.h"

using namespace velmora;

namespace {

// Lowest byte first, as RIFF stores integers: Le(0x1234, 2) gives 0x34, 0x12. At most 4 bytes may
// be asked for, since a shift of 32 or more on a 32-bit value is undefined.
std::string Le(std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// A wave file: the format chunk (extensible when asked) and the data chunk,
// data cut to keep bytes when keep is given.
std::string Wave(int format, int channels, int rate, int bits, const std::string& data,
                 bool extensible = false, std::size_t keep = std::string::npos) {
    const int frame = channels * bits / 8;
    std::string fmt = Le(extensible ? 0xFFFE : static_cast<std::uint32_t>(format), 2) + Le(channels, 2) +
                      Le(rate, 4) + Le(rate * frame, 4) + Le(frame, 2) + Le(bits, 2);
    // The extension counts 22 bytes after its size field: 2 + 4 + 2 + 14. The real format tag sits
    // in the first two bytes of the last 16, because the usual place holds 0xFFFE.
    if (extensible)
        fmt += Le(22, 2) + Le(bits, 2) + Le(0, 4) + Le(format, 2) + std::string(14, '\0');
    // The LIST chunk declares 3 bytes but takes 4 with its pad byte, so a reader that ignores
    // padding misses the data chunk. The data size is that of the full data even when keep cuts
    // the bytes.
    const std::string body = "WAVE" + std::string("fmt ") + Le(fmt.size(), 4) + fmt + "LIST" + Le(3, 4) +
                             "abc" + std::string(1, '\0') + "data" + Le(data.size(), 4) +
                             data.substr(0, keep);
    return "RIFF" + Le(body.size(), 4) + body;
}

std::string Samples16(const std::vector<std::int16_t>& v) {
    std::string s;
    for (std::int16_t x : v)
        s += Le(static_cast<std::uint16_t>(x), 2);
    return s;
}

std::string Float32(const std::vector<float>& v) {
    std::string s;
    for (float f : v) {
        std::uint32_t raw;
        static_assert(sizeof raw == sizeof f);
        std::memcpy(&raw, &f, sizeof raw);
        s += Le(raw, 4);
    }
    return s;
}

} // namespace

TEST(SoundClip, DecodesWaveFilesIntoSixteenBitMonoAtTheClipRate) {
    struct Case {
        const char* What;
        std::string Bytes;
        std::optional<SoundClip> Expected;
    };
    // Samples scale to 16 bits: 8-bit 0xC0 gives (192 - 128) * 256 = 16384, and float 0.5 gives
    // 0.5 * 32768 = 16384. Keeping 5 of 6 data bytes leaves two whole samples and a stray byte.
    // The cut at 36 falls right after the format chunk: 12 + 8 + 16.
    const std::vector<Case> cases = {
        {"16-bit mono at the clip rate, after an odd-sized chunk",
         Wave(1, 1, ClipRate, 16, Samples16({0, 1000, -32768, 32767})), SoundClip{0, 1000, -32768, 32767}},
        {"8-bit unsigned", Wave(1, 1, ClipRate, 8, std::string{'\x80', '\xC0', '\x00'}),
         SoundClip{0, 16384, -32768}},
        {"stereo is averaged", Wave(1, 2, ClipRate, 16, Samples16({1000, 3000, -2000, 0})),
         SoundClip{2000, -1000}},
        {"24-bit", Wave(1, 1, ClipRate, 24, std::string{'\x00', '\x00', '\x40', '\x00', '\x00', '\xC0'}),
         SoundClip{16384, -16384}},
        {"32-bit float, extensible header", Wave(3, 1, ClipRate, 32, Float32({0.5f, -0.25f}), true),
         SoundClip{16384, -8192}},
        {"twice the rate keeps every other sample",
         Wave(1, 1, 2 * ClipRate, 16, Samples16({100, 150, 200, 250})), SoundClip{100, 200}},
        {"a data chunk cut short keeps its whole frames",
         Wave(1, 1, ClipRate, 16, Samples16({7, 8, 9}), false, 5), SoundClip{7, 8}},
        {"not a RIFF file", "not a wave file at all", std::nullopt},
        {"no channels", Wave(1, 0, ClipRate, 16, Samples16({1})), std::nullopt},
        {"compressed format", Wave(2, 1, ClipRate, 4, std::string(8, '\x11')), std::nullopt},
        {"no data chunk", Wave(1, 1, ClipRate, 16, "").substr(0, 36), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<SoundClip> clip = DecodeWave(c.Bytes);
        EXPECT_EQ(clip, c.Expected) << c.What;
    }
}
