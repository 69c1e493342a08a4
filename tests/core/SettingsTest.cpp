/*
 * Checks how the player's name and the sound switch travel between the game's globals and
 * velmora.ini. Loading reads the first two lines by position, tidies and limits the name, and
 * falls back to defaults when the file is absent, unreadable or too large. Saving replaces the
 * whole file with two lines, or reports failure and leaves file and globals as they were. The
 * later tests cover the limits on size and saves that are killed halfway.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "core/DirectoryFileLookup.h"
#include "core/FileBounds.h"
#include "core/GameGlobals.h"
#include "core/Settings.h"
#include "support/CoreDoubles.h"
#include "support/KillLoop.h"

using namespace velmora;
using velmora::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// Always answers with one path, whatever name is asked for.
class FixedLookup : public FileLookup {
public:
    // Returned without a look at the disk, so a test can hand the loader a directory where it
    // expects a file.
    explicit FixedLookup(fs::path p) : path(std::move(p)) {}
    std::optional<fs::path> Find(const std::string&) const override { return path; }
    fs::path path;
};

// The globals in g belong to one test and carry over between the loads inside it. As with the
// records, bare file names count on the temporary directory being the working directory.
class SettingsTest : public ::testing::Test {
protected:
    TempDir dir;
    DirectoryFileLookup files;
    GameGlobals g;
};

} // namespace

TEST_F(SettingsTest, NoFileGivesTheDefaultsAndWritesNothing) {
    // Both fields start away from their defaults, so the test fails if loading merely leaves them
    // alone.
    g.PlayerName = "X";
    g.SoundOn = 0;
    LoadSettings(g, files);
    EXPECT_EQ(g.PlayerName, "ANONIMO");
    EXPECT_EQ(g.SoundOn, -1);
    EXPECT_FALSE(dir.Exists("velmora.ini"));
}

// The name is what follows the first five characters of line one, trimmed and put in upper case,
// with accented Windows-1252 letters included. The sound is the number after the first six
// characters of line two. When there is no second line, the first is used again: "Nome=X12"
// without its first six characters is "12", so the sound becomes 12. A number outside 16 bits
// gives -1 and text that is no number gives 0. An empty file is not an absent one: it gives an
// empty name and 0, not the defaults.
TEST_F(SettingsTest, FileContentsTable) {
    struct Case {
        std::string bytes;
        std::string name;
        std::int16_t sound;
    };
    const Case cases[] = {
        {"Nome=  pippo  \r\nSuono=0\r\n", "PIPPO", 0},
        {"Nome=PIPPO\r\nSuono=abc\r\n", "PIPPO", 0},
        {"Nome=PIPPO\r\nSuono=1\r\n", "PIPPO", 1},
        {"Nome=PIPPO\r\nSuono= 2.5 \r\n", "PIPPO", 2},
        {"Nome=PIPPO\r\nSuono=40000\r\n", "PIPPO", -1},  // beyond 16 bits: on
        {"Nome=PIPPO\r\nSuono=-40000\r\n", "PIPPO", -1}, // likewise
        {"Nome=PIPPO\r\nSuono=-1", "PIPPO", -1},         // no line end after the last line
        {"Nome=ni\xF1o e\xE8\r\nSuono=0\r\n", "NI\xD1O E\xC8", 0},
        {"Xxxxxmario rossi\r\nYyyyyy7\r\n", "MARIO ROSSI", 7}, // by position, not by key
        {"Nome=Anna Maria\r\n", "ANNA MARIA", 0},              // second line cut from the first: "nna Maria"
        {"Nome=X12\r\n", "X12", 12},                           // second line cut from the first: "12"
        {"Nome=X12345678", "X12345678", -1},                   // "12345678" is beyond 16 bits
        {"", "", 0},
        {"Nom\r\nSuono=0\r\n", "", 0},
        {"Nome=A\rSuono=0\r", "A", 0},            // CR alone ends lines
        {"Nome=A\nSuono=0\r\n", "A\nSUONO=0", 0}, // a bare LF stays in the line
        {"\r\nSuono=5\r\n", "", 5},
    };
    // The same g serves all cases, so each load must set both fields. The empty file comes right
    // after X12345678 and would show a name left over from it.
    for (const Case& c : cases) {
        dir.Write("velmora.ini", c.bytes);
        LoadSettings(g, files);
        EXPECT_EQ(g.PlayerName, c.name) << c.bytes;
        EXPECT_EQ(g.SoundOn, c.sound) << c.bytes;
    }
}

TEST_F(SettingsTest, FoundWhateverTheCaseOfItsName) {
    dir.Write("VELMORA.INI", "Nome=Luca\r\nSuono=0\r\n");
    LoadSettings(g, files);
    EXPECT_EQ(g.PlayerName, "LUCA");
    EXPECT_EQ(g.SoundOn, 0);
    // The save goes back to the same file instead of making a second one.
    g.PlayerName = "Luca B";
    ASSERT_TRUE(SaveSettings(g, files));
    // The name is written as it stands in the globals; it is loading that turns it into upper
    // case.
    EXPECT_EQ(dir.Read("VELMORA.INI"), "Nome=Luca B\r\nSuono=0\r\n");
    EXPECT_FALSE(dir.Exists("velmora.ini"));
}

TEST_F(SettingsTest, SaveWritesBothLinesAndReplacesTheFile) {
    // The old file is longer than the new text, so overwriting in place without shortening would
    // leave the third line behind.
    dir.Write("velmora.ini", "Nome=PIPPO\r\nSuono=1\r\nthird line, longer than the rest\r\n");
    LoadSettings(g, files);
    ASSERT_TRUE(SaveSettings(g, files));
    EXPECT_EQ(dir.Read("velmora.ini"), "Nome=PIPPO\r\nSuono=1\r\n");

    g.PlayerName = "";
    g.SoundOn = -1;
    ASSERT_TRUE(SaveSettings(g, files));
    EXPECT_EQ(dir.Read("velmora.ini"), "Nome=\r\nSuono=-1\r\n");
    // An empty name survives the round trip; the default name is not put in its place.
    LoadSettings(g, files);
    EXPECT_EQ(g.PlayerName, "");
    EXPECT_EQ(g.SoundOn, -1);
}

TEST_F(SettingsTest, UnreadableFileLeavesTheDefaults) {
    // A directory can be found under its path but not read as a file, which separates this case
    // from an absent file.
    fs::create_directory("adir");
    FixedLookup unreadable(dir.Path() / "adir");
    g.PlayerName = "OLD";
    LoadSettings(g, unreadable);
    EXPECT_EQ(g.PlayerName, "ANONIMO");
    EXPECT_EQ(g.SoundOn, -1);
}

// A failed save must not touch the globals, and what stands in the file's place must stay.
TEST_F(SettingsTest, UnwritableFileReportsFailureAndKeepsValues) {
    fs::create_directory("velmora.ini"); // a directory in the file's place
    g.PlayerName = "PIPPO";
    g.SoundOn = 0;
    EXPECT_FALSE(SaveSettings(g, files));
    EXPECT_EQ(g.PlayerName, "PIPPO");
    EXPECT_EQ(g.SoundOn, 0);
    EXPECT_TRUE(fs::is_directory("velmora.ini"));
}

TEST_F(SettingsTest, ReadOnlyFileReportsFailureAndStaysAsItWas) {
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    dir.Write("velmora.ini", "Nome=OLD\r\nSuono=0\r\n");
    // The directory stays writable, so a replacement by rename would succeed; the refusal has to
    // come from the file's own permission.
    fs::permissions("velmora.ini", fs::perms::owner_read);
    g.PlayerName = "NEW";
    EXPECT_FALSE(SaveSettings(g, files));
    EXPECT_EQ(dir.Read("velmora.ini"), "Nome=OLD\r\nSuono=0\r\n");
}

// Limits the name to MaxPlayerNameBytes and the file to MaxSettingsBytes. Leading blanks are
// trimmed before the cut, or the third case would lose letters. Blanks are trimmed again after it,
// because that cut falls just behind a space. The fourth file adds up to 19 bytes less than the
// bound and is still read; the fifth is over it and gives the defaults.
TEST_F(SettingsTest, OverlongNameIsCutAndOversizedFileIsUnreadable) {
    struct Case {
        std::string bytes;
        std::string name;
        std::int16_t sound;
    };
    const std::string longest(MaxPlayerNameBytes, 'a');
    const Case cases[] = {
        {"Nome=" + longest + "\r\nSuono=0\r\n", std::string(MaxPlayerNameBytes, 'A'), 0}, // kept whole
        {"Nome=" + longest + "bcd\r\nSuono=0\r\n", std::string(MaxPlayerNameBytes, 'A'), 0},
        {"Nome=  " + std::string(MaxPlayerNameBytes - 1, 'x') + " y\r\nSuono=0\r\n",
         std::string(MaxPlayerNameBytes - 1, 'X'), 0}, // cut at a space: no trailing blank
        {"Nome=PIPPO\r\nSuono=" + std::string(MaxSettingsBytes - 40, ' ') + "0\r\n", "PIPPO", 0},
        // Beyond any real file (a name of 20 MiB, or any file above the bound): the defaults.
        {"Nome=" + std::string(MaxSettingsBytes, 'z') + "\r\nSuono=0\r\n", "ANONIMO", -1},
    };
    for (const Case& c : cases) {
        dir.Write("velmora.ini", c.bytes);
        LoadSettings(g, files);
        // Prints the size and not the contents, which can be as long as the file bound.
        EXPECT_EQ(g.PlayerName, c.name) << c.bytes.size();
        EXPECT_EQ(g.SoundOn, c.sound) << c.bytes.size();
    }
    // The next save writes the cut name, so the file is small again.
    dir.Write("velmora.ini", "Nome=" + std::string(3 * 1024, 'q') + "\r\nSuono=0\r\n");
    LoadSettings(g, files);
    ASSERT_TRUE(SaveSettings(g, files));
    EXPECT_EQ(dir.Read("velmora.ini"), "Nome=" + std::string(MaxPlayerNameBytes, 'Q') + "\r\nSuono=0\r\n");
}

// Kills saves that alternate between a long and a short text. A file cut short, or a short text
// with the tail of the long one, would equal neither.
TEST_F(SettingsTest, KilledSavesLeaveTheOldOrTheNewFileAndNoTemporary) {
    GameGlobals a, b;
    a.PlayerName = std::string(200, 'A');
    a.SoundOn = -1;
    b.PlayerName = "B";
    b.SoundOn = 0;
    const std::string textA = "Nome=" + a.PlayerName + "\r\nSuono=-1\r\n";
    const std::string textB = "Nome=B\r\nSuono=0\r\n";
    // A whole file must exist before the first kill, since the check expects one of the two texts
    // each time.
    ASSERT_TRUE(SaveSettings(a, files));
    velmora::testing::KillDuringLoop(
        [&] {
            SaveSettings(b, files);
            SaveSettings(a, files);
        },
        [&] {
            const std::string now = dir.Read("velmora.ini");
            EXPECT_TRUE(now == textA || now == textB) << now.size() << " bytes";
        },
        60, 3000, 13);
    // The next start removes what the killed saves left.
    LoadSettings(g, files);
    // Loading must have cleared the temporaries away, so no name but the settings file may turn
    // up.
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename(), "velmora.ini");
}
