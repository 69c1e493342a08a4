/*
 * Looks up names on real files in a temporary directory, where backslashes, letter case and
 * accents may differ from what is on disk. A plain DirectoryFileLookup works from the current
 * directory, which is the temporary one here; one built with a path works from that path and
 * creates it when a name is asked for writing. The last tests send settings and records through
 * such a lookup and read them back.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/DirectoryFileLookup.h"
#include "core/GameGlobals.h"
#include "core/Records.h"
#include "core/Settings.h"
#include "support/CoreDoubles.h"

using namespace velmora;
using velmora::testing::TempDir;
namespace fs = std::filesystem;

namespace {

class LookupTest : public ::testing::Test {
protected:
    TempDir dir;
    DirectoryFileLookup files;

    // The found path as a generic string, or "-" when nothing was found.
    std::string Found(const std::string& name) const {
        // Generic form has forward slashes on every platform, so the expected strings can be
        // fixed.
        std::optional<fs::path> p = files.Find(name);
        return p ? p->generic_string() : "-";
    }
};

} // namespace

TEST_F(LookupTest, ExactNameWinsAndCaseFallbackServesOtherSpellings) {
    dir.Write("velmora.htm", "h");
    dir.Write("Dindin.wav", "a");
    dir.Write("DINDIN.wav", "b");
    // An exact spelling comes first. For dindin.wav both files match by case, and the answer must
    // be DINDIN.wav whatever order the directory lists them in. A name that is only the start of a
    // file's name does not match.
    const std::pair<const char*, const char*> cases[] = {
        {"velmora.htm", "velmora.htm"},
        {"Velmora.htm", "velmora.htm"},
        {"VELMORA.HTM", "velmora.htm"},
        {"Dindin.wav", "Dindin.wav"},
        {"DINDIN.wav", "DINDIN.wav"},
        {"dindin.wav", "DINDIN.wav"},
        {"missing.wav", "-"},
        {"", "-"},
        {"velmora.ht", "-"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(Found(name), expected) << name;
}

TEST_F(LookupTest, BackslashSeparatesDirectoriesResolvedByCase) {
    dir.Write("00/Goku.GIF", "g");
    dir.Write("Sub/Deep/x.txt", "x");
    EXPECT_EQ(Found("00\\goku.gif"), "00/Goku.GIF");
    EXPECT_EQ(Found("00/GOKU.gif"), "00/Goku.GIF");
    EXPECT_EQ(Found("sub\\DEEP\\X.TXT"), "Sub/Deep/x.txt");
    // Two separators in a row count as one.
    EXPECT_EQ(Found("sub\\\\deep\\x.txt"), "Sub/Deep/x.txt");
    EXPECT_EQ(Found("01\\goku.gif"), "-");
}

TEST_F(LookupTest, LastComponentMustBeAFileAndTheOthersDirectories) {
    fs::create_directory("velmora.sco");
    dir.Write("plain", "p");
    EXPECT_EQ(Found("velmora.sco"), "-");
    // A plain file cannot serve as a directory, so the search ends without a result instead of
    // failing.
    EXPECT_EQ(Found("plain\\x"), "-");
    // A directory of the exact name does not hide a file that matches by case.
    dir.Write("VELMORA.SCO", "s");
    EXPECT_EQ(Found("velmora.sco"), "VELMORA.SCO");
}

TEST_F(LookupTest, AccentedNamesMatchTheirUtf8FilesByCase) {
    dir.Write("perch\xC3\xA8.gif", "e"); // "perchè.gif" as UTF-8 on disk
    // The name asked for holds one byte for each accented letter, 0xE8 or capital 0xC8, while the
    // file on disk has two. It must be converted before comparing, and the case rule must cover
    // accented letters too.
    EXPECT_EQ(Found("perch\xE8.gif"), "perch\xC3\xA8.gif");
    EXPECT_EQ(Found("PERCH\xC8.GIF"), "perch\xC3\xA8.gif");
}

TEST_F(LookupTest, AbsoluteNamesStartAtTheRoot) {
    dir.Write("MWB.htm", "m");
    std::string absolute = dir.Path().string() + "\\mwb.HTM";
    std::optional<fs::path> p = files.Find(absolute);
    ASSERT_TRUE(p);
    // Compares the files themselves, as the spelling of the returned path may differ.
    EXPECT_TRUE(fs::equivalent(*p, dir.Path() / "MWB.htm"));
}

TEST_F(LookupTest, WritingUsesTheExistingFileElseTheNameAsGiven) {
    dir.Write("Velmora.INI", "x");
    // Writing under the spelling given would leave two files whose names differ only by case, and
    // later reads could pick the wrong one.
    EXPECT_EQ(files.ForWriting("velmora.ini").generic_string(), "Velmora.INI");
    EXPECT_EQ(files.ForWriting("velmora.sco").generic_string(), "velmora.sco");
    EXPECT_EQ(ResolveForWriting(files, "a\\b.txt").generic_string(), "a/b.txt");
}

// A lookup with a directory of its own (the player's data directory):
// names resolve there whatever the current directory, and the first write
// creates it, parents and all, for the user alone.
TEST_F(LookupTest, OwnDirectoryResolvesThereAndIsCreatedByTheFirstWrite) {
    const fs::path player = dir.Path() / "home" / ".local" / "share" / "velmora";
    const DirectoryFileLookup own(player);
    // Lies in the current directory, so the lookup below would find it if it ignored its own.
    dir.Write("velmora.ini", "beside the program");
    EXPECT_EQ(own.Directory(), player);
    EXPECT_FALSE(own.Find("velmora.ini"));
    EXPECT_FALSE(fs::exists(player)); // finding creates nothing

    EXPECT_EQ(own.ForWriting("velmora.ini"), player / "velmora.ini");
    EXPECT_EQ(ResolveForWriting(own, "sub\\b.txt"), player / "sub/b.txt");
    // Asking for a path to write is enough to create the directory, before a file is opened.
    ASSERT_TRUE(fs::is_directory(player));
    for (const fs::path& made : {player, player.parent_path(), player.parent_path().parent_path()})
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
    // An absolute name is not placed below the player's directory.
    EXPECT_EQ(ResolveForWriting(own, "/abs/x.txt"), fs::path("/abs/x.txt"));

    dir.Write("home/.local/share/velmora/VELMORA.SCO", "s");
    // Moves away so that a result can come only from the stored directory. This setting belongs to
    // the whole process, so it is put back below.
    fs::current_path(fs::temp_directory_path());
    std::optional<fs::path> found = own.Find("velmora.sco");
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, player / "VELMORA.SCO");
    EXPECT_EQ(own.ForWriting("velmora.sco"), player / "VELMORA.SCO");
    fs::current_path(dir.Path());
}

// The settings and the records, written through such a lookup, land in its
// directory (the records' temporary file beside them) and read back.
TEST_F(LookupTest, SettingsAndRecordsRoundTripThroughAnOwnDirectory) {
    const fs::path player = dir.Path() / "data" / "velmora";
    const DirectoryFileLookup own(player);
    GameGlobals g;
    g.PlayerName = "PIPPO";
    g.SoundOn = 0;
    ASSERT_TRUE(SaveSettings(g, own));
    RecordsTable table;
    EnterResult(table, "PIPPO", 1200, "Digimon");
    SortRecords(table);
    ASSERT_TRUE(WriteRecordsFile(table, own));

    EXPECT_EQ(dir.Read("data/velmora/velmora.ini"), "Nome=PIPPO\r\nSuono=0\r\n");
    // The first 28 characters are the first record with its line end: 19 up to the title, 7 for
    // Digimon and 2 for CR LF. What follows is not compared.
    EXPECT_EQ(dir.Read("data/velmora/velmora.sco").substr(0, 28), "PIPPO      1200    Digimon\r\n");
    std::vector<std::string> entries;
    for (const auto& e : fs::directory_iterator(player))
        entries.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted before comparing. Exactly two
    // entries also shows that no temporary file stays behind.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"velmora.ini", "velmora.sco"}));
    EXPECT_FALSE(dir.Exists("velmora.ini"));
    EXPECT_FALSE(dir.Exists("velmora.sco"));

    // Fresh objects, so that the values checked below can come only from the files.
    GameGlobals back;
    LoadSettings(back, own);
    EXPECT_EQ(back.PlayerName, "PIPPO");
    EXPECT_EQ(back.SoundOn, 0);
    RecordsTable read;
    EXPECT_EQ(ReadRecordsFile(read, own), RecordsRead::Read);
    // The first record is at index 1, not 0.
    EXPECT_EQ(read.RecordPoints[1], 1200);
}
