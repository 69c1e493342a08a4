// The player's files (settings and records) go through the player's lookup,
// wherever its directory is, while the content stays in the program
// directory: how an installed game keeps them in the player's home.

#include <QApplication>
#include <QTest>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;
namespace fs = std::filesystem;

namespace {

class PlayerFiles : public ::testing::Test {
protected:
    UiHarness h;
    fs::path player = h.Dir.Path() / "home" / "data" / "velmora"; // not there yet

    void SetUp() override {
        h.PlayerFiles = DirectoryFileLookup(player);
        h.Dir.Write("velmora.dat", "<>Dragon Ball\r\na\\ROBOT\\x\r\n");
        // A settings file beside the program is not the player's.
        h.Dir.Write("velmora.ini", "Nome=ALTRO\r\nSuono=-1\r\n");
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(player / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(PlayerFiles, SettingsAndRecordsLiveInThePlayersDirectory) {
    h.Start();
    EXPECT_EQ(h.G.PlayerName, "ANONIMO"); // the program directory's file is not read

    // Every moment that saves the settings writes them there.
    h.Ctx->form1().Text1_LostFocus();
    EXPECT_EQ(Read("velmora.ini"), "Nome=ANONIMO\r\nSuono=-1\r\n");
    EXPECT_EQ(fs::status(player).permissions() & fs::perms::all, fs::perms::owner_all);
    h.Ctx->form1().ChooseGenre(0);
    Form2& f = h.Ctx->form2();
    h.DialogsDouble.Answers.assign({std::optional<std::string>("pippo")});
    f.Nome->trigger();
    EXPECT_EQ(Read("velmora.ini"), "Nome=pippo\r\nSuono=-1\r\n");
    f.menusuono->trigger();
    EXPECT_EQ(Read("velmora.ini"), "Nome=pippo\r\nSuono=0\r\n");

    // The end of a game with points enters the result in the player's table.
    MessageAnswerer answers(*h.Ctx);
    h.G.Score = 700;
    f.Indietro_Click();
    EXPECT_EQ(answers.RecordsOpened, std::vector<int>{True});
    EXPECT_EQ(Read("velmora.sco").substr(0, 32), "pippo      700     Dragon Ball\r\n");

    EXPECT_EQ(h.Dir.Read("velmora.ini"), "Nome=ALTRO\r\nSuono=-1\r\n");
    EXPECT_FALSE(h.Dir.Exists("velmora.sco"));
}

TEST_F(PlayerFiles, TheNextRunReadsThemBack) {
    fs::create_directories(player);
    std::ofstream(player / "VELMORA.INI", std::ios::binary) << "Nome=pippo\r\nSuono=0\r\n";
    std::ofstream(player / "velmora.sco", std::ios::binary) << "PIPPO      1200    Digimon\r\n";
    h.Start();
    EXPECT_EQ(h.G.PlayerName, "PIPPO");
    EXPECT_EQ(h.G.SoundOn, 0);
    h.Ctx->form1().Text1_LostFocus(); // rewrites the file found by case
    EXPECT_EQ(Read("VELMORA.INI"), "Nome=PIPPO\r\nSuono=0\r\n");

    MessageAnswerer answers(*h.Ctx);
    h.Ctx->form1().ChooseGenre(0);
    h.Ctx->form2().Records_Click();
    EXPECT_EQ(answers.RecordsOpened, std::vector<int>{False});
    EXPECT_EQ(h.Ctx->Records.RecordPoints[1], 1200);
}

// Something in velmora.ini's place that no save may replace: the first
// failed save of the run says so, through the start window's name box as
// through the game window's menu, and later ones keep quiet.
TEST(PlayerSettings, AFailedSaveIsSaidOnceARun) {
    const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> block;
    } cases[] = {
        {"a directory", [](const fs::path& p) { fs::create_directories(p); }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiHarness run;
        run.PlayerFiles = DirectoryFileLookup(run.Dir.Path() / "data");
        run.Dir.Write("velmora.dat", "<>Dragon Ball\r\na\\ROBOT\\x\r\n");
        fs::create_directories(run.Dir.Path() / "data");
        const fs::path ini = run.Dir.Path() / "data" / "velmora.ini";
        c.block(ini);
        AppContext& ctx = run.Start();
        Form1& start = ctx.form1();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == start.Text1; }));
        key(Qt::Key_P);
        key(Qt::Key_Tab); // the name box loses the focus: a save
        ASSERT_EQ(run.DialogsDouble.Messages.size(), 1u);
        EXPECT_EQ(
            run.DialogsDouble.Messages[0].Prompt,
            "Attenzione: non \xE8 stato possibile salvare le impostazioni (il file velmora.ini), quindi "
            "il nome del giocatore e il suono scelti non saranno ricordati al prossimo avvio.");
        EXPECT_EQ(run.DialogsDouble.Messages[0].Title, "Velmora");

        start.Text1->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == start.Text1; }));
        key(Qt::Key_Tab);
        start.ChooseGenre(0);
        Form2& game = ctx.form2();
        run.DialogsDouble.Answers.assign({std::optional<std::string>("pippo")});
        game.Nome->trigger();
        game.menusuono->trigger();
        EXPECT_EQ(run.DialogsDouble.Messages.size(), 1u);
        EXPECT_EQ(run.G.PlayerName, "pippo"); // kept in memory all the same

        // Once the place holds nothing, the next save writes the file.
        fs::remove(ini);
        game.menusuono->trigger();
        EXPECT_EQ(run.DialogsDouble.Messages.size(), 1u);
        std::ifstream in(ini, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Nome=pippo\r\nSuono=-1\r\n");
    }
}

} // namespace
