// The records window reached from the game window: at the end of a game
// with points, after the end-of-game message, and from the menu.

#include <QLocale>
#include <gtest/gtest.h>

#include "app/QtText.h"
#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/Form4.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// The tests begin with a genre chosen and one name loaded from velmora.dat; the ASSERT in SetUp
// ends a test at once if that file was not taken in.
class RecordsFromTheGame : public ::testing::Test {
protected:
    UiHarness h;
    QLocale previousLocale;

    void SetUp() override {
        previousLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        h.Dir.Write("velmora.dat", "<>Dragon Ball\r\na\\ROBOT\\x\r\n");
        h.Start();
        h.Ctx->form1().ChooseGenre(0); // a board in play
        ASSERT_EQ(h.G.NameCount, 1);
    }
    // The default locale belongs to the whole process, so it must go back for the tests that
    // follow.
    void TearDown() override { QLocale::setDefault(previousLocale); }
};

TEST_F(RecordsFromTheGame, GameWithPointsEntersItsResultAfterTheMessage) {
    MessageAnswerer answers(*h.Ctx);
    std::size_t messagesBeforeRecords = 0;
    std::string row1;
    bool submission = false;
    // Runs while Indietro_Click is still waiting on the records window. The window's contents are
    // copied into locals because Form4 no longer exists when that call returns; the click on
    // Command1 lets it return.
    answers.OnRecords = [&] {
        Form4* f = h.Ctx->Form4IfLoaded();
        messagesBeforeRecords = answers.Messages.size();
        row1 = FromQt(f->List1->item(1)->text());
        submission = f->Label7->isEnabled();
        EXPECT_EQ(f->List1->currentRow(), 1);
        f->Command1->click();
    };
    h.G.Score = 500;
    h.Ctx->form2().Indietro_Click();

    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0].Headline, "FINE!");
    EXPECT_EQ(messagesBeforeRecords, 1u); // the message came first, and was closed
    EXPECT_EQ(answers.RecordsOpened, std::vector<int>{True});
    EXPECT_EQ(row1, " 01 - ANONIMO      -  00.500 Dragon Ball");
    EXPECT_TRUE(submission);
    // The 32 bytes are the first row: name and blanks 11, points and blanks 8, "Dragon Ball" 11,
    // line end 2.
    EXPECT_EQ(h.Dir.Read("velmora.sco").substr(0, 32), "ANONIMO    500     Dragon Ball\r\n");
    EXPECT_EQ(h.Ctx->Form2IfLoaded(), nullptr);
    EXPECT_EQ(h.Ctx->Form4IfLoaded(), nullptr);
}

TEST_F(RecordsFromTheGame, MenuShowsTheTableWithoutWriting) {
    MessageAnswerer answers(*h.Ctx);
    // The score is above zero so that a result wrongly entered from the menu would create
    // velmora.sco.
    h.G.Score = 3000;
    h.Ctx->form2().Records_Click();
    EXPECT_EQ(answers.RecordsOpened, std::vector<int>{False});
    EXPECT_TRUE(answers.Messages.empty());
    EXPECT_FALSE(h.Dir.Exists("velmora.sco"));
    EXPECT_NE(h.Ctx->Form2IfLoaded(), nullptr); // the game goes on
    EXPECT_EQ(h.G.Score, 3000);
}

} // namespace
