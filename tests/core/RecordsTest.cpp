/*
 * Checks the table of records from one line of text up to the file on disk. The tests without a
 * fixture build or parse text and tables in memory: columns, line ends, order, rank and the rows
 * shown. Those of RecordsTest work in a temporary directory that is also the current one, and many
 * go through UpdateRecordsTable, which reads the file, enters a result if there is one, sorts,
 * finds the rank and saves under a lock file. Slots count from 1 to 52: the first 50 are ranked
 * and saved, the other two take part in reading and sorting.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/DirectoryFileLookup.h"
#include "core/FileBounds.h"
#include "core/Records.h"
#include "core/TextFile.h"
#include "support/CoreDoubles.h"
#include "support/KillLoop.h"

using namespace velmora;
using velmora::testing::TempDir;
namespace fs = std::filesystem;

namespace {

const std::string EmptySlotLine = "           0       \r\n"; // 19 characters

// The number of empty slots is given by hand and has to bring the whole to the 50 lines of a saved
// file: three records go with 47.
std::string Lines(std::initializer_list<std::string> lines, int emptySlotsAfter) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    for (int i = 0; i < emptySlotsAfter; ++i)
        text += EmptySlotLine;
    return text;
}

// The same file a save of the table would write, line by line.
std::string FileOf(const std::vector<std::pair<std::string, int>>& ranks) {
    std::string text;
    for (const auto& [name, points] : ranks)
        text += RecordLine(name, points, "Digimon") + "\r\n";
    for (std::size_t i = ranks.size(); i < 50; ++i)
        text += EmptySlotLine;
    return text;
}

// Sorted because the file system gives entries in no set order. Tests compare the whole listing,
// so a temporary or lock file left behind shows up as an extra name.
std::vector<std::string> DirectoryListing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Answers every name with one path.
class FixedLookup : public FileLookup {
public:
    explicit FixedLookup(fs::path p) : path(std::move(p)) {}
    // Gives the path whether or not a file is there, so a test can send a read or a save to a
    // directory or into a folder that does not exist.
    std::optional<fs::path> Find(const std::string&) const override { return path; }
    fs::path path;
};

class RecordsTest : public ::testing::Test {
protected:
    TempDir dir;
    DirectoryFileLookup files;
    RecordsTable table;
};

} // namespace

// A name is padded or cut to ten characters and followed by a space, the points fill eight columns
// from the left, and the genre starts at column 20 with nothing between, so that eight digits
// touch it.
TEST(RecordLine, FixedColumns) {
    EXPECT_EQ(RecordLine("MARIO", 1234, "Digimon"), "MARIO      1234    Digimon");
    EXPECT_EQ(RecordLine("ABCDEFGHIJKL", 1234, "Digimon"), "ABCDEFGHIJ 1234    Digimon");
    EXPECT_EQ(RecordLine("", 0, ""), "           0       ");
    EXPECT_EQ(RecordLine("X", 12345678, "G"), "X          12345678G");
    // Beyond the columns' reach (never in play): clamped so the genre keeps column 20.
    EXPECT_EQ(RecordLine("X", 123456789, "G"), "X          99999999G");
    EXPECT_EQ(RecordLine("X", -5, "G"), "X          0       G");
}

// Fields are taken by position, not by what separates them. Within the eight columns of points,
// spaces are passed over and reading stops at the first other character that is no digit: "1 2 3"
// gives 123, "12ab34" gives 12, and "-12" or "x123" gives 0. A ninth digit falls to the genre, so
// 123456789G is read as 12345678 and 9G.
TEST(RecordsRead, LineFieldsTable) {
    struct Case {
        std::string line;
        std::string name;
        std::int32_t points;
        std::string genre;
    };
    const Case cases[] = {
        {"MARIO      1234    Digimon", "MARIO     ", 1234, "Digimon"},
        {"ABCDEFGHIJ 99999999Dragon Ball", "ABCDEFGHIJ", 99999999, "Dragon Ball"},
        {"SHORT", "SHORT", 0, ""},
        {"NAME       12", "NAME      ", 12, ""},
        {"NAME       12ab34  G", "NAME      ", 12, "G"},
        {"NAME        1 2 3  G", "NAME      ", 123, "G"},
        {"NAME       x123    G", "NAME      ", 0, "G"},
        {"NAME       -12     G", "NAME      ", 0, "G"},
        {"NAME       123456789G", "NAME      ", 12345678, "9G"},
        {"NAME       1234567", "NAME      ", 1234567, ""},
        {"", "", 0, ""},
        {"A\nB        7       G", "A\nB       ", 7, "G"}, // a bare LF is part of the line
    };
    for (const Case& c : cases) {
        RecordsTable table;
        ReadRecordsFrom(c.line + "\r\n", table);
        EXPECT_EQ(table.RecordNames[1], c.name) << c.line;
        EXPECT_EQ(table.RecordPoints[1], c.points) << c.line;
        EXPECT_EQ(table.RecordGenres[1], c.genre) << c.line;
    }
}

TEST(RecordsRead, LineEndsAndLineCounts) {
    RecordsTable table;
    table.RecordNames[5] = "KEPT";
    table.RecordPoints[5] = 77;
    ReadRecordsFrom("A          3       x\rB          2       y\r\nC          1       z", table);
    EXPECT_EQ(table.RecordNames[1], "A         ");
    EXPECT_EQ(table.RecordGenres[2], "y");
    EXPECT_EQ(table.RecordPoints[3], 1);
    EXPECT_EQ(table.RecordNames[5], "KEPT"); // slots past the last line keep their contents
    EXPECT_EQ(table.RecordPoints[5], 77);

    std::string sixty;
    for (int i = 1; i <= 60; ++i)
        sixty += "P" + std::to_string(i) + std::string(10 - std::to_string(i).size(), ' ') +
                 std::to_string(i) + "\r\n";
    ReadRecordsFrom(sixty, table);
    EXPECT_EQ(table.RecordPoints[50], 50);
    EXPECT_EQ(table.RecordPoints[52], 52); // read up to the 52nd line only
    EXPECT_EQ(table.RecordNames[52], "P52       ");
}

// The expected order also binds EnterResult: NEW has to go in at a slot after OLD2, or the tie at
// 1200 would turn round, and not at slot 52, or LOW52 would be lost.
TEST(RecordsSort, HighestFirstTiesKeepTheirOrder) {
    RecordsTable table;
    const std::int32_t points[] = {3000, 1200, 900};
    for (int r = 1; r <= 3; ++r) {
        table.RecordNames[r] = "OLD" + std::to_string(r);
        table.RecordPoints[r] = points[r - 1];
    }
    table.RecordNames[52] = "LOW52";
    table.RecordPoints[52] = 5000; // slot 52 takes part in the sort
    EnterResult(table, "NEW", 1200, "Digimon");
    SortRecords(table);
    const char* names[] = {"", "LOW52", "OLD1", "OLD2", "NEW", "OLD3"};
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(table.RecordNames[r], names[r]) << r;
    for (int r = 1; r < RecordSlots; ++r)
        EXPECT_GE(table.RecordPoints[r], table.RecordPoints[r + 1]);
}

TEST(RecordsSort, MatchesAStableSortByPoints) {
    RecordsTable table;
    for (int r = 1; r <= 52; ++r) {
        table.RecordPoints[r] = r % 7 * 100; // many equal points, in rising runs
        // With the slot number as name, the points can be worked out from it: slot 8 has 8 % 7 *
        // 100 = 100. That lets the comparison below order names alone, and lets the last check
        // show that the points moved with their names.
        table.RecordNames[r] = std::to_string(r);
    }
    RecordsTable expected = table;
    // Starts at 1 because slot 0 holds no record; its empty name would make std::stoi throw.
    std::stable_sort(
        expected.RecordNames.begin() + 1, expected.RecordNames.end(),
        [&](const std::string& a, const std::string& b) { return std::stoi(a) % 7 > std::stoi(b) % 7; });
    SortRecords(table);
    for (int r = 1; r <= 52; ++r) {
        EXPECT_EQ(table.RecordNames[r], expected.RecordNames[r]) << r;
        EXPECT_EQ(table.RecordPoints[r], std::stoi(table.RecordNames[r]) % 7 * 100);
    }
}

// Names must match exactly, case and padding included. The padded ANNA in slot 8 does not count,
// so the later of the two bare ones, 7, is the answer. A result of 0 means no rank.
TEST(RecordsRank, LastExactMatchAmongTheFifty) {
    RecordsTable table;
    table.RecordNames[2] = "ANNA";
    table.RecordPoints[2] = 500;
    table.RecordNames[7] = "ANNA";
    table.RecordPoints[7] = 500;
    table.RecordNames[8] = "ANNA      ";
    table.RecordPoints[8] = 500;
    table.RecordNames[51] = "BEPPE";
    table.RecordPoints[51] = 10;
    EXPECT_EQ(FindRank(table, "ANNA", 500), 7);
    EXPECT_EQ(FindRank(table, "anna", 500), 0);
    EXPECT_EQ(FindRank(table, "ANNA", 501), 0);
    EXPECT_EQ(FindRank(table, "BEPPE", 10), 0); // slot 51 is not a rank
}

// A row gives the name twelve columns, two more than the file keeps, so UNNOMEMOLTOLUNGO is cut to
// UNNOMEMOLTOL. Points are filled with zeros to five digits and then grouped, hence 00.007 for 7.
TEST(RecordsRows, Format) {
    RecordsTable table;
    table.RecordNames[1] = "MARIO     ";
    table.RecordPoints[1] = 1234;
    table.RecordGenres[1] = "Digimon";
    table.RecordNames[12] = "UNNOMEMOLTOLUNGO";
    table.RecordPoints[12] = 1234567;
    table.RecordGenres[12] = "Dragon Ball";
    EXPECT_EQ(RecordsHeader(), " N. - Giocatore    -  Punti  Genere");
    EXPECT_EQ(RecordRow(table, 1, "."), " 01 - MARIO        -  01.234 Digimon");
    EXPECT_EQ(RecordRow(table, 12, "."), " 12 - UNNOMEMOLTOL -  1.234.567 Dragon Ball");
    EXPECT_EQ(RecordRow(table, 50, "."), " 50 -              -  00.000 ");
    EXPECT_EQ(RecordRow(table, 1, ","), " 01 - MARIO        -  01,234 Digimon");

    const std::pair<std::int32_t, const char*> points[] = {
        {0, "00.000"},       {7, "00.007"},          {999, "00.999"},         {12345, "12.345"},
        {123456, "123.456"}, {1234567, "1.234.567"}, {99999999, "99.999.999"}};
    for (const auto& [value, text] : points) {
        table.RecordPoints[3] = value;
        EXPECT_EQ(RecordRow(table, 3, "."), std::string(" 03 -              -  ") + text + " ") << value;
    }
    // The header's words stand over their columns.
    const std::string row = RecordRow(table, 1, ".");
    EXPECT_EQ(RecordsHeader().find("Giocatore"), row.find("MARIO"));
    EXPECT_EQ(RecordsHeader().find("Punti"), row.find("01.234"));
    EXPECT_EQ(RecordsHeader().find("Genere"), row.find("Digimon"));
}

// The false says that there is no new result to enter, so MARIO's stays out of the table and not
// even the lock file appears.
TEST_F(RecordsTest, NoFileFromTheMenuReadsAndWritesNothing) {
    RecordsUpdate u = UpdateRecordsTable(table, files, false, "MARIO", 1200, "Digimon");
    EXPECT_EQ(u.ReadStatus, RecordsRead::Missing);
    EXPECT_FALSE(u.RankFound);
    // Rank is 1 also when nothing was found, so a caller has to look at RankFound first.
    EXPECT_EQ(u.Rank, 1);
    EXPECT_FALSE(u.SaveFailed);
    EXPECT_TRUE(DirectoryListing(dir.Path()).empty());
    for (int r = 1; r <= 50; ++r)
        EXPECT_EQ(RecordRow(table, r, ".").substr(3), " -              -  00.000 ");
}

TEST_F(RecordsTest, NoFileAndAResultCreatesTheFile) {
    RecordsUpdate u = UpdateRecordsTable(table, files, true, "MARIO", 1200, "Digimon");
    EXPECT_EQ(u.ReadStatus, RecordsRead::Missing);
    EXPECT_TRUE(u.RankFound);
    EXPECT_EQ(u.Rank, 1);
    EXPECT_FALSE(u.SaveFailed);
    EXPECT_EQ(dir.Read("velmora.sco"), Lines({"MARIO      1200    Digimon"}, 49));
    // No temporary left; the saves' lock file stays.
    EXPECT_EQ(DirectoryListing(dir.Path()), (std::vector<std::string>{"velmora.sco", "velmora.sco.lock"}));
}

TEST_F(RecordsTest, TiedNewResultComesBelowTheOldOne) {
    dir.Write("velmora.sco", Lines({"ANNA       3000    Digimon", "LUCA       1200    Digimon",
                                    "PIA        900     Digimon"},
                                   47));
    RecordsUpdate u = UpdateRecordsTable(table, files, true, "LUCA", 1200, "Pokemon vecchi");
    EXPECT_EQ(u.ReadStatus, RecordsRead::Read);
    EXPECT_TRUE(u.RankFound);
    EXPECT_EQ(u.Rank, 3); // the line read back is "LUCA      ": no match at rank 2
    EXPECT_EQ(dir.Read("velmora.sco"),
              Lines({"ANNA       3000    Digimon", "LUCA       1200    Digimon",
                     "LUCA       1200    Pokemon vecchi", "PIA        900     Digimon"},
                    46));
}

// The fifty run from 9990 down to 9500, so 5 points sort below them, to slot 51, where FindRank
// does not look and from which no line is written.
TEST_F(RecordsTest, ResultBelowAllFiftyIsNotSaved) {
    std::vector<std::pair<std::string, int>> ranks;
    for (int r = 1; r <= 50; ++r)
        ranks.push_back({"P" + std::to_string(r), 10000 - r * 10});
    const std::string before = FileOf(ranks);
    dir.Write("velmora.sco", before);
    RecordsUpdate u = UpdateRecordsTable(table, files, true, "ULTIMO", 5, "Digimon");
    EXPECT_FALSE(u.RankFound);
    EXPECT_EQ(u.Rank, 1);
    EXPECT_FALSE(u.SaveFailed);
    EXPECT_EQ(dir.Read("velmora.sco"), before);
}

TEST_F(RecordsTest, LongNameIsCutAndStillFindsItsRank) {
    RecordsUpdate u = UpdateRecordsTable(table, files, true, "ABCDEFGHIJKL", 1234, "Digimon");
    EXPECT_TRUE(u.RankFound); // slot 1 holds the whole name until the window closes
    EXPECT_EQ(dir.Read("velmora.sco").substr(0, 28), "ABCDEFGHIJ 1234    Digimon\r\n");
    // Opened again from the menu: the name read back has 10 characters.
    RecordsTable again;
    // The file kept ten characters, so the full name no longer matches. The cut name does, and as
    // it fills its columns no padding stands in the way.
    u = UpdateRecordsTable(again, files, false, "ABCDEFGHIJKL", 1234, "Digimon");
    EXPECT_FALSE(u.RankFound);
    u = UpdateRecordsTable(again, files, false, "ABCDEFGHIJ", 1234, "Digimon");
    EXPECT_TRUE(u.RankFound);
    EXPECT_EQ(u.Rank, 1);
}

TEST_F(RecordsTest, ShortAndLongFilesAreRewrittenWithFiftyLines) {
    dir.Write("velmora.sco", "A          30      x\rB          20      y\rC          10      z\r");
    UpdateRecordsTable(table, files, true, "D", 5, "w");
    EXPECT_EQ(dir.Read("velmora.sco"), Lines({"A          30      x", "B          20      y",
                                              "C          10      z", "D          5       w"},
                                             46));
    std::string sixty;
    for (int i = 0; i < 60; ++i)
        sixty += "X          " + std::to_string(1000 - i) + "\r\n";
    dir.Write("velmora.sco", sixty);
    RecordsTable fresh;
    UpdateRecordsTable(fresh, files, true, "Y", 1, "w");
    const std::string written = dir.Read("velmora.sco");
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 50);
    EXPECT_EQ(written.substr(written.size() - 21), "X          951     \r\n");
}

TEST_F(RecordsTest, MenuOpeningNeverChangesTheFile) {
    // A save would have filled this up to 50 lines with CR LF ends, so finding the text unchanged
    // shows that none took place.
    const std::string odd = "ODD LINE\nWITH LF\r\nsecond";
    dir.Write("velmora.sco", odd);
    UpdateRecordsTable(table, files, false, "X", 1, "G");
    EXPECT_EQ(dir.Read("velmora.sco"), odd);
}

TEST_F(RecordsTest, UnreadableFileIsNotOverwritten) {
    fs::create_directory("velmora.sco");
    FixedLookup unreadable(dir.Path() / "velmora.sco");
    RecordsUpdate u = UpdateRecordsTable(table, unreadable, true, "MARIO", 1200, "Digimon");
    // Unreadable and Missing must stay apart. After Missing the save goes ahead; after Unreadable
    // it is refused, since it would replace records that were not read.
    EXPECT_EQ(u.ReadStatus, RecordsRead::Unreadable);
    EXPECT_TRUE(u.SaveFailed);
    EXPECT_TRUE(u.RankFound); // the result is in the table shown
    EXPECT_EQ(table.RecordNames[1], "MARIO");
    EXPECT_TRUE(fs::is_directory("velmora.sco"));
}

TEST_F(RecordsTest, FailedSaveLeavesTheOldFileAndNoTemporary) {
    // velmora.sco is a directory: the rename over it fails.
    fs::create_directory("velmora.sco");
    dir.Write("velmora.sco/inside", "keep");
    table.RecordNames[1] = "A";
    EXPECT_FALSE(WriteRecordsFile(table, files));
    EXPECT_EQ(dir.Read("velmora.sco/inside"), "keep");
    // The failed rename must not leave its temporary behind. No lock file shows here either:
    // WriteRecordsFile called alone makes none, whereas a save through UpdateRecordsTable does.
    EXPECT_EQ(DirectoryListing(dir.Path()), std::vector<std::string>{"velmora.sco"});

    RecordsUpdate u = UpdateRecordsTable(table, files, true, "B", 10, "G");
    EXPECT_TRUE(u.SaveFailed);

    // A directory that does not exist: no temporary can be made.
    FixedLookup nowhere(dir.Path() / "missing" / "velmora.sco");
    EXPECT_FALSE(WriteRecordsFile(table, nowhere));
}

TEST_F(RecordsTest, SaveReplacesTheFileFoundByCase) {
    dir.Write("VELMORA.SCO", Lines({"OLD        10      G"}, 49));
    // A save puts a new file in the place of the old one, so the rights set here last only if they
    // are carried over to it.
    fs::permissions("VELMORA.SCO", fs::perms::owner_read | fs::perms::owner_write);
    UpdateRecordsTable(table, files, true, "NEW", 20, "G");
    EXPECT_EQ(DirectoryListing(dir.Path()), (std::vector<std::string>{"VELMORA.SCO", "VELMORA.SCO.lock"}));
    EXPECT_EQ(dir.Read("VELMORA.SCO").substr(0, 22), "NEW        20      G\r\n");
    EXPECT_EQ(fs::status("VELMORA.SCO").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(RecordsTest, ReadOnlyFileOrDirectoryIsLeftWhole) {
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    const std::string before = Lines({"OLD        10      G"}, 49);
    dir.Write("velmora.sco", before);
    fs::permissions("velmora.sco", fs::perms::owner_read);
    // Renaming over a file asks for rights on the directory, not on the file, so a read-only file
    // is kept only if the save looks at the file's own rights first.
    EXPECT_FALSE(WriteRecordsFile(table, files));
    EXPECT_EQ(dir.Read("velmora.sco"), before);

    fs::permissions("velmora.sco", fs::perms::owner_read | fs::perms::owner_write);
    // The file may be written again, but no temporary can be made beside it. The read and search
    // rights stay so that the file can still be found.
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(WriteRecordsFile(table, files));
    // Given back before the checks, since nothing can be removed from a directory without the
    // write right. The EXPECT above, unlike an ASSERT, lets this line run even when it fails.
    fs::permissions(dir.Path(), fs::perms::owner_all);
    EXPECT_EQ(dir.Read("velmora.sco"), before);
    EXPECT_EQ(DirectoryListing(dir.Path()), std::vector<std::string>{"velmora.sco"});
}

TEST_F(RecordsTest, OverlongGenreIsCutAndTheSaveCarriesTheCut) {
    const std::string longest(MaxGenreFieldBytes, 'g');
    struct Case {
        std::string line;
        std::string genre;
    };
    const Case cases[] = {
        {"MARIO      1234    " + longest, longest}, // kept whole
        {"MARIO      1234    " + longest + "hhh", longest},
        {"MARIO      1234    " + std::string(512 * 1024, 'x'), std::string(MaxGenreFieldBytes, 'x')},
    };
    // Each round overwrites slot 1, and the last leaves the longest line on disk for the save
    // below to shorten.
    for (const Case& c : cases) {
        dir.Write("velmora.sco", c.line + "\r\n");
        ASSERT_EQ(ReadRecordsFile(table, files), RecordsRead::Read);
        EXPECT_EQ(table.RecordNames[1], "MARIO     ");
        EXPECT_EQ(table.RecordPoints[1], 1234);
        EXPECT_EQ(table.RecordGenres[1], c.genre);
    }
    UpdateRecordsTable(table, files, true, "LUIGI", 10, "Digimon");
    const std::string saved = dir.Read("velmora.sco");
    EXPECT_EQ(saved.substr(0, saved.find("\r\n")),
              "MARIO      1234    " + std::string(MaxGenreFieldBytes, 'x'));
    EXPECT_LT(saved.size(), 50 * (19 + MaxGenreFieldBytes + 2));
}

TEST_F(RecordsTest, FileBeyondAnyRealSizeIsUnreadableAndKept) {
    // Lines of 52 real records fit many times over; a file beyond the bound
    // is read as unreadable, so the save is refused and the file kept.
    std::string huge = "MARIO      1234    " + std::string(MaxRecordsBytes, 'x') + "\r\n";
    dir.Write("velmora.sco", huge);
    // Put in the table beforehand to show that a refused read clears nothing: HELD keeps slot 1,
    // as its 5000 points outrank LUIGI's 10.
    table.RecordNames[1] = "HELD";
    table.RecordPoints[1] = 5000;
    RecordsUpdate u = UpdateRecordsTable(table, files, true, "LUIGI", 10, "Digimon");
    EXPECT_EQ(u.ReadStatus, RecordsRead::Unreadable);
    EXPECT_TRUE(u.SaveFailed);
    EXPECT_EQ(table.RecordNames[1], "HELD");
    EXPECT_EQ(fs::file_size("velmora.sco"), huge.size());
}

TEST_F(RecordsTest, KilledSavesLeaveAWholeFileAndTheNextReadNoTemporary) {
    RecordsTable a, b;
    for (int r = 1; r <= RecordsShown; ++r) {
        a.RecordNames[r] = "A" + std::to_string(r);
        a.RecordPoints[r] = 1000 - r;
        a.RecordGenres[r] = "Digimon";
        b.RecordNames[r] = "B" + std::to_string(r);
        b.RecordPoints[r] = 2000 - r;
        b.RecordGenres[r] = "Pokemon vecchi";
    }
    const std::string textA = RecordsFileText(a), textB = RecordsFileText(b);
    ASSERT_TRUE(WriteRecordsFile(a, files));
    std::size_t leftMost = 0;
    // The first function replaces the file over and over with two texts that share no name; the
    // second looks at what is left. A rename swaps the file in one step, so the content must equal
    // one text or the other, while a temporary may remain beside it.
    velmora::testing::KillDuringLoop(
        [&] {
            WriteRecordsFile(b, files);
            WriteRecordsFile(a, files);
        },
        [&] {
            const std::string now = dir.Read("velmora.sco");
            EXPECT_TRUE(now == textA || now == textB) << now.size() << " bytes";
            leftMost = std::max(leftMost, DirectoryListing(dir.Path()).size() - 1);
        },
        60, 3000, 7);
    // Each save removes what killed ones left, so they never pile up, and
    // the next opening of the table removes the last one.
    EXPECT_LE(leftMost, 1u);
    ReadRecordsFile(table, files);
    EXPECT_EQ(DirectoryListing(dir.Path()), std::vector<std::string>{"velmora.sco"});
}

TEST_F(RecordsTest, OnlyStaleTemporariesOfTheFileArePutAway) {
    // A child that has ended supplies the number of a process that no longer runs. It has to be
    // waited for, because the system keeps the number taken until then. _exit leaves without
    // running the exit handlers copied from the test program.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // Both numbers belong to processes still running, so either temporary could be part of a save
    // under way and has to stay.
    const std::string mine = "velmora.sco.tmp" + std::to_string(::getpid()) + "-4";
    const std::string parent = "velmora.sco.tmp" + std::to_string(::getppid()) + "-1";
    // Of these seven, the one ending in the dead process's number and -0 is removed. The others
    // fail one test each: a live process, -x in place of a number, no process at all, another
    // file's name, or no such pattern.
    for (const std::string& name :
         std::vector<std::string>{mine, parent, "velmora.sco.tmp" + std::to_string(gone) + "-0",
                                  "velmora.sco.tmp" + std::to_string(gone) + "-x", "velmora.sco.tmp",
                                  "velmora.ini.tmp" + std::to_string(gone) + "-0", "note.txt"})
        dir.Write(name, "x");
    RemoveStaleTemporaries(dir.Path() / "velmora.sco");
    std::vector<std::string> kept = {mine,
                                     parent,
                                     "velmora.sco.tmp" + std::to_string(gone) + "-x",
                                     "velmora.sco.tmp",
                                     "velmora.ini.tmp" + std::to_string(gone) + "-0",
                                     "note.txt"};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(DirectoryListing(dir.Path()), kept);
}

// The clean-up takes only what a save of this game could have left: an
// ordinary file of this user with no other name, of the real file's
// pattern, beside the real file that a link leads to.
TEST_F(RecordsTest, StaleCleanUpTakesOnlyWhatASaveCouldHaveMade) {
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string stale = ".tmp" + std::to_string(gone) + "-";
    fs::create_directory("real");
    dir.Write("real/x.sco", Lines({"OLD        10      G"}, 49));
    // A save through this link makes its temporary beside real/x.sco, so the clean-up has to
    // follow the link and search there.
    ASSERT_EQ(::symlink("real/x.sco", "velmora.sco"), 0);
    dir.Write("real/keep.txt", "k");

    dir.Write("real/x.sco" + stale + "0", "x");  // left by a killed save: removed
    dir.Write("velmora.sco" + stale + "0", "x"); // beside the link, not the file
    ASSERT_EQ(::symlink("keep.txt", ("real/x.sco" + stale + "1").c_str()), 0);   // a link
    ASSERT_EQ(::link("real/keep.txt", ("real/x.sco" + stale + "2").c_str()), 0); // a second name
    fs::create_directory("real/x.sco" + stale + "3");                            // a directory
    std::vector<std::string> kept = {"keep.txt", "x.sco", "x.sco" + stale + "1", "x.sco" + stale + "2",
                                     "x.sco" + stale + "3"};
    // Giving a file to another user takes the superuser's rights, so without them this case is
    // left out with a note and the rest still runs.
    if (::geteuid() == 0) {
        dir.Write("real/x.sco" + stale + "4", "x"); // another user's
        ASSERT_EQ(::chown(("real/x.sco" + stale + "4").c_str(), 65534, 65534), 0);
        kept.push_back("x.sco" + stale + "4");
    } else {
        std::printf("note: not the superuser: no file of another user can be made, that case is not tried\n");
    }
    std::sort(kept.begin(), kept.end());

    ASSERT_EQ(ReadRecordsFile(table, files), RecordsRead::Read);
    EXPECT_EQ(DirectoryListing("real"), kept);
    EXPECT_TRUE(dir.Exists("velmora.sco" + stale + "0"));
    EXPECT_EQ(dir.Read("real/keep.txt"), "k");

    // Where a FIFO stands no save makes a temporary: none is taken.
    fs::remove("velmora.sco");
    ASSERT_EQ(::mkfifo("velmora.sco", 0600), 0);
    // Opening a FIFO for reading normally waits for a writer, and there is none here. Both calls
    // have to return without such a wait, or the test would hang.
    ReadRecordsFile(table, files);
    UpdateRecordsTable(table, files, true, "NEW", 20, "G");
    // With the link gone, this name does fit a temporary of velmora.sco, and its process has
    // ended. It stays because what stands at velmora.sco is a FIFO.
    EXPECT_TRUE(dir.Exists("velmora.sco" + stale + "0"));
    EXPECT_TRUE(fs::is_fifo("velmora.sco"));
}
