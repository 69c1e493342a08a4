// The about window opened from the game window's menu: its contents, the
// game window held disabled while it is open, the link and the pointer.

#include <QApplication>
#include <QPointer>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/QtText.h"
#include "core/Addresses.h"
#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/Form3.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Opens the about window through the game window's own menu action and checks its contents, its
// hold on the game window, its link and its pointer. The fixture starts a game in genre 0 with one
// row ready. Open() triggers the action and fetches the new form from the context, while
// GameTakesInput() pokes the game window by mouse and key to see whether it reacts. A Form3
// reference from Open() must not be used once the window has been closed and its deferred delete
// has run.
class AboutWindow : public ::testing::Test {
protected:
    UiHarness h;
    Form2* game = nullptr;

    void SetUp() override {
        game = &h.OpenGame(0);
        // One row with its help button, for clicks on the game window.
        h.G.NameCount = 1;
        // Rows count from 1: this text belongs to Image1[1], and GameTakesInput() compares the
        // text box with it word for word.
        h.G.HelpTexts[1] = "Un guerriero.";
        game->Image1[1]->show();
    }
    Form3& Open() {
        game->about->trigger();
        Form3* about = h.Ctx->Form3IfLoaded();
        EXPECT_NE(about, nullptr);
        return *about;
    }
    // A click on the help button and the help key: whether either worked.
    bool GameTakesInput() {
        MessageAnswerer answers(*h.Ctx);
        // Score and text are reset on each call, so an earlier probe cannot pass for this one. One
        // help costs 100 points, so 1000 must drop to 900.
        h.G.Score = 1000;
        game->Text1->setPlainText("");
        QTest::mouseClick(game->Image1[1], Qt::LeftButton, {}, QPoint(2, 2));
        const bool clicked = h.G.Score == 900 && game->Text1->toPlainText() == "Un guerriero.";
        h.DesktopDouble.Calls.clear();
        QTest::mouseClick(game->Picture3, Qt::LeftButton, {}, QPoint(2, 2));
        const bool linked = !h.DesktopDouble.Calls.empty();
        // Key input needs an active window, and the about window may hold the activation. The
        // result of Activate is dropped so that a refusal still lets the probe finish and report.
        if (QApplication::activeWindow() != game)
            game->activateWindow();
        (void)Activate(*game, 1000);
        QTest::keyPress(game, Qt::Key_F1);
        QCoreApplication::processEvents();
        // One reaction is enough for true, so a false result means that help button, logo and F1
        // were all ignored.
        return clicked || linked || !answers.Messages.empty();
    }
};

TEST_F(AboutWindow, ShowsTheNoticesInTwoFrames) {
    std::filesystem::create_directories(h.Dir.Path());
    // The pictures must exist before Open() loads the window. Qt reads GIF but does not write it,
    // so these are PNG bytes under .gif names; the pixmap sizes checked below show that they load
    // all the same.
    for (auto [name, w, hgt] :
         {std::tuple{"about1.gif", 100, 128}, {"about2.gif", 60, 47}, {"about3.gif", 120, 29}}) {
        QImage image(w, hgt, QImage::Format_RGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(QString::fromStdString((h.Dir.Path() / name).string()), "PNG"));
    }
    Form3& f = Open();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.windowTitle(), "Velmora");
    // At 15 twips to the pixel, 7290 / 15 = 486 and 4425 / 15 = 295.
    EXPECT_EQ(f.size(), QSize(486, 295)); // 7290 x 4425 twips
    EXPECT_EQ(f.palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(f.Label2->text(), "Velmora");
    // The label array is used from index 1; slot 0 stays null and must not be dereferenced.
    EXPECT_EQ(f.Label1[0], nullptr);
    EXPECT_EQ(f.Label1[1]->text(), "Made in Italy");
    EXPECT_EQ(f.Label1[2]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_FALSE(f.Label1[2]->text().isEmpty());
    EXPECT_FALSE(f.Label1[3]->text().isEmpty());
    EXPECT_EQ(f.Picture3->toolTip(), "Visita il sito dell'autore");
    EXPECT_EQ(f.Command3d1->text(), "&OK");
    for (QWidget* w : {static_cast<QWidget*>(f.Label2), static_cast<QWidget*>(f.Picture1),
                       static_cast<QWidget*>(f.Picture2), static_cast<QWidget*>(f.Label1[1])})
        EXPECT_EQ(w->parentWidget(), f.Frame1) << w->objectName().toStdString();
    for (QWidget* w : {static_cast<QWidget*>(f.Label1[3]), static_cast<QWidget*>(f.Text1),
                       static_cast<QWidget*>(f.Picture3), static_cast<QWidget*>(f.Label1[2]),
                       static_cast<QWidget*>(f.Command3d1)})
        EXPECT_EQ(w->parentWidget(), f.Frame2) << w->objectName().toStdString();
    EXPECT_EQ(f.Frame2->geometry(), QRect(138, 6, 337, 272));
    // Positions are relative to the parent frame: the button ends at 19 + 293 = 312 and 208 + 53 =
    // 261, inside Frame2's 337 x 272.
    EXPECT_EQ(f.Command3d1->geometry(), QRect(19, 208, 293, 53));
    EXPECT_EQ(f.Picture1->pixmap().size(), QSize(100, 128));
    EXPECT_EQ(f.Picture3->pixmap().size(), QSize(120, 29));

    const std::string notice = FromQt(f.Text1->toPlainText());
    EXPECT_TRUE(f.Text1->isReadOnly());
    EXPECT_EQ(notice.back(), '\n');
    EXPECT_NE(notice.find("bambini"), std::string::npos);
    EXPECT_NE(notice.find("proprietari"), std::string::npos);
}

TEST_F(AboutWindow, GameWindowTakesNoInputUntilOk) {
    // Proves that the probe works on an open game, so the false result below can only come from
    // the about window.
    ASSERT_TRUE(GameTakesInput());
    Form3& f = Open();
    EXPECT_FALSE(game->isEnabled());
    EXPECT_FALSE(GameTakesInput());
    EXPECT_TRUE(f.isVisible());

    f.Command3d1->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(h.Ctx->Form3IfLoaded(), nullptr);
    EXPECT_TRUE(game->isEnabled());
    EXPECT_TRUE(game->isVisible());
    EXPECT_EQ(h.Ctx->ActiveForm(), game);
    EXPECT_TRUE(GameTakesInput());
}

TEST_F(AboutWindow, ClosingByTheCloseBoxAlsoGivesTheGameWindowBack) {
    Form3& f = Open();
    const QString notice = f.Text1->toPlainText();
    // A changed text tells a fresh load from the old window shown again: the second opening must
    // have the original notice.
    f.Text1->setPlainText("changed while open");
    QPointer<Form3> first(&f);
    h.Ctx->SetHandPointer();
    f.close();
    QCoreApplication::processEvents();
    // processEvents() alone does not deliver deferred deletes here, so they are sent by hand.
    // After this f dangles, and only the QPointer may be asked about the form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(h.Ctx->Form3IfLoaded(), nullptr);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(game->isEnabled());
    EXPECT_FALSE(h.Ctx->HandPointerShown());
    EXPECT_TRUE(GameTakesInput());

    // Every opening loads the window afresh, and disables the game again.
    Form3& again = Open();
    EXPECT_EQ(h.Ctx->Form3IfLoaded(), &again);
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(again.Text1->toPlainText(), notice);
    EXPECT_FALSE(game->isEnabled());
}

TEST_F(AboutWindow, GameWindowClosedMeanwhileIsNotBroughtBack) {
    Form3& f = Open();
    {
        MessageAnswerer answers(*h.Ctx);
        game->close();
        // The game form goes away through the event loop, so the test waits until the context no
        // longer has it. From here on game must not be touched, and OK has to cope with there
        // being no window to enable.
        ASSERT_TRUE(QTest::qWaitFor([&] { return h.Ctx->Form2IfLoaded() == nullptr; }));
    }
    f.Command3d1->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(h.Ctx->Form3IfLoaded(), nullptr);
    EXPECT_EQ(h.Ctx->Form2IfLoaded(), nullptr);
}

TEST_F(AboutWindow, LinkPictureOpensTheSiteAndLeavesTheWindowOpen) {
    Form3& f = Open();
    h.DesktopDouble.Calls.clear();
    QTest::mouseClick(f.Picture3, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(h.DesktopDouble.Calls.size(), 1u);
    EXPECT_EQ(h.DesktopDouble.Calls[0].Target, MakerSiteAddress());
    EXPECT_EQ(h.DesktopDouble.Calls[0].Style, 2);
    EXPECT_EQ(h.Ctx->Form3IfLoaded(), &f);
    EXPECT_TRUE(f.isVisible());
}

TEST_F(AboutWindow, PointerIsTheHandOverTheLinkAndTheArrowOverSurfacePictureAndButton) {
    Form3& f = Open();
    // Each case starts with the hand shown over Picture3. A true in the last field means that the
    // target leaves the pointer as it was: Frame2 keeps the hand, while Command3d1 brings back the
    // arrow.
    struct Case {
        QWidget* from;
        QWidget* to;
        bool hand;
    } cases[] = {
        {f.Picture3, f.Command3d1, false}, {f.Picture3, f.Label1[2], true}, {f.Picture3, f.Frame2, true},
        {f.Picture3, f.Text1, true},       {f.Picture3, f.Picture1, true},  {f.Picture3, f.Label2, true},
        {f.Picture3, f.Picture2, false},   {f.Picture3, &f, false},
    };
    for (const Case& c : cases) {
        Hover(c.from, QPoint(2, 2));
        ASSERT_TRUE(h.Ctx->HandPointerShown());
        Hover(c.to, QPoint(2, 2));
        EXPECT_EQ(h.Ctx->HandPointerShown(), c.hand) << c.to->objectName().toStdString();
    }
    // OK restores the arrow in any case.
    Hover(f.Picture3, QPoint(2, 2));
    f.Command3d1->click();
    // No events are processed in between, so the arrow must be back by the time click() returns.
    EXPECT_FALSE(h.Ctx->HandPointerShown());
}

} // namespace
