#pragma once
// Tells whether a GIF's first picture is all there: giflib decodes it row by
// row and reports the file incomplete when its data ends, or breaks off,
// before the last row. Qt's reader shows such a file half-decoded (the rows
// missing are black); the game counts it as unreadable instead.

#include <string_view>

namespace velmora {

// Whether bytes start like a GIF ("GIF87a" or "GIF89a").
bool IsGif(std::string_view bytes);

// True when giflib decodes the first image of the GIF in bytes to its last
// row. False for anything else: no GIF, a header or an image cut short, LZW
// data that ends too soon, or a screen or first image of more than
// MaxGifPixels.
bool GifIsWhole(std::string_view bytes);

// The largest screen and first image a GIF may have (Qt's reader makes a
// picture of the screen's size): 4096 pixels a side, the longest side a
// metafile is drawn at, 64 MiB at 4 bytes a pixel.
inline constexpr long long MaxGifPixels = 4096ll * 4096;

} // namespace velmora
