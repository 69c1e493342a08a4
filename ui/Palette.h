#pragma once
// The classic 16-colour table by which windows name their colours.

#include <QColor>
#include <algorithm>
#include <cmath>

namespace velmora {

inline QColor QBColor(int index) {
    static const int rgb[16][3] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                                   {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                                   {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                                   {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    const int* c = rgb[index & 15];
    return QColor(c[0], c[1], c[2]);
}

// The keyboard's mark round the start window's genre pictures: a dark
// orange that stands out from the window's cream (about 6:1).
inline const QColor KeyFocusColour(160, 64, 0);
inline constexpr int KeyFocusThickness = 3;

// Relative luminance and the contrast ratio of two colours (1 to 21), as
// the web's accessibility guidelines reckon them.
inline double RelativeLuminance(const QColor& c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
inline double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The board's cursor: two pixels round the box (its own outline and the gap
// beyond), each pixel dark or light, whichever stands out more from the
// colours beside it.
inline const QColor CursorDark(0, 0, 0);
inline const QColor CursorLight(255, 255, 255);
inline constexpr int CursorThickness = 2;

// The focus mark of the dialogs' controls: black on their light grey.
inline const QColor DialogFocusColour(0, 0, 0);
inline constexpr int DialogFocusThickness = 2;

} // namespace velmora
