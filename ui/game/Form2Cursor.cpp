// The keyboard's cursor on the game window's board: the boxes' borders and
// centres, and the frame drawn round the box under the cursor. The frame
// takes the box's own outline and the gap beyond it, two pixels on every
// side even where boxes stand one pixel apart, and covers nothing else of
// any box; each of its pixels is dark or light, whichever stands out more
// from what lies beside it.

#include "core/Board.h"
#include "core/GameGlobals.h"
#include "ui/Palette.h"
#include "ui/game/Form2.h"

namespace velmora {

namespace {
int Length(const std::string& s) {
    return static_cast<int>(s.size());
}
} // namespace

QRect Form2::PoolBoxRect(int p) {
    const Anchor a = PoolBoxAnchor(p);
    return QRect(QPoint(a.X - 6, a.Y - 61), QPoint(a.X + 22, a.Y - 19));
}

QRect Form2::NameBoxRect(int r, int k) const {
    const Anchor a = NameBoxAnchor(NamesAreaX0(static_cast<int>(NamesAreaLeft())), r, k);
    return QRect(QPoint(a.X - 6, a.Y - 61), QPoint(a.X + 22, a.Y - 16));
}

QPointF Form2::PoolBoxCentre(int p) const {
    const Anchor a = PoolBoxAnchor(p);
    return QPointF(a.X + 8, a.Y - 40);
}

QPointF Form2::NameBoxCentre(int r, int k) const {
    const Anchor a = NameBoxAnchor(NamesAreaX0(static_cast<int>(NamesAreaLeft())), r, k);
    return QPointF(a.X + 8, a.Y - 40);
}

void Form2::HideKeyCursor() {
    ShowKeyCursor(false);
}

void Form2::ShowKeyCursor(bool shown) {
    Keys.Shown = shown;
    const GameGlobals& gg = g();
    // The box's outline, a name box's bar below it included.
    QRect box;
    if (shown && Keys.OnNames() && Keys.Row <= gg.NameCount && Keys.Column <= Length(gg.BoardNames[Keys.Row]))
        box = NameBoxRect(Keys.Row, Keys.Column).adjusted(0, 0, 0, 1);
    else if (shown && !Keys.OnNames() && Keys.Pool <= gg.PoolLength)
        box = PoolBoxRect(Keys.Pool);
    if (box.isNull()) {
        Surface->SetOverlay(QRegion(), CursorDark);
        return;
    }
    // On every side the box's own outline and the gap beyond it; its fill,
    // letter and bar keep their pixels, and so does every other box.
    const QRect keep = box.adjusted(1, 1, -1, -1);
    const int beyond = CursorThickness - 1;
    QRegion frame = QRegion(box.adjusted(-beyond, -beyond, beyond, beyond)).subtracted(keep);
    for (int p = 1; p <= gg.PoolLength; ++p)
        if (Keys.OnNames() || p != Keys.Pool)
            frame -= PoolBoxRect(p);
    for (int r = 1; r <= gg.NameCount; ++r)
        for (int k = 1; k <= Length(gg.BoardNames[r]); ++k)
            if (!Keys.OnNames() || r != Keys.Row || k != Keys.Column)
                frame -= NameBoxRect(r, k);
    // The first pool column's outline lies beyond the window's left edge:
    // there the frame takes the fill's two outer columns instead.
    if (box.left() - beyond < 0)
        frame += QRect(0, keep.top(), CursorThickness, keep.height());
    frame &= QRect(QPoint(0, 0), Surface->size());
    Surface->SetOverlay(frame, CursorDark, LightCursorPixels(frame), CursorLight);
}

QRegion Form2::LightCursorPixels(const QRegion& frame) const {
    const QRect area = frame.boundingRect().adjusted(-1, -1, 1, 1);
    const QImage under = Surface->Part(area);
    QRegion light;
    for (const QRect& r : frame)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                double dark = 21, bright = 21; // the least contrast of each with a neighbour
                for (const QPoint n :
                     {QPoint(x - 1, y), QPoint(x + 1, y), QPoint(x, y - 1), QPoint(x, y + 1)}) {
                    if (frame.contains(n))
                        continue;
                    if (!under.rect().contains(n - area.topLeft()))
                        continue;
                    const QColor beside = under.pixelColor(n - area.topLeft());
                    dark = std::min(dark, ContrastRatio(CursorDark, beside));
                    bright = std::min(bright, ContrastRatio(CursorLight, beside));
                }
                if (bright > dark)
                    light += QRect(x, y, 1, 1);
            }
    return light;
}

} // namespace velmora
