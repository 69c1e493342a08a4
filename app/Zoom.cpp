#include "app/Zoom.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace velmora {

double ZoomFor(int logicalWidth, int logicalHeight) {
    if (logicalWidth <= 0 || logicalHeight <= 0)
        return 1;
    // Steps counted in whole quarters, so that no rounding of a fraction
    // decides a boundary: w / (k / 4) >= 1024 is 4 w >= 1024 k.
    const long steps = std::min(4L * logicalWidth / ZoomedMinWidth, 4L * logicalHeight / ZoomedMinHeight);
    return steps <= 4 ? 1.0 : static_cast<double>(steps) * ZoomStep;
}

namespace {

// A positive number with a decimal point or comma, and nothing else.
std::optional<double> Factor(const char* text) {
    if (text == nullptr)
        return std::nullopt;
    std::string value(text);
    for (char& c : value)
        if (c == ',')
            c = '.';
    double factor = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, factor);
    if (value.empty() || error != std::errc() || stop != end || !std::isfinite(factor) || !(factor > 0))
        return std::nullopt;
    return factor;
}

// The scale factor given to Qt before the game's own: QT_SCALE_FACTOR, 1
// when it holds none.
double BaseFactor() {
    return Factor(std::getenv("QT_SCALE_FACTOR")).value_or(1);
}

} // namespace

std::optional<double> ZoomOverride(const char* text) {
    const std::optional<double> zoom = Factor(text);
    if (!zoom || *zoom < MinZoom || *zoom > MaxZoom)
        return std::nullopt;
    return zoom;
}

double ApplyZoom() {
    const char* asked = std::getenv("VELMORA_ZOOM");
    const std::optional<double> zoom = ZoomOverride(asked);
    if (!zoom) {
        if (asked != nullptr && *asked != '\0')
            std::fprintf(stderr, "velmora: VELMORA_ZOOM=%s is not a zoom from %g to %g; choosing one\n",
                         asked, MinZoom, MaxZoom);
        return 0;
    }
    if (*zoom == 1)
        return 1;
    // A factor the desktop or the player already gave Qt is kept under ours.
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", BaseFactor() * *zoom);
    setenv("QT_SCALE_FACTOR", text, 1);
    return *zoom;
}

double ChooseZoom() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen != nullptr ? screen->geometry().size() : QSize();
    const double zoom = ZoomFor(size.width(), size.height());
    // Qt reads QT_SCALE_FACTOR once, as its application starts, before the
    // screen can be read: its global factor is changed in its place (Qt's
    // private interface, which takes it while no window exists).
    if (zoom != 1)
        QHighDpiScaling::setGlobalFactor(BaseFactor() * zoom);
    return zoom;
}

} // namespace velmora
