/*
 * Checks how the bytes of a word list are split into lines, how a line is cut into picture, name
 * and description, and how one genre's section fills a candidate table. The fixture's Read hands
 * bytes to ReadGenreNamesFrom, which takes the genre from g.GenreIndex, puts names and their count
 * in table, and stores pictures and texts in g under the same index. The file tests go through
 * ReadGenreNames and a FileLookup instead, and check the returned status as well. Readings within
 * one test share g and table, so the count must start again with each reading.
 */
#include <gtest/gtest.h>

#include "core/DirectoryFileLookup.h"
#include "core/FileBounds.h"
#include "core/GameGlobals.h"
#include "core/WordList.h"
#include "support/CoreDoubles.h"

using namespace velmora;
using velmora::testing::TempDir;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

class WordListTest : public ::testing::Test {
protected:
    GameGlobals g;
    CandidateTable table;

    void SetUp() override {
        // The tables come first because headers are compared with the genre name found at
        // GenreIndex; a test wanting another genre changes the index afterwards.
        FillGenreTables(g);
        g.GenreIndex = 0; // "Dragon Ball"
    }

    // The names read from bytes, in order.
    std::vector<std::string> Read(const std::string& bytes) {
        ReadGenreNamesFrom(bytes, g, table);
        // Only the first CandidateCount entries belong to the last reading, so the rest of the
        // array is left out.
        return {table.CandidateNames.begin(), table.CandidateNames.begin() + table.CandidateCount};
    }
};

using Strings = std::vector<std::string>;

} // namespace

TEST(SplitLines, CrOrCrLfEndALineAndABareLfDoesNot) {
    EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (Strings{"a", "b", "c\nd"}));
    // A line end at the very end opens no further empty line.
    EXPECT_EQ(SplitLines("a\r\n"), (Strings{"a"}));
    EXPECT_EQ(SplitLines("\r\n\r\n"), (Strings{"", ""}));
    // The first CR ends an empty line by itself and the CR LF after it ends a second: two lines,
    // not one or three.
    EXPECT_EQ(SplitLines("\r\r\n"), (Strings{"", ""}));
    EXPECT_EQ(SplitLines(""), Strings{});
    // A bare LF is text, so it makes a line of its own, whereas empty input makes none.
    EXPECT_EQ(SplitLines("\n"), (Strings{"\n"}));
}

TEST(SplitNameLine, Fields) {
    // The first two backslashes part the fields and later ones belong to the description. The
    // picture keeps its outer blanks, the name loses them and goes to upper case, and the
    // description loses only its leading ones.
    auto f = SplitNameLine(" pic 1.gif \\  son goku  \\   Un saiyan \\ forte\\ ");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Picture, " pic 1.gif ");
    EXPECT_EQ(f->Name, "SON GOKU");
    EXPECT_EQ(f->Description, "Un saiyan \\ forte\\ ");
    // The blank after the first 0xA0 byte counts as inside the name, so it stays. The closing
    // backslash gives an empty description, not a failed split.
    f = SplitNameLine("\\\xA0 vegeta\xA0\\");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Name, "\xA0 VEGETA\xA0"); // only spaces are trimmed
    EXPECT_EQ(f->Description, "");
    EXPECT_FALSE(SplitNameLine("one\\backslash"));
    EXPECT_FALSE(SplitNameLine(""));
    EXPECT_TRUE(IsSectionHeader("<>"));
    EXPECT_TRUE(IsSectionHeader("<>Digimon"));
    EXPECT_FALSE(IsSectionHeader(" <>Digimon"));
    EXPECT_FALSE(IsSectionHeader("<"));
}

TEST_F(WordListTest, SectionsTable) {
    struct Case {
        const char* what;
        std::string bytes;
        Strings names;
    };
    // In the accents case 0xF9 and 0xE8 each drop by 32 to 0xD9 and 0xC8, but 0xFF goes to 0x9F,
    // its capital in Windows-1252. In the control byte case the NUL is joined on as a char, since
    // a plain literal would end there; the tab before GOTEN is not trimmed as a blank would be, so
    // that line goes too.
    const Case cases[] = {
        {"no matching header", "<>Digimon\r\na\\AGUMON\\d\r\n", {}},
        {"header differs in case", "<>dragon ball\r\na\\GOKU\\d\r\n", {}},
        {"header has a trailing blank", "<>Dragon Ball \r\na\\GOKU\\d\r\n", {}},
        {"header followed at once by another", "<>Dragon Ball\r\n<>Digimon\r\na\\AGUMON\\d\r\n", {}},
        {"lines before the first header",
         "a\\KRILLIN\\d\r\n\r\nnone\r\n<>Dragon Ball\r\nb\\GOKU\\d\r\n",
         {"GOKU"}},
        {"blanks around and inside",
         "<>Dragon Ball\r\na\\  son goku  \\d\r\nb\\ mr. satan\\\r\n",
         {"SON GOKU", "MR. SATAN"}},
        {"lower case and accents",
         "<>Dragon Ball\r\na\\bulma\\d\r\nb\\pi\xF9 \xE8\xFF\\d\r\n",
         {"BULMA", "PI\xD9 \xC8\x9F"}},
        {"only the first matching section",
         "<>Dragon Ball\r\na\\GOKU\\d\r\n<>Digimon\r\nb\\AGUMON\\d\r\n<>Dragon Ball\r\nc\\VEGETA\\d\r\n",
         {"GOKU"}},
        {"other sections skipped", "<>Digimon\r\nb\\AGUMON\\d\r\n<>Dragon Ball\r\na\\GOKU\\d\r\n", {"GOKU"}},
        {"lines with fewer than two backslashes",
         "<>Dragon Ball\r\n\r\none\\only\r\nplain\r\na\\GOKU\\d\r\n",
         {"GOKU"}},
        {"an empty name field is read", "<>Dragon Ball\r\na\\  \\d\r\nb\\GOKU\\d\r\n", {"", "GOKU"}},
        {"CR-only file", "<>Dragon Ball\ra\\GOKU\\d\rb\\GOHAN\\d\r", {"GOKU", "GOHAN"}},
        {"bare LF inside a line: kept in a description, a name's skips the line",
         "<>Dragon Ball\r\na\\GOKU\\d\ne\r\nb\\GO\nHAN\\d\r\n",
         {"GOKU"}},
        {"a name holding a tab, a NUL, a control byte or DEL is skipped",
         "<>Dragon Ball\r\na\\GO\tKU\\d\r\nb\\"s + '\0' + "X\\d\r\nc\\\x01Y\\d\r\nd\\Z\x7F\\d\r\n" +
             "e\\ \x1F \\d\r\nf\\\tGOTEN\\d\r\ng\\GOHAN\\d\r\n",
         {"GOHAN"}},
        {"control bytes outside the name keep the line, bytes from 32 on are letters",
         "<>Dragon Ball\r\na\tb.gif\\~GOKU~\\de\tsc\x01\r\n",
         {"~GOKU~"}},
        {"no line end at the end", "<>Dragon Ball\r\na\\GOKU\\d", {"GOKU"}},
        {"a name line twice", "<>Dragon Ball\r\na\\GOKU\\d\r\na\\GOKU\\d\r\n", {"GOKU", "GOKU"}},
    };
    // The cases share one table, so a single name expected after a case with two also shows that
    // the count does not carry over.
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.bytes), c.names) << c.what;
}

TEST_F(WordListTest, PicturesAndDescriptionsFollowTheirNames) {
    // The line "x\skip" has one backslash and takes no slot, so Goku has index 0 and Bulma index 1
    // in names, pictures and texts alike.
    Strings names = Read("<>Dragon Ball\r\nx\\skip\r\ngoku.gif \\ Goku\\  Il saiyan \\ con la coda\r\n"
                         " b.gif\\Bulma\\Scienziata\r\n");
    ASSERT_EQ(names, (Strings{"GOKU", "BULMA"}));
    EXPECT_EQ(g.CandidatePictures[0], "goku.gif ");
    EXPECT_EQ(g.CandidateTexts[0], "Il saiyan \\ con la coda");
    EXPECT_EQ(g.CandidatePictures[1], " b.gif");
    EXPECT_EQ(g.CandidateTexts[1], "Scienziata");
}

TEST_F(WordListTest, AtMost501NamesAreKept) {
    std::string bytes = "<>Dragon Ball\r\n";
    // N0 to N599 are offered; 501 places take indexes 0 to 500, so N500 is the last one kept.
    for (int i = 0; i < 600; ++i)
        bytes += "p" + std::to_string(i) + "\\N" + std::to_string(i) + "\\t" + std::to_string(i) + "\r\n";
    Strings names = Read(bytes);
    ASSERT_EQ(table.CandidateCount, 501);
    EXPECT_EQ(names.back(), "N500");
    EXPECT_EQ(g.CandidatePictures[500], "p500");
    // Slot 501 exists in both arrays, and must stay empty when names beyond the limit are dropped.
    EXPECT_TRUE(g.CandidatePictures[501].empty());
    EXPECT_TRUE(g.CandidateTexts[501].empty());
}

TEST_F(WordListTest, GenreOutsideTheTableMatchesNothing) {
    g.GenreIndex = 7; // an empty genre name matches a bare "<>" header
    EXPECT_EQ(Read("<>\r\na\\X\\d\r\n"), (Strings{"X"}));
    // Indexes 9 and -1 give no names even with the bare header that index 7 matched, so they are
    // not treated as an empty genre name.
    g.GenreIndex = 9;
    EXPECT_EQ(Read("<>\r\na\\X\\d\r\n"), Strings{});
    g.GenreIndex = -1;
    EXPECT_EQ(Read("<>\r\na\\X\\d\r\n"), Strings{});
}

TEST_F(WordListTest, FileStatus) {
    TempDir dir;
    DirectoryFileLookup files;
    // A count left from before, so that the zero below shows that a missing file clears it.
    table.CandidateCount = 3;
    EXPECT_EQ(ReadGenreNames(g, table, files), WordListStatus::Missing);
    EXPECT_EQ(table.CandidateCount, 0);

    // Written here with capitals and in a later test in lower case; the lookup must find both
    // spellings.
    dir.Write("Velmora.DAT", "<>Dragon Ball\r\na\\goku\\d\r\n");
    EXPECT_EQ(ReadGenreNames(g, table, files), WordListStatus::Read);
    ASSERT_EQ(table.CandidateCount, 1);
    EXPECT_EQ(table.CandidateNames[0], "GOKU");

    // A file that is there but cannot be read.
    class DirectoryInPlace : public FileLookup {
    public:
        // Whatever name is asked for, the answer is a path that exists but is a directory: found,
        // so not Missing, yet without bytes to read.
        std::optional<fs::path> Find(const std::string&) const override { return fs::path("sub"); }
    } unreadable;
    fs::create_directory("sub");
    EXPECT_EQ(ReadGenreNames(g, table, unreadable), WordListStatus::Unreadable);
    EXPECT_EQ(table.CandidateCount, 0);
}

TEST_F(WordListTest, FieldsBeyondTheirBoundsAreCutOrTheirLineSkipped) {
    const std::string name(MaxNameFieldBytes, 'n'), picture(MaxPictureFieldBytes, 'p');
    const std::string text(MaxDescriptionBytes, 't');
    struct Case {
        std::string line;
        Strings names;
        std::string picture, text;
    };
    // Name and picture must fit whole, as a shortened one would mean something else; a description
    // may lose its end. The last case puts 3 MiB after two blanks, and still keeps a full
    // MaxDescriptionBytes of 'x', so the blanks go before the cut.
    const Case cases[] = {
        {picture + "\\" + name + "\\" + text,
         {std::string(MaxNameFieldBytes, 'N')},
         picture,
         text},                                                                      // all kept
        {"p\\  " + name + "  \\d", {std::string(MaxNameFieldBytes, 'N')}, "p", "d"}, // spaces do not count
        {"p\\" + name + "n\\d", {}, "", ""},                // a cut name: another name
        {picture + "p\\goku\\d", {}, "", ""},               // a cut file name: another file
        {"p\\goku\\" + text + "more", {"GOKU"}, "p", text}, // a description is cut
        {"p\\goku\\  " + std::string(3 * 1024 * 1024, 'x'),
         {"GOKU"},
         "p",
         std::string(MaxDescriptionBytes, 'x')},
    };
    for (const Case& c : cases) {
        // VEGETA follows every tested line, so one name more than the case's own shows that an
        // overlong line does not disturb the next. On failure the length is printed, not a line of
        // megabytes.
        EXPECT_EQ(Read("<>Dragon Ball\r\n" + c.line + "\r\nz\\VEGETA\\v\r\n").size(), c.names.size() + 1)
            << c.line.size();
        // With the tested line skipped, index 0 holds VEGETA and there is nothing of the case to
        // compare.
        if (c.names.empty())
            continue;
        EXPECT_EQ(table.CandidateNames[0], c.names[0]);
        EXPECT_EQ(g.CandidatePictures[0], c.picture);
        EXPECT_EQ(g.CandidateTexts[0], c.text);
    }
}

TEST_F(WordListTest, FileBeyondAnyRealSizeIsUnreadable) {
    TempDir dir;
    DirectoryFileLookup files;
    std::string bytes = "<>Dragon Ball\r\na\\goku\\d\r\n";
    // The padding forms a last line of blanks without backslashes, which adds no name; the file is
    // now exactly at the limit and still read. One byte more below turns it down whole, with no
    // names kept.
    bytes.resize(MaxWordListBytes, ' ');
    dir.Write("velmora.dat", bytes);
    EXPECT_EQ(ReadGenreNames(g, table, files), WordListStatus::Read);
    EXPECT_TRUE(HasUsableName(table));
    dir.Write("velmora.dat", bytes + " ");
    EXPECT_EQ(ReadGenreNames(g, table, files), WordListStatus::Unreadable);
    EXPECT_EQ(table.CandidateCount, 0);
}

TEST_F(WordListTest, UsableNamesOfTheSection) {
    // The comma runs Read for its effect on table and drops its result; the inner parentheses make
    // both one argument. AGUMON is in the next section and does not count.
    EXPECT_FALSE(HasUsableName((Read("<>Dragon Ball\r\n<>Digimon\r\na\\goku\\d\r\n"), table)));
    // A name of blanks is read as an empty entry, so the count alone does not tell whether a name
    // is usable.
    EXPECT_FALSE(HasUsableName((Read("<>Dragon Ball\r\na\\  \\d\r\nno fields\r\n"), table)));
    EXPECT_TRUE(HasUsableName((Read("<>Dragon Ball\r\na\\  \\d\r\nb\\x\\\r\n"), table)));
}
