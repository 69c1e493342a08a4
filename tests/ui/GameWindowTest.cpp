// The game window driven headless: board layout, dragging, the drop check,
// scoring, completed boards and the end of a game.

#include <QApplication>
#include <algorithm>
#include <gtest/gtest.h>

#include "app/QtText.h"
#include "core/Board.h"
#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/Form8.h"
#include "ui/Palette.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Plays the game with mouse events on the board's surface and checks the game state in h.G, the
// drawn pixels, the sounds and the messages. A typical move looks up a letter with PoolBoxOf,
// takes its target from BoxCentre and carries it there with Drag. Clock, random numbers, sound and
// dialogs are doubles in the harness, so a test sets the time or the draw before the step that
// reads it. Where a drop or an exit opens a message, a MessageAnswerer is created first to record
// it. The last two tests cover the colour table and the message window's blinking.
class GameWindow : public ::testing::Test {
protected:
    UiHarness h;

    // Starts the program with a word list and opens the game for genre 0.
    Form2& StartGame(const std::string& sectionLines, int helpPercent = 1) {
        return h.OpenBoard(sectionLines, helpPercent);
    }
    // Drags the pool letter of box p (1-based) and drops it at (x, y).
    void Drag(Form2& f, int p, float x, float y) {
        // The point 40 above the anchor lies on the box, so the press picks up its letter. Drop
        // positions are rounded to whole pixels: x = 311.5 lands on 312.
        const Anchor a = PoolBoxAnchor(p);
        QTest::mousePress(f.Surface, Qt::LeftButton, {}, QPoint(a.X, a.Y - 40));
        QTest::mouseMove(f.Surface, QPointF(x, y).toPoint());
        QTest::mouseRelease(f.Surface, Qt::LeftButton, {}, QPointF(x, y).toPoint());
    }
    // The pool box that holds the first still available copy of a letter.
    int PoolBoxOf(char letter) const {
        // Used letters are blanked in RemainingLetters, so a repeated letter is found in its next
        // box: once the first O of ROBOT is placed, the search gives the second. A result of 0
        // means no copy is left.
        for (size_t i = 0; i < h.G.RemainingLetters.size(); ++i)
            if (h.G.RemainingLetters[i] == letter)
                return static_cast<int>(i) + 1;
        return 0;
    }
    // The centre of box k of row r.
    static QPointF BoxCentre(int r, int k) { return QPointF(311 + 30 * (k - 1) + 8, 80 + 50 * r - 40); }
};

TEST_F(GameWindow, ShowingLaysOutTheFirstBoardOnceBeforeActivation) {
    Form2& f = StartGame("a.gif\\ROBOT\\Un robot.\r\n");
    EXPECT_EQ(h.G.BoardState, 0);
    // Each layout raises the limit by 4. A second layout during showing would make it 8, so 4
    // proves that the board was laid out once.
    EXPECT_EQ(h.G.LetterLimit, 4);
    EXPECT_EQ(h.G.NameCount, 1);
    EXPECT_EQ(h.G.BoardNames[1], "ROBOT");
    // The pool may exceed the limit of 4, because a name goes in whole.
    EXPECT_EQ(h.G.LetterPool.size(), 5u);
    EXPECT_EQ(f.windowTitle(), "Velmora   (ANONIMO) ");
    EXPECT_EQ(f.Label1->text(), "Dragon Ball");
    EXPECT_TRUE(f.Image1[1]->isVisible());
    EXPECT_FALSE(f.Image1[2]->isVisible());
    EXPECT_EQ(f.Image1[1]->toolTip(), "Clicca per un aiuto (personaggio n.1) verranno tolti 100 punti");
    EXPECT_EQ(f.Image1[1]->pos(), QPoint(269, 73));

    // Later resizes, minimising and restoring draw nothing.
    const QImage before = f.Surface->Canvas().copy();
    // Kept for comparison: a new layout would change the pool or the limit even if the picture
    // happened to look the same.
    const std::string pool = h.G.LetterPool;
    f.showNormal();
    f.resize(500, 400);
    f.showMinimized();
    f.showMaximized();
    // Delivers the pending resize and state events, so that anything they draw is on the canvas
    // before the comparison.
    QCoreApplication::processEvents();
    EXPECT_EQ(h.G.LetterLimit, 4);
    EXPECT_EQ(h.G.LetterPool, pool);
    // Compares the top left 600 by 400 pixels, which keeps a change in the canvas's size out of
    // the result.
    EXPECT_EQ(f.Surface->Canvas().copy(0, 0, 600, 400), before.copy(0, 0, 600, 400));
}

TEST_F(GameWindow, PoolAndRowsAreDrawnWithTheirColours) {
    Form2& f = StartGame("a.gif\\AB CD\\x\r\n");
    const DrawingSurface& s = *f.Surface;
    // Pool box 1: yellow fill from (0,130) to (26,170), dark blue border.
    EXPECT_EQ(QColor(s.Pixel(1, 131)), QColor(255, 255, 0));
    EXPECT_EQ(QColor(s.Pixel(26, 170)), QColor(255, 255, 0));
    EXPECT_EQ(QColor(s.Pixel(0, 129)), QColor(0, 0, 128));
    // Row 1: box 3 is the separator (grey), box 1 empty (light grey).
    EXPECT_EQ(QColor(s.Pixel(311 + 60, 75)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(s.Pixel(311, 75)), QColor(192, 192, 192));
    // This border pixel of box 1 is dark blue while the box is empty and turns magenta once the
    // right letter is placed.
    EXPECT_EQ(QColor(s.Pixel(305, 69)), QColor(0, 0, 128));
}

TEST_F(GameWindow, PressPicksTheLetterOfItsHitArea) {
    // Ten names' worth of letters: two pool rows.
    Form2& f = StartGame("a\\ABCDEFGHIJKL\\x\r\n");
    // Twelve letters fill a first row of nine boxes and put boxes 10 to 12 in a second row.
    ASSERT_EQ(h.G.PoolLength, 12);
    struct Case {
        float x, y;
        int picked;
    } cases[] = {{0, 129, 1}, {269, 177, 9}, {0, 178, 10}, {0, 128, 0}, {300, 150, 0}, {280, 150, 0}};
    // The cases sit on the edges of the hit areas: the first row takes y from 129 to 177 and the
    // second starts at 178. In the first row x = 269 still belongs to box 9, while 280 is past it.
    for (const Case& c : cases) {
        // Cleared first, so that a value left by an earlier case cannot pass for a new pick.
        h.G.DragIndex = 0;
        QTest::mousePress(f.Surface, Qt::LeftButton, {}, QPointF(c.x, c.y).toPoint());
        EXPECT_EQ(h.G.DragIndex, c.picked) << c.x << "," << c.y;
        QTest::mouseRelease(f.Surface, Qt::LeftButton, {}, QPoint(1, 1)); // (0, 0): QTest's centre
        EXPECT_EQ(h.G.DragIndex, 0);
    }
    // A press past the last pool box is silent; a right button picks too.
    const size_t sounds = h.SoundDouble.Played.size();
    QTest::mousePress(f.Surface, Qt::LeftButton, {}, QPoint(100, 190));
    EXPECT_EQ(h.G.DragIndex, 0);
    EXPECT_EQ(h.SoundDouble.Played.size(), sounds);
    EXPECT_EQ(h.SoundDouble.Beeps, 0);
    QTest::mousePress(f.Surface, Qt::RightButton, {}, QPoint(35, 140));
    EXPECT_EQ(h.G.DragIndex, 2);
    EXPECT_EQ(h.SoundDouble.Played.back(), "LASER");
    EXPECT_TRUE(f.Picture2->isVisible());
    // (0, 126) is where the dragged letter's picture rests between drags; the release below must
    // bring it back there.
    EXPECT_EQ(f.Picture2->pos(), QPoint(0, 126));
    QTest::mouseMove(f.Surface, QPoint(200, 300));
    // The picture follows the pointer 15 to the left and 25 up: 200 - 15 = 185 and 300 - 25 = 275.
    EXPECT_EQ(f.Picture2->pos(), QPoint(185, 275));
    QTest::mouseRelease(f.Surface, Qt::RightButton, {}, QPoint(200, 300));
    EXPECT_FALSE(f.Picture2->isVisible());
    EXPECT_EQ(f.Picture2->pos(), QPoint(0, 126));
}

TEST_F(GameWindow, PressLeftOfThePoolPicksNothing) {
    // A position left of the first column names no pool box: nothing is
    // read before the pool's first letter, nothing is picked up or played.
    Form2& f = StartGame("a\\ROBOT\\x\r\n");
    // The count is taken after the layout, so that sounds played before the press do not matter.
    const size_t sounds = h.SoundDouble.Played.size();
    QTest::mousePress(f.Surface, Qt::LeftButton, {}, QPoint(-1, 150));
    EXPECT_EQ(h.G.DragIndex, 0);
    EXPECT_EQ(h.SoundDouble.Played.size(), sounds);
    EXPECT_EQ(h.SoundDouble.Beeps, 0);
    EXPECT_FALSE(f.Picture2->isVisible());
    QTest::mouseRelease(f.Surface, Qt::LeftButton, {}, QPoint(-1, 150));
}

TEST_F(GameWindow, CorrectDropIsPaintedAndScored) {
    Form2& f = StartGame("a\\ROBOTTINO\\x\r\n");
    // At 1 percent none of the nine letters is given, so box 1 is still empty for the R.
    ASSERT_EQ(h.G.HelpPercent, 1);
    const int p = PoolBoxOf('R');
    // y = 78 is above every row: ignored.
    Drag(f, p, 315, 78);
    EXPECT_EQ(h.G.BoxLetters[1][0], ' ');
    EXPECT_EQ(h.G.Score, 0);
    // y = 79 just right of x0 counts for box 1 of row 1.
    Drag(f, p, 311.5f, 79);
    EXPECT_EQ(h.G.BoxLetters[1][0], 'R');
    EXPECT_EQ(h.G.Score, 3000);
    EXPECT_EQ(f.Label3->text(), "Punti: 3000");
    // Boxes count from 1 and the string from 0. The used letter is blanked, not erased, so the
    // other letters keep their boxes.
    EXPECT_EQ(h.G.RemainingLetters[p - 1], ' ');
    EXPECT_EQ(h.SoundDouble.Played.back(), "SOUND2");
    const DrawingSurface& s = *f.Surface;
    EXPECT_EQ(QColor(s.Pixel(306, 71)), QColor(0, 255, 255)); // light cyan fill
    EXPECT_EQ(QColor(s.Pixel(305, 69)), QColor(128, 0, 128)); // magenta border
    EXPECT_EQ(QColor(s.Pixel(310, 112)), QColor(128, 0, 0));  // red bar
    const Anchor a = PoolBoxAnchor(p);
    EXPECT_EQ(QColor(s.Pixel(a.X + 7, a.Y - 40)), QColor(255, 255, 0)); // emptied pool box

    // A drop on a filled box beeps and leaves the letter in the pool.
    const int o = PoolBoxOf('O');
    // Box 1 already holds the R. The refused drop costs no points, and the O can be picked up
    // again.
    Drag(f, o, 320, 90);
    EXPECT_EQ(h.SoundDouble.Beeps, 1);
    EXPECT_EQ(h.G.RemainingLetters[o - 1], 'O');
    EXPECT_EQ(h.G.Score, 3000);
    // Past the end of the name or below the last row: nothing, no sound.
    Drag(f, o, 311 + 30 * 10 + 5, 90);
    // The drop before this one is at x = 616, in the place of an eleventh box, while the name has
    // nine letters. Here y = 150 is where a second row would be, and the board has one name.
    Drag(f, o, 320, 150);
    EXPECT_EQ(h.SoundDouble.Beeps, 1);
    EXPECT_EQ(h.G.RemainingLetters[o - 1], 'O');
}

TEST_F(GameWindow, DropOnASeparatorSaysOops) {
    Form2& f = StartGame("a\\AB CDEFGH\\x\r\n");
    MessageAnswerer answers(*h.Ctx);
    // x = 376 falls in box 3, the space between AB and CDEFGH.
    Drag(f, PoolBoxOf('A'), 311 + 60 + 5, 90);
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0].Headline, "OOPS!");
    EXPECT_EQ(answers.Messages[0].Caption, "Velmora  - spazio separatore!");
    EXPECT_EQ(answers.Messages[0].Text,
              "Attento, in quella posizione non va messa nessuna lettera, deve rimanere uno spazio.");
    EXPECT_EQ(h.SoundDouble.Played.back(), "Dindin");
    EXPECT_EQ(h.G.Score, 0);
    // The state stays 0, so the game goes on; a wrong letter would have ended it.
    EXPECT_EQ(h.G.BoardState, 0);
}

TEST_F(GameWindow, WrongLetterEndsTheGameNamingTheLetter) {
    Form2& f = StartGame("a\\ROBOT\\x\r\n");
    MessageAnswerer answers(*h.Ctx);
    // Turns null when the window object is destroyed, which happens later than its unloading.
    QPointer<Form2> window(&f);
    h.G.HelpPercentChoice = 33; // what the start window's repaint restores
    // Box 2 of row 1 gives x = 311 + 30 + 8 = 349 and y = 80 + 50 - 40 = 90. The name has an O
    // there, so a T is wrong.
    const QPointF box2 = BoxCentre(1, 2);
    Drag(f, PoolBoxOf('T'), static_cast<float>(box2.x()), static_cast<float>(box2.y()));
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0].Headline, "MALE!");
    EXPECT_EQ(answers.Messages[0].Caption, "Velmora  - Fine della partita!");
    // The byte E8 is the accented e of Latin-1; the message text is compared in that one-byte
    // form, not as UTF-8.
    EXPECT_EQ(
        answers.Messages[0].Text,
        "Mi dispiace, hai commesso un errore, la partita \xE8 terminata.\n"
        "In quella posizione occorreva piazzare la lettera 'O' in quanto la parola da indovinare era ROBOT");
    // After a wrong drop the state holds the code of the letter that belonged in the box, in place
    // of the 0 of a board in play.
    EXPECT_EQ(h.G.BoardState, 'O');
    EXPECT_EQ(h.SoundDouble.Played.back(), "Rochan3");
    EXPECT_TRUE(answers.RecordsOpened.empty()); // no points, no records window
    EXPECT_EQ(h.Ctx->Form2IfLoaded(), nullptr);
    QCoreApplication::processEvents();
    // processEvents does not deliver deferred deletions when called outside an event loop, so they
    // are sent explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // The start window is in front again and its repaint set up a new game.
    EXPECT_EQ(h.Ctx->ActiveForm(), static_cast<FormWindow*>(&h.Ctx->form1()));
    // Back at 0, so that the first layout of the next game starts again from a limit of 4.
    EXPECT_EQ(h.G.LetterLimit, 0);
    EXPECT_EQ(h.G.HelpPercent, 33);
}

TEST_F(GameWindow, CompletedBoardAddsTheBonusAndLaysOutABiggerOne) {
    Form2& f = StartGame("a\\ROBOT\\x\r\nb\\MAGO\\y\r\nc\\FATA\\z\r\n");
    MessageAnswerer answers(*h.Ctx);
    // Finish whatever board came first.
    h.G.ElapsedSeconds = 40;
    // Read before the loop, because the last correct drop lays out the next board and replaces
    // NameCount.
    const int names = h.G.NameCount;
    for (int r = 1; r <= names; ++r) {
        // A copy for the same reason: the inner loop still asks for the size after the last drop,
        // when BoardNames already holds the next board.
        const std::string name = h.G.BoardNames[r];
        for (size_t k = 0; k < name.size(); ++k) {
            const QPointF c = BoxCentre(r, static_cast<int>(k) + 1);
            Drag(f, PoolBoxOf(name[k]), static_cast<float>(c.x()), static_cast<float>(c.y()));
        }
    }
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0].Headline, "BENE!");
    EXPECT_EQ(answers.Messages[0].Caption, "Velmora  - Complimenti vivissimi.");
    EXPECT_EQ(h.G.LetterLimit, 8);
    EXPECT_EQ(h.G.BoardState, 0);
    EXPECT_GT(h.G.Score, 0);
    // The score in the message already includes the time bonus, so it equals the score after the
    // board.
    EXPECT_EQ(answers.Messages[0].Text,
              "Hai indovinato tutto bene! ed hai raggiunto " + std::to_string(h.G.Score) + " punti.");
    EXPECT_FALSE(f.Text1->isVisible());
}

TEST_F(GameWindow, ClockShowsMinutesAndSecondsOfTheBoard) {
    Form2& f = StartGame("a\\ROBOT\\x\r\n");
    struct Case {
        double elapsed;
        const char* caption;
    } cases[] = {{59, "Min. 0  Sec. 59"},
                 {60, "Min. 1  Sec. 0"},
                 {3600, "Min. 60  Sec. 0"},
                 {125.7, "Min. 2  Sec. 5"}};
    for (const Case& c : cases) {
        // Moves the clock double and calls the timer's handler directly, so no real time passes.
        // Fractions are dropped: 125.7 seconds show as 2 minutes and 5 seconds. Minutes run on
        // past 59, as 3600 seconds show as 60 minutes.
        h.ClockDouble.Now = h.G.StartTime + c.elapsed;
        f.Timer1_Timer();
        EXPECT_EQ(f.Label2->text(), c.caption);
    }
}

TEST_F(GameWindow, PressOnAUsedOrBlankPoolBoxBeepsAndPicksNothing) {
    Form2& f = StartGame("a\\AB CD\\x\r\n");
    // The space between AB and CD takes up a pool box as well. With nothing used yet, the blank
    // found here is that one.
    const int blank = PoolBoxOf(' ');
    ASSERT_GT(blank, 0);
    // Looked up before the drag; afterwards the A is blanked and the search would give 0.
    const int a = PoolBoxOf('A');
    Drag(f, a, static_cast<float>(BoxCentre(1, 1).x()), static_cast<float>(BoxCentre(1, 1).y()));
    ASSERT_EQ(h.G.BoxLetters[1][0], 'A');
    // Drops the sounds of the successful drag, so the list must stay empty through both refused
    // presses.
    h.SoundDouble.Played.clear();
    for (int p : {blank, a}) {
        const int beeps = h.SoundDouble.Beeps;
        const Anchor box = PoolBoxAnchor(p);
        QTest::mousePress(f.Surface, Qt::LeftButton, {}, QPoint(box.X, box.Y - 40));
        EXPECT_EQ(h.SoundDouble.Beeps, beeps + 1) << p;
        EXPECT_EQ(h.G.DragIndex, 0) << p;
        EXPECT_FALSE(f.Picture2->isVisible()) << p;
        QTest::mouseRelease(f.Surface, Qt::LeftButton, {}, QPoint(box.X, box.Y - 40));
    }
    EXPECT_TRUE(h.SoundDouble.Played.empty()); // no "LASER"
}

TEST_F(GameWindow, PointerIsTheCrosshairWhileDraggingAndNoDropOverANameBox) {
    Form2& f = StartGame("a\\ROBOT\\x\r\n");
    // Reads the cursor again at every call, since presses and releases change it.
    auto shape = [&] { return f.Surface->cursor().shape(); };
    ASSERT_EQ(shape(), Qt::ArrowCursor);
    const Anchor a = PoolBoxAnchor(PoolBoxOf('R'));
    QTest::mousePress(f.Surface, Qt::LeftButton, {}, QPoint(a.X, a.Y - 40));
    EXPECT_EQ(shape(), Qt::CrossCursor);
    QTest::mouseMove(f.Surface, QPoint(200, 300));
    EXPECT_EQ(shape(), Qt::CrossCursor);
    QTest::mouseRelease(f.Surface, Qt::LeftButton, {}, QPoint(200, 300));
    EXPECT_EQ(shape(), Qt::ArrowCursor);

    // A press on a name box starts no drag, and the pointer shows the refusal until the button is
    // released.
    const QPointF box = BoxCentre(1, 2);
    QTest::mousePress(f.Surface, Qt::LeftButton, {}, box.toPoint());
    EXPECT_EQ(shape(), Qt::ForbiddenCursor);
    QTest::mouseRelease(f.Surface, Qt::LeftButton, {}, box.toPoint());
    EXPECT_EQ(shape(), Qt::ArrowCursor);
    // Beside the boxes, past the end of the name: the arrow stays.
    QTest::mousePress(f.Surface, Qt::LeftButton, {}, QPointF(BoxCentre(1, 6).x(), box.y()).toPoint());
    // Box 6 would be at x = 469, one place after the five letters of ROBOT.
    EXPECT_EQ(shape(), Qt::ArrowCursor);
}

TEST_F(GameWindow, HelpLettersArePaintedAtLayout) {
    // 60 percent: five of ROBOTTINO's nine letters are given.
    Form2& f = StartGame("a\\ROBOTTINO\\x\r\n", 60);
    ASSERT_EQ(h.G.HelpPercent, 60);
    const std::string& boxes = h.G.BoxLetters[1];
    // 60 percent of nine letters is 5.4, which gives five whole letters.
    EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(), [](char c) { return c != ' '; }), 5);
    EXPECT_EQ(static_cast<int>(h.G.LetterPool.size()), 9);
    // Given letters leave blanks in the pool, which keeps its nine boxes.
    EXPECT_EQ(std::count(h.G.LetterPool.begin(), h.G.LetterPool.end(), ' '), 5);
    const DrawingSurface& s = *f.Surface;
    for (int k = 1; k <= 9; ++k) {
        const int X = 311 + 30 * (k - 1), Y = 130;
        const bool given = boxes[k - 1] != ' ';
        // Works both ways: a given box must hold the name's own letter at that place, and a box
        // without one must not match it.
        EXPECT_EQ(given, boxes[k - 1] == h.G.BoardNames[1][k - 1]) << k;
        EXPECT_EQ(QColor(s.Pixel(X - 4, Y - 59)), given ? QColor(0, 255, 255) : QColor(192, 192, 192)) << k;
        // Counts the dark pixels inside the box to tell whether a letter is drawn. Neither fill
        // counts as dark: qGray gives 192 for light grey and 167 for cyan, both well above 100.
        // More than ten are required, so a few stray pixels do not pass for a letter.
        int dark = 0;
        for (int y = Y - 58; y < Y - 21; ++y)
            for (int x = X - 4; x < X + 21; ++x)
                dark += qGray(s.Pixel(x, y)) < 100;
        EXPECT_EQ(dark > 10, given) << k << " dark pixels " << dark;
    }
}

TEST_F(GameWindow, HelpButtonsOfABiggerBoardAreHiddenOnASmallerOne) {
    std::string names;
    // Makes ten names of two different letters, from AB to ST.
    for (char c = 'A'; c <= 'T'; c += 2)
        names += std::string("p\\") + c + static_cast<char>(c + 1) + "\\t\r\n";
    Form2& f = StartGame(names);
    // The names are drawn in the order of the list.
    auto layout = [&](std::int16_t limitBefore) {
        // Ten values, one in the middle of each tenth, so that successive draws go through the ten
        // names in list order.
        h.RandomDouble.Script = {0.05, 0.15, 0.25, 0.35, 0.45, 0.55, 0.65, 0.75, 0.85, 0.95};
        h.G.LetterLimit = limitBefore;
        // LayoutBoard is called with the state at -1, and the 0 of a board in play is put back
        // after it.
        h.G.BoardState = -1;
        f.LayoutBoard();
        h.G.BoardState = 0;
    };
    layout(12); // 16 letters: as many names as a board holds
    // Two-letter names would need eight to reach 16 letters, but the board stops at seven.
    ASSERT_EQ(h.G.NameCount, 7);
    layout(0); // 4 letters: three names
    const int small = h.G.NameCount;
    // Two names already make 4 letters, and a third still comes in.
    ASSERT_EQ(small, 3);
    // Buttons 4 to 7 were shown by the first layout and must be hidden again. The check starts at
    // 1, as names do, and runs on to 23, past the seven in use.
    for (int i = 1; i < 24; ++i)
        EXPECT_EQ(f.Image1[i]->isVisible(), i <= small) << i;
}

TEST_F(GameWindow, StartTimeIsTakenAgainAtTheEndOfEachLayout) {
    Form2& f = StartGame("a\\ROBOT\\x\r\nb\\MAGO\\y\r\n");
    // Two different starts show that the time is taken anew at each layout and not kept from the
    // first.
    for (double start : {50000.0, 61000.0}) {
        h.ClockDouble.Now = start;
        h.ClockDouble.Step = 0.25; // every reading a quarter second later
        h.G.BoardState = -1;
        f.LayoutBoard();
        h.G.BoardState = 0;
        // The last reading of the layout: after the names were drawn.
        EXPECT_GT(h.G.StartTime, start);
        // Now is already one step past the last reading: if that reading gave 50001, Now stands at
        // 50001.25. A time taken at the start of the layout would equal start itself.
        EXPECT_EQ(h.G.StartTime, h.ClockDouble.Now - 0.25);
    }
}

TEST_F(GameWindow, CompletedBoardThroughTheWindowAddsTheBonusAndPlaysInOrder) {
    Form2& f = StartGame("a\\ROBOT\\x\r\n");
    MessageAnswerer answers(*h.Ctx);
    // With no letter given, all five must be dragged, which fixes both the score and the list of
    // sounds.
    ASSERT_EQ(h.G.HelpPercent, 1);
    ASSERT_EQ(h.G.LetterPool.size(), 5u);
    // 40 seconds on the clock.
    h.ClockDouble.Now = h.G.StartTime + 40;
    // Brings the elapsed time up to the 40 seconds that the bonus is worked out from.
    f.Timer1_Timer();
    ASSERT_EQ(f.Label2->text(), "Min. 0  Sec. 40");
    h.SoundDouble.Played.clear();
    const std::string name = "ROBOT";
    for (size_t k = 0; k < name.size(); ++k) {
        const QPointF c = BoxCentre(1, static_cast<int>(k) + 1);
        Drag(f, PoolBoxOf(name[k]), static_cast<float>(c.x()), static_cast<float>(c.y()));
    }
    // Five letters at 3000, then 1000 / (40 / 5) for the time.
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0].Text, "Hai indovinato tutto bene! ed hai raggiunto 15125 punti.");
    // Five letters make 15000. The time per letter is 40 / 5 = 8 seconds, and 1000 / 8 adds 125.
    EXPECT_EQ(h.G.Score, 15125);
    EXPECT_EQ(f.Label3->text(), "Punti: 15125");
    // Each letter plays one sound when picked up and another when placed; the sound of the
    // finished board comes last, after that of the fifth letter.
    EXPECT_EQ(h.SoundDouble.Played,
              (std::vector<std::string>{"LASER", "SOUND2", "LASER", "SOUND2", "LASER", "SOUND2", "LASER",
                                        "SOUND2", "LASER", "SOUND2", "00"}));
    // The next board's clock starts at the layout.
    EXPECT_EQ(h.G.StartTime, h.ClockDouble.Now);
    EXPECT_EQ(h.G.LetterLimit, 8);
}

TEST_F(GameWindow, AMissingWordListIsReportedOnceARun) {
    // Started without a word list, unlike the other tests of this window, so choosing a genre
    // finds no names.
    AppContext& ctx = h.Start();
    ctx.form1().ChooseGenre(0);
    ASSERT_EQ(h.DialogsDouble.Messages.size(), 1u);
    EXPECT_EQ(h.DialogsDouble.Messages[0].Prompt,
              "Velmora : non riesco a leggere l'elenco dei personaggi (il file velmora.dat manca o \xE8 "
              "illeggibile), quindi non ci sono parole da indovinare.");
    EXPECT_EQ(h.DialogsDouble.Messages[0].Title, "Velmora");
    EXPECT_EQ(h.G.NameCount, 0);
    {
        // Answers the message that leaving the game opens; its scope ends once the game window has
        // gone.
        MessageAnswerer answers(ctx);
        ctx.form2().Indietro->trigger();
        // Runs events until the game window is unloaded, so that the next choice of genre opens a
        // new game.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ctx.Form2IfLoaded() == nullptr; }));
    }
    // A second game without words must not report again: the count stays at 1.
    ctx.form1().ChooseGenre(1);
    EXPECT_EQ(h.DialogsDouble.Messages.size(), 1u);
}

// The rows are red, green, blue: index 1 is dark blue and 4 dark red, which a swapped byte order
// would exchange. Light grey comes at 7, before the darker grey at 8.
TEST(Palette, TheSixteenColoursAsRgb) {
    const int rgb[16][3] = {{0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
                            {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
                            {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
                            {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(QBColor(i), QColor(rgb[i][0], rgb[i][1], rgb[i][2])) << i;
}

TEST(MessageWindow, FillsItsBoxesAndCyclesTheColours) {
    UiHarness h;
    AppContext& ctx = h.Start();
    // The counters are static and outlive a window, so they are reset to make the colours below
    // independent of earlier messages.
    Form8::BlinkLetter = 0;
    Form8::BlinkColor = 0;
    // Set before form8() is called, because the window fills its boxes from these fields when it
    // loads.
    h.G.MessageHeadline = "OK";
    h.G.MessageTitle = "";
    Form8& f = ctx.form8();
    EXPECT_EQ(f.windowTitle(), "Velmora  - ");
    EXPECT_EQ(f.Label1[0]->text(), "O");
    EXPECT_EQ(f.Label1[1]->text(), "K");
    EXPECT_EQ(f.Label1[2]->text(), "");
    // From here on ticks come from direct calls, so a real one cannot shift the count.
    f.Timer1->stop();
    auto colours = [&](int box) {
        return std::make_pair(f.Label1[box]->palette().color(QPalette::WindowText),
                              f.Label1[box]->palette().color(QPalette::Window));
    };
    f.Timer1_Timer();
    // Tick n takes colour n for the text and 15 - n for the background: the first gives 1 on 14,
    // dark blue on yellow.
    EXPECT_EQ(colours(0), std::make_pair(QColor(0, 0, 128), QColor(255, 255, 0)));
    f.Timer1_Timer();
    EXPECT_EQ(colours(1), std::make_pair(QColor(0, 128, 0), QColor(255, 0, 255)));
    for (int i = 0; i < 4; ++i)
        f.Timer1_Timer();
    // The sixth tick is back at box 0, since the blinking goes round five boxes. Its colours are 6
    // on 9.
    EXPECT_EQ(colours(0), std::make_pair(QColor(128, 128, 0), QColor(0, 0, 255)));
    f.Timer1_Timer(); // seventh tick
    f.Unload();
    EXPECT_EQ(Form8::BlinkLetter, 2);
    EXPECT_EQ(Form8::BlinkColor, 7);
    // The counters carry on into the next message.
    Form8& next = ctx.form8();
    next.Timer1->stop();
    next.Timer1_Timer();
    // The eighth tick, counted across both windows, reaches box 2 with colour 8 on 7. A window
    // that started afresh would have coloured box 0.
    EXPECT_EQ(next.Label1[2]->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    EXPECT_EQ(next.Label1[2]->palette().color(QPalette::Window), QColor(192, 192, 192));
}

} // namespace
