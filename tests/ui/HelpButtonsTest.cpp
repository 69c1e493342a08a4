// The help buttons of the name rows and the hidden list of names, driven
// through mouse presses on the real game window.

#include <QApplication>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/QtText.h"
#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Checks what a press and a release on a name row's help button do to the button, the description,
// the sound and the score, and which picture file is chosen. The fixture opens a game and then
// overwrites its names, picture names and descriptions, so the results do not depend on the board
// that was dealt. A press gives the button its picture's size and hides the other rows' buttons. A
// release puts it back small at the edge of the names area, not where the test had moved it, so a
// test that measures from left 300 again has to move it there first.
class HelpButtons : public ::testing::Test {
protected:
    UiHarness h;
    Form2* f = nullptr;

    // A Digimon board of two names; button 1 stands at left 300.
    void SetUp() override {
        f = &h.OpenGame(3);
        h.G.NameCount = 2;
        h.G.BoardNames[1] = "AGUMON";
        h.G.BoardNames[2] = "GABUMON";
        h.G.HelpPictures[1] = "agumon.gif";
        h.G.HelpPictures[2] = "gabumon.gif";
        h.G.HelpTexts[1] = "Un piccolo dinosauro arancione.";
        h.G.HelpTexts[2] = "Porta una pelliccia di lupo.";
        // Two more rows are shown than the board has, so the tests can see that a release brings
        // back only the first NameCount buttons.
        for (int i = 1; i <= 4; ++i)
            f->Image1[i]->show();
        f->Image1[1]->move(300, 73);
        f->Image1[2]->move(300, 123);
    }
    // A picture file of the given size (any format the loader can read).
    void Picture(const std::string& name, int width, int height) const {
        std::filesystem::create_directories((h.Dir.Path() / name).parent_path());
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        // The bytes are PNG even under a .gif name, because Qt cannot write GIF; the loader has to
        // go by the content. A failed assertion here leaves only this helper, not the calling
        // test.
        ASSERT_TRUE(image.save(QString::fromStdString((h.Dir.Path() / name).string()), "PNG"));
    }
    // Sends the press alone, so a test can look at the enlarged button before it calls Release().
    void Press(int i) { QTest::mousePress(f->Image1[i], Qt::LeftButton, {}, QPoint(3, 3)); }
    void Release(int i) { QTest::mouseRelease(f->Image1[i], Qt::LeftButton, {}, QPoint(3, 3)); }
    // Element i - 1 stands for row i. Qt also reports a widget as not visible while its parent is
    // hidden, so the game window must be showing.
    std::vector<bool> Visible() const {
        std::vector<bool> v;
        for (int i = 1; i <= 4; ++i)
            v.push_back(f->Image1[i]->isVisible());
        return v;
    }
};

TEST_F(HelpButtons, EachClickCostsAHundredPointsNeverBelowZero) {
    struct Case {
        std::int32_t before, after;
        // The low scores test the floor: 100 falls to exactly 0, and 50 stops at 0 instead of
        // reaching -50.
        int clicks;
    } cases[] = {{3000, 2900, 1}, {3000, 2800, 2}, {50, 0, 1}, {0, 0, 1}, {100, 0, 1}};
    for (const Case& c : cases) {
        h.G.Score = c.before;
        for (int k = 0; k < c.clicks; ++k) {
            Press(1);
            Release(1);
        }
        EXPECT_EQ(h.G.Score, c.after) << c.before;
        EXPECT_EQ(f->Label3->text(), QString("Punti: %1").arg(c.after));
        // The description is shown whatever the score.
        EXPECT_EQ(f->Text1->toPlainText(), "Un piccolo dinosauro arancione.");
    }
}

TEST_F(HelpButtons, PressShowsTheGenrePictureAndReleasePutsTheButtonBack) {
    Picture("03/agumon.gif", 100, 60);
    Picture("agumon.gif", 50, 40);
    QLabel* b = f->Image1[1];
    // Button 24 is not touched in this test, so it still has the small size that button 1 must
    // return to.
    const QSize small = f->Image1[24]->size();

    Press(1);
    EXPECT_EQ(h.Pictures.Asked.back(), "03\\agumon.gif");
    // The picture ends 35 pixels past the button's old left edge, so its own left is 300 - 100 +
    // 35 = 235; the top does not move.
    EXPECT_EQ(b->geometry(), QRect(235, 73, 100, 60));
    EXPECT_FALSE(b->hasScaledContents());
    EXPECT_EQ(b->pixmap().size(), QSize(100, 60));
    EXPECT_EQ(Visible(), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(f->Text1->isVisible());
    EXPECT_EQ(f->Text1->toPlainText(), "Un piccolo dinosauro arancione.");
    EXPECT_EQ(h.SoundDouble.Played.back(), "DINDIN");

    Release(1);
    const int left = static_cast<int>(f->NamesAreaLeft()) + 2;
    EXPECT_EQ(b->geometry(), QRect(left, 73, small.width(), small.height()));
    EXPECT_TRUE(b->hasScaledContents());
    // Rows beyond the board stay hidden; the description stays.
    EXPECT_EQ(Visible(), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(f->Text1->toPlainText(), "Un piccolo dinosauro arancione.");

    // A later press on another row replaces it.
    Press(2);
    EXPECT_EQ(Visible(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(f->Text1->toPlainText(), "Porta una pelliccia di lupo.");
    EXPECT_EQ(h.Pictures.Asked.back(), "NESSUN_AIUTO.gif");
}

TEST_F(HelpButtons, PictureIsLookedForInTheGenreThenBesideTheProgramThenTheStandIn) {
    struct Case {
        std::vector<std::pair<std::string, int>> files; // name, width (0: a file that cannot be decoded)
        std::string shown;
        int width;
    } cases[] = {
        {{{"agumon.gif", 50}}, "agumon.gif", 50},
        {{{"03/AGUMON.GIF", 70}, {"NESSUN_AIUTO.gif", 80}}, "03\\agumon.gif", 70},
        {{{"02/agumon.gif", 60}, {"NESSUN_AIUTO.gif", 80}}, "NESSUN_AIUTO.gif", 80},
        // A picture that is there but cannot be decoded counts as missing.
        {{{"03/agumon.gif", 0}, {"agumon.gif", 50}, {"NESSUN_AIUTO.gif", 80}}, "agumon.gif", 50},
        {{{"03/agumon.gif", 0}, {"agumon.gif", 0}, {"NESSUN_AIUTO.gif", 80}}, "NESSUN_AIUTO.gif", 80},
    };
    for (const Case& c : cases) {
        // Files left by an earlier case could be found first and hide the result of this one.
        for (const char* d : {"02", "03"})
            std::filesystem::remove_all(h.Dir.Path() / d);
        for (const char* n : {"agumon.gif", "NESSUN_AIUTO.gif"})
            std::filesystem::remove(h.Dir.Path() / n);
        for (const auto& [name, width] : c.files) {
            if (width == 0)
                h.Dir.Write(name, "GIF89a not really a picture");
            else
                Picture(name, width, 30);
        }
        // The previous release left the button beside the names area; the position check below
        // counts from 300.
        f->Image1[1]->move(300, 73);
        Press(1);
        EXPECT_EQ(h.Pictures.Asked.back(), c.shown);
        EXPECT_EQ(f->Image1[1]->width(), c.width) << c.shown;
        // A width of 50 gives 285, and 80 gives 255.
        EXPECT_EQ(f->Image1[1]->x(), 300 - c.width + 35) << c.shown;
        Release(1);
    }
}

TEST_F(HelpButtons, UnreadablePictureKeepsTheButtonsPictureButStillMovesAndDescribes) {
    h.Dir.Write("03/agumon.gif", "GIF89a not really a picture");
    QLabel* b = f->Image1[1];
    QPixmap own(20, 30);
    own.fill(Qt::blue);
    b->setPixmap(own);

    Press(1);
    // Neither it nor the stand-in could be shown.
    const std::vector<std::string>& asked = h.Pictures.Asked;
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(asked.end() - 2, asked.end()),
              (std::vector<std::string>{"03\\agumon.gif", "NESSUN_AIUTO.gif"}));
    EXPECT_EQ(b->pixmap().size(), QSize(20, 30));
    EXPECT_FALSE(b->hasScaledContents());
    // With no picture loaded, the button's own 20 by 30 picture sets the size, and the usual rule
    // places it at 315.
    EXPECT_EQ(b->geometry(), QRect(300 - 20 + 35, 73, 20, 30));
    EXPECT_EQ(f->Text1->toPlainText(), "Un piccolo dinosauro arancione.");
    // Set between press and release, so the 100 points missing below were taken by the release.
    h.G.Score = 3000;
    Release(1);
    EXPECT_EQ(h.G.Score, 2900);
    EXPECT_TRUE(b->hasScaledContents());
}

TEST_F(HelpButtons, ShiftCtrlAltOnTheGenrePictureListsTheBoardsNames) {
    // A known text in a hidden box shows that two of the three modifier keys change nothing.
    f->Text1->setPlainText("prima");
    f->Text1->hide();
    QTest::mousePress(f->Picture1, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(3, 3));
    QTest::mousePress(f->Picture1, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, QPoint(3, 3));
    EXPECT_FALSE(f->Text1->isVisible());
    EXPECT_EQ(f->Text1->toPlainText(), "prima");

    QTest::mousePress(f->Picture1, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier,
                      QPoint(3, 3));
    EXPECT_TRUE(f->Text1->isVisible());
    // The list runs from the highest index down to 0, each entry followed by three spaces; entry 0
    // has no name.
    EXPECT_EQ(f->Text1->toPlainText(), "(2) - GABUMON   (1) - AGUMON   (0) -    ");
}

} // namespace

namespace {

TEST_F(HelpButtons, TheSecondPressOfADoubleClickIsAPressToo) {
    Picture("03/agumon.gif", 100, 60);
    h.G.Score = 3000;
    // Drops sounds from opening the game, so the whole list can be compared at the end.
    h.SoundDouble.Played.clear();
    // What the desktop delivers for a fast double click.
    Press(1);
    Release(1);
    // Qt reports the second press of a double click as a double-click event, so a button that
    // handled only plain presses would miss it.
    QTest::mouseDClick(f->Image1[1], Qt::LeftButton, {}, QPoint(3, 3));
    // Shown again from the small button's place, left of the names area.
    const int left = static_cast<int>(f->NamesAreaLeft()) + 2;
    EXPECT_EQ(f->Image1[1]->geometry(), QRect(left - 100 + 35, 73, 100, 60));
    EXPECT_EQ(h.Pictures.Asked.back(), "03\\agumon.gif");
    EXPECT_EQ(f->Text1->toPlainText(), "Un piccolo dinosauro arancione.");
    Release(1);
    EXPECT_EQ(h.SoundDouble.Played, (std::vector<std::string>{"DINDIN", "DINDIN"}));
    // Two helps at 100 points each: 3000 - 200.
    EXPECT_EQ(h.G.Score, 2800);
    EXPECT_EQ(f->Label3->text(), "Punti: 2800");
}

} // namespace
