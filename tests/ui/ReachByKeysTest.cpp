// The keyboard reaches everything: every control of every window by Tab,
// the records window's links by Enter or Space and its closing by Esc, the
// help buttons of rows past 9, the name rows without a letter held, and a
// whole game from the start window to a sent result without the mouse.

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>

#include "core/Board.h"
#include "support/UiHarness.h"
#include "ui/Accessibility.h"
#include "ui/Form1.h"
#include "ui/Form3.h"
#include "ui/Form4.h"
#include "ui/Form8.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* to = QApplication::focusWidget();
    ASSERT_NE(to, nullptr);
    QTest::keyClick(to, static_cast<Qt::Key>(key), mods);
}

// The controls Tab reaches from where the focus stands, once round.
std::set<QWidget*> TabRound() {
    std::set<QWidget*> reached;
    for (int i = 0; i < 60; ++i) {
        Key(Qt::Key_Tab);
        reached.insert(QApplication::focusWidget());
    }
    return reached;
}

// Counts the mouse events the whole application gets.
class NoMouse : public QObject {
public:
    NoMouse() { qApp->installEventFilter(this); }
    ~NoMouse() override { qApp->removeEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            ++Count;
            break;
        default:
            break;
        }
        return false;
    }
};

TEST(ReachByKeys, TabReachesEveryControlOfEveryWindow) {
    UiHarness h;
    h.G.PlayerName = "MARIO";
    h.Dir.Write("velmora.dat", "<>Dragon Ball\r\na\\ROBOT\\Un robot.\r\nb\\MAGO\\Un mago.\r\n"
                               "<>Pokemon vecchi\r\nx\\PIKACHU\\y\r\n");
    AppContext& ctx = h.Start();
    Form1& start = ctx.form1();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == start.Text1; }));
    std::set<QWidget*> want(start.pittura.begin(), start.pittura.end());
    want.insert({start.Command1, start.Command2, start.Command3, start.Text1, start.Picture2});
    EXPECT_EQ(TabRound(), want) << "start window";

    // The game window: the board, the help buttons shown, the description
    // once shown, the logo's link.
    start.ChooseGenre(0);
    Form2& game = ctx.form2();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == game.Surface; }));
    game.Image1_MouseDown(1);
    game.Image1_MouseUp(1);
    want = {game.Surface, game.Text1, game.Picture3};
    for (int i = 1; i <= h.G.NameCount; ++i)
        want.insert(game.Image1[i]);
    EXPECT_EQ(TabRound(), want) << "game window";

    // The about window.
    game.about_Click();
    Form3* about = ctx.Form3IfLoaded();
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return about->isActiveWindow(); }));
    EXPECT_EQ(TabRound(), (std::set<QWidget*>{about->Text1, about->Command3d1, about->Picture3})) << "about";
    about->Unload();
}

// Opens the records window for a result at rank 1, runs whileOpen once it is
// on screen and gives back whether the window closed by itself.
class RecordsByKeys : public ::testing::Test {
protected:
    UiHarness h;
    void SetUp() override {
        h.Start();
        h.G.PlayerName = "MARIO";
        h.G.Score = 5000;
        h.G.GenreIndex = 1;
    }
    bool Show(const std::function<void(Form4&)>& whileOpen) {
        h.G.RecordNewResult = True;
        bool closed = true;
        QTimer::singleShot(0, [&] {
            Form4* f = h.Ctx->Form4IfLoaded();
            ASSERT_NE(f, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return f->isActiveWindow(); }));
            whileOpen(*f);
            if (h.Ctx->Form4IfLoaded() == f && !f->IsUnloading()) {
                closed = false;
                f->Unload();
            }
        });
        h.Ctx->form4().ShowModal();
        return closed;
    }
};

TEST_F(RecordsByKeys, TabReachesBothLinksAndEverythingElse) {
    Show([&](Form4& f) {
        ASSERT_TRUE(f.Label7->isEnabled());
        EXPECT_EQ(TabRound(),
                  (std::set<QWidget*>{f.Label2, f.List1, f.Command1, f.Text2, f.Text1, f.Label7}));
    });
}

TEST_F(RecordsByKeys, EnterOrSpaceFollowsALinkAndEscClosesTheWindow) {
    struct Case {
        const char* what;
        std::function<QWidget*(Form4&)> focus; // focused first, or none
        int key;
        Qt::KeyboardModifiers mods;
        bool sends, closes;
    } cases[] = {
        {"Enter on Registra", [](Form4& f) -> QWidget* { return f.Label7; }, Qt::Key_Return, Qt::NoModifier,
         true, false},
        {"Space on Registra", [](Form4& f) -> QWidget* { return f.Label7; }, Qt::Key_Space, Qt::NoModifier,
         true, false},
        {"Enter on The Best", [](Form4& f) -> QWidget* { return f.Label2; }, Qt::Key_Return, Qt::NoModifier,
         false, true},
        {"Space on The Best", [](Form4& f) -> QWidget* { return f.Label2; }, Qt::Key_Space, Qt::NoModifier,
         false, true},
        {"Esc", nullptr, Qt::Key_Escape, Qt::NoModifier, false, true},
        {"Esc in the e-mail box", [](Form4& f) -> QWidget* { return f.Text2; }, Qt::Key_Escape,
         Qt::NoModifier, false, true},
        {"a letter on Registra", [](Form4& f) -> QWidget* { return f.Label7; }, Qt::Key_A, Qt::NoModifier,
         false, false},
    };
    std::int32_t score = 5000;
    for (const Case& c : cases) {
        score += 1000; // rank 1 each time, so the link is enabled
        h.G.Score = score;
        const std::size_t sent = h.DesktopDouble.Calls.size();
        const bool closed = Show([&](Form4& f) {
            if (c.focus) {
                c.focus(f)->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(c.focus(f)->hasFocus()) << c.what;
            }
            // As the desktop delivers it: an access key reaches the window's shortcuts.
            QTest::keyClick(f.windowHandle(), static_cast<Qt::Key>(c.key), c.mods);
        });
        EXPECT_EQ(closed, c.closes) << c.what;
        ASSERT_EQ(h.DesktopDouble.Calls.size(), sent + (c.sends ? 1 : 0)) << c.what;
        if (c.sends) {
            EXPECT_NE(h.DesktopDouble.Calls.back().Target.find("&Punti=" + std::to_string(score)),
                      std::string::npos)
                << c.what;
        }
    }
}

TEST(ReachByKeys, ARowPastNineHasItsHelpByTabAndAReaderCanPressEachShownButton) {
    UiHarness h;
    Form2& game = h.OpenBoard("a\\AB\\Nome AB.\r\nb\\CD\\Nome CD.\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == game.Surface; }));
    // A board holds at most seven names; the rows past them are given here
    // as a bigger board would have them, each with its button shown.
    for (int i = h.G.NameCount + 1; i <= 12; ++i) {
        h.G.BoardNames[i] = "XY";
        h.G.BoxLetters[i] = "XY";
        h.G.HelpTexts[i] = "Nome " + std::to_string(i) + ".";
        game.Image1[i]->show();
    }
    h.G.NameCount = 12;
    h.G.Score = 1000;

    // By Tab to row 10's button, Enter shows its card and costs 100.
    for (int i = 0; i < 10; ++i)
        Key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), game.Image1[10]);
    Key(Qt::Key_Return);
    EXPECT_EQ(game.Keys.HelpShowing, 10);
    EXPECT_EQ(game.Text1->toPlainText().toStdString(), h.G.HelpTexts[10]);
    EXPECT_EQ(h.G.Score, 900);
    Key(Qt::Key_Left); // the next key puts the card back
    EXPECT_EQ(game.Keys.HelpShowing, 0);
    EXPECT_FALSE(game.Image1Showing[10]);

    // The reader's tree holds the buttons of the rows shown and no others;
    // each can be pressed.
    QAccessibleInterface* board = QAccessible::queryAccessibleInterface(game.Surface);
    std::set<QObject*> listed;
    for (int c = 0; c < board->childCount(); ++c)
        if (QAccessibleInterface* child = board->child(c); child != nullptr && child->object() != nullptr)
            listed.insert(child->object());
    for (int i = 0; i < 25; ++i) {
        const bool shown = i >= 1 && i <= h.G.NameCount;
        EXPECT_EQ(listed.count(game.Image1[i]), shown ? 1u : 0u) << "help button " << i;
        if (!shown)
            continue;
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(game.Image1[i]);
        ASSERT_NE(button->actionInterface(), nullptr) << i;
        EXPECT_TRUE(
            button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()))
            << i;
    }
    const int before = h.G.Score;
    QAccessible::queryAccessibleInterface(game.Image1[h.G.NameCount])
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(game.Keys.HelpShowing, h.G.NameCount);
    EXPECT_EQ(h.G.Score, before - 100);
}

TEST(ReachByKeys, TheNameRowsCanBeExploredWithoutALetter) {
    UiHarness h;
    std::vector<std::pair<QAccessible::Event, QString>> heard;
    SetAccessibleEventObserver([&](QAccessibleEvent& e) {
        QAccessibleInterface* i = e.accessibleInterface();
        heard.emplace_back(e.type(), i != nullptr ? i->text(QAccessible::Name) : QString());
    });
    Form2& game = h.OpenBoard("a\\AB\\x\r\nb\\CD\\y\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == game.Surface; }));
    ASSERT_EQ(h.G.NameCount, 2);
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    const int pool = game.Keys.Pool;
    struct Case {
        int key, row, column;
        bool onNames;
    } cases[] = {
        {Qt::Key_N, 1, 1, true},       {Qt::Key_Right, 1, 2, true}, {Qt::Key_Down, 2, 2, true},
        {Qt::Key_Space, 2, 2, true}, // nothing to drop, nothing picked up
        {Qt::Key_Escape, 2, 2, false}, {Qt::Key_N, 2, 2, true},     {Qt::Key_N, 2, 2, false},
    };
    for (const Case& c : cases) {
        Key(c.key);
        EXPECT_EQ(game.Keys.OnNames(), c.onNames) << c.key;
        if (c.onNames) {
            EXPECT_EQ(std::pair(game.Keys.Row, game.Keys.Column), std::pair(c.row, c.column)) << c.key;
        } else {
            EXPECT_EQ(game.Keys.Pool, pool) << c.key;
        }
        EXPECT_EQ(h.G.DragIndex, 0) << c.key;
    }
    // The boxes were told to the reader as the cursor met them.
    const auto focus = [&](const QString& name) {
        return std::find(heard.begin(), heard.end(), std::pair(QAccessible::Focus, name)) != heard.end();
    };
    EXPECT_TRUE(focus("Casella 2: vuota") || focus("Casella 2: " + QString(QChar(h.G.BoxLetters[1][1]))));
    EXPECT_EQ(std::count(h.SoundDouble.Played.begin(), h.SoundDouble.Played.end(), "LASER"), 0);
    SetAccessibleEventObserver(nullptr);
}

TEST(ReachByKeys, AWholeGameByKeysAloneSendsItsResult) {
    UiHarness h;
    h.Dir.Write("velmora.dat",
                "<>Dragon Ball\r\na\\ROBOT\\Un robot.\r\nb\\MAGO\\Un mago.\r\n"
                "c\\FATA\\Una fata.\r\nd\\GNOMO\\Uno gnomo.\r\n<>Pokemon vecchi\r\nx\\PIKACHU\\y\r\n");
    h.Dir.Write("velmora.ini", "Nome=ANNA\r\nSuono=-1\r\n");
    NoMouse mouse;
    AppContext& ctx = h.Start();
    Form1& start = ctx.form1();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == start.Text1; }));

    // Message windows are answered by Enter; the records window gets an
    // e-mail address typed, its link followed by Enter, and Esc.
    std::vector<std::string> messages;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (Form8* m = ctx.Form8IfLoaded(); m != nullptr && m->isActiveWindow() && !m->IsUnloading()) {
            messages.push_back(h.G.MessageHeadline);
            Key(Qt::Key_Return);
        } else if (Form4* r = ctx.Form4IfLoaded(); r != nullptr && r->isActiveWindow() && !r->IsUnloading()) {
            answer.stop();
            for (int i = 0; i < 10 && QApplication::focusWidget() != r->Text2; ++i)
                Key(Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), r->Text2);
            Key(Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(r->Text2, "anna@example.org");
            while (QApplication::focusWidget() != r->Label7)
                Key(Qt::Key_Tab);
            Key(Qt::Key_Return);
            Key(Qt::Key_Escape);
        }
    });
    answer.start();

    Key(Qt::Key_Tab); // the first genre
    ASSERT_EQ(QApplication::focusWidget(), start.pittura[0]);
    Key(Qt::Key_Space);
    Form2* game = ctx.Form2IfLoaded();
    ASSERT_TRUE(game != nullptr && game->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == game->Surface; }));
    h.ClockDouble.Now = h.G.StartTime + 30;
    auto move = [&](int p, int r, int k) {
        Key(Qt::Key_Right);
        while (game->Keys.Pool != p)
            Key(game->Keys.Pool < p ? Qt::Key_Right : Qt::Key_Left);
        Key(Qt::Key_Space);
        ASSERT_TRUE(game->Keys.Holding);
        while (game->Keys.Row != r)
            Key(game->Keys.Row < r ? Qt::Key_Down : Qt::Key_Up);
        while (game->Keys.Column != k)
            Key(game->Keys.Column < k ? Qt::Key_Right : Qt::Key_Left);
        Key(Qt::Key_Return);
    };
    // The first board whole.
    const int first = h.G.LetterLimit;
    for (int r = 1; r <= h.G.NameCount && h.G.LetterLimit == first; ++r)
        for (int k = 1; k <= static_cast<int>(h.G.BoardNames[r].size()) && h.G.LetterLimit == first; ++k)
            if (h.G.BoxLetters[r][k - 1] == ' ' && h.G.BoardNames[r][k - 1] != ' ')
                move(static_cast<int>(h.G.RemainingLetters.find(h.G.BoardNames[r][k - 1])) + 1, r, k);
    ASSERT_EQ(h.G.LetterLimit, first + 4);
    // The message closed, the board has the focus again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == game->Surface; }))
        << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
    const std::int32_t score = h.G.Score;
    ASSERT_GT(score, 0);
    // Then a wrong letter in the first empty box.
    int r = 1, k = static_cast<int>(h.G.BoxLetters[1].find(' ')) + 1;
    const char want = h.G.BoardNames[r][k - 1];
    const int wrong = static_cast<int>(h.G.RemainingLetters.find_first_not_of(std::string(" ") + want)) + 1;
    move(wrong, r, k);

    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ctx.Form2IfLoaded() == nullptr || !ctx.Form2IfLoaded()->isVisible(); }));
    EXPECT_EQ(messages, (std::vector<std::string>{"BENE!", "MALE!"}));
    ASSERT_EQ(h.DesktopDouble.Calls.size(), 1u);
    const std::string& sent = h.DesktopDouble.Calls[0].Target;
    EXPECT_NE(sent.find("?Nome=ANNA"), std::string::npos) << sent;
    EXPECT_NE(sent.find("&Punti=" + std::to_string(score)), std::string::npos) << sent;
    EXPECT_NE(sent.find("&E_MAIL=anna%40example.org"), std::string::npos) << sent;
    EXPECT_EQ(ctx.Form4IfLoaded(), nullptr);
    EXPECT_EQ(mouse.Count, 0);
}

} // namespace
