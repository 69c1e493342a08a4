#pragma once
// A tiny vector picture model shared by the metafile writer and the Qt
// painters: filled shapes with an outline, in integer drawing units.

#include <cstdint>
#include <vector>

namespace velmora::tools {

struct Rgb {
    std::uint8_t R = 0, G = 0, B = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Point {
    int X = 0, Y = 0;
};

enum class ShapeKind { Rectangle, RoundRect, Ellipse, Polygon };

struct Shape {
    ShapeKind Kind = ShapeKind::Polygon;
    Rgb Fill;
    bool Filled = true;
    Rgb Pen;
    int PenWidth = 0; // 0: no outline
    // Rectangle, RoundRect, Ellipse: the bounding box, corners included.
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    // RoundRect: width and height of the corner ellipses.
    int CornerWidth = 0, CornerHeight = 0;
    // Polygon: the corners in order.
    std::vector<Point> Points;
};

struct Drawing {
    int Width = 0, Height = 0; // the frame, in drawing units
    std::vector<Shape> Shapes;
};

// Maps emblem space (an emblem fills the circle of radius 1000 around the
// origin) into drawing units: centre and radius in drawing units.
struct Placement {
    double CentreX = 0, CentreY = 0, Radius = 1000;
    Point Map(double x, double y) const;
    int Length(double units) const;
};

// The emblem of a genre (0 to 5), placed as given.
std::vector<Shape> GenreEmblem(int genre, const Placement& at);

// The colours of a genre: its main colour, a strong accent, a light tint for
// backgrounds, three soft tones drawn on that background (two rings and a
// hill) and three pale confetti colours.
struct GenreColours {
    Rgb Main, Accent, Light;
    Rgb Soft[3];
    Rgb Confetti[3];
};
GenreColours ColoursOfGenre(int genre);

// True for a colour that is one of SVG's named colours. The metafile
// route of the game's picture loader snaps every colour to the nearest named
// one, so the metafiles use only these.
bool IsNamedSvgColour(const Rgb& c);

// Building blocks, also used by the pictures of the windows.
Shape Ellipse(const Placement& at, double cx, double cy, double rx, double ry, Rgb fill, Rgb pen = {},
              double penWidth = 0);
Shape PolygonShape(const Placement& at, const std::vector<std::pair<double, double>>& points, Rgb fill,
                   Rgb pen = {}, double penWidth = 0);
// A star of the given number of points: outer and inner radius, first
// point straight up (rotated by the angle in degrees).
Shape Star(const Placement& at, double cx, double cy, int points, double outer, double inner, Rgb fill,
           Rgb pen = {}, double penWidth = 0, double rotationDegrees = 0);

} // namespace velmora::tools
