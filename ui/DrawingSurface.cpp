#include "ui/DrawingSurface.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace velmora {

DrawingSurface::DrawingSurface(QWidget* parent, QSize initialSize) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    extent_ = initialSize.expandedTo(QSize(1, 1));
}

void DrawingSurface::SetBackColor(const QColor& color) {
    backColor_ = color;
    ClearDrawings();
    update();
}

void DrawingSurface::SetPicture(const QImage& picture) {
    // The same picture again, as for a new board of the same game: only
    // what the drawings covered needs painting again.
    if (picture.cacheKey() == picture_.cacheKey() && base_.isNull()) {
        std::vector<QRect> covered;
        covered.reserve(ops_.size());
        for (const Op& op : ops_)
            covered.push_back(op.Area);
        UpdateRows(std::move(covered));
    } else {
        update();
    }
    picture_ = picture;
    ClearDrawings();
}

void DrawingSurface::ClearDrawings() {
    ops_.clear();
    base_ = QImage();
}

DrawingSurface::Batch::Batch(DrawingSurface& surface) : surface_(surface) {
    ++surface_.batches_;
}

DrawingSurface::Batch::~Batch() {
    if (--surface_.batches_ == 0)
        surface_.UpdateRows(std::exchange(surface_.batchDrawn_, {}));
}

void DrawingSurface::UpdateRows(std::vector<QRect> rects) {
    // A board's boxes lie in rows a pixel or two apart, each box's fill and
    // letter inside its frame: a row repaints as one rectangle, so a paint
    // has a few areas rather than hundreds.
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) {
        return std::pair(a.top(), a.left()) < std::pair(b.top(), b.left());
    });
    constexpr int Gap = 2, Recent = 8;
    std::vector<QRect> runs;
    for (const QRect& r : rects) {
        bool merged = false;
        for (auto run = runs.rbegin(); run != runs.rend() && run - runs.rbegin() < Recent && !merged; ++run) {
            if (run->contains(r)) {
                merged = true;
            } else if (r.top() == run->top() && r.bottom() == run->bottom() &&
                       r.left() <= run->right() + Gap + 1) {
                run->setRight(std::max(run->right(), r.right()));
                merged = true;
            }
        }
        if (!merged)
            runs.push_back(r);
    }
    for (const QRect& run : runs)
        update(run);
}

namespace {
// The rectangle between two opposite corners, both included.
QRect Corners(int x1, int y1, int x2, int y2) {
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
}

// Draws the part of image that covers the logical rectangle part (in the
// image's own logical coordinates) at the painter's point at; a picture of a
// device pixel ratio above 1 keeps all its pixels.
void DrawPart(QPainter& p, QPoint at, const QImage& image, const QRect& part) {
    const qreal ratio = image.devicePixelRatio();
    if (ratio == 1) {
        p.drawImage(at, image, part);
        return;
    }
    p.drawImage(QRectF(at, part.size()), image,
                QRectF(part.x() * ratio, part.y() * ratio, part.width() * ratio, part.height() * ratio));
}

// The image's extent in logical pixels.
QRect LogicalRect(const QImage& image) {
    return QRect(QPoint(0, 0), image.deviceIndependentSize().toSize());
}

// The one-pixel sides of a rectangle.
std::array<QRect, 4> Sides(const QRect& r) {
    return {QRect(r.left(), r.top(), r.width(), 1), QRect(r.left(), r.bottom(), r.width(), 1),
            QRect(r.left(), r.top(), 1, r.height()), QRect(r.right(), r.top(), 1, r.height())};
}
} // namespace

void DrawingSurface::FillBox(int x1, int y1, int x2, int y2, const QColor& color) {
    Record(Op{Op::Fill, Corners(x1, y1, x2, y2), color, QImage(), QPoint()});
}

void DrawingSurface::Outline(int x1, int y1, int x2, int y2, const QColor& color) {
    Record(Op{Op::Frame, Corners(x1, y1, x2, y2), color, QImage(), QPoint()});
}

void DrawingSurface::DrawText(int x, int y, const QString& text) {
    if (text.isEmpty())
        return;
    // Each text is rendered once per font and colour, then copied: a board
    // draws the same few letters many times.
    const auto key = std::pair(text, foreColor_.rgba());
    auto it = letters_.find(key);
    if (it == letters_.end()) {
        const QFontMetrics fm(font());
        // At the screen's pixel density, so letters stay sharp when scaled.
        const qreal ratio = std::max<qreal>(1, devicePixelRatioF());
        QImage image(QSize(std::max(1, fm.horizontalAdvance(text) + 4), std::max(1, fm.height())) * ratio,
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setFont(font());
        p.setPen(foreColor_);
        p.drawText(QPoint(2, fm.ascent()), text);
        p.end();
        it = letters_.emplace(key, image).first;
    }
    const QImage& image = it->second;
    Record(Op{Op::Image, QRect(QPoint(x - 2, y), LogicalRect(image).size()), QColor(), image, QPoint()});
}

int DrawingSurface::TextWidth(const QString& text) const {
    // Measuring shapes the text: each is measured once per font.
    auto it = widths_.find(text);
    if (it == widths_.end())
        it = widths_.emplace(text, Metrics().horizontalAdvance(text)).first;
    return it->second;
}

int DrawingSurface::TextHeight() const {
    return Metrics().height();
}

const QFontMetrics& DrawingSurface::Metrics() const {
    if (!metrics_)
        metrics_.emplace(font());
    return *metrics_;
}

void DrawingSurface::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        metrics_.reset();
        widths_.clear();
        letters_.clear();
    }
    QWidget::changeEvent(event);
}

void DrawingSurface::Record(Op op) {
    // Drawing beyond the surface's extent is lost, as on a fixed canvas.
    const QRect whole = op.Area;
    extent_ = extent_.expandedTo(size());
    op.Area &= QRect(QPoint(0, 0), extent_);
    if (op.Area.isEmpty())
        return;
    if (op.What == Op::Frame && op.Area != whole) {
        // A frame partly beyond the extent keeps only its sides within.
        for (const QRect& side : Sides(whole))
            Record(Op{Op::Fill, side, op.Colour, QImage(), QPoint()});
        return;
    }
    if (op.What == Op::Image)
        op.From = op.Area.topLeft() - whole.topLeft();
    const QRect drawn = op.Area;
    ops_.push_back(std::move(op));
    if (ops_.size() >= FlattenLimit)
        Flatten();
    if (batches_ > 0)
        batchDrawn_.push_back(drawn);
    else
        update(drawn);
}

void DrawingSurface::Replay(QPainter& p, const QRegion& region) const {
    const QRect area = region.boundingRect();
    const QRect r = area & LogicalRect(picture_);
    if (!picture_.isNull() && !picture_.hasAlphaChannel()) {
        // Nothing shows under an opaque picture.
        for (const QRect& rest : QRegion(area).subtracted(r))
            p.fillRect(rest, backColor_);
        DrawPart(p, r.topLeft(), picture_, r);
    } else {
        p.fillRect(area, backColor_);
        if (!r.isEmpty())
            DrawPart(p, r.topLeft(), picture_, r);
    }
    if (const QRect b = area & base_.rect(); !base_.isNull() && !b.isEmpty())
        p.drawImage(b.topLeft(), base_, b);
    const bool single = region.rectCount() <= 1;
    for (const Op& op : ops_) {
        const QRect r = op.Area & area;
        if (r.isEmpty() || (!single && !region.intersects(op.Area)))
            continue;
        switch (op.What) {
        case Op::Fill:
            p.fillRect(r, op.Colour);
            break;
        case Op::Frame:
            for (const QRect& side : Sides(op.Area))
                if (const QRect s = side & area; !s.isEmpty())
                    p.fillRect(s, op.Colour);
            break;
        case Op::Image:
            DrawPart(p, r.topLeft(), op.Picture,
                     QRect(op.From + (r.topLeft() - op.Area.topLeft()), r.size()));
            break;
        }
    }
}

void DrawingSurface::Flatten() {
    base_ = Compose();
    ops_.clear();
}

QImage DrawingSurface::Compose() const {
    QImage canvas(extent_.expandedTo(size()), QImage::Format_RGB32);
    QPainter p(&canvas);
    Replay(p, canvas.rect());
    return canvas;
}

QImage DrawingSurface::Canvas() const {
    QImage canvas = Compose();
    QPainter p(&canvas);
    PaintOverlay(p, canvas.rect());
    return canvas;
}

void DrawingSurface::SetOverlay(const QRegion& region, const QColor& color, const QRegion& second,
                                const QColor& secondColor) {
    const QRegion whole = region | second;
    if (whole == overlay_ && color == overlayColor_ && second == overlaySecond_ &&
        secondColor == overlaySecondColor_)
        return;
    update(overlay_ | whole);
    overlay_ = whole;
    overlayColor_ = color;
    overlaySecond_ = second;
    overlaySecondColor_ = secondColor;
}

void DrawingSurface::PaintOverlay(QPainter& p, const QRegion& region) const {
    if (overlay_.isEmpty())
        return;
    for (const QRect& r : overlay_.subtracted(overlaySecond_).intersected(region))
        p.fillRect(r, overlayColor_);
    for (const QRect& r : overlaySecond_.intersected(region))
        p.fillRect(r, overlaySecondColor_);
}

QImage DrawingSurface::Part(const QRect& area) const {
    QImage part(area.size(), QImage::Format_RGB32);
    part.fill(Qt::black);
    QPainter p(&part);
    p.translate(-area.topLeft());
    Replay(p, area);
    p.end();
    return part;
}

QRgb DrawingSurface::Pixel(int x, int y) const {
    QImage one(1, 1, QImage::Format_RGB32);
    QPainter p(&one);
    p.translate(-x, -y);
    Replay(p, QRect(x, y, 1, 1));
    PaintOverlay(p, QRect(x, y, 1, 1));
    p.end();
    return one.pixel(0, 0);
}

void DrawingSurface::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QRegion& region = event->region();
    if (region.rectCount() <= 1) {
        Replay(p, region);
        PaintOverlay(p, region);
        return;
    }
    // A new board asks for its rows. Each band of the region is drawn into
    // an image of its own, free of the window's many-sided clip, and copied
    // over in one go: far fewer calls through the clip.
    constexpr qsizetype BandLimit = 256 * 1024; // pixels; a bigger band is drawn in place
    std::vector<QRect> rects(region.begin(), region.end());
    QImage band;
    for (std::size_t i = 0; i < rects.size();) {
        std::size_t j = i;
        QRect bounds;
        while (j < rects.size() && rects[j].top() == rects[i].top() && rects[j].bottom() == rects[i].bottom())
            bounds |= rects[j++];
        if (static_cast<qsizetype>(bounds.width()) * bounds.height() > BandLimit) {
            QRegion part;
            for (; i < j; ++i)
                part |= rects[i];
            p.save();
            p.setClipRegion(part);
            Replay(p, part);
            p.restore();
            continue;
        }
        // At the screen's pixel density, so what the band holds stays sharp.
        const qreal ratio = std::max<qreal>(1, devicePixelRatioF());
        const QSize held = LogicalRect(band).size();
        if (held.width() < bounds.width() || held.height() < bounds.height()) {
            band = QImage(bounds.size().expandedTo(held) * ratio, QImage::Format_RGB32);
            band.setDevicePixelRatio(ratio);
        }
        QPainter t(&band);
        t.setClipRect(QRect(QPoint(0, 0), bounds.size()));
        t.translate(-bounds.topLeft());
        Replay(t, bounds);
        t.end();
        for (; i < j; ++i)
            DrawPart(p, rects[i].topLeft(), band, rects[i].translated(-bounds.topLeft()));
    }
    PaintOverlay(p, region);
}

void DrawingSurface::resizeEvent(QResizeEvent*) {
    extent_ = extent_.expandedTo(size());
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
