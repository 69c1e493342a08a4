#pragma once
// Design-time positions are twips; windows measure in pixels.

#include <QFont>
#include <QRect>
#include <QString>
#include <cmath>

#include "app/Platform.h"

namespace velmora {

class Twips {
public:
    explicit Twips(const ScreenMetrics& screen)
        : tx_(screen.TwipsPerPixelX()), ty_(screen.TwipsPerPixelY()) {}
    int X(int twips) const { return static_cast<int>(std::lround(static_cast<double>(twips) / tx_)); }
    int Y(int twips) const { return static_cast<int>(std::lround(static_cast<double>(twips) / ty_)); }
    QRect Rect(int left, int top, int width, int height) const {
        return QRect(X(left), Y(top), X(width), Y(height));
    }
    int PerPixelX() const { return tx_; }
    int PerPixelY() const { return ty_; }
    // A font of the given family and point size, sized in pixels of this screen.
    QFont Font(const QString& family, double points, bool bold = false, bool underline = false) const {
        QFont f(family);
        f.setPixelSize(static_cast<int>(std::lround(points * 20.0 / ty_)));
        f.setBold(bold);
        f.setUnderline(underline);
        return f;
    }

private:
    int tx_;
    int ty_;
};

} // namespace velmora
