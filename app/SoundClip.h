#pragma once
// A wave file decoded once into the one sample format the sound output plays:
// 16-bit signed mono at ClipRate. Reads uncompressed PCM (8, 16, 24 and 32
// bits, 32-bit float, plain or extensible header) of any rate and channel
// count; channels are averaged and other rates resampled linearly.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr int ClipRate = 22050;
// A wave file larger than this is not decoded (a sound effect is seconds).
inline constexpr std::size_t MaxClipFileBytes = 16u << 20;

using SoundClip = std::vector<std::int16_t>;

// The samples of the wave file's bytes; nothing when they are not a wave
// file this reader knows.
std::optional<SoundClip> DecodeWave(std::string_view bytes);

} // namespace velmora
