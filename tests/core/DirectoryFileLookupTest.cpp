#include <gtest/gtest.h>

#include "core/DirectoryFileLookup.h"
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
        std::optional<fs::path> p = files.Find(name);
        return p ? p->generic_string() : "-";
    }
};

} // namespace

TEST_F(LookupTest, ExactNameWinsAndCaseFallbackServesOtherSpellings) {
    dir.Write("velmora.htm", "h");
    dir.Write("Dindin.wav", "a");
    dir.Write("DINDIN.wav", "b");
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
    EXPECT_EQ(Found("sub\\\\deep\\x.txt"), "Sub/Deep/x.txt");
    EXPECT_EQ(Found("01\\goku.gif"), "-");
}

TEST_F(LookupTest, LastComponentMustBeAFileAndTheOthersDirectories) {
    fs::create_directory("velmora.sco");
    dir.Write("plain", "p");
    EXPECT_EQ(Found("velmora.sco"), "-");
    EXPECT_EQ(Found("plain\\x"), "-");
    // A directory of the exact name does not hide a file that matches by case.
    dir.Write("VELMORA.SCO", "s");
    EXPECT_EQ(Found("velmora.sco"), "VELMORA.SCO");
}

TEST_F(LookupTest, AccentedNamesMatchTheirUtf8FilesByCase) {
    dir.Write("perch\xC3\xA8.gif", "e"); // "perchè.gif" as UTF-8 on disk
    EXPECT_EQ(Found("perch\xE8.gif"), "perch\xC3\xA8.gif");
    EXPECT_EQ(Found("PERCH\xC8.GIF"), "perch\xC3\xA8.gif");
}

TEST_F(LookupTest, AbsoluteNamesStartAtTheRoot) {
    dir.Write("MWB.htm", "m");
    std::string absolute = dir.Path().string() + "\\mwb.HTM";
    std::optional<fs::path> p = files.Find(absolute);
    ASSERT_TRUE(p);
    EXPECT_TRUE(fs::equivalent(*p, dir.Path() / "MWB.htm"));
}

TEST_F(LookupTest, WritingUsesTheExistingFileElseTheNameAsGiven) {
    dir.Write("Velmora.INI", "x");
    EXPECT_EQ(files.ForWriting("velmora.ini").generic_string(), "Velmora.INI");
    EXPECT_EQ(files.ForWriting("velmora.sco").generic_string(), "velmora.sco");
    EXPECT_EQ(ResolveForWriting(files, "a\\b.txt").generic_string(), "a/b.txt");
}
