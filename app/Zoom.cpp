#include "app/Zoom.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <string>
#include <vector>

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

// The primary screen's logical size, read by an application that lives only
// for this: Qt reads its scale factor once, when its application starts.
QSize ProbeScreen(int argc, char** argv) {
    // Qt takes its own options out of the arguments it is given; the game's
    // application must still see them.
    std::vector<char*> copy(argv, argv + argc);
    copy.push_back(nullptr);
    int count = argc;
    QSize size;
    {
        const QGuiApplication probe(count, copy.data());
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen != nullptr)
            size = screen->geometry().size();
        // Qt's font database, on its way out, loads the font configuration
        // only to destroy it; a reference of ours keeps it for the game's
        // application, which loads it anyway.
        FcConfigReference(nullptr);
    }
    return size;
}

} // namespace

std::optional<double> ZoomOverride(const char* text) {
    const std::optional<double> zoom = Factor(text);
    if (!zoom || *zoom < MinZoom || *zoom > MaxZoom)
        return std::nullopt;
    return zoom;
}

double ApplyZoom(int argc, char** argv) {
    const char* asked = std::getenv("VELMORA_ZOOM");
    std::optional<double> zoom = ZoomOverride(asked);
    if (!zoom && asked != nullptr && *asked != '\0')
        std::fprintf(stderr, "velmora: VELMORA_ZOOM=%s is not a zoom from %g to %g; choosing one\n", asked,
                     MinZoom, MaxZoom);
    if (!zoom) {
        const QSize screen = ProbeScreen(argc, argv);
        zoom = ZoomFor(screen.width(), screen.height());
    }
    if (*zoom == 1)
        return 1;
    // A factor the desktop or the player set for Qt stays under the zoom;
    // the probe's logical size already had it applied.
    const double base = Factor(std::getenv("QT_SCALE_FACTOR")).value_or(1);
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", base * *zoom);
    setenv("QT_SCALE_FACTOR", text, 1);
    return *zoom;
}

} // namespace velmora
