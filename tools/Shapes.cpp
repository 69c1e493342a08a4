/*
 * Builds the emblems and palettes of the genres. Each emblem function lists its shapes from back
 * to front, so moving a line changes what covers what. Coordinates are written in emblem space,
 * where the radius is 1000, and pass through Ellipse, PolygonShape or Star, which use
 * Placement::Map for positions and Placement::Length for pen widths to reach integer drawing
 * units. GenreEmblem and ColoursOfGenre choose by genre number, and nothing here keeps state
 * between calls.
 */
#include "tools/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace velmora::tools {

namespace {

constexpr double Pi = std::numbers::pi;

// Components must lie in 0 to 255; the casts to eight bits wrap larger values, so 256 would become
// 0.
Rgb C(int r, int g, int b) {
    return Rgb{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
}

const Rgb White = C(255, 255, 255);
const Rgb Black = C(0, 0, 0);

// The points of an arc of an ellipse, from angle a0 to a1 (radians, 0 to the
// right, growing clockwise on screen since y grows downwards).
std::vector<std::pair<double, double>> Arc(double cx, double cy, double rx, double ry, double a0, double a1,
                                           int steps) {
    std::vector<std::pair<double, double>> pts;
    // Both ends are included, so 48 steps give 49 points. With a0 greater than a1 the arc is
    // walked backwards, which SmilingStar relies on.
    for (int i = 0; i <= steps; ++i) {
        const double a = a0 + (a1 - a0) * i / steps;
        pts.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    return pts;
}

// 0: an orange ball with seven red stars.
std::vector<Shape> OrangeBall(const Placement& at) {
    std::vector<Shape> s;
    s.push_back(Ellipse(at, 30, 40, 960, 960, C(255, 222, 173))); // soft shadow (navajowhite)
    s.push_back(Ellipse(at, 0, 0, 940, 940, C(255, 140, 0), C(210, 105, 30), 40));
    // The lighter disc is smaller and shifted left and down, leaving a darker rim 120 wide at the
    // left and bottom and 160 at the right and top.
    s.push_back(Ellipse(at, -20, 20, 800, 800, C(255, 165, 0)));
    s.push_back(Ellipse(at, -380, -420, 260, 170, C(255, 228, 181))); // shine
    const Rgb red = C(255, 0, 0), darkRed = C(139, 0, 0);
    s.push_back(Star(at, 0, 60, 5, 200, 80, red, darkRed, 14));
    // Six stars stand 60 degrees apart around the middle one, on an ellipse centred at y = 60. The
    // first, at -90 degrees, lands at (0, -380), and the fourth opposite it at (0, 500).
    for (int k = 0; k < 6; ++k) {
        const double a = -Pi / 2 + k * Pi / 3;
        s.push_back(Star(at, 460 * std::cos(a), 60 + 440 * std::sin(a), 5, 150, 60, red, darkRed, 12));
    }
    return s;
}

// 1: a red and white ball with a black band.
std::vector<Shape> RedWhiteBall(const Placement& at) {
    std::vector<Shape> s;
    s.push_back(Ellipse(at, 30, 40, 960, 960, C(220, 220, 220)));
    s.push_back(Ellipse(at, 0, 0, 950, 950, Black));
    // Angles from Pi to 2 Pi run over the upper half, since their sine is negative and y grows
    // downwards. The polygon closes along the straight chord, giving a half disc. This chord lies
    // at y = -70 and the lower one at 70, so a strip 140 high of the black disc shows between them
    // as the band.
    auto top = Arc(0, -70, 890, 880, Pi, 2 * Pi, 48);
    s.push_back(PolygonShape(at, top, C(220, 20, 60)));
    auto bottom = Arc(0, 70, 890, 880, 0, Pi, 48);
    s.push_back(PolygonShape(at, bottom, C(255, 255, 255)));
    s.push_back(Ellipse(at, -420, -480, 200, 120, C(255, 182, 193))); // shine
    // The button goes on after both halves; its black disc of radius 270 reaches past the band and
    // cuts into them.
    s.push_back(Ellipse(at, 0, 0, 270, 270, Black));
    s.push_back(Ellipse(at, 0, 0, 180, 180, White, C(128, 128, 128), 20));
    s.push_back(Ellipse(at, 0, 0, 90, 90, C(245, 245, 245)));
    return s;
}

// 2: a blue ball with a yellow band and a lightning bolt.
std::vector<Shape> LightningBall(const Placement& at) {
    std::vector<Shape> s;
    s.push_back(Ellipse(at, 30, 40, 960, 960, C(176, 196, 222)));
    s.push_back(Ellipse(at, 0, 0, 950, 950, C(0, 0, 128)));
    // Built like the red and white ball, but the chords lie at -40 and 40, so the dark strip
    // between the halves is only 80 high.
    auto top = Arc(0, -40, 900, 890, Pi, 2 * Pi, 48);
    s.push_back(PolygonShape(at, top, C(30, 144, 255)));
    auto bottom = Arc(0, 40, 900, 890, 0, Pi, 48);
    s.push_back(PolygonShape(at, bottom, C(255, 215, 0)));
    s.push_back(Ellipse(at, -400, -500, 210, 120, C(135, 206, 250)));
    // The bolt across the middle.
    s.push_back(PolygonShape(
        at, {{120, -760}, {-330, -40}, {-40, -40}, {-200, 760}, {340, -120}, {40, -120}, {260, -760}},
        C(255, 255, 0), C(255, 140, 0), 30));
    // An inner radius far below the outer one turns a four-point star into a thin sparkle.
    s.push_back(Star(at, 600, -520, 4, 150, 40, C(255, 255, 224)));
    s.push_back(Star(at, -620, 480, 4, 120, 35, C(255, 255, 255)));
    return s;
}

// 3: a digital egg with pixel spots.
std::vector<Shape> DigitalEgg(const Placement& at) {
    std::vector<Shape> s;
    std::vector<std::pair<double, double>> egg;
    // The outline starts at the top and runs clockwise on screen. At i = 0 y is -1, which lands at
    // -860; at i = 32 it is 1, which lands at 60 + 874 = 934.
    for (int i = 0; i < 64; ++i) {
        const double a = 2 * Pi * i / 64;
        const double y = -std::cos(a);
        // Narrower at the top than at the bottom.
        const double width = 650 * (1 - 0.22 * y);
        egg.emplace_back(width * std::sin(a), 60 + 920 * y * (y < 0 ? 1.0 : 0.95));
    }
    // The shadow is the same outline moved 40 right and down, and is pushed first so that the egg
    // covers most of it.
    std::vector<std::pair<double, double>> shadow;
    for (auto [x, y] : egg)
        shadow.emplace_back(x + 40, y + 40);
    s.push_back(PolygonShape(at, shadow, C(211, 211, 211)));
    s.push_back(PolygonShape(at, egg, C(255, 250, 205), C(34, 139, 34), 40));
    // Pixel spots in three colours, laid on a grid of the egg's inside.
    const Rgb spots[] = {C(50, 205, 50), C(30, 144, 255), C(255, 105, 180)};
    // Each entry is a column, a row and an index into spots. {-3, -4, 0} becomes the square from
    // (-360, -480) to (-240, -360) in the first colour.
    const int cells[][3] = {{-3, -4, 0}, {-1, -6, 1}, {1, -4, 2}, {-4, -1, 1}, {2, -1, 0}, {0, -2, 0},
                            {-2, 1, 2},  {3, 2, 1},   {0, 3, 1},  {-3, 4, 0},  {2, 5, 2},  {-1, 6, 0}};
    const double cell = 120;
    for (const auto& c : cells) {
        const double x = c[0] * cell, y = c[1] * cell;
        s.push_back(
            PolygonShape(at, {{x, y}, {x + cell, y}, {x + cell, y + cell}, {x, y + cell}}, spots[c[2]]));
    }
    s.push_back(Ellipse(at, -260, -560, 90, 150, C(255, 255, 255)));
    return s;
}

// 4: a spiky dragon emblem: a spiked wheel around a dragon's eye.
std::vector<Shape> DragonEmblem(const Placement& at) {
    std::vector<Shape> s;
    // Twelve points stand 30 degrees apart, so turning by 15 puts a notch where an unturned star
    // has a tip. The shadow needs the same turn as the wheel it belongs to.
    s.push_back(Star(at, 40, 40, 12, 990, 720, C(216, 191, 216), {}, 0, 15));
    s.push_back(Star(at, 0, 0, 12, 980, 700, C(153, 50, 204), C(75, 0, 130), 30, 15));
    // Left unturned, so its tips at 800 show through the notches of the wheel behind, which go in
    // to 700.
    s.push_back(Star(at, 0, 0, 12, 800, 620, C(220, 20, 60), {}, 0));
    s.push_back(Ellipse(at, 0, 0, 560, 560, C(25, 25, 112), C(255, 215, 0), 50));
    s.push_back(Ellipse(at, 0, 0, 420, 250, C(255, 215, 0), C(255, 140, 0), 20));
    // The slit pupil reaches 240 up and down, just inside the iris, whose half height is 250.
    s.push_back(PolygonShape(at, {{0, -240}, {70, 0}, {0, 240}, {-70, 0}}, Black));
    s.push_back(Ellipse(at, -150, -90, 60, 40, White));
    return s;
}

// 5: a smiling star.
std::vector<Shape> SmilingStar(const Placement& at) {
    std::vector<Shape> s;
    s.push_back(Star(at, 50, 80, 5, 1000, 470, C(245, 222, 179)));
    s.push_back(Star(at, 0, 40, 5, 980, 460, C(255, 215, 0), C(255, 140, 0), 40));
    s.push_back(Star(at, -40, 0, 5, 700, 330, C(255, 255, 0)));
    s.push_back(Ellipse(at, -190, -80, 75, 110, Black));
    s.push_back(Ellipse(at, 190, -80, 75, 110, Black));
    // The glints sit up and to the right of each eye's centre by the same (25, -40), so both eyes
    // look the same way.
    s.push_back(Ellipse(at, -165, -120, 25, 35, White));
    s.push_back(Ellipse(at, 215, -120, 25, 35, White));
    s.push_back(Ellipse(at, -330, 110, 90, 60, C(255, 182, 193)));
    s.push_back(Ellipse(at, 330, 110, 90, 60, C(255, 182, 193)));
    // From 27 to 153 degrees the arc passes through 90, which points down on screen, so the mouth
    // curves as a smile.
    auto smile = Arc(0, 60, 260, 200, 0.15 * Pi, 0.85 * Pi, 16);
    // The inner arc runs the other way, so that joining the two lists traces one closed crescent.
    // Run in the same direction, the joining edges would cross inside the mouth. In the middle it
    // is 70 thick, from y = 190 to 260.
    auto inner = Arc(0, 60, 200, 130, 0.85 * Pi, 0.15 * Pi, 16);
    smile.insert(smile.end(), inner.begin(), inner.end());
    s.push_back(PolygonShape(at, smile, C(178, 34, 34)));
    return s;
}

} // namespace

// Looks for an exact match and never for a near one: {255, 222, 173} is found, {255, 222, 174} is
// not.
bool IsNamedSvgColour(const Rgb& c) {
    // The named colours of SVG (aliases such as grey and fuchsia share values).
    static const Rgb named[] = {
        {240, 248, 255}, {250, 235, 215}, {0, 255, 255},   {127, 255, 212}, {240, 255, 255}, {245, 245, 220},
        {255, 228, 196}, {0, 0, 0},       {255, 235, 205}, {0, 0, 255},     {138, 43, 226},  {165, 42, 42},
        {222, 184, 135}, {95, 158, 160},  {127, 255, 0},   {210, 105, 30},  {255, 127, 80},  {100, 149, 237},
        {255, 248, 220}, {220, 20, 60},   {0, 0, 139},     {0, 139, 139},   {184, 134, 11},  {169, 169, 169},
        {0, 100, 0},     {189, 183, 107}, {139, 0, 139},   {85, 107, 47},   {255, 140, 0},   {153, 50, 204},
        {139, 0, 0},     {233, 150, 122}, {143, 188, 143}, {72, 61, 139},   {47, 79, 79},    {0, 206, 209},
        {148, 0, 211},   {255, 20, 147},  {0, 191, 255},   {105, 105, 105}, {30, 144, 255},  {178, 34, 34},
        {255, 250, 240}, {34, 139, 34},   {220, 220, 220}, {248, 248, 255}, {255, 215, 0},   {218, 165, 32},
        {128, 128, 128}, {0, 128, 0},     {173, 255, 47},  {240, 255, 240}, {255, 105, 180}, {205, 92, 92},
        {75, 0, 130},    {255, 255, 240}, {240, 230, 140}, {230, 230, 250}, {255, 240, 245}, {124, 252, 0},
        {255, 250, 205}, {173, 216, 230}, {240, 128, 128}, {224, 255, 255}, {250, 250, 210}, {211, 211, 211},
        {144, 238, 144}, {255, 182, 193}, {255, 160, 122}, {32, 178, 170},  {135, 206, 250}, {119, 136, 153},
        {176, 196, 222}, {255, 255, 224}, {0, 255, 0},     {50, 205, 50},   {250, 240, 230}, {255, 0, 255},
        {128, 0, 0},     {102, 205, 170}, {0, 0, 205},     {186, 85, 211},  {147, 112, 219}, {60, 179, 113},
        {123, 104, 238}, {0, 250, 154},   {72, 209, 204},  {199, 21, 133},  {25, 25, 112},   {245, 255, 250},
        {255, 228, 225}, {255, 228, 181}, {255, 222, 173}, {0, 0, 128},     {253, 245, 230}, {128, 128, 0},
        {107, 142, 35},  {255, 165, 0},   {255, 69, 0},    {218, 112, 214}, {238, 232, 170}, {152, 251, 152},
        {175, 238, 238}, {219, 112, 147}, {255, 239, 213}, {255, 218, 185}, {205, 133, 63},  {255, 192, 203},
        {221, 160, 221}, {176, 224, 230}, {128, 0, 128},   {255, 0, 0},     {188, 143, 143}, {65, 105, 225},
        {139, 69, 19},   {250, 128, 114}, {244, 164, 96},  {46, 139, 87},   {255, 245, 238}, {160, 82, 45},
        {192, 192, 192}, {135, 206, 235}, {106, 90, 205},  {112, 128, 144}, {255, 250, 250}, {0, 255, 127},
        {70, 130, 180},  {210, 180, 140}, {0, 128, 128},   {216, 191, 216}, {255, 99, 71},   {64, 224, 208},
        {238, 130, 238}, {245, 222, 179}, {255, 255, 255}, {245, 245, 245}, {255, 255, 0},   {154, 205, 50}};
    for (const Rgb& n : named)
        if (n == c)
            return true;
    return false;
}

// With the centre at 600 and a radius of 300, x = 500 maps to 600 + 150 = 750. Results are rounded
// to the nearest unit, not cut off, and not clamped: coordinates beyond 1000 fall outside the
// emblem's circle.
Point Placement::Map(double x, double y) const {
    return Point{static_cast<int>(std::lround(CentreX + x * Radius / 1000.0)),
                 static_cast<int>(std::lround(CentreY + y * Radius / 1000.0))};
}

// Scales a size without adding the centre. Short lengths can round to 0: 12 units at a radius of
// 40 make 0.48.
int Placement::Length(double units) const {
    return static_cast<int>(std::lround(units * Radius / 1000.0));
}

Shape Ellipse(const Placement& at, double cx, double cy, double rx, double ry, Rgb fill, Rgb pen,
              double penWidth) {
    Shape s;
    s.Kind = ShapeKind::Ellipse;
    // rx and ry are half axes. The two corners are mapped rather than the centre and radii, so an
    // edge rounds exactly as a polygon point at the same coordinate does.
    const Point a = at.Map(cx - rx, cy - ry), b = at.Map(cx + rx, cy + ry);
    s.Left = a.X, s.Top = a.Y, s.Right = b.X, s.Bottom = b.Y;
    s.Fill = fill;
    s.Pen = pen;
    // A width of 0 means no outline, so a requested pen that rounds down to 0 is raised to 1 to
    // stay visible on small emblems.
    s.PenWidth = penWidth > 0 ? std::max(1, at.Length(penWidth)) : 0;
    return s;
}

Shape PolygonShape(const Placement& at, const std::vector<std::pair<double, double>>& points, Rgb fill,
                   Rgb pen, double penWidth) {
    Shape s;
    s.Kind = ShapeKind::Polygon;
    // The order of the points is kept. Painting joins the last to the first, so callers need not
    // repeat the first point.
    for (auto [x, y] : points)
        s.Points.push_back(at.Map(x, y));
    s.Fill = fill;
    s.Pen = pen;
    s.PenWidth = penWidth > 0 ? std::max(1, at.Length(penWidth)) : 0;
    return s;
}

Shape Star(const Placement& at, double cx, double cy, int points, double outer, double inner, Rgb fill,
           Rgb pen, double penWidth, double rotationDegrees) {
    std::vector<std::pair<double, double>> pts;
    // -Pi / 2 points straight up because y grows downwards; a positive rotation turns clockwise on
    // screen.
    const double start = -Pi / 2 + rotationDegrees * Pi / 180;
    // Tips and notches alternate, tips at even i. Five points give ten corners 36 degrees apart.
    for (int i = 0; i < 2 * points; ++i) {
        const double a = start + i * Pi / points;
        const double r = i % 2 == 0 ? outer : inner;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return PolygonShape(at, pts, fill, pen, penWidth);
}

std::vector<Shape> GenreEmblem(int genre, const Placement& at) {
    switch (genre) {
    case 0:
        return OrangeBall(at);
    case 1:
        return RedWhiteBall(at);
    case 2:
        return LightningBall(at);
    case 3:
        return DigitalEgg(at);
    case 4:
        return DragonEmblem(at);
    // Every number outside 0 to 4, negative ones included, gets the smiling star instead of an
    // error.
    default:
        return SmilingStar(at);
    }
}

// The values are matched to the fields of GenreColours by position: Main, Accent, Light, Soft,
// Confetti. All are Rgb, so reordering the fields would swap colours without a compile error.
GenreColours ColoursOfGenre(int genre) {
    // Named SVG colours throughout: the metafile loader snaps every colour
    // to the nearest of them, so these come out exactly as chosen.
    switch (genre) {
    case 0:
        // Main and accent are the emblem's ball orange and star red.
        return {C(255, 140, 0),
                C(255, 0, 0),
                C(255, 248, 220),
                {C(255, 239, 213), C(255, 228, 196), C(250, 235, 215)},
                {C(255, 218, 185), C(255, 160, 122), C(240, 230, 140)}};
    case 1:
        // Main and accent are the crimson half and the black band of the emblem. The first and
        // third soft tones are equal here, as they are for genres 3 and 4.
        return {C(220, 20, 60),
                C(0, 0, 0),
                C(255, 240, 245),
                {C(255, 228, 225), C(255, 192, 203), C(255, 228, 225)},
                {C(255, 192, 203), C(240, 128, 128), C(211, 211, 211)}};
    case 2:
        return {C(65, 105, 225),
                C(255, 215, 0),
                C(240, 248, 255),
                {C(224, 255, 255), C(230, 230, 250), C(255, 250, 205)},
                {C(135, 206, 250), C(240, 230, 140), C(176, 224, 230)}};
    case 3:
        return {C(46, 139, 87),
                C(30, 144, 255),
                C(245, 255, 250),
                {C(240, 255, 240), C(224, 255, 255), C(240, 255, 240)},
                {C(152, 251, 152), C(135, 206, 250), C(255, 182, 193)}};
    case 4:
        // Main and accent are the colours of the emblem's two spiked wheels.
        return {C(153, 50, 204),
                C(220, 20, 60),
                C(248, 248, 255),
                {C(230, 230, 250), C(216, 191, 216), C(230, 230, 250)},
                {C(221, 160, 221), C(255, 192, 203), C(176, 196, 222)}};
    // Catches the same numbers as the default in GenreEmblem, so that emblem and palette stay
    // paired.
    default:
        return {C(255, 215, 0),
                C(255, 105, 180),
                C(255, 255, 224),
                {C(255, 250, 205), C(255, 228, 181), C(255, 228, 225)},
                {C(255, 192, 203), C(240, 230, 140), C(135, 206, 250)}};
    }
}

} // namespace velmora::tools
