#pragma once
// The primary screen's size and resolution, as Qt reports them.

#include "app/Platform.h"

namespace velmora {

class QtScreenMetrics : public ScreenMetrics {
public:
    // Size of the primary screen in device-independent pixels; 1024 x 768
    // when there is no screen at all.
    int WidthPixels() const override;
    int HeightPixels() const override;
    // 1440 / logical DPI, rounded: 15 at 96 DPI.
    int TwipsPerPixelX() const override;
    int TwipsPerPixelY() const override;

    // Twips per pixel for a logical DPI; 15 for a DPI that makes no sense.
    static int TwipsPerPixelFor(double logicalDpi);
};

} // namespace velmora
