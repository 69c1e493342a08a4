#pragma once
// The persistent drawing surface of a window: drawing goes to an image of the
// client area that stays visible when the window is covered. Setting the
// background picture clears what was drawn.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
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

    const QImage& Canvas() const { return canvas_; }

    // Keeps one painter open on the canvas while it lives, for drawing many
    // boxes at once.
    class Batch {
    public:
        explicit Batch(DrawingSurface& surface);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        DrawingSurface& surface_;
    };
    QRgb Pixel(int x, int y) const { return canvas_.pixel(x, y); }

    // Mouse events of the surface itself (not of its child controls).
    std::function<void(QMouseEvent*)> OnPress, OnMove, OnRelease;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Grow(QSize size);
    // Runs a drawing with the open batch's painter, or a painter of its own.
    template <class F> void Paint(F&& draw) {
        if (batch_) {
            draw(*batch_);
        } else {
            QPainter p(&canvas_);
            draw(p);
        }
    }
    std::unique_ptr<QPainter> batch_;
    // Texts rendered once, drawn many times.
    std::map<QString, QImage> letters_;
    QImage canvas_;
    QImage picture_;
    QImage flat_;            // the picture on the back colour
    qint64 pictureKey_ = -1; // the picture and colour the canvas was cleared to
    QColor pictureColor_;
    std::vector<QRect> drawn_; // what was drawn since the picture was set
    bool drawnAll_ = false;    // the canvas was replaced since
    QRect batchDrawn_;         // drawn by the open batch, repainted at its end
    void Drawn(const QRect& r);
    QColor backColor_{192, 192, 192};
    QColor foreColor_{0, 0, 0};
};

} // namespace velmora
