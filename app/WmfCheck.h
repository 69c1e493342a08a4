#pragma once
// Checks a Windows metafile's headers and records against the file's real
// size before the metafile player sees it, and estimates what drawing it
// costs, so that no file can make the loader allocate, read past its end or
// draw for long. Standard C++ only, so that it can be fuzzed on its own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

struct MetafileCheck {
    bool Sound = false;
    std::string Fault; // why the file is refused, empty when sound

    // The logical rectangle the picture's drawing is measured in: the first
    // window extent the records set, else the placeable header's frame; 0
    // when the file gives neither.
    double Width = 0, Height = 0;

    // The drawing work in logical units squared: the area of every shape,
    // widened by the widest pen and cut to the picture's rectangle; and, for
    // polygons that cross themselves many times, each band of rows weighed
    // by its crossings beyond a plain shape's (the rasterizer pays for those
    // far beyond their area).
    double AreaWork = 0;
    double EdgeWork = 0;
    // The stroke of every edge of the polygons and polylines: each edge's
    // length, widened by the widest pen, times that pen's width. A pen
    // thousands of units wide stroked along many edges costs seconds
    // whatever the shapes' area.
    double StrokeWork = 0;
    std::size_t Records = 0;
    // Whether a record played draws text, the only drawing that needs a
    // font's face.
    bool Text = false;

    // What makes the player's own work grow with the square of a count,
    // counted over the records played: the deepest nesting of saved states
    // (SaveDC), the most objects alive at once, and the clipping records.
    std::size_t SaveDepth = 0;
    std::size_t LiveObjects = 0;
    std::size_t ClipRecords = 0;
    // The records that draw, a text counted as TextDrawingUnits of them:
    // each is one more element for the drawing to write, read and paint.
    std::size_t DrawingRecords = 0;

    // Where the records played end: the file's end record, or the first
    // record that would take one of those counts beyond its bound. Then Cut
    // says which, and the file is played only up to there.
    std::size_t End = 0;
    std::string Cut;
};

// The bounds of those counts. The real pictures reach 2 saved states, 22
// objects and 1 clipping record; at all three bounds together the player
// takes some milliseconds, where 100,000 saved states took 20 s.
inline constexpr std::size_t MaxSaveDepth = 256;
inline constexpr std::size_t MaxLiveObjects = 1024;
inline constexpr std::size_t MaxClipRecords = 1024;
// The real pictures draw at most 150 shapes and 26 texts; 4,096 shapes take
// 80 to 260 ms to draw, where 65,536 took 1.4 s or more, at each size drawn.
inline constexpr std::size_t MaxDrawingRecords = 4096;
inline constexpr std::size_t TextDrawingUnits = 4;

// A metafile is refused when its headers are cut short or not a metafile's,
// when it claims a largest record bigger than the file or smaller than one
// of its records, when a record claims to run past the end or is shorter
// than its own head, or when it has no end record. One that goes beyond the
// bounds above is sound, and cut where it does.
MetafileCheck CheckMetafile(std::string_view bytes);

// How much crossing work weighs against area.
inline constexpr double CrossingWorkWeight = 4.0;
// How much stroke work weighs against area.
inline constexpr double StrokeWorkWeight = 4.0;

// The drawing work at sx, sy pixels per logical unit, in pixels.
double DrawingWork(const MetafileCheck& check, double sx, double sy);

// The most drawing work one picture is given (in pixels, some hundredths of a
// second of drawing); a picture that would need more is drawn smaller.
inline constexpr double MaxDrawingWork = 1e8;

// The scale, at most 1, that brings a picture's drawing within
// MaxDrawingWork at sx, sy pixels per logical unit.
double WorkScale(const MetafileCheck& check, double sx, double sy);

} // namespace velmora
