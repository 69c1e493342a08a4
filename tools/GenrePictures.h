#pragma once
// The genre pictures "00.wmf" to "05.wmf" as drawings. A picture is drawn
// from the window's top left corner at its own size, so it is made large
// enough to dress a maximised window on the common screens (up to 1920 x
// 1080) and the start window whole: 2070 x 1320 pixels at 96 DPI, a frame of
// 31050 x 19800 units at 1440 units per inch. Its proportions are those of
// the start window's picture frames (138 x 88 inside their borders), so a
// thumbnail fitted in its frame fills it.
//
// Composition, in pixels: the calm area, x < 1000 and y < 470, lies under
// the game's letter pool and name rows and under the start window's titles:
// a light tint with only a pale ghost of the genre's emblem. The scene (hills,
// the emblem in full colour, confetti) lies right of it and below it. Along
// the right and bottom edges the picture fades in steps into the windows'
// light grey, so a screen larger still shows no hard edge where it ends.

#include "tools/Shapes.h"

namespace velmora::tools {

inline constexpr int GenreUnitsPerPixel = 15; // at 96 pixels per inch
inline constexpr int GenreWidthPixels = 2070, GenreHeightPixels = 1320;
inline constexpr int GenreFrameWidth = GenreWidthPixels * GenreUnitsPerPixel;
inline constexpr int GenreFrameHeight = GenreHeightPixels * GenreUnitsPerPixel;
inline constexpr int GenreUnitsPerInch = 1440;
// The calm area of the upper left, in pixels.
inline constexpr int GenreCalmWidth = 1000, GenreCalmHeight = 470;
// Where the fade into the grey begins, in pixels from the right and the
// bottom edge, and the grey it ends in.
inline constexpr int GenreFadeRight = 64, GenreFadeBottom = 48;
inline constexpr Rgb WindowGrey{192, 192, 192};

// The drawing of genre 0 to 5, in frame units.
Drawing GenrePicture(int genre);

// a moved towards b by t (0: a, 1: b), each channel rounded.
Rgb Mix(const Rgb& a, const Rgb& b, double t);

} // namespace velmora::tools
