// The real windows on the wayland platform, under the headless compositor
// that under-weston.sh starts for the run: the zoom chosen from the
// compositor's screen, then a whole game from the start window through a
// board laid out for a genre and a letter dropped to the end message, each
// window mapped by the compositor before it is played.

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/QtText.h"
#include "core/Board.h"
#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/Form4.h"
#include "ui/Form8.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The compositor has mapped the window: Qt only exposes a Wayland surface
// once its first configure has been answered.
bool Mapped(QWidget* w) {
    return w->isVisible() && w->windowHandle() != nullptr && w->windowHandle()->isExposed();
}

// Picks the pool letter of box p (from 1) and drops it on box column of
// name row 1 (from 1), through the drawing surface's own mouse handlers.
void Drop(Form2& game, int p, int column) {
    const Anchor from = PoolBoxAnchor(p);
    const QPoint to(311 + 30 * (column - 1) + 8, 90);
    QTest::mousePress(game.Surface, Qt::LeftButton, {}, QPoint(from.X, from.Y - 40));
    QTest::mouseMove(game.Surface, to);
    QTest::mouseRelease(game.Surface, Qt::LeftButton, {}, to);
}

int PoolBoxOf(const GameGlobals& g, char letter) {
    for (std::size_t i = 0; i < g.RemainingLetters.size(); ++i)
        if (g.RemainingLetters[i] == letter)
            return static_cast<int>(i) + 1;
    return 0;
}

} // namespace

TEST(Wayland, TheGameRunsOnTheCompositorsScreenZoomedToIt) {
    EXPECT_EQ(QGuiApplication::platformName(), "wayland");
    const char* zoom = std::getenv("VELMORA_TEST_ZOOM");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(qApp->devicePixelRatio(), std::atof(zoom));
    // 1920 x 1080 at 1.5.
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1280, 720));
}

TEST(Wayland, AGameFromTheStartWindowToTheEndMessage) {
    UiHarness h;
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    h.Screen.Width = screen.width();
    h.Screen.Height = screen.height();
    Form2& game = h.OpenBoard("a\\ROBOT\\x\r\n");
    Form1& start = h.Ctx->form1();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Mapped(&start) && Mapped(&game); }, 10000))
        << "start " << Mapped(&start) << ", game " << Mapped(&game);
    EXPECT_TRUE(game.isMaximized());

    // The board laid out for the genre, drawn on the surface.
    ASSERT_EQ(h.G.NameCount, 1);
    EXPECT_EQ(h.G.BoardNames[1], "ROBOT");
    EXPECT_EQ(QColor(game.Surface->Pixel(2, 132)), QColor(255, 255, 0)); // the first pool box

    // A right letter is drawn into its box and scored.
    Drop(game, PoolBoxOf(h.G, 'R'), 1);
    EXPECT_EQ(h.G.BoxLetters[1][0], 'R');
    EXPECT_EQ(h.G.Score, 3000);
    EXPECT_EQ(game.Label3->text(), "Punti: 3000");
    EXPECT_EQ(QColor(game.Surface->Pixel(306, 71)), QColor(0, 255, 255));

    // A wrong one ends the game: the message window, mapped by the
    // compositor, names the letter and the name; the records window follows
    // (the game has points) and is closed.
    std::string headline, text;
    bool recordsShown = false;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (Form8* f = h.Ctx->Form8IfLoaded();
            f != nullptr && Mapped(f) && !f->IsUnloading() && headline.empty()) {
            for (QLabel* l : f->Label1)
                headline += FromQt(l->text());
            text = FromQt(f->Text1->toPlainText());
            f->Command3d1->click();
        } else if (Form4* r = h.Ctx->Form4IfLoaded(); r != nullptr && Mapped(r) && !r->IsUnloading()) {
            recordsShown = true;
            r->Unload();
        }
    });
    answer.start();
    QPointer<Form2> window(&game);
    Drop(game, PoolBoxOf(h.G, 'T'), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return h.Ctx->Form2IfLoaded() == nullptr; }, 10000));
    answer.stop();
    EXPECT_EQ(headline, "MALE!");
    EXPECT_EQ(text,
              "Mi dispiace, hai commesso un errore, la partita \xE8 terminata.\n"
              "In quella posizione occorreva piazzare la lettera 'O' in quanto la parola da indovinare era "
              "ROBOT");
    EXPECT_TRUE(recordsShown);
    // The start window is in front again.
    EXPECT_TRUE(Mapped(&start));
    EXPECT_EQ(h.Ctx->ActiveForm(), static_cast<FormWindow*>(&start));
}
