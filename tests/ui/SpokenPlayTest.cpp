// What a screen reader is told of each move, from the play model's answer:
// every outcome of a pick-up and a drop, a new board, a help card; and the
// hidden game window's clock, which tells nothing.

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "support/UiHarness.h"
#include "ui/Accessibility.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Plays a board by keyboard and collects what the accessibility layer reports. SetUp installs an
// observer that sorts events into two lists, shown objects into said and changed names into
// nameChanges. The helpers press one arrow key at a time and read f->Keys after each, so a test
// can go to a box by its number wherever the cursor stands.
class SpokenPlay : public ::testing::Test {
protected:
    UiHarness h;
    Form2* f = nullptr;
    QStringList said;        // the announcements, in order
    QStringList nameChanges; // names changed, in order

    void SetUp() override {
        // Installed before the board opens, so the opening is recorded too. The lambda captures
        // this fixture, so TearDown has to remove it before the fixture is destroyed.
        SetAccessibleEventObserver([this](QAccessibleEvent& e) {
            QAccessibleInterface* i = e.accessibleInterface();
            const QString name = i != nullptr ? i->text(QAccessible::Name) : QString();
            if (e.type() == QAccessible::ObjectShow)
                said << name;
            else if (e.type() == QAccessible::NameChanged)
                nameChanges << name;
        });
        // AB CD: a separator in box 3.
        f = &h.OpenBoard("a\\AB CD\\Due parole.\r\n", 1);
        // The focus can arrive after OpenBoard has returned, so the tests wait for it before they
        // press a key.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f->Surface; }));
    }
    void TearDown() override { SetAccessibleEventObserver(nullptr); }
    void Key(int key) { QTest::keyClick(f->Surface, static_cast<Qt::Key>(key)); }
    // Counts from 1, as Keys.Pool does, and takes the first box when a letter occurs twice. A
    // letter not in the pool gives 0, which is no pool box.
    int PoolOf(char letter) const { return static_cast<int>(h.G.RemainingLetters.find(letter)) + 1; }
    void ToPool(int p) {
        while (f->Keys.Pool > p)
            Key(Qt::Key_Left);
        while (f->Keys.Pool < p)
            Key(Qt::Key_Right);
    }
    // Moves along the row only. The row is checked and not reached, which is enough on a board
    // with one name.
    void ToBox(int r, int k) {
        while (f->Keys.Column > k)
            Key(Qt::Key_Left);
        while (f->Keys.Column < k)
            Key(Qt::Key_Right);
        ASSERT_EQ(f->Keys.Row, r);
    }
};

TEST_F(SpokenPlay, EachMoveIsSaidAsTheModelAnsweredIt) {
    MessageAnswerer answers(*h.Ctx);
    const int n = h.G.PoolLength;
    const int blank = static_cast<int>(h.G.RemainingLetters.find(' ')) + 1;
    ASSERT_GT(blank, 0);
    // Looked up before play begins: once A is placed its pool box is blank, and PoolOf could no
    // longer find it for the used-box case.
    const int a = PoolOf('A'), b = PoolOf('B');
    // The cases share one board and run in order; the occupied box, for example, is the one that
    // received A in the case before.
    struct Case {
        const char* what;
        std::function<void()> play;
        QString heard; // the last announcement after it
    } cases[] = {
        {"a blank pool box", [&] { ToPool(blank), Key(Qt::Key_Space); },
         QString("Casella vuota, %1 di %2: nessuna lettera da prendere").arg(blank).arg(n)},
        {"a pick-up", [&] { ToPool(a), Key(Qt::Key_Space); },
         QString("Presa: Lettera A, %1 di %2").arg(a).arg(n)},
        {"put back", [&] { Key(Qt::Key_Escape); }, "A rimessa al suo posto"},
        {"a right letter", [&] { ToPool(a), Key(Qt::Key_Space), ToBox(1, 1), Key(Qt::Key_Return); },
         "A nel nome 1, casella 1: giusta, 3000 punti"},
        {"an occupied box", [&] { ToPool(b), Key(Qt::Key_Space), ToBox(1, 1), Key(Qt::Key_Return); },
         "Casella occupata, nome 1, casella 1: la lettera resta da sistemare"},
        {"a separator", [&] { ToPool(b), Key(Qt::Key_Space), ToBox(1, 3), Key(Qt::Key_Return); },
         "Spazio separatore, nome 1, casella 3: qui non va nessuna lettera"},
        {"a used pool box", [&] { ToPool(a), Key(Qt::Key_Space); },
         QString("Casella vuota, %1 di %2: nessuna lettera da prendere").arg(a).arg(n)},
        {"a help card", [&] { Key(Qt::Key_H), Key(Qt::Key_1), Key(Qt::Key_Left); },
         "Aiuto per il nome 1: Due parole."},
    };
    for (const Case& c : cases) {
        // Emptied for each case. Only the last announcement is compared, so those made on the way
        // to a box do not matter.
        said.clear();
        c.play();
        ASSERT_FALSE(said.isEmpty()) << c.what;
        EXPECT_EQ(said.back().toStdString(), c.heard.toStdString()) << c.what;
    }
    // The rest of the board: its last letter, its bonus, the next board.
    said.clear();
    h.ClockDouble.Now = h.G.StartTime + 10;
    // A copy, because finishing the board replaces BoardNames while the loop still uses the name.
    const std::string name = h.G.BoardNames[1];
    for (int k = 1; k <= static_cast<int>(name.size()); ++k) {
        // In AB CD box 1 was filled above and box 3 is the separator, which leaves at most boxes
        // 2, 4 and 5 to play.
        if (h.G.BoxLetters[1][k - 1] != ' ' || name[k - 1] == ' ')
            continue;
        ToPool(PoolOf(name[k - 1]));
        Key(Qt::Key_Space);
        ToBox(1, k);
        Key(Qt::Key_Return);
    }
    // Completing the board ends with two announcements: the last letter together with the
    // completion, then the new board.
    ASSERT_GE(said.size(), 2);
    EXPECT_TRUE(said[said.size() - 2].contains(": giusta, ")) << said[said.size() - 2].toStdString();
    EXPECT_TRUE(said[said.size() - 2].contains("Tabellone completo: "))
        << said[said.size() - 2].toStdString();
    EXPECT_TRUE(said.back().startsWith("Dragon Ball, nuovo tabellone: 1 nome, "))
        << said.back().toStdString();
}

TEST_F(SpokenPlay, TheHiddenGameWindowsClockTellsNothing) {
    nameChanges.clear();
    f->hide();
    for (int s = 1; s <= 3; ++s) {
        // The clock is moved by hand and the handler called directly, so three ticks need no real
        // waiting.
        h.ClockDouble.Now = h.G.StartTime + s;
        f->Timer1_Timer();
    }
    EXPECT_TRUE(nameChanges.isEmpty()) << nameChanges.join(", ").toStdString();
    // Shown again, it is named with the time of now.
    f->Show();
    // The clock still stands at StartTime + 3. The ticks sent no event while hidden, yet the name
    // must be up to date once the window is shown.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(f->Label2)->text(QAccessible::Name),
              "Tempo: 0 minuti e 3 secondi");
    h.ClockDouble.Now = h.G.StartTime + 4;
    f->Timer1_Timer();
    EXPECT_TRUE(nameChanges.contains("Tempo: 0 minuti e 4 secondi"));
}

} // namespace
