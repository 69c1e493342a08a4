#include "tools/GenrePictures.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace velmora::tools {

namespace {

constexpr int UnitsPerPixel = 15; // at 96 pixels per inch

Shape Box(int left, int top, int right, int bottom, Rgb fill) {
    Shape s;
    s.Kind = ShapeKind::Rectangle;
    s.Left = left, s.Top = top, s.Right = right, s.Bottom = bottom;
    s.Fill = fill;
    return s;
}

// Clips a polygon to the frame (one pass per edge of the frame).
std::vector<Point> ClipToFrame(std::vector<Point> pts) {
    auto clip = [](const std::vector<Point>& in, auto inside, auto cross) {
        std::vector<Point> out;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const Point a = in[i], b = in[(i + 1) % in.size()];
            if (inside(a))
                out.push_back(a);
            if (inside(a) != inside(b))
                out.push_back(cross(a, b));
        }
        return out;
    };
    auto atX = [](int x) {
        return [x](Point a, Point b) {
            const double t = double(x - a.X) / (b.X - a.X);
            return Point{x, static_cast<int>(std::lround(a.Y + t * (b.Y - a.Y)))};
        };
    };
    auto atY = [](int y) {
        return [y](Point a, Point b) {
            const double t = double(y - a.Y) / (b.Y - a.Y);
            return Point{static_cast<int>(std::lround(a.X + t * (b.X - a.X))), y};
        };
    };
    pts = clip(
        pts, [](Point p) { return p.X >= 0; }, atX(0));
    pts = clip(
        pts, [](Point p) { return p.X <= GenreFrameWidth; }, atX(GenreFrameWidth));
    pts = clip(
        pts, [](Point p) { return p.Y >= 0; }, atY(0));
    pts = clip(
        pts, [](Point p) { return p.Y <= GenreFrameHeight; }, atY(GenreFrameHeight));
    return pts;
}

// An ellipse that reaches past the frame, as a clipped polygon.
Shape ClippedEllipse(double cx, double cy, double rx, double ry, Rgb fill) {
    Shape s;
    s.Kind = ShapeKind::Polygon;
    s.Fill = fill;
    std::vector<Point> pts;
    for (int i = 0; i < 96; ++i) {
        const double a = 2 * std::numbers::pi * i / 96;
        pts.push_back(Point{static_cast<int>(std::lround(cx + rx * std::cos(a))),
                            static_cast<int>(std::lround(cy + ry * std::sin(a)))});
    }
    s.Points = ClipToFrame(pts);
    return s;
}

} // namespace

Drawing GenrePicture(int genre) {
    const GenreColours colours = ColoursOfGenre(genre);
    Drawing d;
    d.Width = GenreFrameWidth;
    d.Height = GenreFrameHeight;
    d.Shapes.push_back(Box(0, 0, GenreFrameWidth, GenreFrameHeight, colours.Light));
    // Soft rings behind the emblem and a gentle hill along the bottom edge.
    const int cx = 350 * UnitsPerPixel, cy = 240 * UnitsPerPixel;
    d.Shapes.push_back(ClippedEllipse(cx, cy, 2150, 2150, colours.Soft[0]));
    d.Shapes.push_back(ClippedEllipse(cx, cy, 1850, 1850, colours.Soft[1]));
    d.Shapes.push_back(ClippedEllipse(1800, GenreFrameHeight + 900, 3600, 1500, colours.Soft[2]));
    // Confetti outside the calm corner (x < 300, y < 140 pixels).
    const Placement frame{0, 0, 1000};
    const int confetti[][3] = {{40, 300, 0},  {120, 250, 1}, {70, 180, 2}, {190, 320, 0},
                               {250, 215, 1}, {455, 40, 2},  {400, 80, 0}, {460, 110, 1}};
    for (const auto& c : confetti)
        d.Shapes.push_back(
            Star(frame, c[0] * UnitsPerPixel, c[1] * UnitsPerPixel, 5, 160, 70, colours.Confetti[c[2]]));
    for (const Shape& s : GenreEmblem(genre, Placement{double(cx), double(cy), 105.0 * UnitsPerPixel}))
        d.Shapes.push_back(s);

    for (const Shape& s : d.Shapes) {
        if (!IsNamedSvgColour(s.Fill) || (s.PenWidth > 0 && !IsNamedSvgColour(s.Pen)))
            throw std::logic_error("genre " + std::to_string(genre) +
                                   ": a colour that is not a named SVG colour");
    }
    return d;
}

} // namespace velmora::tools
