#pragma once
// Writes 16-bit PCM mono wave files.

#include <string>
#include <vector>

namespace velmora::tools {

inline constexpr int WaveRate = 22050;

// The bytes of a RIFF/WAVE file holding the samples (each in [-1, 1],
// clipped beyond) as 16-bit PCM, mono, at WaveRate.
std::string EncodeWave(const std::vector<double>& samples);

} // namespace velmora::tools
