// The words a board can show, and the genres made of a vocabulary.

#include <gtest/gtest.h>

#include <map>

#include "core/Vocabulary.h"
#include "core/WordRules.h"
#include "support/CoreDoubles.h"

using namespace velmora;

// CheckWord takes UTF-8, drops the blanks around a word, puts it in capitals and gives it in
// Windows-1252, so the two bytes of the accented letter in the second case come out as the single
// byte 0xC0. A refused word gives an empty name.
TEST(WordRules, EachWordIsPlayableOrHasItsReason) {
    struct Case {
        const char* utf8;
        WordProblem problem;
        const char* name; // Windows-1252
    } cases[] = {
        {"gatto", WordProblem::None, "GATTO"},
        {"  citt\xC3\xA0 ", WordProblem::None, "CITT\xC0"},
        {"l'orso bruno", WordProblem::None, "L'ORSO BRUNO"},
        {"aaaaaaaaaaaaaaa", WordProblem::None, "AAAAAAAAAAAAAAA"}, // 15: fits
        {"aaaaaaaaaaaaaaaa", WordProblem::TooLong, ""},            // 16
        {"", WordProblem::Empty, ""},
        {"   ", WordProblem::Empty, ""},
        {"\xD0\xBA\xD0\xBE\xD1\x82", WordProblem::NotInCodePage, ""}, // Cyrillic
        {"caf\xC3", WordProblem::NotInCodePage, ""},                  // broken UTF-8
        {"due\nrighe", WordProblem::Control, ""},
        {"\xE2\x82\xAC"
         "uro",
         WordProblem::None, "\x80URO"}, // the euro sign is in the code page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const WordCheck check = CheckWord(c.utf8);
        EXPECT_EQ(check.Problem, c.problem);
        EXPECT_EQ(check.Name, c.name);
        // Comparing two truth values checks both directions: a refused word must give a reason,
        // and a playable one must give none.
        EXPECT_EQ(check.Reason.empty(), c.problem == WordProblem::None);
    }
    // The reason is in Windows-1252, unlike the UTF-8 input, and gives the word's own length of 20
    // beside the limit.
    EXPECT_EQ(CheckWord("aaaaaaaaaaaaaaaaaaaa").Reason, "\xE8 troppo lunga (20 caratteri, al massimo 15)");
}

// Twelve entries split into six playable and six left out: 3 is empty, 10 is in no lesson, and 7,
// 8, 9 and 11 stand only in lessons past the sixth genre.
TEST(PlayList, EveryEntryIsPlayableOrLeftOutOnce) {
    Vocabulary v;
    v.Title = "Prova";
    for (int i = 0; i < 10; ++i)
        v.Entries.push_back({std::to_string(i), "parola" + std::to_string(i), "", ""});
    // Lesson "Vuota" names only this entry, so it has no words and makes no genre. It uses up none
    // of the six places either, which is why "Sei", the seventh lesson listed, still becomes the
    // sixth genre.
    v.Entries[3].Text = "";
    v.Entries.push_back({"10", "solo-nessuna", "", ""}); // in no lesson
    v.Entries.push_back({"11", "dopo-la-sesta", "", ""});
    // Eight lessons: the first holds entry 0 twice and a missing id, the
    // seventh and eighth are beyond the six genres.
    v.Lessons = {{"Uno", {"0", "0", "99", "3"}},
                 {"Due", {"1"}},
                 {"Tre", {"2"}},
                 {"Vuota", {"3"}},
                 {"Quattro", {"4"}},
                 {"Cinque", {"5", "0"}},
                 {"Sei", {"6"}},
                 {"Sette", {"11", "7"}},
                 {"Otto", {"8", "9"}}};
    const PlayList list = MakePlayList(v, ".");
    EXPECT_EQ(list.Entries, 12);
    EXPECT_EQ(list.Playable + static_cast<int>(list.LeftOut.size()), 12);
    std::vector<std::string> genres;
    for (const ListGenre& g : list.Genres)
        genres.push_back(g.Name);
    EXPECT_EQ(genres, (std::vector<std::string>{"Uno", "Due", "Tre", "Quattro", "Cinque", "Sei"}));
    // Of "0", "0", "99" and "3" only the two mentions of entry 0 remain. Playable counts entries,
    // not mentions, so entry 0 adds one there although the lessons name it three times.
    EXPECT_EQ(list.Genres[0].Words.size(), 2u); // a name twice may come twice, as in the word list
    EXPECT_EQ(list.Playable, 6);                // entries 0, 1, 2, 4, 5 and 6
    std::map<std::string, std::string> why;
    for (const LeftOutWord& w : list.LeftOut)
        why[w.Word] = w.Reason;
    EXPECT_EQ(why["(vuota)"], "la parola \xE8 vuota");
    EXPECT_EQ(why["solo-nessuna"], "non \xE8 in nessuna lezione");
    EXPECT_EQ(why["dopo-la-sesta"], "\xE8 solo in lezioni oltre la sesta");
    EXPECT_EQ(why["parola8"], "\xE8 solo in lezioni oltre la sesta");
    const std::string message = OpeningMessage(list);
    // The literal is split after \xAB because the digits of 99 would otherwise be read as part of
    // the hex escape.
    EXPECT_NE(message.find("nomina la voce \xAB"
                           "99\xBB"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("\xABVuota\xBB non ha parole"), std::string::npos) << message;
    EXPECT_NE(message.find("\xABSette\xBB \xE8 oltre la sesta"), std::string::npos) << message;
}

TEST(PlayList, AListWithoutLessonsIsOneGenreNamedByItsTitle) {
    Vocabulary v;
    v.Title = "  Frutta\tdi stagione ";
    v.Entries = {{"0", "mela", "Rossa o verde.", ""}, {"1", "pera", "", ""}};
    const PlayList list = MakePlayList(v, ".");
    ASSERT_EQ(list.Genres.size(), 1u);
    EXPECT_EQ(list.Genres[0].Name, "Frutta di stagione");
    EXPECT_EQ(list.Genres[0].Words[0].Name, "MELA");
    EXPECT_EQ(list.Genres[0].Words[0].Description, "Rossa o verde.");
    // The whole text is compared, so a list with nothing left out may add no further remark.
    EXPECT_EQ(OpeningMessage(list),
              "Elenco \xAB"
              "Frutta di stagione\xBB: 2 parole da giocare in 1 genere, 0 lasciate fuori.");
}

TEST(PlayList, PicturesOnlyFromInsideTheListsFolder) {
    velmora::testing::TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directories(dir.Path() / "lista" / "immagini");
    dir.Write("lista/immagini/gatto.png", "x");
    dir.Write("fuori.png", "x");
    // The link's own path lies inside the folder and its target outside, so this case fails unless
    // links are resolved before the check.
    fs::create_symlink(dir.Path() / "fuori.png", dir.Path() / "lista" / "link.png");
    const fs::path folder = dir.Path() / "lista";
    // The second path holds ".." and still ends inside the folder, so refusing by the text alone
    // would be too strict. "immagini" exists but is a directory, which does not count as a
    // picture.
    struct Case {
        const char* path;
        bool found;
    } cases[] = {{"immagini/gatto.png", true},
                 {"./immagini/../immagini/gatto.png", true},
                 {"../fuori.png", false},
                 {"link.png", false},
                 {"immagini", false},
                 {"manca.png", false},
                 {"http://example.org/a.png", false},
                 {"../../../../etc/passwd", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto found = PictureInsideFolder(folder, c.path);
        EXPECT_EQ(found.has_value(), c.found);
        if (found) {
            // The result is a resolved path, so the expected one must be made canonical too.
            EXPECT_EQ(*found, fs::canonical(folder / "immagini/gatto.png"));
        }
    }
}
