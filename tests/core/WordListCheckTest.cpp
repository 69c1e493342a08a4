/*
 * Checks what CheckWordList reports about a word list handed to it as raw bytes, with a file
 * lookup for the pictures the list names. Each finding carries a line number counted from 1, or 0
 * when it concerns the list as a whole, and a message. The lookup goes by the current directory,
 * so the pictures a test needs must stand there before the call. Most tests write a few small
 * files into a temporary directory, join their lines into a list and compare the findings in
 * order.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/DirectoryFileLookup.h"
#include "core/TextFile.h"
#include "core/WordListCheck.h"
#include "support/CoreDoubles.h"

namespace velmora {
namespace {

using testing::TempDir;
using namespace std::string_literals;

// Ends each line with CR LF, the last one included. The lines are std::string, so a NUL byte
// inside one survives the joining.
std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

std::string Describe(const std::vector<WordListFinding>& findings) {
    std::string out;
    for (const WordListFinding& f : findings)
        out += std::to_string(f.Line) + ": " + f.Message + "\n";
    return out;
}

// Works on its own copy and drops the findings about the whole list, such as genres without a
// section, so that a test with a single section need not expect them. The others keep their order.
std::vector<WordListFinding> LineFindings(std::vector<WordListFinding> findings) {
    std::erase_if(findings, [](const WordListFinding& f) { return f.Line == 0; });
    return findings;
}

TEST(WordListCheck, ShippedWordListHasNothingToReport) {
    const std::filesystem::path data = std::filesystem::path(VELMORA_SOURCE_DIR) / "data";
    const std::optional<std::string> bytes = ReadFileBytes(data / "velmora.dat");
    ASSERT_TRUE(bytes);
    // The directory is changed only after the ASSERT above, which may leave the test early, and is
    // put back before the result is judged, so a failed expectation does not move the tests that
    // follow.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(data);
    const std::vector<WordListFinding> findings = CheckWordList(*bytes, DirectoryFileLookup());
    std::filesystem::current_path(previous);
    EXPECT_TRUE(findings.empty()) << Describe(findings);
}

TEST(WordListCheck, FindsEveryFaultOfABrokenList) {
    TempDir dir;
    dir.Write("00/goku.gif", "GIF89a");
    dir.Write("root.gif", "GIF89a");
    dir.Write("NESSUN_AIUTO.gif", "GIF89a");
    dir.Write("velmora.dat", Lines({
                                 "stray\\line\\before",               // 1
                                 "<>Dragon Ball",                     // 2
                                 "goku.gif\\Goku\\fine",              // 3
                                 "just text",                         // 4
                                 "",                                  // 5
                                 "goku.gif\\  \\no name",             // 6
                                 "goku.gif\\Supercalifragilisti\\x",  // 7: 19 characters
                                 "goku.gif\\ goku \\again",           // 8
                                 "goku.gif\\Ve\x81ta\\x",             // 9
                                 "goku.gif\\Tab\\a\tb",               // 10
                                 "nothere.gif\\Bulma\\x",             // 11
                                 "\\Crilin\\x",                       // 12
                                 "root.gif\\Yamcha\\beside the list", // 13: fine
                                 "GOKU.GIF\\Gohan\\other case",       // 14: fine
                                 "goku.gif\\\xC3\xA8\\x",             // 15
                                 "<>dragon ball ",                    // 16
                                 "a\\b\\never read, never checked",   // 17
                                 "<>Dragon Ball",                     // 18
                                 "<>Pokemon vecchi",                  // 19
                                 "\\ \\",                             // 20
                                 "<>Digimon",                         // 21
                                 "root.gif\\Agu\nmon\\x",             // 22
                                 "<>Digimon difficili",               // 23
                                 "root.gif\\Vikemon\\x",              // 24: fine
                                 "<>Personaggi vari",                 // 25
                                 "root.gif\\Pippo\\x",                // 26: fine
                                 "root.gif\\Pi\tppo\\x",              // 27
                                 "root.gif\\Ze"s + '\0' + "ro\\x",    // 28
                                 "root.gif\\\x01Uno\\x",              // 29
                                 "root.gif\\Del\x7F\\x",              // 30
                                 "root.gif\\ \x1F \\x",               // 31
                                 "root.gif\\Supercal\x81ragilis\\x",  // 32: 16 characters
                             }));

    // Only these fragments must occur in a message; the rest of its wording is free.
    struct Expected {
        int line;
        std::vector<std::string> parts;
    };
    const std::vector<Expected> expected = {
        {0, {"no section", "Pokemon Nuovi"}},
        {1, {"before the first header"}},
        {4, {"fewer than two backslashes"}},
        {5, {"empty line"}},
        {6, {"empty name"}},
        {7, {"SUPERCALIFRAGILISTI", "19 characters", "15"}},
        {8, {"\"GOKU\" stands twice", "line 3"}},
        {9, {"the name", "0x81"}},
        {10, {"the description", "control character 0x09"}},
        {11, {"\"nothere.gif\"", "00\\nothere.gif", "NESSUN_AIUTO.gif"}},
        {12, {"no help picture"}},
        {15, {"UTF-8"}},
        {16, {"matches no genre", "spelled \"Dragon Ball\""}},
        {18, {"second section", "line 2"}},
        {19, {"\"Pokemon vecchi\" has no usable name"}},
        {20, {"empty name"}},
        {20, {"no help picture"}},
        {21, {"\"Digimon\" has no usable name"}},
        {22, {"the name", "line feed", "skips this line"}},
        {27, {"the name holds a tab (0x09)", "skips this line"}},
        {28, {"the name holds a NUL byte (0x00)", "skips this line"}},
        {29, {"the name holds the control character 0x01", "skips this line"}},
        {30, {"the name holds the control character 0x7F", "skips this line"}},
        {31, {"the name holds the control character 0x1F", "skips this line"}},
        {32, {"the name", "0x81"}},
        {32, {"16 characters", "15"}},
    };
    const std::vector<WordListFinding> findings =
        CheckWordList(dir.Read("velmora.dat"), DirectoryFileLookup());
    // Must stop the test on a mismatch, since the loop below indexes findings by the size of
    // expected.
    ASSERT_EQ(findings.size(), expected.size()) << Describe(findings);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(findings[i].Line, expected[i].line) << Describe(findings);
        for (const std::string& part : expected[i].parts)
            EXPECT_NE(findings[i].Message.find(part), std::string::npos)
                << "finding " << i << " lacks " << part << "\n"
                << Describe(findings);
    }
}

TEST(WordListCheck, FileLevelFindingsNameMissingGenresAndFallbackPicture) {
    TempDir dir;
    dir.Write("p.gif", "GIF89a");
    const std::vector<WordListFinding> findings =
        CheckWordList(Lines({"<>Digimon", "p.gif\\Agumon\\x"}), DirectoryFileLookup());
    ASSERT_EQ(findings.size(), 6u) << Describe(
        findings); // five genres without a section, no fallback picture
    for (const WordListFinding& f : findings)
        EXPECT_EQ(f.Line, 0);
    // The missing fallback picture comes last, after the five genres.
    EXPECT_NE(findings.back().Message.find("NESSUN_AIUTO.gif is missing"), std::string::npos);
}

TEST(WordListCheck, OnlyTheFirst501NameLinesOfASectionCount) {
    TempDir dir;
    dir.Write("p.gif", "GIF89a");
    for (int lines : {501, 503}) {
        std::vector<std::string> list = {"<>Digimon"};
        for (int i = 0; i < lines; ++i)
            list.push_back("p.gif\\N" + std::to_string(i) + "\\x");
        list.push_back("bad line after the limit");
        const std::vector<WordListFinding> findings =
            LineFindings(CheckWordList(Lines(list), DirectoryFileLookup()));
        if (lines == 501) {
            // The bad line stands within the section but past no limit: it is read and reported.
            ASSERT_EQ(findings.size(), 1u) << Describe(findings);
            EXPECT_EQ(findings[0].Line, 503);
            continue;
        }
        // Header on line 1, the 502nd name line on line 503; two name lines are lost.
        ASSERT_EQ(findings.size(), 2u) << Describe(findings);
        EXPECT_EQ(findings[0].Line, 503);
        EXPECT_NE(findings[0].Message.find("nor the 1 after it"), std::string::npos) << Describe(findings);
        EXPECT_EQ(findings[1].Line, 505);
    }
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

TEST(WordListCheck, FieldsAndFilesBeyondTheGamesBoundsAreReported) {
    TempDir dir;
    dir.Write("NESSUN_AIUTO.gif", "GIF89a");
    const std::string bytes =
        Lines({"<>Dragon Ball",                                                // 1
               "\\Goku\\" + std::string(5000, 'd'),                            // 2
               "\\" + std::string(300, 'n') + "\\x",                           // 3
               std::string(300, 'p') + "\\Vegeta\\x",                          // 4
               "\\Bulma\\" + std::string(100, ' ') + std::string(4096, 'd')}); // 5: fits
    std::string described;
    for (const WordListFinding& f : LineFindings(CheckWordList(bytes, DirectoryFileLookup())))
        if (f.Message.find("no help picture") == std::string::npos)
            described += std::to_string(f.Line) + ": " + f.Message + "\n";
    EXPECT_EQ(described, "2: the description is longer than 4096 bytes: the game shows only its beginning\n"
                         "3: the name is longer than 255 bytes: the game skips this line\n"
                         "4: the picture's name is longer than 255 bytes: the game skips this line\n");

    std::string huge = Lines({"<>Dragon Ball", "\\Goku\\x"});
    // Padding with blanks makes the list 8388609 bytes long, one more than the limit of 8 * 1024 *
    // 1024. The finding about the size must come first; what follows it is left open.
    huge.resize(8 * 1024 * 1024 + 1, ' ');
    const std::vector<WordListFinding> findings = CheckWordList(huge, DirectoryFileLookup());
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(
        findings[0].Message,
        "the file has 8388609 bytes, more than the 8388608 the game reads: it finds the file unreadable");
}

} // namespace
} // namespace velmora
