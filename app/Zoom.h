#pragma once
// The zoom of the whole game on a large screen: one factor for the run,
// chosen from the screen's size in logical pixels and handed to Qt as its
// global scale factor before the first window exists. Every window, picture
// and letter is then drawn at that factor, while the windows' layout, hit
// tests and files stay in the game's own pixels of the smaller, zoomed
// screen.

#include <optional>

namespace velmora {

// The smallest logical screen a zoom may leave.
constexpr int ZoomedMinWidth = 1024;
constexpr int ZoomedMinHeight = 720;
// Factors go in steps of a quarter.
constexpr double ZoomStep = 0.25;
// The range VELMORA_ZOOM may ask for.
constexpr double MinZoom = 0.5;
constexpr double MaxZoom = 8;

// The largest factor in steps of 0.25 that still leaves a screen of at
// least 1024 x 720 logical pixels; 1 for a screen that small or smaller.
double ZoomFor(int logicalWidth, int logicalHeight);

// The factor a VELMORA_ZOOM value asks for: a number from 0.5 to 8, with a
// decimal point or comma ("1.5", "1,5"); nothing for an empty, unreadable
// or out-of-range value.
std::optional<double> ZoomOverride(const char* text);

// The factor VELMORA_ZOOM asks for, set as Qt's scale factor
// (QT_SCALE_FACTOR, times any factor already there); call before the
// QApplication is created. 0 when it asks for none (an invalid value is said
// on standard error and ignored): the screen then decides, through
// ChooseZoom.
double ApplyZoom();

// When ApplyZoom left the choice to the screen: the factor for the primary
// screen's logical size, made Qt's global scale factor (times any
// QT_SCALE_FACTOR). Call once the QApplication exists, before its first
// window: the screen is read through the game's own application, and no
// window yet has a size to change.
double ChooseZoom();

} // namespace velmora
