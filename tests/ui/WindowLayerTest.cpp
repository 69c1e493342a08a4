// The window layer: event order on showing, modal showing, unloading from a
// window's own handler, and the repaint of a drag.

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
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
    auto* probe = new Probe(ctx, log);
    probe->Show();
    EXPECT_EQ(log, (std::vector<std::string>{"Resize", "Paint", "Activate"}));
    EXPECT_EQ(ctx.ActiveForm(), probe);

    // A modal window over it: its closing activates the probe again.
    log.clear();
    QTimer::singleShot(0, [&] { ctx.Form8IfLoaded()->Unload(); });
    ctx.form8().ShowModal();
    EXPECT_EQ(ctx.Form8IfLoaded(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"Paint", "Activate"}));

    // Unloading the probe brings the start window forward.
    QPointer<Probe> alive(probe);
    h.G.Score = 77;
    probe->Unload();
    EXPECT_EQ(log.back(), "Unload");
    EXPECT_EQ(ctx.ActiveForm(), static_cast<FormWindow*>(&ctx.form1()));
    EXPECT_EQ(h.G.Score, 0); // the start window repainted
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST(WindowLayer, ClosingTheGameWindowByItsCloseBoxEndsTheGame) {
    UiHarness h;
    h.Dir.Write("velmora.dat", "<>Dragon Ball\r\na\\ROBOT\\x\r\n");
    AppContext& ctx = h.Start();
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
    EXPECT_EQ(h.G.LetterLimit, 4);
    EXPECT_EQ(h.G.BoardState, 0);
}

class PaintRecorder : public QObject {
public:
    QRegion Painted;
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
    while (h.G.RemainingLetters[p - 1] == ' ')
        ++p;
    const Anchor a = PoolBoxAnchor(p);
    auto send = [&](QEvent::Type type, QPointF p) {
        QMouseEvent e(type, p, f.Surface->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.Surface, &e);
    };
    send(QEvent::MouseButtonPress, QPointF(a.X, a.Y - 40));
    send(QEvent::MouseMove, QPointF(100, 300));
    QCoreApplication::processEvents();
    PaintRecorder recorder;
    f.Surface->installEventFilter(&recorder);
    send(QEvent::MouseMove, QPointF(160, 340));
    QCoreApplication::processEvents();
    f.Surface->removeEventFilter(&recorder);

    const QRegion allowed = QRegion(QRect(85, 275, 30, 42)) + QRegion(QRect(145, 315, 30, 42));
    EXPECT_FALSE(recorder.Painted.isEmpty());
    EXPECT_TRUE((recorder.Painted - allowed).isEmpty())
        << recorder.Painted.boundingRect().x() << "," << recorder.Painted.boundingRect().y() << " "
        << recorder.Painted.boundingRect().width() << "x" << recorder.Painted.boundingRect().height();
}

} // namespace

namespace {

TEST(DrawingSurface, SettingThePictureAgainClearsEverythingDrawn) {
    QWidget top;
    DrawingSurface s(&top, QSize(200, 150));
    QImage picture(120, 90, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30));
    s.SetPicture(picture);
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
}

} // namespace
