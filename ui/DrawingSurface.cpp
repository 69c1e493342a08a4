#include "ui/DrawingSurface.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstring>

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
    batch_.reset();
    const bool same = !drawnAll_ && picture.cacheKey() == pictureKey_ && backColor_ == pictureColor_;
    picture_ = picture;
    if (!same) {
        // The picture flattened on the back colour, kept to put back what a
        // later drawing covers.
        flat_ = QImage();
        if (!picture_.isNull()) {
            flat_ = QImage(picture_.size(), QImage::Format_RGB32);
            flat_.fill(backColor_);
            QPainter f(&flat_);
            f.drawImage(0, 0, picture_);
        }
        pictureKey_ = picture_.cacheKey();
        pictureColor_ = backColor_;
    }
    QPainter p(&canvas_);
    if (!same) {
        p.fillRect(canvas_.rect(), backColor_);
        if (!flat_.isNull())
            p.drawImage(0, 0, flat_);
    } else {
        // Same picture again: only what was drawn since is put back.
        for (const QRect& r : drawn_)
            p.fillRect(r, backColor_);
        p.end();
        for (const QRect& r : drawn_) {
            const QRect c = r & flat_.rect() & canvas_.rect();
            for (int y = c.top(); y <= c.bottom(); ++y)
                std::memcpy(canvas_.scanLine(y) + c.left() * 4, flat_.constScanLine(y) + c.left() * 4,
                            static_cast<size_t>(c.width()) * 4);
        }
    }
    if (p.isActive())
        p.end();
    drawn_.clear();
    drawnAll_ = false;
    update();
}

DrawingSurface::Batch::Batch(DrawingSurface& surface) : surface_(surface) {
    if (!surface_.batch_)
        surface_.batch_ = std::make_unique<QPainter>(&surface_.canvas_);
}

DrawingSurface::Batch::~Batch() {
    surface_.batch_.reset();
    surface_.update(surface_.batchDrawn_);
    surface_.batchDrawn_ = QRect();
}

namespace {
// The rectangle between two opposite corners, both included.
QRect Corners(int x1, int y1, int x2, int y2) {
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
}
} // namespace

void DrawingSurface::FillBox(int x1, int y1, int x2, int y2, const QColor& color) {
    const QRect r = Corners(x1, y1, x2, y2);
    Paint([&](QPainter& p) { p.fillRect(r, color); });
    Drawn(r);
}

void DrawingSurface::Outline(int x1, int y1, int x2, int y2, const QColor& color) {
    const QRect r = Corners(x1, y1, x2, y2);
    Paint([&](QPainter& p) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
    });
    Drawn(r);
}

void DrawingSurface::DrawText(int x, int y, const QString& text) {
    if (text.isEmpty())
        return;
    // Each text is rendered once per font and colour, then copied: a board
    // draws the same few letters many times.
    const QString key = text + QChar(0) + font().key() + QChar(0) + foreColor_.name(QColor::HexArgb);
    auto it = letters_.find(key);
    if (it == letters_.end()) {
        const QFontMetrics fm(font());
        QImage image(std::max(1, fm.horizontalAdvance(text) + 4), std::max(1, fm.height()),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setFont(font());
        p.setPen(foreColor_);
        p.drawText(QPoint(2, fm.ascent()), text);
        p.end();
        it = letters_.emplace(key, image).first;
    }
    const QImage& image = it->second;
    Paint([&](QPainter& p) { p.drawImage(x - 2, y, image); });
    Drawn(QRect(x - 2, y, image.width(), image.height()));
}

int DrawingSurface::TextWidth(const QString& text) const {
    return QFontMetrics(font()).horizontalAdvance(text);
}

int DrawingSurface::TextHeight() const {
    return QFontMetrics(font()).height();
}

void DrawingSurface::Drawn(const QRect& r) {
    // A box's fill, border and letter collapse into one rectangle.
    if (!drawn_.empty() && drawn_.back().contains(r)) {
    } else if (!drawn_.empty() && r.contains(drawn_.back())) {
        drawn_.back() = r;
    } else {
        drawn_.push_back(r);
    }
    if (batch_)
        batchDrawn_ |= r;
    else
        update(r);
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
    drawnAll_ = true;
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
