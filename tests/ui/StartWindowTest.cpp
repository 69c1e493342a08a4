// The start window: loading, the low-resolution warning, the name box,
// hovering the genres and choosing one.

#include <QApplication>
#include <gtest/gtest.h>

#include "app/QtText.h"
#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The limit is on the width and is strict: 799 warns and 800 does not. The warning comes up while
// the program starts, so each case builds its own harness and sets the screen before Start.
TEST(StartWindow, WarnsOnlyOnAScreenNarrowerThan800) {
    struct Case {
        int width, height;
        bool warned;
    } cases[] = {{640, 480, true}, {799, 600, true}, {800, 600, false}, {1024, 768, false}};
    for (const Case& c : cases) {
        UiHarness h;
        h.Screen.Width = c.width;
        h.Screen.Height = c.height;
        h.Start();
        // Asserted because Messages[0] is read below; a case without a warning has no message to
        // read.
        ASSERT_EQ(h.DialogsDouble.Messages.size(), c.warned ? 1u : 0u) << c.width;
        if (!c.warned)
            continue;
        const std::string size = "(" + std::to_string(c.width) + "x" + std::to_string(c.height) + " pixel) ,";
        const std::string& text = h.DialogsDouble.Messages[0].Prompt;
        EXPECT_EQ(text.rfind("Velmora : \xE8 stata rilevata una risoluzione video molto bassa " + size, 0),
                  0u);
        EXPECT_NE(text.find("scegliere una adeguata risoluzione video."), std::string::npos);
        EXPECT_EQ(h.DialogsDouble.Messages[0].Title, "Velmora");
    }
}

TEST(StartWindow, LoadsTheRunAndPutsTheNameInTheBox) {
    UiHarness h;
    // The file must be in place before Start, which loads it. A Suono of -1 leaves the sound on,
    // while 0 turns it off.
    h.Dir.Write("velmora.ini", "Nome=\r\nSuono=-1\r\n");
    AppContext& ctx = h.Start();
    Form1& f = ctx.form1();
    EXPECT_EQ(h.ProcessDouble.CurrentDirs.front(), h.Dir.Path().string());
    EXPECT_EQ(h.G.GenreNames[4], "Digimon difficili");
    EXPECT_EQ(f.Label3[4]->text(), "Digimon difficili");
    EXPECT_EQ(f.pittura[2]->toolTip(), "Pokemon Nuovi");
    EXPECT_EQ(f.pittura[1]->palette().color(QPalette::Window), QColor(128, 0, 128));
    EXPECT_NE(ctx.Form2IfLoaded(), nullptr); // created hidden at load
    EXPECT_FALSE(ctx.Form2IfLoaded()->isVisible());
    // Loading already plays the first genre's sound, so a test that counts hover sounds has to
    // clear this list first.
    EXPECT_EQ(h.SoundDouble.Played, std::vector<std::string>{"00"});
    // The first paint: a new game with 41 percent help.
    EXPECT_EQ(h.G.HelpPercentChoice, 41);
    EXPECT_EQ(h.G.HelpPercent, 41);
    // An empty name from the file shows Anonimo and stores it in capitals.
    EXPECT_EQ(f.Text1->text(), "Anonimo");
    EXPECT_EQ(h.G.PlayerName, "ANONIMO");
    EXPECT_EQ(f.Text1->selectedText(), "Anonimo");
    // The box is given the UTF-8 bytes C3 B2, a small o with grave accent. The stored name holds
    // the capital as the single byte D2, so the text is both raised and converted.
    f.Text1->setText("gi\xC3\xB2");
    EXPECT_EQ(h.G.PlayerName, "GI\xD2");
}

TEST(StartWindow, HoverSwapsTheBackgroundOnceAndLabelsChooseLikePictures) {
    UiHarness h;
    // Puts a single name under Digimon, so the board opened at the end can only hold AGUMON.
    h.Dir.Write("velmora.dat", "<>Digimon\r\na\\AGUMON\\x\r\n");
    AppContext& ctx = h.Start();
    Form1& f = ctx.form1();
    h.SoundDouble.Played.clear();
    // Genre 0 is the background from the start, so hovering it plays nothing, yet the pointer
    // still turns into the hand.
    Hover(f.pittura[0], QPoint(5, 5));
    EXPECT_TRUE(h.SoundDouble.Played.empty());
    EXPECT_TRUE(ctx.HandPointerShown());
    // Genre 3 is hovered twice but changes the background once, then genre 0 changes it back:
    // three hovers, two sounds.
    Hover(f.pittura[3], QPoint(5, 5));
    Hover(f.pittura[3], QPoint(5, 5));
    Hover(f.pittura[0], QPoint(5, 5));
    EXPECT_EQ(h.SoundDouble.Played, (std::vector<std::string>{"03", "00"}));
    EXPECT_EQ(f.LastHoveredGenre, 0);
    Hover(f.Surface, QPoint(5, 5));
    EXPECT_FALSE(ctx.HandPointerShown());

    QTest::mouseClick(f.Label3[3], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(h.G.GenreIndex, 3);
    ASSERT_NE(ctx.Form2IfLoaded(), nullptr);
    EXPECT_TRUE(ctx.form2().isVisible());
    EXPECT_EQ(h.G.BoardNames[1], "AGUMON");
}

TEST(StartWindow, GenrePicturesFillTheirFramesAndTheHoveredOneIsTheBackground) {
    UiHarness h;
    // Six different plain colours, so one pixel is enough to tell which genre's picture is shown.
    const QColor colours[6] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow};
    for (int gi = 0; gi < 6; ++gi) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(colours[gi]);
        // The files are named .wmf but hold PNG data, so they load only if the reader goes by the
        // content and not by the name.
        const std::string file = (h.Dir.Path() / ("0" + std::to_string(gi) + ".wmf")).string();
        ASSERT_TRUE(picture.save(QString::fromStdString(file), "PNG"));
    }
    AppContext& ctx = h.Start();
    Form1& f = ctx.form1();
    for (int gi = 0; gi < 6; ++gi) {
        const QPixmap shown = f.pittura[gi]->pixmap();
        ASSERT_FALSE(shown.isNull()) << gi;
        // The picture has to fit the frame less 2 pixels in each direction, keeping its 4:3 shape.
        const QSize inside = f.pittura[gi]->size() - QSize(2, 2);
        EXPECT_EQ(shown.size(), QSize(64, 48).scaled(inside, Qt::KeepAspectRatio)) << gi;
        EXPECT_EQ(shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2), colours[gi]) << gi;
    }
    // The first genre's picture at its own size behind everything, then the
    // hovered one's.
    EXPECT_EQ(QColor(f.Surface->Pixel(10, 10)), colours[0]);
    // x = 70 lies outside the 64-pixel width, so the plain grey there shows that the background
    // picture is not stretched.
    EXPECT_EQ(QColor(f.Surface->Pixel(70, 10)), QColor(192, 192, 192));
    Hover(f.pittura[4], QPoint(5, 5));
    EXPECT_EQ(QColor(f.Surface->Pixel(10, 10)), colours[4]);
}

TEST(StartWindow, WithSoundOffNoSoundIsPlayed) {
    UiHarness h;
    h.Dir.Write("velmora.ini", "Nome=PIPPO\r\nSuono=0\r\n");
    AppContext& ctx = h.Start();
    Hover(ctx.form1().pittura[2], QPoint(5, 5));
    // The list was not cleared after Start, so this covers the sound at loading as well as the one
    // on hovering.
    EXPECT_TRUE(h.SoundDouble.Played.empty());
    EXPECT_EQ(ctx.form1().Text1->text(), "PIPPO");
}

TEST(StartWindow, ButtonsAndBannerOpenTheirTargets) {
    UiHarness h;
    AppContext& ctx = h.Start();
    Form1& f = ctx.form1();
    f.Command2->click();
    f.Command3->click();
    QTest::mouseClick(f.Picture2, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(h.DesktopDouble.Calls.size(), 3u);
    EXPECT_EQ(h.DesktopDouble.Calls[0].Target, "Velmora.htm");
    EXPECT_EQ(h.DesktopDouble.Calls[1].Target, "mwb.htm");
    EXPECT_EQ(h.DesktopDouble.Calls[2].Target.rfind("http", 0), 0u);
    for (const auto& c : h.DesktopDouble.Calls)
        EXPECT_EQ(c.Style, 2);
    // Pressed last. The process double only counts the request to end, so the test itself keeps
    // running.
    f.Command1->click();
    EXPECT_EQ(h.ProcessDouble.Ended, 1);
}

TEST(StartWindow, ComingBackStoresTheNameInCapitalsEvenWhenTheBoxHoldsItAlready) {
    UiHarness h;
    AppContext& ctx = h.Start();
    Form1& f = ctx.form1();
    f.Text1->setText("pippo");
    ASSERT_EQ(h.G.PlayerName, "PIPPO");
    f.ChooseGenre(0);
    // The name menu keeps the name as typed.
    h.DialogsDouble.Answers.push_back("pippo");
    ctx.form2().Nome->trigger();
    ASSERT_EQ(h.G.PlayerName, "pippo");
    {
        MessageAnswerer answers(ctx);
        ctx.form2().Indietro->trigger();
        // The game window may be unloaded only after trigger() has returned, so events are run
        // until it is gone. The answerer stays alive meanwhile.
        ASSERT_TRUE(QTest::qWaitFor([&] { return ctx.Form2IfLoaded() == nullptr; }));
    }
    EXPECT_EQ(ctx.ActiveForm(), static_cast<FormWindow*>(&f));
    // The box held "pippo" all along, and setting a QLineEdit to the text it already has emits no
    // textChanged. The capitals checked next therefore cannot depend on that signal.
    EXPECT_EQ(f.Text1->text(), "pippo");
    EXPECT_EQ(h.G.PlayerName, "PIPPO");
    EXPECT_EQ(f.Text1->selectedText(), "pippo");
}

} // namespace
