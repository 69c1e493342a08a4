// The start window by keyboard: Tab through the genre pictures in reading
// order with a frame, hover effects following the focus, Enter or Space
// choosing a genre exactly as a click does.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "app/QtText.h"
#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The widget that keys go to; each key here needs one.
QWidget* Focus() {
    QWidget* target = QApplication::focusWidget();
    EXPECT_NE(target, nullptr);
    return target;
}

const char* const SixGenres =
    "<>Dragon Ball\r\na\\GOKU\\x\r\n<>Pokemon vecchi\r\nb\\PIKACHU\\x\r\n"
    "<>Pokemon Nuovi\r\nc\\TOTODILE\\x\r\n<>Digimon\r\nd\\AGUMON\\x\r\n"
    "<>Digimon difficili\r\ne\\WARGREYMON\\x\r\n<>Personaggi vari\r\nf\\PINOCCHIO\\x\r\n";

TEST(KeyboardStart, TabGoesThroughTheGenresInReadingOrderWithAFrame) {
    UiHarness h;
    AppContext& ctx = h.Start();
    Form1& f = ctx.form1();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f.Text1; }));
    std::vector<QWidget*> expected(f.pittura.begin(), f.pittura.end());
    expected.insert(expected.end(), {f.Command2, f.Command3, f.Command1, f.Picture2, f.Text1});
    h.SoundDouble.Played.clear();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QTest::keyClick(Focus(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), expected[i]) << i;
        if (i < 6) {
            // The frame goes round the picture and its name, clear of the
            // neighbouring pictures.
            ASSERT_TRUE(f.GenreFocus->isVisible()) << i;
            EXPECT_EQ(f.GenreFocus->Framed(), f.pittura[i]);
            const QRect frame = f.GenreFocus->geometry();
            EXPECT_TRUE(frame.contains(f.pittura[i]->geometry())) << i;
            EXPECT_TRUE(frame.contains(f.Label3[i]->geometry())) << i;
            for (int other = 0; other < 6; ++other) {
                if (other == static_cast<int>(i))
                    continue;
                EXPECT_FALSE(frame.intersects(f.pittura[other]->geometry())) << i << " " << other;
            }
            EXPECT_EQ(f.LastHoveredGenre, static_cast<int>(i));
        } else {
            EXPECT_FALSE(f.GenreFocus->isVisible()) << i;
        }
    }
    // The hover effects followed the focus: a sound for each genre but the
    // first, whose picture was already behind.
    EXPECT_EQ(h.SoundDouble.Played, (std::vector<std::string>{"01", "02", "03", "04", "05"}));
    // Backwards too, past the banner's link.
    QTest::keyPress(Focus(), Qt::Key_Backtab);
    QTest::keyPress(Focus(), Qt::Key_Backtab);
    QTest::keyPress(Focus(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), f.Command3);
    // A click on a picture leaves the focus where it was.
    QTest::mouseClick(f.pittura[2], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(QApplication::focusWidget(), f.Command3);
}

TEST(KeyboardStart, EnterOrSpaceOnEachGenreChoosesItAsAClick) {
    for (int gi = 0; gi < 6; ++gi) {
        for (int key : {Qt::Key_Return, Qt::Key_Space}) {
            // The same start by click and by keys.
            struct Run {
                std::int16_t Genre;
                std::string Name;
                std::vector<std::string> Sounds;
                bool Shown;
            };
            auto run = [&](bool byKeys) {
                UiHarness h;
                h.Dir.Write("velmora.dat", SixGenres);
                AppContext& ctx = h.Start();
                Form1& f = ctx.form1();
                EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f.Text1; }));
                if (byKeys) {
                    for (int t = 0; t <= gi; ++t)
                        QTest::keyClick(Focus(), Qt::Key_Tab);
                    EXPECT_EQ(QApplication::focusWidget(), f.pittura[gi]);
                    // The key's repeats do nothing more; its release reaches the game.
                    QTest::keyPress(Focus(), Qt::Key(key));
                    KeyRepeat(Focus(), key);
                    QTest::keyRelease(Focus(), Qt::Key(key));
                } else {
                    // The pointer passes over the pictures before it as Tab does.
                    for (int t = 0; t <= gi; ++t)
                        Hover(f.pittura[t], QPoint(5, 5));
                    QTest::mouseClick(f.pittura[gi], Qt::LeftButton, {}, QPoint(5, 5));
                }
                Form2* game = ctx.Form2IfLoaded();
                return Run{h.G.GenreIndex, h.G.BoardNames[1], h.SoundDouble.Played,
                           game != nullptr && game->isVisible()};
            };
            const Run click = run(false);
            const Run keys = run(true);
            EXPECT_EQ(keys.Genre, gi);
            EXPECT_TRUE(keys.Shown) << gi;
            EXPECT_EQ(keys.Genre, click.Genre);
            EXPECT_EQ(keys.Name, click.Name) << gi;
            EXPECT_FALSE(keys.Name.empty()) << gi;
            EXPECT_EQ(keys.Sounds, click.Sounds) << gi;
        }
    }
}

TEST(KeyboardStart, AHeldKeyLeavesTheMessageItsChoiceOpensToTheNextPress) {
    UiHarness h; // no word list: choosing a genre says so in a message box
    AppContext& ctx = h.Start();
    Form1& f = ctx.form1();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f.Text1; }));
    QTest::keyClick(Focus(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f.pittura[0]);
    // What reaches the box while it is open: the held key's repeats (one of
    // them a release and a press of one moment) and its release do not, a
    // new press does.
    QLineEdit box;
    int answered = 0;
    QObject::connect(&box, &QLineEdit::returnPressed, [&] { ++answered; });
    int whileOpen = -1;
    h.DialogsDouble.OnMessage = [&] {
        struct Stroke {
            QEvent::Type type;
            bool autoRepeat;
            quint64 time;
        };
        for (const Stroke& s :
             {Stroke{QEvent::KeyPress, true, 1040}, Stroke{QEvent::KeyRelease, false, 1080},
              Stroke{QEvent::KeyPress, false, 1080}, Stroke{QEvent::KeyRelease, false, 1300}}) {
            QKeyEvent e(s.type, Qt::Key_Return, Qt::NoModifier, QString(), s.autoRepeat);
            e.setTimestamp(s.time);
            QApplication::sendEvent(&box, &e);
        }
        whileOpen = answered;
        QKeyEvent fresh(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        fresh.setTimestamp(2000);
        QApplication::sendEvent(&box, &fresh);
    };
    QTest::keyPress(Focus(), Qt::Key_Return);
    ASSERT_EQ(h.DialogsDouble.Messages.size(), 1u);
    EXPECT_EQ(whileOpen, 0);
    EXPECT_EQ(answered, 1);
    Form2* game = ctx.Form2IfLoaded();
    EXPECT_TRUE(game != nullptr && game->isVisible());
}

} // namespace
