// Reading a submission query back: percent-decoding, and which key or field
// each fault names. The service's own tests cover the pages; these pin the
// rules shared with the game.

#include <gtest/gtest.h>

#include "core/GameGlobals.h"
#include "core/Submission.h"
#include "core/SubmissionQuery.h"
#include "support/CoreDoubles.h"

using namespace velmora;

// Decoding works on bytes: %E0 becomes one byte, and a plus stays a plus instead of turning into a
// blank. %00 is accepted and gives a zero byte, so the expected string is built with a length. An
// escape that is cut short or has a digit that is not hexadecimal makes the whole text be refused.
TEST(PercentDecode, TwoHexDigitsOfEitherCaseElseRefused) {
    const std::pair<std::string, std::string> good[] = {
        {"Dragon%20Ball", "Dragon Ball"},
        {"%e0%E0", "\xE0\xE0"},
        {"a+b", "a+b"},
        {"%25%26%3D", "%&="},
        {"", ""},
        {"%00", std::string(1, '\0')},
    };
    for (const auto& [in, out] : good) {
        std::string decoded;
        EXPECT_TRUE(PercentDecode(in, decoded)) << in;
        EXPECT_EQ(decoded, out) << in;
    }
    // In "%%41" the second percent sign stands where a hex digit is due, so the valid "%41" behind
    // it does not help. "100% vero" fails on the blank after the sign.
    for (const char* bad : {"%", "%4", "a%", "%G0", "%0g", "%%41", "100% vero"}) {
        std::string decoded;
        EXPECT_FALSE(PercentDecode(bad, decoded)) << bad;
    }
}

// Builds an address and reads it back with values at the edges: eight-digit points, a full day of
// seconds, the last minute of a day and 29 February 2000, a leap day because 2000 divides by 400.
// The name returns trimmed. The note returns with its blank, percent and exclamation mark as
// underscores, since that replacement cannot be undone.
TEST(CheckSubmissionQuery, TheGamesAddressReadsBackToItsValues) {
    SubmissionInput in;
    in.NameBoxText = " Nicol\xF2 ";
    in.NoteText = "100% vero!";
    // Written unencoded, this would add a second Punti key; it has to come back as one e-mail
    // value.
    in.EmailText = "a&Punti=999999";
    in.Score = 99999999;
    in.ElapsedSeconds = 86400;
    in.Today = {29, 2, 2000};
    in.TimeOfDay = 23 * 3600 + 59 * 60;
    in.GenreName = "Digimon difficili";
    velmora::testing::ScriptedRandom random;
    // Each draw picks one of 26 letters: 0.0 gives A, 0.5 gives 13 and so N, and 0.999 gives
    // 25.97, cut to 25, so Z.
    random.Script = {0.0, 0.5, 0.999};
    const std::string address = BuildSubmissionAddress("x", in, random);
    // The query starts after the first question mark. One inside a value would be encoded as %3F,
    // so it cannot be taken for the separator.
    const QueryCheck check = CheckSubmissionQuery(address.substr(address.find('?') + 1));
    ASSERT_EQ(check.Fault, QueryFault::None);
    EXPECT_EQ(check.Values.Name, "Nicol\xF2");
    EXPECT_EQ(check.Values.Program, "Velmora_ANZ");
    EXPECT_EQ(check.Values.Date, "29-02-2000");
    EXPECT_EQ(check.Values.Points, 99999999);
    EXPECT_EQ(check.Values.Seconds, 86400);
    EXPECT_EQ(check.Values.Note, "100__vero_");
    EXPECT_EQ(check.Values.Email, "a&Punti=999999");
    EXPECT_EQ(check.Values.Time, "23:59");
    EXPECT_EQ(check.Values.Genre, "Digimon difficili");
}

// Each faulty query starts from a valid one and breaks a single rule, so the fault and the field
// reported belong to that change. Several rest on small differences: "%2" ends at the next
// ampersand with one digit, %09 becomes a tab only when decoded, and 1900 was not a leap year. The
// blank in "Digimon%20" is not trimmed away, so the genre is unknown.
TEST(CheckSubmissionQuery, EachFaultNamesItsKey) {
    const std::string rest =
        "&Programma=Velmora_ABC&Data=05-03-2002&Punti=1&Tempo=2&Note=n&E_MAIL=e&Ora=09%3A07"
        "&Genere=Digimon";
    struct Case {
        std::string Query;
        QueryFault Fault;
        SubmissionField Field;
    };
    // Cutting the query at "&Ora=" drops Genere too, and the fault names the first key that is
    // absent, Time. With Programma placed after Data the fault names Program, not the date.
    const Case cases[] = {
        {"Nome=a" + rest, QueryFault::None, SubmissionField::Name},
        {"Nome=a" + rest.substr(0, rest.find("&Ora=")), QueryFault::KeyMissing, SubmissionField::Time},
        {"Nome=a" + rest + "&Tempo=3", QueryFault::KeyRepeated, SubmissionField::Seconds},
        {"Nome=a&Data=05-03-2002&Programma=Velmora_ABC" + rest.substr(rest.find("&Punti=")),
         QueryFault::KeyOutOfOrder, SubmissionField::Program},
        {"Nome=a" + rest + "&x=1", QueryFault::KeyUnknown, SubmissionField::Genre},
        {"Nome=a%2" + rest, QueryFault::BadEncoding, SubmissionField::Name},
        {"Nome=abcdefghijklm" + rest, QueryFault::TooLong, SubmissionField::Name},
        {"Nome=a%09" + rest, QueryFault::ControlCharacter, SubmissionField::Name},
        {"Nome=a&Programma=Velmora_AB" + rest.substr(rest.find("&Data=")), QueryFault::BadProgram,
         SubmissionField::Program},
        {"Nome=a&Programma=Velmora_ABC&Data=29-02-1900" + rest.substr(rest.find("&Punti=")),
         QueryFault::NotARealDate, SubmissionField::Date},
        {"Nome=a&Programma=Velmora_ABC&Data=05-03-2002&Punti=123456789" + rest.substr(rest.find("&Tempo=")),
         QueryFault::NotANumber, SubmissionField::Points},
        {"Nome=a" + rest.substr(0, rest.find("&Genere=")) + "&Genere=Digimon%20", QueryFault::UnknownGenre,
         SubmissionField::Genre},
    };
    for (const Case& c : cases) {
        const QueryCheck check = CheckSubmissionQuery(c.Query);
        EXPECT_EQ(check.Fault, c.Fault) << c.Query;
        if (c.Fault != QueryFault::None && c.Fault != QueryFault::KeyUnknown) {
            EXPECT_EQ(check.Field, c.Field) << c.Query; // an unknown key names none of ours
        }
    }
}

// Ties three things together by index: the game's table, the shared list and the search by name. A
// genre moved or renamed in one of them would fail here.
TEST(GenreNames, TheGameAndThePageShareOneList) {
    GameGlobals g;
    FillGenreTables(g);
    for (int i = 0; i < GenreCount; ++i) {
        EXPECT_EQ(g.GenreNames[static_cast<std::size_t>(i)], GenreNameList[static_cast<std::size_t>(i)]);
        EXPECT_EQ(GenreIndexOf(g.GenreNames[static_cast<std::size_t>(i)]), i);
    }
    // The search is exact: lower case does not match "Digimon", and an empty name matches no
    // genre.
    EXPECT_FALSE(GenreIndexOf("digimon"));
    EXPECT_FALSE(GenreIndexOf(""));
}
