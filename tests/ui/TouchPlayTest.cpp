// A finger plays as the mouse does, by Qt's touch events on the real game
// window; the mouse taking over from a letter held by keys.

#include <QApplication>
#include <QPointingDevice>
#include <QTest>
#include <gtest/gtest.h>

#include "core/Board.h"
#include "support/UiHarness.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Counts the mouse events a widget gets.
class MouseCounter : public QObject {
public:
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseMove)
            ++Count;
        return false;
    }
};

class TouchPlay : public ::testing::Test {
protected:
    UiHarness h;
    Form2* f = nullptr;
    QPointingDevice* finger = QTest::createTouchDevice();

    void SetUp() override {
        // ROBOT: its first box is given, the rest are to place; MAGO on row 2.
        f = &h.OpenBoard("a\\ROBOT\\x\r\nb\\MAGO\\y\r\n");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    }
    int PoolOf(char letter) const { return static_cast<int>(h.G.RemainingLetters.find(letter)) + 1; }
    QPoint Pool(int p) const { return f->PoolBoxCentre(p).toPoint(); }
    QPoint Box(int r, int k) const { return f->NameBoxCentre(r, k).toPoint(); }
    // The first empty box of row r and the letter that belongs there.
    std::pair<int, char> FirstEmpty(int r) const {
        const std::string& boxes = h.G.BoxLetters[r];
        const int k = static_cast<int>(boxes.find(' ')) + 1;
        return {k, h.G.BoardNames[r][k - 1]};
    }
};

TEST_F(TouchPlay, AFingerPicksUpMovesAndDropsByTheMouseRules) {
    const auto [k, right] = FirstEmpty(1);
    const char next = h.G.BoardNames[1][h.G.BoxLetters[1].find(' ', k)];
    const int start = h.G.Score;
    struct Case {
        const char* what;
        char letter;
        std::function<QPoint()> release;
        bool placed;
        int beeps; // in all, after the case
    } cases[] = {
        {"on its own box: placed", right, [&, k = k] { return Box(1, k); }, true, 0},
        {"on that filled box: refused", next, [&, k = k] { return Box(1, k); }, false, 1},
        {"left of the names: put back", next, [&] { return Pool(1); }, false, 1},
    };
    MouseCounter mouse;
    f->Surface->installEventFilter(&mouse);
    for (const Case& c : cases) {
        const int p = PoolOf(c.letter);
        QTest::touchEvent(f->Surface, finger).press(0, Pool(p));
        EXPECT_EQ(h.G.DragIndex, p) << c.what;
        EXPECT_TRUE(f->Picture2->isVisible()) << c.what;
        const QPoint to = c.release();
        QTest::touchEvent(f->Surface, finger).move(0, (Pool(p) + to) / 2);
        QTest::touchEvent(f->Surface, finger).move(0, to);
        EXPECT_EQ(f->Picture2->pos(), to - QPoint(15, 25)) << c.what; // the tile follows the finger
        QTest::touchEvent(f->Surface, finger).release(0, to);
        EXPECT_EQ(h.G.DragIndex, 0) << c.what;
        EXPECT_FALSE(f->Picture2->isVisible()) << c.what;
        EXPECT_EQ(h.G.RemainingLetters[p - 1] == ' ', c.placed) << c.what;
        EXPECT_EQ(h.SoundDouble.Beeps, c.beeps) << c.what;
    }
    EXPECT_EQ(h.G.BoxLetters[1][k - 1], right);
    EXPECT_GT(h.G.Score, start);
    // The touches were played as touches: no mouse event was made of them.
    EXPECT_EQ(mouse.Count, 0);
}

TEST_F(TouchPlay, ASecondFingerDuringADragIsIgnored) {
    const auto [k, right] = FirstEmpty(1);
    const int p = PoolOf(right);
    int other = 1;
    while (other == p || h.G.RemainingLetters[other - 1] == ' ')
        ++other;
    QTest::touchEvent(f->Surface, finger).press(0, Pool(p));
    // A second finger on another letter, moved and lifted over a box.
    QTest::touchEvent(f->Surface, finger).stationary(0).press(1, Pool(other));
    EXPECT_EQ(h.G.DragIndex, p);
    QTest::touchEvent(f->Surface, finger).stationary(0).move(1, Box(2, 1));
    EXPECT_NE(f->Picture2->pos(), Box(2, 1) - QPoint(15, 25));
    QTest::touchEvent(f->Surface, finger).stationary(0).release(1, Box(2, 1));
    EXPECT_EQ(h.G.DragIndex, p);
    EXPECT_EQ(h.G.BoxLetters[2].find_first_not_of(' '), std::string::npos); // MAGO has no help letter yet
    // The first finger still plays.
    QTest::touchEvent(f->Surface, finger).move(0, Box(1, k));
    QTest::touchEvent(f->Surface, finger).release(0, Box(1, k));
    EXPECT_EQ(h.G.BoxLetters[1][k - 1], right);
    EXPECT_EQ(h.G.RemainingLetters[p - 1], ' ');
    EXPECT_NE(h.G.RemainingLetters[other - 1], ' ');
}

// While a finger drags a letter, keys neither take another nor drop it:
// the finger's letter is the one its lift drops.
TEST_F(TouchPlay, KeysLeaveALetterHeldByAFingerAlone) {
    const auto [k, right] = FirstEmpty(1);
    const int p = PoolOf(right);
    QTest::touchEvent(f->Surface, finger).press(0, Pool(p));
    ASSERT_EQ(h.G.DragIndex, p);
    // Checked after each key: a letter taken by keys and dropped by Enter
    // would end the game.
    for (Qt::Key key :
         {Qt::Key_Space, Qt::Key_Right, Qt::Key_Space, Qt::Key_Return, Qt::Key_N, Qt::Key_Escape}) {
        QTest::keyClick(f->Surface, key);
        ASSERT_EQ(h.G.DragIndex, p) << key;
        ASSERT_FALSE(f->Keys.Holding) << key;
        EXPECT_TRUE(f->Surface->Overlay().isEmpty()) << key;
    }
    QTest::touchEvent(f->Surface, finger).move(0, Box(1, k));
    QTest::touchEvent(f->Surface, finger).release(0, Box(1, k));
    EXPECT_EQ(h.G.BoxLetters[1][k - 1], right);
    EXPECT_EQ(h.G.RemainingLetters[p - 1], ' ');
    EXPECT_EQ(h.G.BoardState, 0); // no wrong letter ended the game
}

TEST_F(TouchPlay, AMousePressPutsBackALetterHeldByKeys) {
    auto key = [&](Qt::Key k) { QTest::keyClick(f->Surface, k); };
    const auto [k, right] = FirstEmpty(1);
    const int p = PoolOf(right);
    const std::string rest = h.G.RemainingLetters;
    struct Case {
        const char* what;
        std::function<QPoint()> press; // where the mouse goes down
        int held;                      // the pool box held after the press
    } cases[] = {
        {"on the board's empty part", [] { return QPoint(600, 600); }, 0},
        {"on a name box", [&, k = k] { return Box(1, k); }, 0},
        {"on a pool letter", [&] { return Pool(p); }, p},
    };
    for (const Case& c : cases) {
        key(Qt::Key_Right);
        while (f->Keys.Pool != 1)
            key(Qt::Key_Left);
        while (h.G.RemainingLetters[f->Keys.Pool - 1] == ' ' || f->Keys.Pool == p)
            key(Qt::Key_Right);
        key(Qt::Key_Space);
        ASSERT_TRUE(f->Keys.Holding) << c.what;
        const int byKeys = h.G.DragIndex;
        QTest::mousePress(f->Surface, Qt::LeftButton, Qt::NoModifier, c.press());
        EXPECT_FALSE(f->Keys.Holding) << c.what;
        EXPECT_EQ(h.G.DragIndex, c.held) << c.what;
        EXPECT_NE(h.G.DragIndex, byKeys) << c.what;
        // The letter held by keys does not follow the bare pointer.
        QTest::mouseMove(f->Surface, Box(1, k));
        EXPECT_EQ(f->Picture2->isVisible(), c.held != 0) << c.what;
        QTest::mouseRelease(f->Surface, Qt::LeftButton, Qt::NoModifier, Pool(1));
        EXPECT_EQ(h.G.RemainingLetters, rest) << c.what; // nothing was dropped
        EXPECT_EQ(h.G.DragIndex, 0) << c.what;
    }
}

} // namespace
