#include "tools/GenrePictures.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace velmora::tools {

namespace {

constexpr int U = GenreUnitsPerPixel;

Shape Box(int left, int top, int right, int bottom, Rgb fill) {
    Shape s;
    s.Kind = ShapeKind::Rectangle;
    s.Left = left, s.Top = top, s.Right = right, s.Bottom = bottom;
    s.Fill = fill;
    return s;
}

// Clips a polygon to the frame (one pass per edge of the frame), so that no
// coordinate leaves the metafile's 16-bit range.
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

// An ellipse that may reach past the frame, as a clipped polygon; centre
// and radii in pixels.
Shape ClippedEllipse(double cx, double cy, double rx, double ry, Rgb fill) {
    Shape s;
    s.Kind = ShapeKind::Polygon;
    s.Fill = fill;
    std::vector<Point> pts;
    for (int i = 0; i < 64; ++i) {
        const double a = 2 * std::numbers::pi * i / 64;
        pts.push_back(Point{static_cast<int>(std::lround((cx + rx * std::cos(a)) * U)),
                            static_cast<int>(std::lround((cy + ry * std::sin(a)) * U))});
    }
    s.Points = ClipToFrame(pts);
    return s;
}

// The emblem with every colour moved most of the way to the background: a
// pale mark that keeps the area it lies on calm.
std::vector<Shape> Ghost(std::vector<Shape> shapes, const Rgb& background, double paleness) {
    for (Shape& s : shapes) {
        s.Fill = Mix(s.Fill, background, paleness);
        s.Pen = Mix(s.Pen, background, paleness);
    }
    return shapes;
}

// A fixed sequence of numbers in [0, 1), the same on every run.
class Sequence {
public:
    explicit Sequence(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    double Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return (state_ >> 8) / double(1u << 24);
    }

private:
    std::uint32_t state_;
};

struct Spot {
    double X, Y, R; // pixels
};

bool Near(const Spot& a, double x, double y, double r) {
    return std::hypot(a.X - x, a.Y - y) < a.R + r;
}

} // namespace

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
    auto channel = [t](int x, int y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
    return Rgb{channel(a.R, b.R), channel(a.G, b.G), channel(a.B, b.B)};
}

Drawing GenrePicture(int genre) {
    const GenreColours colours = ColoursOfGenre(genre);
    const Rgb light = colours.Light;
    Drawing d;
    d.Width = GenreFrameWidth;
    d.Height = GenreFrameHeight;
    auto add = [&d](const std::vector<Shape>& shapes) {
        d.Shapes.insert(d.Shapes.end(), shapes.begin(), shapes.end());
    };
    auto emblemAt = [genre](double x, double y, double r) {
        return GenreEmblem(genre, Placement{x * U, y * U, r * U});
    };
    d.Shapes.push_back(Box(0, 0, GenreFrameWidth, GenreFrameHeight, light));

    // The calm area: soft rings and a ghost of the emblem where the start
    // window leaves its left column free.
    d.Shapes.push_back(ClippedEllipse(175, 270, 150, 150, Mix(colours.Soft[0], light, 0.3)));
    d.Shapes.push_back(ClippedEllipse(175, 270, 125, 125, Mix(colours.Soft[1], light, 0.4)));
    add(Ghost(emblemAt(175, 270, 100), light, 0.85));

    // Rolling hills below the calm area, from the back to the front.
    const Rgb hillBack = Mix(colours.Main, light, 0.82), hillMiddle = Mix(colours.Main, light, 0.7),
              hillFront = Mix(colours.Accent, light, 0.78);
    d.Shapes.push_back(ClippedEllipse(1500, 1260, 1100, 560, colours.Soft[2]));
    d.Shapes.push_back(ClippedEllipse(300, 1150, 900, 520, hillBack));
    d.Shapes.push_back(ClippedEllipse(1300, 1320, 1000, 420, hillMiddle));
    d.Shapes.push_back(ClippedEllipse(100, 1400, 800, 360, hillFront));

    // The emblem in full colour, large for the wide screens and again where a
    // 1024 x 768 screen shows it, each on its rings.
    const Spot emblems[] = {{1480, 600, 240}, {760, 600, 105}};
    for (const Spot& e : emblems) {
        d.Shapes.push_back(ClippedEllipse(e.X, e.Y, e.R * 1.45, e.R * 1.45, colours.Soft[0]));
        d.Shapes.push_back(ClippedEllipse(e.X, e.Y, e.R * 1.22, e.R * 1.22, colours.Soft[1]));
        add(emblemAt(e.X, e.Y, e.R));
    }

    // Confetti stars outside the calm area, away from the emblems and the
    // faded edges, the same on every run.
    Sequence random(static_cast<std::uint32_t>(genre + 1));
    std::vector<Spot> placed;
    for (int tries = 0; tries < 4000 && placed.size() < 32; ++tries) {
        const double x = 30 + random.Next() * (GenreWidthPixels - GenreFadeRight - 80);
        const double y = 30 + random.Next() * (GenreHeightPixels - GenreFadeBottom - 80);
        const double r = 11 + random.Next() * 16;
        const double turn = random.Next() * 72;
        const int tone = static_cast<int>(random.Next() * 3) % 3;
        if (x < GenreCalmWidth + r + 10 && y < GenreCalmHeight + r + 10)
            continue;
        bool clear = true;
        for (const Spot& e : emblems)
            clear = clear && !Near(Spot{e.X, e.Y, e.R * 1.5}, x, y, r);
        for (const Spot& s : placed)
            clear = clear && !Near(Spot{s.X, s.Y, s.R + 90}, x, y, r);
        if (!clear)
            continue;
        placed.push_back({x, y, r});
        d.Shapes.push_back(Star(Placement{0, 0, 1000}, x * U, y * U, 5, r * U, r * 0.45 * U,
                                colours.Confetti[tone], {}, 0, turn));
    }

    // The far edges fade into the windows' grey in even steps: first back to
    // the light tint, then towards the grey.
    const int steps = 6;
    const int rightStart = GenreWidthPixels - GenreFadeRight,
              bottomStart = GenreHeightPixels - GenreFadeBottom;
    d.Shapes.push_back(Box((rightStart - 20) * U, 0, GenreFrameWidth, GenreFrameHeight, light));
    d.Shapes.push_back(Box(0, (bottomStart - 16) * U, GenreFrameWidth, GenreFrameHeight, light));
    for (int k = 0; k < steps; ++k) {
        const Rgb c = Mix(light, WindowGrey, (k + 1.0) / (steps + 1.0));
        const int x = rightStart + k * GenreFadeRight / steps, y = bottomStart + k * GenreFadeBottom / steps;
        d.Shapes.push_back(Box(x * U, 0, GenreFrameWidth, GenreFrameHeight, c));
        d.Shapes.push_back(Box(0, y * U, GenreFrameWidth, GenreFrameHeight, c));
    }
    return d;
}

} // namespace velmora::tools
