// Over-long fields and oversized files of velmora.sco, velmora.dat and
// velmora.ini through the real windows: each window opens and shows what the
// bounds leave, and memory stays bounded whatever the file holds.
//
// Measured once (Release build, offscreen, each test alone): the peak
// resident memory rose by 15 MiB for the records table, 25 MiB for the word
// lists and 41 MiB for the settings (20 MiB of which is the file the test
// itself writes), the windows included; the files were read whole before the
// bounds, 1 GiB for the records line alone. Each test allows 200 MiB.

#include <QApplication>
#include <QLocale>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "app/QtText.h"
#include "core/FileBounds.h"
#include "support/SparseFiles.h"
#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/Form4.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;
namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t GiB = 1024ull * 1024 * 1024;
constexpr std::uintmax_t MiB = 1024ull * 1024;

class OversizedFiles : public ::testing::Test {
protected:
    long peakBefore = PeakKiB();
    void TearDown() override { EXPECT_LT(PeakKiB() - peakBefore, 200 * 1024) << "KiB more at peak"; }
};

} // namespace

TEST_F(OversizedFiles, TheRecordsWindowOpensAndTheSaveCarriesOnlyTheCut) {
    // Rows group thousands by the default locale: Italian here.
    const QLocale previousLocale;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    struct Case {
        std::string name;
        std::string head;       // the file's start
        std::uintmax_t size;    // its whole size
        std::string genreShown; // the genre of rank 1 after the opening
        bool readable;
    };
    const std::string ranked = "MARIO      9000    ";
    const Case cases[] = {
        {"a genre of 512 KiB", ranked + std::string(512 * 1024, 'g') + "\r\n", 0,
         std::string(MaxGenreFieldBytes, 'g'), true},
        {"a line of 1 GiB", ranked + "Digimon", GiB, "", false},
        {"a genre of hundreds of MiB", ranked + "Digimon", 300 * MiB, "", false},
    };
    for (const Case& c : cases) {
        UiHarness h;
        const fs::path file = h.Dir.Path() / "velmora.sco";
        if (c.size == 0)
            h.Dir.Write("velmora.sco", c.head);
        else
            SparseFile(file, c.head, c.size);
        const std::uintmax_t sizeBefore = fs::file_size(file);
        AppContext& ctx = h.Start();
        MessageAnswerer answers(ctx);
        std::string row1, notice;
        answers.OnRecords = [&] {
            Form4* f = ctx.Form4IfLoaded();
            row1 = FromQt(f->List1->item(1)->text());
            notice = f->Notice->isVisible() ? f->Notice->text().toStdString() : "";
            f->Command1->click();
        };
        // The end of a game with points: the result is entered and saved.
        ctx.form1().ChooseGenre(3);
        h.G.Score = 500;
        ctx.form2().Indietro_Click();
        ASSERT_EQ(answers.RecordsOpened, std::vector<int>{True}) << c.name;
        if (c.readable) {
            EXPECT_EQ(row1, " 01 - MARIO        -  09.000 " + c.genreShown) << c.name;
            EXPECT_EQ(notice, "") << c.name;
            // What is written holds the cut, never the poison.
            const std::string saved = h.Dir.Read("velmora.sco");
            EXPECT_EQ(saved.substr(0, saved.find("\r\n")), ranked + c.genreShown) << c.name;
            EXPECT_LT(saved.size(), 16u * 1024) << c.name;
        } else {
            // Read as unreadable: the table held is shown, the file kept.
            EXPECT_EQ(row1.substr(0, 30), " 01 - ANONIMO      -  00.500 D") << c.name;
            EXPECT_EQ(notice, Form4::ReadFailedNotSavedNotice) << c.name;
            EXPECT_EQ(fs::file_size(file), sizeBefore) << c.name;
        }
    }
    QLocale::setDefault(previousLocale);
}

TEST_F(OversizedFiles, TheHelpButtonShowsItsPictureWhateverTheDescription) {
    struct Case {
        std::string name;
        std::string head;
        std::uintmax_t size;
        std::size_t described; // the length of the description shown, 0 for no board
    };
    const Case cases[] = {
        {"a description of 2 MiB", "<>Dragon Ball\r\nnone.gif\\GOKU\\" + std::string(2 * MiB, 'd') + "\r\n",
         0, MaxDescriptionBytes},
        {"a description of 300 MiB", "<>Dragon Ball\r\nnone.gif\\GOKU\\ddd", 300 * MiB, 0},
    };
    for (const Case& c : cases) {
        UiHarness h;
        h.CopyData({"NESSUN_AIUTO.gif"});
        if (c.size == 0)
            h.Dir.Write("velmora.dat", c.head);
        else
            SparseFile(h.Dir.Path() / "velmora.dat", c.head, c.size);
        Form2& f = h.OpenGame(0);
        if (c.described == 0) {
            // Beyond any real word list: the message for an unreadable file, an empty board.
            ASSERT_EQ(h.DialogsDouble.Messages.size(), 1u) << c.name;
            EXPECT_NE(h.DialogsDouble.Messages[0].Prompt.find("illeggibile"), std::string::npos);
            EXPECT_EQ(h.G.NameCount, 0) << c.name;
            continue;
        }
        ASSERT_EQ(h.G.NameCount, 1) << c.name;
        QTest::mousePress(f.Image1[1], Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(h.Pictures.Asked.back(), "NESSUN_AIUTO.gif") << c.name;
        EXPECT_FALSE(f.Image1[1]->pixmap().isNull()) << c.name;
        EXPECT_EQ(f.Text1->toPlainText().size(), static_cast<qsizetype>(c.described)) << c.name;
        QTest::mouseRelease(f.Image1[1], Qt::LeftButton, {}, QPoint(3, 3));
    }
}

TEST_F(OversizedFiles, TheStartWindowStartsWhateverTheSettingsHold) {
    struct Case {
        std::string name;
        std::string bytes;
        std::string playerName;
    };
    const Case cases[] = {
        {"a name of 10 KiB", "Nome=" + std::string(10 * 1024, 'l') + "\r\nSuono=0\r\n", "LLLLLLLLLL"},
        {"a name of 20 MiB", "Nome=" + std::string(20 * MiB, 'l') + "\r\nSuono=0\r\n", "ANONIMO"},
    };
    for (const Case& c : cases) {
        UiHarness h;
        h.Dir.Write("velmora.ini", c.bytes);
        AppContext& ctx = h.Start();
        EXPECT_TRUE(ctx.form1().isVisible()) << c.name;
        // Cut on reading (the name box then keeps the first characters).
        EXPECT_EQ(h.G.PlayerName.substr(0, c.playerName.size()), c.playerName) << c.name;
        EXPECT_LE(h.G.PlayerName.size(), MaxPlayerNameBytes) << c.name;
        // The game window carries the name in its caption.
        ctx.form1().ChooseGenre(0);
        EXPECT_TRUE(ctx.form2().isVisible()) << c.name;
        EXPECT_LE(ctx.form2().windowTitle().size(), 300) << c.name;
    }
}

TEST(EmptyGenre, AWordListWithoutNamesForTheGenreIsSaidOnceAndThePlayerGoesBack) {
    UiHarness h;
    h.Dir.Write("velmora.dat", "<>Dragon Ball\r\nx\\  \\nessun nome\r\nriga senza campi\r\n"
                               "<>Digimon\r\na\\AGUMON\\d\r\n");
    Form2& f = h.OpenGame(0);
    const std::string said =
        "Velmora : nell'elenco dei personaggi (il file velmora.dat) non c'\xE8 nessun nome "
        "per il genere Dragon Ball, quindi non ci sono parole da indovinare. Scegli un altro "
        "genere (Scelta altro Genere, tasto F2).";
    ASSERT_EQ(h.DialogsDouble.Messages.size(), 1u);
    EXPECT_EQ(h.DialogsDouble.Messages[0].Prompt, said);
    EXPECT_EQ(h.DialogsDouble.Messages[0].Title, "Velmora");
    EXPECT_EQ(h.G.NameCount, 0);

    // Another board of the same genre says nothing more.
    h.G.BoardState = -1;
    f.LayoutBoard();
    h.G.BoardState = 0;
    EXPECT_EQ(h.DialogsDouble.Messages.size(), 1u);

    // The player goes back and picks a genre with names: no message.
    {
        MessageAnswerer answers(*h.Ctx);
        f.Indietro->trigger();
    }
    EXPECT_EQ(h.Ctx->Form2IfLoaded(), nullptr);
    h.Ctx->form1().ChooseGenre(3);
    EXPECT_EQ(h.G.NameCount, 1);
    EXPECT_EQ(h.DialogsDouble.Messages.size(), 1u);
}

// A genre whose names are all too long for the screen's width rule gives an
// empty board: that is said once too, as for a genre without names. Each
// case: the screen's width, the section's lines, and the message expected on
// the first and the second board of a game (the second has the help buttons
// moved right, so it admits shorter names only).
TEST(EmptyGenre, NamesAllTooLongForTheScreenAreSaidOnce) {
    const std::string said =
        "Velmora : nell'elenco dei personaggi (il file velmora.dat) i nomi per il genere "
        "Dragon Ball sono tutti troppo lunghi per la larghezza di questo schermo, quindi "
        "non ci sono parole da indovinare. Scegli un altro genere (Scelta altro Genere, "
        "tasto F2).";
    std::string blanks;
    while (blanks.size() < MaxNameFieldBytes)
        blanks += blanks.size() % 2 == 0 ? "A" : " ";
    struct Case {
        const char* what;
        int screenWidth;
        std::string lines;
        bool firstSays, secondSays;
    };
    const Case cases[] = {
        {"200 letters", 1024, "a\\" + std::string(200, 'A') + "\\d\r\n", true, false},
        {"255 characters with blanks", 1024, "a\\" + blanks + "\\d\r\n", true, false},
        {"an empty name and a long one", 1024, "a\\  \\d\r\nb\\" + std::string(200, 'B') + "\\d\r\n", true,
         false},
        {"20 letters on an 800-pixel screen", 800, "a\\" + std::string(20, 'C') + "\\d\r\n", true, false},
        {"24 letters: the first board only", 1024, "a\\" + std::string(24, 'D') + "\\d\r\n", false, true},
        {"a name that fits beside a long one", 1024, "a\\" + std::string(200, 'E') + "\\d\r\nb\\GOKU\\d\r\n",
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiHarness h;
        h.Screen.Width = c.screenWidth;
        h.Dir.Write("velmora.dat", "<>Dragon Ball\r\n" + c.lines);
        Form2& f = h.OpenGame(0);
        ASSERT_EQ(h.DialogsDouble.Messages.size(), c.firstSays ? 1u : 0u);
        if (c.firstSays) {
            EXPECT_EQ(h.DialogsDouble.Messages[0].Prompt, said);
            EXPECT_EQ(h.DialogsDouble.Messages[0].Title, "Velmora");
            EXPECT_EQ(h.G.NameCount, 0);
        } else {
            EXPECT_GT(h.G.NameCount, 0);
        }
        const std::size_t before = h.DialogsDouble.Messages.size();
        h.G.BoardState = -1;
        f.LayoutBoard();
        h.G.BoardState = 0;
        ASSERT_EQ(h.DialogsDouble.Messages.size(), before + (c.secondSays ? 1u : 0u));
        if (c.secondSays) {
            EXPECT_EQ(h.DialogsDouble.Messages.back().Prompt, said);
            EXPECT_EQ(h.G.NameCount, 0);
        }
        // Later boards of the genre say nothing more.
        h.G.BoardState = -1;
        f.LayoutBoard();
        h.G.BoardState = 0;
        EXPECT_EQ(h.DialogsDouble.Messages.size(), before + (c.secondSays ? 1u : 0u));
    }
}
