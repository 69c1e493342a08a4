// The player's files (settings and records) go through the player's lookup,
// wherever its directory is, while the content stays in the program
// directory: how an installed game keeps them in the player's home.

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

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

} // namespace
