/*
 * Reads the primary screen afresh on each call and falls back to fixed values when Primary returns
 * null.
 */
#include "app/QtScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace velmora {

namespace {

constexpr int FallbackWidth = 1024;
constexpr int FallbackHeight = 768;
constexpr int FallbackTwipsPerPixel = 15;

// The cast gives null both without an application and with a console-only one, so the screen is
// asked for only when a GUI application exists.
const QScreen* Primary() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
               ? QGuiApplication::primaryScreen()
               : nullptr;
}

} // namespace

int QtScreenMetrics::TwipsPerPixelFor(double logicalDpi) {
    // Written as a negated comparison so that NaN, which fails every comparison, is caught too;
    // infinity needs the second test.
    if (!(logicalDpi >= 1.0) || !std::isfinite(logicalDpi))
        return FallbackTwipsPerPixel;
    const long t = std::lround(1440.0 / logicalDpi);
    // Above 2880 DPI the quotient rounds to 0, which is raised to 1: 1440 / 4000 is 0.36.
    return t < 1 ? 1 : static_cast<int>(t);
}

int QtScreenMetrics::WidthPixels() const {
    const QScreen* s = Primary();
    return s != nullptr ? s->geometry().width() : FallbackWidth;
}

int QtScreenMetrics::HeightPixels() const {
    const QScreen* s = Primary();
    return s != nullptr ? s->geometry().height() : FallbackHeight;
}

int QtScreenMetrics::TwipsPerPixelX() const {
    const QScreen* s = Primary();
    return s != nullptr ? TwipsPerPixelFor(s->logicalDotsPerInchX()) : FallbackTwipsPerPixel;
}

int QtScreenMetrics::TwipsPerPixelY() const {
    const QScreen* s = Primary();
    return s != nullptr ? TwipsPerPixelFor(s->logicalDotsPerInchY()) : FallbackTwipsPerPixel;
}

} // namespace velmora
