// The window layer: event order on showing, modal showing, unloading from a
// window's own handler, and the repaint of a drag.

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/Board.h"
#include "support/UiHarness.h"
#include "ui/DrawingSurface.h"
#include "ui/Form1.h"
#include "ui/Form8.h"
#include "ui/FormWindow.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Each override appends its hook's name to the caller's vector, so a test can compare the whole
// sequence of hooks with one expected list. The vector is held by reference and must outlive the
// window.
class Probe : public FormWindow {
public:
    Probe(AppContext& ctx, std::vector<std::string>& log) : FormWindow(ctx, "Probe"), log_(log) {}
    void Form_Resize() override { log_.push_back("Resize"); }
    void Form_Activate() override { log_.push_back("Activate"); }
    void Form_Paint() override { log_.push_back("Paint"); }
    void Form_Unload() override { log_.push_back("Unload"); }

private:
    std::vector<std::string>& log_;
};

TEST(WindowLayer, ShowGivesResizeBeforeActivateAndClosingUncoversTheWindowBeneath) {
    UiHarness h;
    AppContext& ctx = h.Start();
    std::vector<std::string> log;
    // No delete follows in this test: Unload ends the probe's life, and the QPointer further down
    // proves it.
    auto* probe = new Probe(ctx, log);
    probe->Show();
    EXPECT_EQ(log, (std::vector<std::string>{"Resize", "Paint", "Activate"}));
    EXPECT_EQ(ctx.ActiveForm(), probe);

    // A modal window over it: its closing activates the probe again.
    log.clear();
    // Queued before ShowModal, because that call returns only once the window has closed; the
    // callback then runs inside the modal loop and ends it.
    QTimer::singleShot(0, [&] { ctx.Form8IfLoaded()->Unload(); });
    ctx.form8().ShowModal();
    EXPECT_EQ(ctx.Form8IfLoaded(), nullptr);
    // No Resize this time: being uncovered repaints and activates the probe, but its size has not
    // changed.
    EXPECT_EQ(log, (std::vector<std::string>{"Paint", "Activate"}));

    // Unloading the probe brings the start window forward.
    QPointer<Probe> alive(probe);
    // A marker value: only a repaint of the start window in the course of Unload can turn it back
    // to 0 for the check below.
    h.G.Score = 77;
    probe->Unload();
    EXPECT_EQ(log.back(), "Unload");
    EXPECT_EQ(ctx.ActiveForm(), static_cast<FormWindow*>(&ctx.form1()));
    EXPECT_EQ(h.G.Score, 0); // the start window repainted
    // A deferred delete waits for an event loop to regain control, which does not happen inside
    // this test, so the pending deletions are delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST(WindowLayer, ClosingTheGameWindowByItsCloseBoxEndsTheGame) {
    UiHarness h;
    h.Dir.Write("velmora.dat", "<>Dragon Ball\r\na\\ROBOT\\x\r\n");
    AppContext& ctx = h.Start();
    // Must exist before close() is called: the closing shows a message, and nothing else here
    // would answer it.
    MessageAnswerer answers(ctx);
    ctx.form1().ChooseGenre(0);
    h.G.Score = 0;
    ctx.form2().close();
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0].Headline, "FINE!");
    EXPECT_EQ(answers.Messages[0].Text, "Clicca su <OK> per continuare!");
    EXPECT_EQ(ctx.Form2IfLoaded(), nullptr);
    // The next choice creates the game window afresh.
    ctx.form1().ChooseGenre(0);
    // The values of a game just begun, which shows that nothing of the closed game was carried
    // over.
    EXPECT_EQ(h.G.LetterLimit, 4);
    EXPECT_EQ(h.G.BoardState, 0);
}

class PaintRecorder : public QObject {
public:
    QRegion Painted;
    // Adds up the regions of all paint events, since one change may be painted in several.
    // Returning false lets the widget still handle the event and paint itself.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

TEST(WindowLayer, AMoveDuringADragRepaintsOnlyTheTilesRectangles) {
    UiHarness h;
    h.Dir.Write("velmora.dat", "<>Dragon Ball\r\na\\ROBOTTINO\\x\r\n");
    AppContext& ctx = h.Start();
    ctx.form1().ChooseGenre(0);
    Form2& f = ctx.form2();
    QCoreApplication::processEvents();
    int p = 1;
    // Pool boxes count from 1 and the string from 0, hence p - 1. The loop stops at the first box
    // that still holds a letter, as a blank one gives nothing to drag.
    while (h.G.RemainingLetters[p - 1] == ' ')
        ++p;
    const Anchor a = PoolBoxAnchor(p);
    QTest::mousePress(f.Surface, Qt::LeftButton, {}, QPoint(a.X, a.Y - 40));
    // Picking the letter up and its first move cause repaints of their own. They are processed
    // before the recorder is installed, so that it sees the second move alone.
    QTest::mouseMove(f.Surface, QPoint(100, 300));
    QCoreApplication::processEvents();
    PaintRecorder recorder;
    f.Surface->installEventFilter(&recorder);
    QTest::mouseMove(f.Surface, QPoint(160, 340));
    QCoreApplication::processEvents();
    f.Surface->removeEventFilter(&recorder);

    // The tile is 30 by 42 and its corner lies 15 left of and 25 above the pointer. The pointer at
    // (100, 300) gives the old rectangle at (85, 275), and at (160, 340) the new one at (145,
    // 315).
    const QRegion allowed = QRegion(QRect(85, 275, 30, 42)) + QRegion(QRect(145, 315, 30, 42));
    // Without this check a move that painted nothing would pass, since an empty region less the
    // allowed one is empty too.
    EXPECT_FALSE(recorder.Painted.isEmpty());
    EXPECT_TRUE((recorder.Painted - allowed).isEmpty())
        << recorder.Painted.boundingRect().x() << "," << recorder.Painted.boundingRect().y() << " "
        << recorder.Painted.boundingRect().width() << "x" << recorder.Painted.boundingRect().height();
}

} // namespace

namespace {

TEST(DrawingSurface, SettingThePictureAgainClearsEverythingDrawn) {
    QWidget top;
    // Declared after its parent, so it is destroyed first and takes itself off the parent's child
    // list; in the other order the parent would delete an object on the stack.
    DrawingSurface s(&top, QSize(200, 150));
    QImage picture(120, 90, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30));
    s.SetPicture(picture);
    // The reference for the comparison below, taken while the surface shows the picture and no
    // drawings.
    const QImage clean = s.Canvas().copy();
    {
        DrawingSurface::Batch batch(s);
        s.FillBox(20, 20, 46, 60, QColor(255, 255, 0));
        s.Outline(19, 19, 47, 61, QColor(0, 0, 128));
        s.DrawText(25, 25, "A");
    }
    s.FillBox(150, 100, 120, 80, QColor(1, 2, 3)); // corners in any order, both included
    EXPECT_EQ(QColor(s.Pixel(120, 80)), QColor(1, 2, 3));
    EXPECT_EQ(QColor(s.Pixel(150, 100)), QColor(1, 2, 3));
    // The bottom left corners of the outline and of the fill inside it: both calls include their
    // last row and column.
    EXPECT_EQ(QColor(s.Pixel(19, 61)), QColor(0, 0, 128));
    EXPECT_EQ(QColor(s.Pixel(20, 60)), QColor(255, 255, 0));
    s.SetPicture(picture);
    EXPECT_EQ(s.Canvas(), clean);
    // Another picture, then none: the plain back colour.
    QImage other = picture;
    other.fill(Qt::red);
    s.SetPicture(other);
    EXPECT_EQ(QColor(s.Pixel(5, 5)), QColor(Qt::red));
    s.SetPicture(QImage());
    EXPECT_EQ(QColor(s.Pixel(5, 5)), QColor(192, 192, 192));
    EXPECT_EQ(QColor(s.Pixel(199, 149)), QColor(192, 192, 192));
    // A new back colour clears the drawings as well.
    s.FillBox(10, 10, 20, 20, QColor(255, 255, 0));
    // The box just filled covers (15, 15), so the pixel would stay yellow if the drawings outlived
    // the change of colour.
    s.SetBackColor(QColor(0, 0, 200));
    EXPECT_EQ(s.DrawingCount(), 0u);
    EXPECT_EQ(QColor(s.Pixel(15, 15)), QColor(0, 0, 200));
}

TEST(DrawingSurface, ALongRunOfDrawingsIsFlattenedAndLooksTheSame) {
    QWidget top;
    DrawingSurface s(&top, QSize(200, 150));
    // Images compare equal only when their formats match as well, so this must be the format of
    // the surface's canvas.
    QImage expected(200, 150, QImage::Format_RGB32);
    expected.fill(QColor(192, 192, 192));
    QPainter reference(&expected);
    const std::size_t count = DrawingSurface::FlattenLimit + 50;
    for (std::size_t i = 0; i < count; ++i) {
        // x is at most 189 and y at most 139, so a box of 10 by 10 ends at 198 and 148 at the
        // furthest, and nothing is cut at the edge of the 200 by 150 surface.
        const int x = static_cast<int>(i * 7 % 190), y = static_cast<int>(i * 11 % 140);
        const QColor c(static_cast<int>(i % 256), static_cast<int>(i * 3 % 256), 90);
        if (i % 2 == 0) {
            s.FillBox(x, y, x + 9, y + 9, c);
            // Corners x and x + 9 are both included, so the box is 10 pixels wide, not 9.
            reference.fillRect(QRect(x, y, 10, 10), c);
        } else {
            s.Outline(x, y, x + 9, y + 9, c);
            reference.fillRect(QRect(x, y, 10, 1), c);
            reference.fillRect(QRect(x, y + 9, 10, 1), c);
            reference.fillRect(QRect(x, y, 1, 10), c);
            reference.fillRect(QRect(x + 9, y, 1, 10), c);
        }
    }
    reference.end();
    // More drawings were made than the limit, so a count below it shows that earlier ones were
    // merged into the image.
    EXPECT_LT(s.DrawingCount(), DrawingSurface::FlattenLimit);
    EXPECT_EQ(s.Canvas(), expected);
    // A new picture clears the flattened drawings too.
    s.SetPicture(QImage());
    EXPECT_EQ(s.DrawingCount(), 0u);
    EXPECT_EQ(QColor(s.Pixel(5, 5)), QColor(192, 192, 192));
}

TEST(DrawingSurface, DrawingBeyondItsExtentIsLostEvenWhenItGrows) {
    QWidget top;
    top.resize(200, 150);
    DrawingSurface s(&top, QSize(200, 150));
    s.resize(200, 150);
    // Columns 180 to 199 lie on the surface; 200 to 250 are lost at the time of drawing, and
    // growing to 300 does not bring them back.
    s.FillBox(180, 10, 250, 20, QColor(255, 0, 0));
    s.Outline(150, 100, 250, 200, QColor(0, 0, 255));
    s.resize(300, 220);
    EXPECT_EQ(QColor(s.Pixel(190, 15)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(s.Pixel(220, 15)), QColor(192, 192, 192));
    EXPECT_EQ(QColor(s.Pixel(150, 140)), QColor(0, 0, 255)); // the left side, cut at the old edge
    EXPECT_EQ(QColor(s.Pixel(190, 100)), QColor(0, 0, 255)); // the top side
    EXPECT_EQ(QColor(s.Pixel(150, 170)), QColor(192, 192, 192));
    // On the right side, at x = 250, which lay wholly outside when the outline was drawn.
    EXPECT_EQ(QColor(s.Pixel(250, 150)), QColor(192, 192, 192));
    EXPECT_EQ(s.Canvas().size(), QSize(300, 220));
    // Drawn after growing, it shows.
    s.FillBox(220, 160, 230, 170, QColor(0, 255, 0));
    EXPECT_EQ(QColor(s.Pixel(225, 165)), QColor(0, 255, 0));
}

// Records the areas the surface is asked to paint.
class PaintedAreas : public QObject {
public:
    QRegion Painted;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            Painted |= static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

TEST(DrawingSurface, ANewBoardOnTheSamePictureRepaintsOnlyTheRowsDrawn) {
    QWidget top;
    top.resize(400, 300);
    DrawingSurface s(&top, QSize(400, 300));
    s.resize(400, 300);
    QImage picture(100, 80, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    s.SetPicture(picture);
    top.show();
    QCoreApplication::processEvents();
    PaintedAreas areas;
    // Installed after the first showing has been painted, so that the full repaint is not counted.
    s.installEventFilter(&areas);

    const auto row = [&](int y, const QColor& fill) {
        DrawingSurface::Batch batch(s);
        // Ten boxes, at x = 20 to 290. Each outline is 29 wide and 43 high, so the last ends at
        // 318 and the row covers 299 by 43 pixels.
        for (int x = 20; x < 320; x += 30) {
            s.FillBox(x + 1, y + 1, x + 27, y + 41, fill);
            s.Outline(x, y, x + 28, y + 42, QColor(0, 0, 128));
            s.DrawText(x + 6, y + 8, "A");
        }
    };
    row(50, QColor(255, 255, 0));
    QCoreApplication::processEvents();
    const QRect rows(20, 50, 299, 43);
    EXPECT_TRUE(QRegion(rows).contains(areas.Painted.boundingRect())) << areas.Painted.boundingRect().x();
    // The outlines are one pixel apart, so painting box by box would leave ten rectangles; a few
    // mean that the batch was joined.
    EXPECT_LE(areas.Painted.rectCount(), 3);

    // The same picture again, then another row: the old row and the new one.
    areas.Painted = QRegion();
    s.SetPicture(picture);
    row(150, QColor(0, 255, 255));
    QCoreApplication::processEvents();
    // An exact match: the old row has to be repainted to vanish, and nothing besides the two rows
    // may be.
    EXPECT_EQ(areas.Painted, QRegion(rows) | QRegion(rows.translated(0, 100)));
    EXPECT_EQ(QColor(s.Pixel(30, 60)), QColor(10, 200, 30)); // the old row is gone
    EXPECT_EQ(QColor(s.Pixel(30, 170)), QColor(0, 255, 255));

    // Painted through a region of several rows, the window shows what the
    // surface holds.
    QImage shown(s.size(), QImage::Format_RGB32);
    // Black occurs nowhere in the areas compared as a background, so a pixel that render left
    // alone can be told apart.
    shown.fill(Qt::black);
    const QRegion two = QRegion(rows) | QRegion(rows.translated(0, 100)) | QRegion(QRect(5, 5, 40, 30)) |
                        QRegion(QRect(300, 5, 50, 30));  // two areas side by side
    // The offset is the region's own corner, (5, 5), which keeps image and surface coordinates
    // equal; with no offset every pixel compared below would be shifted by 5 each way.
    s.render(&shown, two.boundingRect().topLeft(), two); // the region's corner lands there
    const QImage canvas = s.Canvas();
    for (const QRect& r : two)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                ASSERT_EQ(QColor(shown.pixel(x, y)), QColor(canvas.pixel(x, y))) << x << "," << y;
    EXPECT_EQ(QColor(shown.pixel(200, 20)), QColor(Qt::black)); // between them, outside the region

    // Another picture: everything.
    areas.Painted = QRegion();
    QImage other = picture;
    // Filling detaches the copy from the shared pixels, so the first picture keeps its colour.
    other.fill(Qt::red);
    s.SetPicture(other);
    QCoreApplication::processEvents();
    EXPECT_EQ(areas.Painted, QRegion(s.rect()));
}

} // namespace
