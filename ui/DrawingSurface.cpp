#include "ui/DrawingSurface.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace velmora {

DrawingSurface::DrawingSurface(QWidget* parent, QSize initialSize) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    canvas_ = QImage(initialSize.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    canvas_.fill(backColor_);
}

void DrawingSurface::SetBackColor(const QColor& color) {
    backColor_ = color;
    SetPicture(picture_);
}

void DrawingSurface::SetPicture(const QImage& picture) {
    picture_ = picture;
    canvas_.fill(backColor_);
    if (!picture_.isNull()) {
        QPainter p(&canvas_);
        p.drawImage(0, 0, picture_);
    }
    update();
}

void DrawingSurface::FillBox(int x1, int y1, int x2, int y2, const QColor& color) {
    QRect r = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
    QPainter p(&canvas_);
    p.fillRect(r, color);
    update(r);
}

void DrawingSurface::Outline(int x1, int y1, int x2, int y2, const QColor& color) {
    QRect r = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
    QPainter p(&canvas_);
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
    update(r);
}

void DrawingSurface::DrawText(int x, int y, const QString& text) {
    if (text.isEmpty())
        return;
    QFontMetrics fm(font());
    QPainter p(&canvas_);
    p.setFont(font());
    p.setPen(foreColor_);
    p.drawText(QPoint(x, y + fm.ascent()), text);
    update(QRect(x, y, fm.horizontalAdvance(text) + 2, fm.height()));
}

int DrawingSurface::TextWidth(const QString& text) const {
    return QFontMetrics(font()).horizontalAdvance(text);
}

int DrawingSurface::TextHeight() const {
    return QFontMetrics(font()).height();
}

void DrawingSurface::Grow(QSize size) {
    if (size.width() <= canvas_.width() && size.height() <= canvas_.height())
        return;
    QImage bigger(size.expandedTo(canvas_.size()), QImage::Format_RGB32);
    bigger.fill(backColor_);
    QPainter p(&bigger);
    if (!picture_.isNull())
        p.drawImage(0, 0, picture_);
    p.drawImage(0, 0, canvas_);
    p.end();
    canvas_ = bigger;
}

void DrawingSurface::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.drawImage(event->rect(), canvas_, event->rect());
}

void DrawingSurface::resizeEvent(QResizeEvent*) {
    Grow(size());
}

void DrawingSurface::mousePressEvent(QMouseEvent* event) {
    if (OnPress)
        OnPress(event);
}

void DrawingSurface::mouseMoveEvent(QMouseEvent* event) {
    if (OnMove)
        OnMove(event);
}

void DrawingSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (OnRelease)
        OnRelease(event);
}

} // namespace velmora
