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
    extent_ = initialSize.expandedTo(QSize(1, 1));
}

void DrawingSurface::SetBackColor(const QColor& color) {
    backColor_ = color;
    SetPicture(picture_);
}

void DrawingSurface::SetPicture(const QImage& picture) {
    picture_ = picture;
    ops_.clear();
    base_ = QImage();
    batchDrawn_ = QRect();
    update();
}

DrawingSurface::Batch::Batch(DrawingSurface& surface) : surface_(surface) {
    ++surface_.batches_;
}

DrawingSurface::Batch::~Batch() {
    if (--surface_.batches_ == 0) {
        surface_.update(surface_.batchDrawn_);
        surface_.batchDrawn_ = QRect();
    }
}

namespace {
// The rectangle between two opposite corners, both included.
QRect Corners(int x1, int y1, int x2, int y2) {
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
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
    Record(Op{Op::Image, QRect(QPoint(x - 2, y), image.size()), QColor(), image, QPoint()});
}

int DrawingSurface::TextWidth(const QString& text) const {
    return QFontMetrics(font()).horizontalAdvance(text);
}

int DrawingSurface::TextHeight() const {
    return QFontMetrics(font()).height();
}

void DrawingSurface::Record(Op op) {
    // Drawing beyond the surface's extent is lost, as on a fixed canvas.
    const QRect whole = op.Area;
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
        batchDrawn_ |= drawn;
    else
        update(drawn);
}

void DrawingSurface::Replay(QPainter& p, const QRect& area) const {
    p.fillRect(area, backColor_);
    if (const QRect r = area & picture_.rect(); !r.isEmpty())
        p.drawImage(r.topLeft(), picture_, r);
    if (const QRect r = area & base_.rect(); !base_.isNull() && !r.isEmpty())
        p.drawImage(r.topLeft(), base_, r);
    for (const Op& op : ops_) {
        const QRect r = op.Area & area;
        if (r.isEmpty())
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
            p.drawImage(r.topLeft(), op.Picture, QRect(op.From + (r.topLeft() - op.Area.topLeft()), r.size()));
            break;
        }
    }
}

void DrawingSurface::Flatten() {
    base_ = Canvas();
    ops_.clear();
}

QImage DrawingSurface::Canvas() const {
    QImage canvas(extent_, QImage::Format_RGB32);
    QPainter p(&canvas);
    Replay(p, canvas.rect());
    return canvas;
}

QRgb DrawingSurface::Pixel(int x, int y) const {
    QImage one(1, 1, QImage::Format_RGB32);
    QPainter p(&one);
    p.translate(-x, -y);
    Replay(p, QRect(x, y, 1, 1));
    p.end();
    return one.pixel(0, 0);
}

void DrawingSurface::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    for (const QRect& r : event->region())
        Replay(p, r);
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
