/*
 * Builds a complete wave file in memory: a 44-byte header with sizes computed from the sample
 * count, then two bytes per sample.
 */
#include "tools/WavWriter.h"

#include <algorithm>
#include <cmath>

#include "tools/AssetFiles.h"

namespace velmora::tools {

std::string EncodeWave(const std::vector<double>& samples) {
    const unsigned long dataBytes = samples.size() * 2;
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the data.
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    PutU32(out, WaveRate);
    PutU32(out, WaveRate * 2UL); // bytes per second
    PutU16(out, 2);              // bytes per sample frame
    PutU16(out, 16);             // bits per sample
    out += "data";
    PutU32(out, dataBytes);
    for (double s : samples) {
        const double clipped = std::clamp(s, -1.0, 1.0);
        // Full scale is symmetric: -1.0 gives -32767.
        PutS16(out, static_cast<int>(std::lround(clipped * 32767.0)));
    }
    return out;
}

} // namespace velmora::tools
