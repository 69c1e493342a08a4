#pragma once
// The genre pictures "00.wmf" to "05.wmf" as drawings: a light background,
// calm in the upper left where the windows put their titles and labels, and
// the genre's emblem in the right and lower part. 480 x 360 pixels at 96 DPI:
// a frame of 7200 x 5400 units at 1440 units per inch. All ink stays inside
// the frame and every colour is a named SVG colour, which is what the
// game's metafile loader draws faithfully.

#include "tools/Shapes.h"

namespace velmora::tools {

inline constexpr int GenreFrameWidth = 7200, GenreFrameHeight = 5400, GenreUnitsPerInch = 1440;

// The drawing of genre 0 to 5, in frame units. Throws std::logic_error when
// a colour is not a named SVG colour.
Drawing GenrePicture(int genre);

} // namespace velmora::tools
