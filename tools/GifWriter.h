#pragma once
// Writes GIF pictures through giflib, and reduces a true-colour picture to
// the indexed form a GIF holds.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/Shapes.h"

namespace velmora::tools {

struct IndexedImage {
    int Width = 0, Height = 0;
    std::vector<std::uint8_t> Pixels; // row by row, one palette index each
    std::vector<Rgb> Palette;         // at most 256 entries
    int Transparent = -1;             // palette index drawn as transparent, or -1
};

// The bytes of a GIF89a file holding the image. Throws std::runtime_error
// when giflib refuses it.
std::string EncodeGif(const IndexedImage& image);

// Reduces 0xAARRGGBB pixels to at most maxColours colours: the most frequent
// colours are kept (ties broken by colour value) and every other pixel takes
// the nearest of them. With keepTransparency, pixels with alpha below 128
// become one extra transparent entry; otherwise alpha is ignored.
IndexedImage Quantise(int width, int height, const std::vector<std::uint32_t>& argb, int maxColours,
                      bool keepTransparency);

} // namespace velmora::tools
