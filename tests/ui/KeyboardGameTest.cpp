// Keyboard play on the game window: the same board played by keys and by
// mouse ends the same; the cursor's moves and edges; the frame that never
// covers the board's own pixels; help by keys.

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/QtText.h"
#include "core/Board.h"
#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/Form8.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Everything a game leaves for the player to see and hear.
struct Outcome {
    std::int32_t Score = 0;
    std::vector<std::string> Messages;
    std::vector<std::string> Sounds;
    int Beeps = 0;
    std::string Records;
    QImage Board; // the second board, as drawn before its wrong letter
    bool operator==(const Outcome&) const = default;
};

// A game driven by mouse or by keys through the same harness.
class Player {
public:
    explicit Player(bool byKeys) : keys_(byKeys) {
        h.Dir.Write("velmora.dat", "<>Dragon Ball\r\na\\ROBOT\\Un robot.\r\nb\\MAGO\\Un mago.\r\n"
                                   "c\\FATA MORGANA\\Una fata.\r\nd\\GNOMO\\Uno gnomo.\r\n"
                                   "<>Pokemon vecchi\r\nx\\PIKACHU\\y\r\n");
        h.Dir.Write("velmora.ini", "Nome=GIOCO\r\nSuono=-1\r\n");
        h.OpenGame(0);
        f = h.Ctx->Form2IfLoaded();
    }

    UiHarness h;
    Form2* f = nullptr;

    // Moves the cursor to pool box p, or with a letter held to box (r, k).
    void GoToPool(int p) {
        for (int guard = 0; guard < 100 && f->Keys.Pool != p; ++guard) {
            const int row = (f->Keys.Pool - 1) / 9, want = (p - 1) / 9;
            Press(row < want         ? Qt::Key_Down
                  : row > want       ? Qt::Key_Up
                  : f->Keys.Pool < p ? Qt::Key_Right
                                     : Qt::Key_Left);
        }
        ASSERT_EQ(f->Keys.Pool, p);
    }
    void GoToBox(int r, int k) {
        for (int guard = 0; guard < 100 && (f->Keys.Row != r || f->Keys.Column != k); ++guard)
            Press(f->Keys.Row < r      ? Qt::Key_Down
                  : f->Keys.Row > r    ? Qt::Key_Up
                  : f->Keys.Column < k ? Qt::Key_Right
                                       : Qt::Key_Left);
        ASSERT_EQ(std::pair(f->Keys.Row, f->Keys.Column), std::pair(r, k));
    }
    void Press(int key) { QTest::keyClick(f->Surface, Qt::Key(key)); }
    // Moves the letter of pool box p into box (r, k).
    void Move(int p, int r, int k) {
        if (keys_) {
            Press(Qt::Key_Right); // the first key only shows the cursor
            GoToPool(p);
            Press(Qt::Key_Space);
            ASSERT_TRUE(f->Keys.Holding);
            GoToBox(r, k);
            Press(Qt::Key_Return);
        } else {
            QTest::mousePress(f->Surface, Qt::LeftButton, {}, f->PoolBoxCentre(p).toPoint());
            QTest::mouseMove(f->Surface, f->NameBoxCentre(r, k).toPoint());
            QTest::mouseRelease(f->Surface, Qt::LeftButton, {}, f->NameBoxCentre(r, k).toPoint());
        }
    }
    int PoolBoxOf(char letter) const {
        const std::string& rest = h.G.RemainingLetters;
        return static_cast<int>(rest.find(letter)) + 1;
    }

    // Finishes the first board, refuses a drop on a filled box, then drops
    // a wrong letter on the second board.
    Outcome Play() {
        Outcome out;
        MessageAnswerer answers(*h.Ctx);
        h.ClockDouble.Now = h.G.StartTime + 40;
        for (int r = 1; r <= h.G.NameCount; ++r) {
            const std::string name = h.G.BoardNames[r];
            for (int k = 1; k <= static_cast<int>(name.size()); ++k)
                if (h.G.BoxLetters[r][k - 1] == ' ' && name[k - 1] != ' ')
                    Move(PoolBoxOf(name[k - 1]), r, k);
        }
        EXPECT_EQ(h.G.LetterLimit, 8); // the second board
        const std::string& first = h.G.BoardNames[1];
        int filled = static_cast<int>(h.G.BoxLetters[1].find_first_not_of(' ')) + 1;
        if (filled == 0) {
            Move(PoolBoxOf(first[0]), 1, 1);
            filled = 1;
        }
        int wrong = 0, wrongBox = 0;
        for (int k = 1; k <= static_cast<int>(first.size()) && wrong == 0; ++k)
            if (h.G.BoxLetters[1][k - 1] == ' ' && first[k - 1] != ' ')
                for (int p = 1; p <= h.G.PoolLength && wrong == 0; ++p)
                    if (h.G.RemainingLetters[p - 1] != ' ' && h.G.RemainingLetters[p - 1] != first[k - 1])
                        wrong = p, wrongBox = k;
        Move(PoolBoxOf(h.G.RemainingLetters[wrong - 1]), 1, filled); // refused: beep
        // A press on nothing: it hides the keys' cursor, and the board is
        // compared as it is drawn.
        QTest::mousePress(f->Surface, Qt::LeftButton, {}, QPoint(600, 500));
        QTest::mouseRelease(f->Surface, Qt::LeftButton, {}, QPoint(600, 500));
        out.Board = f->Surface->Canvas();
        out.Score = h.G.Score; // the start window's repaint clears it after the game
        Move(wrong, 1, wrongBox);
        EXPECT_EQ(h.Ctx->Form2IfLoaded(), nullptr);
        for (const auto& m : answers.Messages)
            out.Messages.push_back(m.Headline + "|" + m.Caption + "|" + m.Text);
        out.Sounds = h.SoundDouble.Played;
        out.Beeps = h.SoundDouble.Beeps;
        for (const auto& e : std::filesystem::recursive_directory_iterator(h.Dir.Path()))
            if (e.path().filename() == "velmora.sco")
                out.Records = h.Dir.Read(std::filesystem::relative(e.path(), h.Dir.Path()).string());
        return out;
    }

private:
    bool keys_;
};

TEST(KeyboardGame, ABoardByKeysEndsExactlyAsByMouse) {
    Outcome byMouse, byKeys;
    {
        Player mouse(false);
        byMouse = mouse.Play();
    }
    {
        Player keys(true);
        byKeys = keys.Play();
    }
    ASSERT_EQ(byMouse.Messages.size(), 2u);
    EXPECT_EQ(byMouse.Messages[0].rfind("BENE!|", 0), 0u);
    EXPECT_EQ(byMouse.Messages[1].rfind("MALE!|", 0), 0u);
    EXPECT_GT(byMouse.Score, 0);
    EXPECT_EQ(byMouse.Beeps, 1);
    EXPECT_FALSE(byMouse.Records.empty());
    EXPECT_NE(byMouse.Records.find("GIOCO"), std::string::npos);
    EXPECT_EQ(byKeys.Score, byMouse.Score);
    EXPECT_EQ(byKeys.Messages, byMouse.Messages);
    EXPECT_EQ(byKeys.Sounds, byMouse.Sounds);
    EXPECT_EQ(byKeys.Beeps, byMouse.Beeps);
    EXPECT_EQ(byKeys.Records, byMouse.Records);
    EXPECT_TRUE(byKeys.Board == byMouse.Board);
}

class Keyboard : public ::testing::Test {
protected:
    UiHarness h;
    Form2* f = nullptr;

    Form2& StartGame(const std::string& sectionLines, int helpPercent = 1) {
        f = &h.OpenBoard(sectionLines, helpPercent);
        return *f;
    }
    void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(f->Surface, Qt::Key(key), mods);
    }
    void Presses(const std::vector<int>& keys) {
        for (int k : keys)
            Press(k);
    }
    int PoolBoxOf(char letter) const { return static_cast<int>(h.G.RemainingLetters.find(letter)) + 1; }
    // Picks up the letter of pool box p by keys (the cursor already shown).
    void PickUp(int p) {
        while (f->Keys.Pool < p)
            Press(Qt::Key_Right);
        while (f->Keys.Pool > p)
            Press(Qt::Key_Left);
        Press(Qt::Key_Space);
    }
    void DropAt(int r, int k) {
        while (f->Keys.Row < r)
            Press(Qt::Key_Down);
        while (f->Keys.Row > r)
            Press(Qt::Key_Up);
        while (f->Keys.Column < k)
            Press(Qt::Key_Right);
        while (f->Keys.Column > k)
            Press(Qt::Key_Left);
        Press(Qt::Key_Return);
    }
};

TEST_F(Keyboard, PoolCursorMovesOverRowsOfNine) {
    StartGame("a\\ABCDEFGHIJKL\\x\r\n");
    ASSERT_EQ(h.G.PoolLength, 12);
    struct Case {
        std::vector<int> keys;
        int pool;
    } cases[] = {
        {{Qt::Key_Right}, 1}, // the first key shows the cursor where it stands
        {{Qt::Key_Left, Qt::Key_Up}, 1},
        {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right,
          Qt::Key_Right, Qt::Key_Right},
         9},                   // the ninth column
        {{Qt::Key_Right}, 10}, // on into the next row
        {{Qt::Key_Up}, 1},     // up a row
        {{Qt::Key_Down}, 10},  // down a row
        {{Qt::Key_Down}, 10},  // the last row: no further
        {{Qt::Key_Up, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down}, 12},
        {{Qt::Key_Right}, 12}, // the last box
        {{Qt::Key_Up}, 3},
    };
    for (const Case& c : cases) {
        Presses(c.keys);
        EXPECT_EQ(f->Keys.Pool, c.pool);
    }
    // Moving picks nothing up.
    EXPECT_EQ(h.G.DragIndex, 0);
    EXPECT_EQ(std::count(h.SoundDouble.Played.begin(), h.SoundDouble.Played.end(), "LASER"), 0);
}

TEST_F(Keyboard, NameCursorMovesRowByRowAndSkipsNothing) {
    // Three short names on one board: ABC, DE F, GH.
    StartGame("a\\ABC\\x\r\nb\\DE F\\y\r\nc\\GH\\z\r\n");
    ASSERT_GE(h.G.NameCount, 2);
    Press(Qt::Key_Right);
    PickUp(PoolBoxOf(h.G.BoardNames[1][0]));
    ASSERT_TRUE(f->Keys.Holding);
    EXPECT_TRUE(f->Picture2->isVisible());
    EXPECT_EQ(h.SoundDouble.Played.back(), "LASER");
    // The cursor comes to the first empty box; the tile follows it.
    EXPECT_EQ(std::pair(f->Keys.Row, f->Keys.Column), std::pair(1, 1));
    const QPointF c = f->NameBoxCentre(1, 1);
    // The tile rides just above the box's frame, hiding none of it.
    EXPECT_EQ(f->Picture2->pos(),
              QPoint(static_cast<int>(c.x()) - 15, static_cast<int>(c.y()) - 25 - Form2::TileLift));
    EXPECT_LT(f->Picture2->geometry().bottom(), f->Surface->Overlay().boundingRect().top());
    const int last = h.G.NameCount;
    const int lastLength = static_cast<int>(h.G.BoardNames[last].size());
    const int firstLength = static_cast<int>(h.G.BoardNames[1].size());
    struct Case {
        int key, row, column;
    } cases[] = {
        {Qt::Key_Left, 1, 1}, {Qt::Key_Up, 1, 1}, {Qt::Key_Right, 1, 2},
        {Qt::Key_Down, 2, 2}, {Qt::Key_Up, 1, 2},
    };
    for (const Case& c : cases) {
        Press(c.key);
        EXPECT_EQ(std::pair(f->Keys.Row, f->Keys.Column), std::pair(c.row, c.column)) << c.key;
    }
    // The end of a row goes on to the next row's first box, and back.
    for (int k = 2; k < firstLength; ++k)
        Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    EXPECT_EQ(std::pair(f->Keys.Row, f->Keys.Column), std::pair(2, 1));
    Press(Qt::Key_Left);
    EXPECT_EQ(std::pair(f->Keys.Row, f->Keys.Column), std::pair(1, firstLength));
    // The last row's last box is the end.
    for (int i = 0; i < 10; ++i)
        Press(Qt::Key_Down);
    for (int i = 0; i < 10; ++i)
        Press(Qt::Key_Right);
    EXPECT_EQ(std::pair(f->Keys.Row, f->Keys.Column), std::pair(last, lastLength));
    // Nothing was dropped by moving.
    EXPECT_TRUE(f->Keys.Holding);
    EXPECT_EQ(h.G.Score, 0);
}

TEST_F(Keyboard, EachRefusalIsTheMouseOnes) {
    StartGame("a\\AB CDEFGH\\x\r\n");
    MessageAnswerer answers(*h.Ctx);
    Press(Qt::Key_Down);
    // A correct letter into box 1.
    PickUp(PoolBoxOf('A'));
    DropAt(1, 1);
    EXPECT_EQ(h.G.BoxLetters[1][0], 'A');
    EXPECT_EQ(h.G.Score, 3000);
    EXPECT_FALSE(f->Keys.Holding);
    const int used = f->Keys.Pool;
    ASSERT_EQ(h.G.RemainingLetters[used - 1], ' ');

    struct Case {
        const char* what;
        std::function<void()> act;
        int beeps;
        std::size_t messages;
    } cases[] = {
        {"used pool box", [&] { Press(Qt::Key_Space); }, 1, 0},
        {"filled name box",
         [&] {
             PickUp(PoolBoxOf('B'));
             DropAt(1, 1);
         },
         1, 0},
        {"separator",
         [&] {
             PickUp(PoolBoxOf('B'));
             DropAt(1, 3);
         },
         1, 1},
        {"escape",
         [&] {
             PickUp(PoolBoxOf('B'));
             Press(Qt::Key_Escape);
         },
         0, 0},
    };
    for (const Case& c : cases) {
        const int beeps = h.SoundDouble.Beeps;
        const std::size_t messages = answers.Messages.size();
        const std::string rest = h.G.RemainingLetters;
        c.act();
        EXPECT_EQ(h.SoundDouble.Beeps - beeps, c.beeps) << c.what;
        EXPECT_EQ(answers.Messages.size() - messages, c.messages) << c.what;
        EXPECT_EQ(h.G.RemainingLetters, rest) << c.what;
        EXPECT_EQ(h.G.DragIndex, 0) << c.what;
        EXPECT_FALSE(f->Keys.Holding) << c.what;
        EXPECT_FALSE(f->Picture2->isVisible()) << c.what;
        EXPECT_EQ(h.G.Score, 3000) << c.what;
    }
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0].Headline, "OOPS!");
    // Escape with nothing held does nothing.
    Press(Qt::Key_Escape);
    EXPECT_EQ(h.G.DragIndex, 0);
}

TEST_F(Keyboard, AWrongLetterEndsTheGameAndTheHeldKeyLeavesTheMessageOpen) {
    StartGame("a\\ROBOT\\x\r\n");
    Press(Qt::Key_Down);
    PickUp(PoolBoxOf('T'));
    ASSERT_TRUE(f->Keys.Holding);
    while (f->Keys.Column < 2)
        Press(Qt::Key_Right);
    // Enter held down over the message its press opened: the repeats (one
    // of them a release and a press of the same moment, as some desktops
    // send) and the release leave it open; a new press answers it.
    struct Seen {
        std::string headline;
        bool openAfterHeldKey = false;
        bool closedByNewPress = false;
    } seen;
    auto send = [](QWidget* w, QEvent::Type type, bool repeat, quint64 time) {
        QKeyEvent e(type, Qt::Key_Return, Qt::NoModifier, QString(), repeat);
        e.setTimestamp(time);
        QApplication::sendEvent(w, &e);
    };
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        Form8* m = h.Ctx->Form8IfLoaded();
        if (m == nullptr || !m->isVisible() || m->IsUnloading() || !seen.headline.empty())
            return;
        for (QLabel* l : m->Label1)
            seen.headline += FromQt(l->text());
        QWidget* target = m->focusWidget() != nullptr ? m->focusWidget() : m;
        QPointer<QWidget> alive(target);
        for (auto [type, repeat, time] :
             {std::tuple(QEvent::KeyPress, true, 1040), std::tuple(QEvent::KeyRelease, false, 1080),
              std::tuple(QEvent::KeyPress, false, 1080), std::tuple(QEvent::KeyRelease, false, 1300)})
            if (alive)
                send(target, type, repeat, static_cast<quint64>(time));
        QPointer<Form8> message(m);
        QCoreApplication::processEvents();
        seen.openAfterHeldKey = message && m->isVisible() && !m->IsUnloading();
        if (!seen.openAfterHeldKey)
            return;
        send(target, QEvent::KeyPress, false, 2000);
        seen.closedByNewPress = !message || message->IsUnloading() || !message->isVisible();
        if (!seen.closedByNewPress)
            m->Command3d1->click();
    });
    watch.start();
    QTest::keyPress(f->Surface, Qt::Key_Return);
    watch.stop();
    EXPECT_EQ(seen.headline, "MALE!");
    EXPECT_TRUE(seen.openAfterHeldKey);
    EXPECT_TRUE(seen.closedByNewPress);
    EXPECT_EQ(h.G.BoardState, 'O');
    EXPECT_EQ(h.G.BoxLetters[1], " T   ");
    EXPECT_EQ(h.Ctx->Form2IfLoaded(), nullptr);
}

TEST_F(Keyboard, AKeyReleasedAfterTheMessageWindowClosedDoesNothing) {
    StartGame("a\\MAGO\\x\r\n");
    MessageAnswerer answers(*h.Ctx);
    Press(Qt::Key_Down);
    const std::string name = h.G.BoardNames[1];
    for (int k = 1; k <= 4; ++k) {
        PickUp(PoolBoxOf(name[k - 1]));
        DropAt(1, k); // the last one opens the message at the key's press
    }
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0].Headline, "BENE!");
    ASSERT_NE(h.Ctx->Form2IfLoaded(), nullptr);
    // A new board: the cursor waits on its first pool box.
    EXPECT_EQ(f->Keys.Pool, 1);
    EXPECT_FALSE(f->Keys.Holding);
    // Enter pressed in the message window to close it and released over the
    // board: the board takes no action.
    const int beeps = h.SoundDouble.Beeps;
    const std::size_t sounds = h.SoundDouble.Played.size();
    QTest::keyRelease(f->Surface, Qt::Key_Return);
    QTest::keyRelease(f->Surface, Qt::Key_Space);
    EXPECT_EQ(h.SoundDouble.Beeps, beeps);
    EXPECT_EQ(h.SoundDouble.Played.size(), sounds);
    EXPECT_EQ(h.G.DragIndex, 0);
}

TEST_F(Keyboard, CursorFrameLiesOnlyInTheGapsAndAMousePressHidesIt) {
    StartGame("a\\AB CDEFGHIJKLM\\x\r\n", 41);
    const DrawingSurface& s = *f->Surface;
    const QImage before = s.Canvas();
    EXPECT_TRUE(s.Overlay().isEmpty()); // no key used yet

    // Every box of the board, borders and bars included.
    QRegion boxes;
    for (int p = 1; p <= h.G.PoolLength; ++p) {
        const Anchor a = PoolBoxAnchor(p);
        boxes += QRect(QPoint(a.X - 6, a.Y - 61), QPoint(a.X + 22, a.Y - 19));
    }
    const int x0 = NamesAreaX0(static_cast<int>(f->NamesAreaLeft()));
    for (int k = 1; k <= static_cast<int>(h.G.BoardNames[1].size()); ++k) {
        const Anchor a = NameBoxAnchor(x0, 1, k);
        boxes += QRect(QPoint(a.X - 6, a.Y - 61), QPoint(a.X + 22, a.Y - 16));
    }
    const std::vector<QColor> boardColours = {{255, 255, 0},   {0, 0, 128},   {128, 128, 128}, {0, 255, 255},
                                              {192, 192, 192}, {128, 0, 128}, {128, 0, 0},     {1, 0, 0}};
    auto checkFrame = [&](const QRect& box, const char* where) {
        const QRegion frame = s.Overlay();
        ASSERT_FALSE(frame.isEmpty()) << where;
        // Only the framed box's own one-pixel outline is covered: no other
        // box, and none of its fill, letter or bar.
        // The first pool column's outline lies beyond the window's left
        // edge: there the fill's two outer columns take its place.
        const bool atEdge = box.left() < 1;
        QRegion outline = QRegion(box).subtracted(box.adjusted(1, 1, -1, -1));
        if (atEdge)
            outline += QRect(0, box.top() + 1, 2, box.height() - 2);
        EXPECT_TRUE(frame.intersected(boxes.subtracted(outline)).isEmpty()) << where;
        // Two pixels on every side: the outline and the gap beyond it.
        EXPECT_EQ(frame.boundingRect(), box.adjusted(atEdge ? -box.left() : -1, -1, 1, 1)) << where;
        const QPoint c = box.center();
        const int left = atEdge ? 1 : box.left();
        for (const QPoint at :
             {QPoint(c.x(), box.top() - 1), QPoint(c.x(), box.top()), QPoint(c.x(), box.bottom()),
              QPoint(c.x(), box.bottom() + 1), QPoint(left - 1, c.y()), QPoint(left, c.y()),
              QPoint(box.right(), c.y()), QPoint(box.right() + 1, c.y())})
            EXPECT_TRUE(frame.contains(at)) << where << " " << at.x() << "," << at.y();
        const QImage now = s.Canvas();
        const QColor colour = now.pixelColor(c.x(), box.top() - 1);
        EXPECT_EQ(std::count(boardColours.begin(), boardColours.end(), colour), 0) << where;
        // Every pixel outside the frame is as the board drew it.
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 700; ++x)
                if (!frame.contains(QPoint(x, y)) && now.pixel(x, y) != before.pixel(x, y))
                    FAIL() << where << " changed pixel " << x << "," << y;
    };

    Press(Qt::Key_Right);
    const Anchor a1 = PoolBoxAnchor(1);
    checkFrame(QRect(QPoint(a1.X - 6, a1.Y - 61), QPoint(a1.X + 22, a1.Y - 19)), "pool box 1");
    Press(Qt::Key_Right);
    Press(Qt::Key_Down);
    const Anchor a11 = PoolBoxAnchor(11);
    checkFrame(QRect(QPoint(a11.X - 6, a11.Y - 61), QPoint(a11.X + 22, a11.Y - 19)), "pool box 11");

    // While a letter is held, the frame goes round a name box and its bar.
    int p = 1;
    while (h.G.RemainingLetters[p - 1] == ' ')
        ++p;
    while (f->Keys.Pool > p)
        Press(Qt::Key_Left);
    while (f->Keys.Pool < p)
        Press(Qt::Key_Right);
    Press(Qt::Key_Space);
    ASSERT_TRUE(f->Keys.Holding);
    const Anchor n = NameBoxAnchor(x0, f->Keys.Row, f->Keys.Column);
    // The box with its bar, and the row beneath the bar.
    checkFrame(QRect(QPoint(n.X - 6, n.Y - 61), QPoint(n.X + 22, n.Y - 15)), "name box");
    EXPECT_TRUE(s.Overlay().contains(QPoint(n.X + 8, n.Y - 15))); // below the bar
    Press(Qt::Key_Escape);

    // A mouse press hides the cursor; the next key shows it again.
    QTest::mousePress(f->Surface, Qt::LeftButton, {}, QPoint(600, 500));
    QTest::mouseRelease(f->Surface, Qt::LeftButton, {}, QPoint(600, 500));
    EXPECT_TRUE(s.Overlay().isEmpty());
    EXPECT_TRUE(s.Canvas() == before);
    Press(Qt::Key_Up);
    EXPECT_FALSE(s.Overlay().isEmpty());
    // The second press of a double click is a press too.
    QTest::mouseDClick(f->Surface, Qt::LeftButton, {}, QPoint(600, 500));
    QTest::mouseRelease(f->Surface, Qt::LeftButton, {}, QPoint(600, 500));
    EXPECT_TRUE(s.Overlay().isEmpty());
}

TEST_F(Keyboard, HelpByKeysCostsAndShowsAsAPress) {
    StartGame("a\\ROBOT\\Un robot.\r\n");
    h.G.Score = 3000;
    Press(Qt::Key_Right);
    Presses({Qt::Key_H, Qt::Key_1});
    EXPECT_EQ(h.G.Score, 2900);
    EXPECT_EQ(f->Label3->text(), "Punti: 2900");
    EXPECT_TRUE(f->Image1Showing[1]);
    EXPECT_EQ(f->Text1->toPlainText(), "Un robot.");
    EXPECT_EQ(h.SoundDouble.Played.back(), "DINDIN");
    // Held down, the number repeats nothing; the next key puts it back.
    KeyRepeat(f->Surface, Qt::Key_1);
    EXPECT_TRUE(f->Image1Showing[1]);
    Press(Qt::Key_Left);
    EXPECT_FALSE(f->Image1Showing[1]);
    EXPECT_EQ(f->Image1[1]->pos(), QPoint(269, 73));
    EXPECT_EQ(h.G.Score, 2900);
    EXPECT_EQ(f->Text1->toPlainText(), "Un robot."); // the description stays
    // No such row: a beep. H then another key: that key acts as ever.
    const int beeps = h.SoundDouble.Beeps;
    Presses({Qt::Key_H, Qt::Key_5});
    EXPECT_EQ(h.SoundDouble.Beeps, beeps + 1);
    EXPECT_EQ(h.G.Score, 2900);
    const int pool = f->Keys.Pool;
    Presses({Qt::Key_H, Qt::Key_Right});
    EXPECT_EQ(f->Keys.Pool, pool + 1);
    // A mouse press puts a picture shown by keys back too.
    Presses({Qt::Key_H, Qt::Key_1});
    EXPECT_TRUE(f->Image1Showing[1]);
    QTest::mousePress(f->Surface, Qt::LeftButton, {}, QPoint(600, 500));
    QTest::mouseRelease(f->Surface, Qt::LeftButton, {}, QPoint(600, 500));
    EXPECT_FALSE(f->Image1Showing[1]);
    EXPECT_EQ(h.G.Score, 2800);
}

TEST_F(Keyboard, MenuKeysAndAHeldMouseAreLeftAlone) {
    StartGame("a\\ROBOT\\x\r\n");
    // Ctrl or Alt with a key is never the board's.
    Press(Qt::Key_Space, Qt::ControlModifier);
    Press(Qt::Key_H, Qt::AltModifier);
    Press(Qt::Key_Right, Qt::AltModifier);
    EXPECT_TRUE(f->Surface->Overlay().isEmpty());
    EXPECT_EQ(h.G.DragIndex, 0);
    // While the mouse drags a letter, keys do not drop it.
    QTest::mousePress(f->Surface, Qt::LeftButton, {}, f->PoolBoxCentre(1).toPoint());
    ASSERT_NE(h.G.DragIndex, 0);
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    EXPECT_NE(h.G.DragIndex, 0);
    EXPECT_EQ(h.G.BoxLetters[1], "     ");
    QTest::mouseRelease(f->Surface, Qt::LeftButton, {}, QPoint(600, 500));
    EXPECT_EQ(h.G.DragIndex, 0);
}

TEST_F(Keyboard, ALetterHeldByKeysStaysWithTheKeysWhileThePointerMoves) {
    StartGame("a\\ROBOT\\x\r\n");
    Press(Qt::Key_Right);
    PickUp(PoolBoxOf('R'));
    ASSERT_TRUE(f->Keys.Holding);
    const QPoint tile = f->Picture2->pos();
    // Over the logo the hand shows; back over the board the arrow does, and
    // the tile stays on the cursor's box.
    Hover(f->Picture3);
    ASSERT_TRUE(h.Ctx->HandPointerShown());
    Hover(f->Surface, QPoint(600, 500));
    EXPECT_FALSE(h.Ctx->HandPointerShown());
    EXPECT_EQ(f->Picture2->pos(), tile);
    EXPECT_TRUE(f->Keys.Holding);
    EXPECT_NE(h.G.DragIndex, 0);
}

TEST_F(Keyboard, TabGoesFromTheBoardToTheDescriptionAndBack) {
    StartGame("a\\ROBOT\\Un robot.\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f->Surface; }));
    // A help shows the description box.
    Press(Qt::Key_Right);
    Presses({Qt::Key_H, Qt::Key_1, Qt::Key_Left});
    ASSERT_TRUE(f->Text1->isVisible());
    auto tab = [] {
        QWidget* from = QApplication::focusWidget();
        ASSERT_NE(from, nullptr);
        QTest::keyClick(from, Qt::Key_Tab);
    };
    // Through the help button of each row shown, the description, the
    // logo's link, and back.
    for (int i = 1; i <= h.G.NameCount; ++i) {
        tab();
        EXPECT_EQ(QApplication::focusWidget(), f->Image1[i]);
    }
    tab();
    EXPECT_EQ(QApplication::focusWidget(), f->Text1);
    tab();
    EXPECT_EQ(QApplication::focusWidget(), f->Picture3);
    tab();
    EXPECT_EQ(QApplication::focusWidget(), f->Surface);
}

} // namespace

namespace {

// A key typed where the focus is, in the description, on a help button or
// on the logo, is that control's, never the board's: it reaches the board
// only as Qt hands a key the control leaves on to the control's parent.
TEST_F(Keyboard, KeysOfAnotherControlLeaveTheBoardAlone) {
    StartGame("a\\ROBOT\\Un robot.\r\n");
    Press(Qt::Key_Right);                          // the cursor shows on pool box 1
    Presses({Qt::Key_H, Qt::Key_1, Qt::Key_Left}); // the description shows; the picture goes back
    ASSERT_TRUE(f->Text1->isVisible());
    ASSERT_EQ(f->Keys.Pool, 1);
    struct Case {
        const char* what;
        QWidget* control;
        Qt::Key key;
    } cases[] = {
        {"Enter in the description", f->Text1, Qt::Key_Return},
        {"the keypad's Enter in the description", f->Text1, Qt::Key_Enter},
        {"an arrow on a help button", f->Image1[1], Qt::Key_Right},
        {"N on the logo", f->Picture3, Qt::Key_N},
        {"Esc on the logo", f->Picture3, Qt::Key_Escape},
    };
    for (const Case& c : cases) {
        c.control->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == c.control; })) << c.what;
        const QRegion cursor = f->Surface->Overlay();
        QTest::keyClick(c.control, c.key);
        EXPECT_EQ(h.G.DragIndex, 0) << c.what;
        EXPECT_FALSE(f->Keys.Holding) << c.what;
        EXPECT_FALSE(f->Keys.Exploring) << c.what;
        EXPECT_EQ(f->Keys.Pool, 1) << c.what;
        EXPECT_EQ(f->Surface->Overlay(), cursor) << c.what;
    }
    // Back on the board, the same keys play.
    f->Surface->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f->Surface; }));
    Press(Qt::Key_Return);
    EXPECT_TRUE(f->Keys.Holding);
    EXPECT_NE(h.G.DragIndex, 0);
}

} // namespace
