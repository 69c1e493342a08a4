#pragma once
// The persistent drawing surface of a window: what is drawn stays visible
// when the window is covered. Setting the background picture clears what was
// drawn.

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {

class DrawingSurface : public QWidget {
    Q_OBJECT
public:
    explicit DrawingSurface(QWidget* parent, QSize initialSize);

    void SetBackColor(const QColor& color);
    // Replaces the background picture (drawn from the top left corner; a
    // null image leaves the plain back colour) and clears every drawing.
    void SetPicture(const QImage& picture);

    // Rectangles from two opposite corners, both included.
    void FillBox(int x1, int y1, int x2, int y2, const QColor& color);
    void Outline(int x1, int y1, int x2, int y2, const QColor& color);
    // Text with its top left corner at (x, y), in the surface's font and
    // fore colour.
    void DrawText(int x, int y, const QString& text);
    void SetForeColor(const QColor& color) { foreColor_ = color; }
    int TextWidth(const QString& text) const;
    int TextHeight() const;

    // A mark painted over the drawings and never kept among them (the
    // keyboard cursor): the region in one colour, or parts of it in a second
    // colour; an empty region removes it.
    void SetOverlay(const QRegion& region, const QColor& color, const QRegion& second = QRegion(),
                    const QColor& secondColor = QColor());
    const QRegion& Overlay() const { return overlay_; }

    // The whole surface as it shows: back colour, picture, drawings, overlay.
    QImage Canvas() const;
    QRgb Pixel(int x, int y) const;
    // A part of the surface as drawn, without the overlay.
    QImage Part(const QRect& area) const;
    // Drawings kept to be replayed (a long run of them is flattened).
    std::size_t DrawingCount() const { return ops_.size(); }
    static constexpr std::size_t FlattenLimit = 4096;

    // While it lives, drawings are shown together when it ends.
    class Batch {
    public:
        explicit Batch(DrawingSurface& surface);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        DrawingSurface& surface_;
    };

    // Mouse events of the surface itself (not of its child controls).
    std::function<void(QMouseEvent*)> OnPress, OnMove, OnRelease;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The font's metrics and text widths, kept until the font changes.
    const QFontMetrics& Metrics() const;
    mutable std::optional<QFontMetrics> metrics_;
    mutable std::map<QString, int> widths_;
    // What was drawn, kept as a list and replayed on paint rather than as an
    // image of the whole area: a board is a few hundred boxes, and a
    // maximised window's image would cost megabytes.
    struct Op {
        enum Kind : std::uint8_t { Fill, Frame, Image };
        Kind What;
        QRect Area;    // already cut to the surface's extent
        QColor Colour; // Fill and Frame
        QImage Picture;
        QPoint From; // Image: the part of Picture drawn at Area's corner
    };
    void Record(Op op);
    // Draws what lies in region; the painter is clipped to it.
    void Replay(QPainter& p, const QRegion& region) const;
    void Flatten();
    void ClearDrawings();
    QImage Compose() const; // without the overlay
    void PaintOverlay(QPainter& p, const QRegion& region) const;
    QRegion overlay_, overlaySecond_;
    QColor overlayColor_, overlaySecondColor_;
    std::vector<Op> ops_;
    // Texts rendered once per colour (and font), drawn many times.
    std::map<std::pair<QString, QRgb>, QImage> letters_;
    QImage picture_;
    QImage base_;  // when set, everything drawn before, flattened
    QSize extent_; // drawing beyond it is lost; it grows with the widget
    int batches_ = 0;
    std::vector<QRect> batchDrawn_; // drawn by open batches, repainted at their end
    // Repaints rects, boxes side by side in a row as one rectangle.
    void UpdateRows(std::vector<QRect> rects);
    QColor backColor_{192, 192, 192};
    QColor foreColor_{0, 0, 0};
};

} // namespace velmora
