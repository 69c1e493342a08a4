#pragma once
// The classic 16-colour table by which windows name their colours.

#include <QColor>

namespace velmora {

inline QColor QBColor(int index) {
    static const int rgb[16][3] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                                   {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                                   {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                                   {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    const int* c = rgb[index & 15];
    return QColor(c[0], c[1], c[2]);
}

// The keyboard's mark, the same on the start window and the board. No box of
// the board is drawn in this colour or this thickness.
inline const QColor KeyFocusColour(255, 128, 0);
inline constexpr int KeyFocusThickness = 3;

// The focus mark of the dialogs' controls: black on their light grey.
inline const QColor DialogFocusColour(0, 0, 0);
inline constexpr int DialogFocusThickness = 2;

} // namespace velmora
