/*
 * Checks how the address that submits a score is put together. The note first has six characters
 * replaced by underscores; then values are percent-encoded and joined under nine fixed keys in a
 * fixed order. Scripted random draws stand in for real ones, so the three letters that end the
 * program name can be foretold and whole addresses compared.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/Submission.h"
#include "support/CoreDoubles.h"

using namespace velmora;
using velmora::testing::ScriptedRandom;

// Blank, percent, dollar, ampersand, exclamation mark and equals sign each become one underscore,
// so the length stays the same. Other signs, such as plus and question mark, pass through and are
// left to the percent-encoding.
TEST(cmbS, ReplacesTheSixCharactersInPlace) {
    const std::pair<std::string, std::string> cases[] = {
        {"100% vero!", "100__vero_"},
        {"Sono il migliore", "Sono_il_migliore"},
        {" %$&!=", "______"},
        {"a+b?c#d\xE8", "a+b?c#d\xE8"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        std::string t = in;
        // The function changes its argument and also returns the text, so both are checked.
        EXPECT_EQ(cmbS(t), out);
        EXPECT_EQ(t, out);
    }
}

// Letters, digits, hyphen, dot, underscore and tilde stay as they are. The rest is encoded byte by
// byte from Windows-1252, so an accented a becomes %E0 and not a pair of UTF-8 bytes.
TEST(PercentEncode, UnreservedKeptEverythingElseAsUpperHex) {
    EXPECT_EQ(PercentEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(PercentEncode("Dragon Ball"), "Dragon%20Ball");
    EXPECT_EQ(PercentEncode("09:07"), "09%3A07");
    EXPECT_EQ(PercentEncode("a&Punti=999999"), "a%26Punti%3D999999");
    EXPECT_EQ(PercentEncode("?#/+%\r\n"), "%3F%23%2F%2B%25%0D%0A");
    EXPECT_EQ(PercentEncode("Citt\xE0 \x80"), "Citt%E0%20%80"); // Windows-1252 bytes
}

namespace {

SubmissionInput FifthOfMarch() {
    SubmissionInput in;
    in.NameBoxText = "  Anna ";
    in.NoteText = " 100% vero! ";
    in.EmailText = "anna@example.org";
    in.Score = 12345;
    in.ElapsedSeconds = 42;
    in.Today = {5, 3, 2002};
    in.TimeOfDay = 9 * 3600 + 7 * 60 + 30.5;
    in.GenreName = "Dragon Ball";
    return in;
}

} // namespace

TEST(SubmissionAddress, WholeAddress) {
    ScriptedRandom random;
    // Gives the letters A, N and Z: 0.5 of 26 is 13, and 0.999 of 26 is cut to 25, counting from A
    // as 0.
    random.Script = {0.0, 0.5, 0.999};
    const std::string address =
        BuildSubmissionAddress("https://example.org/velmora.asp", FifthOfMarch(), random);
    // The note is trimmed before its characters are replaced; the other way round it would start
    // and end with extra underscores.
    EXPECT_EQ(address, "https://example.org/velmora.asp?Nome=Anna&Programma=Velmora_ANZ&Data=05-03-2002"
                       "&Punti=12345&Tempo=42&Note=100__vero_&E_MAIL=anna%40example.org&Ora=09%3A07"
                       "&Genere=Dragon%20Ball");
    EXPECT_EQ(random.Reseeds, 0); // the caller reseeds
}

// Separators typed by the player must not create new keys. Name and e-mail rely on the encoding
// alone. In the note the equals sign has already become an underscore, and only the question mark
// is left to encode.
TEST(SubmissionAddress, HostileTextStaysInsideItsValue) {
    SubmissionInput in = FifthOfMarch();
    in.EmailText = "a&Punti=999999";
    in.NameBoxText = " x&Tempo=1#y ";
    in.NoteText = "ok?Ora=1";
    ScriptedRandom random;
    const std::string address = BuildSubmissionAddress("https://example.org/velmora.asp", in, random);
    EXPECT_NE(address.find("&E_MAIL=a%26Punti%3D999999&Ora="), std::string::npos);
    EXPECT_NE(address.find("?Nome=x%26Tempo%3D1%23y&Programma="), std::string::npos);
    EXPECT_NE(address.find("&Note=ok%3FOra_1&E_MAIL="), std::string::npos);
    // Exactly the nine keys, each once.
    EXPECT_EQ(std::count(address.begin(), address.end(), '&'), 8);
    // Nine keys need nine equals signs and eight ampersands between them; one more of either would
    // mean that a value had broken out.
    EXPECT_EQ(std::count(address.begin(), address.end(), '='), 9);
    EXPECT_EQ(std::count(address.begin(), address.end(), '?'), 1);
}

// The first address uses 0.04, 0.99 and 0.1: times 26 they are cut to 1, 25 and 2, so BZC. The
// second goes on with the next three draws and gets AAA, which shows that the letters are not kept
// between calls.
TEST(SubmissionAddress, ProgramLettersComeFromThreeFreshDraws) {
    SubmissionInput in = FifthOfMarch();
    ScriptedRandom random;
    random.Script = {0.04, 0.99, 0.1, 0.0, 0.0, 0.0};
    std::string first = BuildSubmissionAddress("p", in, random);
    std::string second = BuildSubmissionAddress("p", in, random);
    EXPECT_NE(first.find("Programma=Velmora_BZC&"), std::string::npos);
    EXPECT_NE(second.find("Programma=Velmora_AAA&"), std::string::npos);
}

TEST(SubmissionAddress, DateAndTimeFields) {
    SubmissionInput in = FifthOfMarch();
    in.Today = {31, 12, 1999};
    // A tenth of a second before midnight: the time is cut to the minute, since rounding would
    // give 24:00.
    in.TimeOfDay = 23 * 3600 + 59 * 60 + 59.9;
    in.ElapsedSeconds = 0;
    in.NoteText = "";
    in.EmailText = "";
    ScriptedRandom random;
    const std::string address = BuildSubmissionAddress("p", in, random);
    EXPECT_NE(address.find("&Data=31-12-1999&"), std::string::npos);
    EXPECT_NE(address.find("&Ora=23%3A59&"), std::string::npos);
    // Zero seconds and empty texts still write their keys, so the query has all nine whatever the
    // player left blank.
    EXPECT_NE(address.find("&Tempo=0&Note=&E_MAIL=&Ora="), std::string::npos);
    // Midnight itself must show two digits on both sides of the encoded colon.
    in.TimeOfDay = 0;
    EXPECT_NE(BuildSubmissionAddress("p", in, random).find("&Ora=00%3A00&"), std::string::npos);
}
