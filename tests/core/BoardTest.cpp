/*
 * Checks how a board is composed from a candidate table, and the rules for geometry, scoring, time
 * and completion used while playing it. ComposeBoard draws names until a letter budget, a name
 * limit or 21 attempts stop it, gives away some help letters, then shuffles the rest into a pool.
 * The random doubles make this visible: scripted draws fix which name or box is hit, while counted
 * stirs show how many attempts and pool draws took place. Chosen names are emptied in the table,
 * so candidates must be filled again before a test composes another board from them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "core/Board.h"
#include "core/GameGlobals.h"
#include "core/PlayBoard.h"
#include "core/WordList.h"
#include "support/CoreDoubles.h"

using namespace velmora;
using velmora::testing::FakeClock;
using velmora::testing::ScriptedRandom;

namespace {

// A small 64-bit LCG; stirring folds the time into the state.
class LcgRandom : public RandomSource {
public:
    // The added 1 keeps seed 0 from starting at state 0; the unsigned product simply wraps.
    explicit LcgRandom(std::uint64_t seed) : state_(seed * 2654435761u + 1) {}
    int Stirs = 0;
    // The top 53 bits are scaled by 2 to the power -53, so a draw can be 0 but never reaches 1.
    double Next() override {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state_ >> 11) * (1.0 / 9007199254740992.0);
    }
    // The bytes of the double are copied, not its value converted, so fractions of a second change
    // the state as well. Both shifts read the state as it was before the xor.
    void Stir(double timeOfDay) override {
        ++Stirs;
        std::uint64_t bits;
        std::memcpy(&bits, &timeOfDay, sizeof bits);
        state_ ^= bits + 0x9E3779B97F4A7C15ull + (state_ << 6) + (state_ >> 2);
    }
    void Reseed(double timeOfDay) override { state_ = static_cast<std::uint64_t>(timeOfDay * 1000); }

private:
    std::uint64_t state_;
};

// ScriptedRandom that also counts draws.
class CountingRandom : public ScriptedRandom {
public:
    // Draws are counted apart from stirs because choosing help letters draws without stirring.
    int Draws = 0;
    double Next() override {
        ++Draws;
        return ScriptedRandom::Next();
    }
};

// The names must differ from each other, since a name seen twice on a board counts as a failure,
// and their order gives the table index used to look up an emptied entry. Names with spaces and
// the two long ones exercise the help and width rules.
const char* const TestNames[] = {
    "ALBA",
    "BRUNO",
    "CARLO MAGNO",
    "DINO",
    "ELENA",
    "FURIO",
    "GEA",
    "IVO",
    "LAPO",
    "MIRKO IL NERO",
    "NINA",
    "OTTO",
    "PIA",
    "QUIRINO",
    "ROSA",
    "SANDRO",
    "TINA",
    "UGO",
    "VERA",
    "ZENO",
    "ANNA MARIA",
    "BEPPE",
    "CLARA",
    "DARIO",
    "ERMINIO",
    "FLAVIA",
    "GINO",
    "ILDA",
    "LEO",
    "MAGO MERLINO",
    "NORBERTO",
    "OLGA",
    "PIETRO PAN",
    "RITA",
    "SILVIO",
    "TEODORO",
    "UMBERTO PRIMO",
    "CAPITAN UNCINO",
    "REGINA DI CUORI DEL NORD", // 24 characters
    "SIGNORA DELLE ACQUE"       // 19 characters
};

// One index k ties together the name in the table and its picture and text in the globals. Filling
// again also restores names emptied by an earlier board.
void FillCandidates(GameGlobals& g, CandidateTable& table) {
    table.CandidateCount = 0;
    for (const char* name : TestNames) {
        const int k = table.CandidateCount++;
        table.CandidateNames[k] = name;
        g.CandidatePictures[k] = std::string(name) + ".gif";
        g.CandidateTexts[k] = std::string("Testo di ") + name;
    }
}

// Compares letters without regard to order but with their number, since the pool is a shuffle.
std::multiset<char> Chars(const std::string& s) {
    return {s.begin(), s.end()};
}

class BoardTest : public ::testing::Test {
protected:
    GameGlobals g;
    CandidateTable table;
    FakeClock clock;

    void SetUp() override { FillCandidates(g, table); }

    // Candidates given as (name) only; pictures and texts derived.
    void Candidates(std::initializer_list<const char*> names) {
        // Only the count is reset: names from SetUp stay in the slots past the new list, and the
        // count alone keeps them from being candidates.
        table.CandidateCount = 0;
        for (const char* name : names) {
            const int k = table.CandidateCount++;
            table.CandidateNames[k] = name;
            g.CandidatePictures[k] = std::string(name) + ".gif";
            g.CandidateTexts[k] = std::string("Testo di ") + name;
        }
    }

    // The draw that picks candidate k of n.
    static double Pick(int k, int n) { return (k + 0.5) / n; }
};

} // namespace

// Runs 600 seeds through changing budgets, help shares and widths and checks rules that hold
// whatever is drawn, so no expected board is written down.
TEST_F(BoardTest, InvariantsOverManyRandomBoards) {
    const float widths[] = {800, 1024, 1280};
    const float rights[] = {186, 303};
    int bigBoards = 0, helpedBoards = 0;
    for (int seed = 0; seed < 600; ++seed) {
        SCOPED_TRACE(seed);
        FillCandidates(g, table);
        LcgRandom random(seed);
        // The limit runs from 4 to 48 in steps of 4, and the help share from 1 to 60 percent.
        g.LetterLimit = static_cast<std::int16_t>(4 * (seed % 12 + 1));
        g.HelpPercent = static_cast<std::int16_t>(1 + seed % 60);
        // These five fields get recognisable values because composing a board must leave them
        // alone; they are compared again at the end of the loop.
        g.BoardState = -1;
        g.DragIndex = 3;
        g.DropRow = 4;
        g.DropColumn = 5;
        g.ElapsedSeconds = 77;
        // Leftovers of a bigger earlier board in rows that must be cleared.
        for (int i = 0; i <= 8; ++i)
            g.BoardNames[i] = g.BoxLetters[i] = "OLD";
        // Width and right margin cycle with periods 3 and 2, so six consecutive seeds cover each
        // pairing.
        const float width = widths[seed % 3];
        const float right = rights[seed % 2];
        clock.Now = 1000 + seed;

        ComposeBoard(g, table, random, clock, width, right);

        // These two stop the test on failure, because NameCount bounds the row indexes used below.
        ASSERT_GE(g.NameCount, 1);
        ASSERT_LE(g.NameCount, MaxBoardNames);
        EXPECT_TRUE(g.BoardNames[0].empty());
        EXPECT_TRUE(g.BoxLetters[0].empty());
        for (int i = g.NameCount + 1; i <= 8; ++i) {
            EXPECT_TRUE(g.BoardNames[i].empty());
            EXPECT_TRUE(g.BoxLetters[i].empty());
        }

        std::set<std::string> seen;
        std::string expectedPool;
        long long total = 0;
        for (int i = 1; i <= g.NameCount; ++i) {
            const std::string& name = g.BoardNames[i];
            const std::string& boxes = g.BoxLetters[i];
            ASSERT_FALSE(name.empty());
            EXPECT_TRUE(seen.insert(name).second) << "twice on a board: " << name;
            EXPECT_EQ(g.HelpPictures[i], name + ".gif");
            EXPECT_EQ(g.HelpTexts[i], "Testo di " + name);
            EXPECT_GE((width - right) / static_cast<float>(name.size()), 32.0f) << name;
            // Budget: no name comes once the total has passed the limit.
            EXPECT_LE(total, g.LetterLimit) << "row " << i;
            // Added only after the check, so the total there covers the earlier rows alone. The
            // last name may overrun the limit: with a limit of 4, a first name of 6 letters is
            // allowed.
            total += static_cast<long long>(name.size());

            ASSERT_EQ(boxes.size(), name.size());
            int given = 0;
            // What this name puts into the pool: given letters become blanks instead of being
            // dropped, so the pool keeps one box for each character of the name.
            std::string share = name;
            for (std::size_t j = 0; j < name.size(); ++j) {
                if (name[j] == ' ') {
                    EXPECT_EQ(boxes[j], ' ');
                }
                if (boxes[j] != ' ') {
                    EXPECT_EQ(boxes[j], name[j]);
                    ++given;
                    share[j] = ' ';
                }
            }
            // Integer division cuts the share: 7 letters at 40 percent give 280 / 100 = 2 help
            // letters.
            const int help = static_cast<int>(name.size()) * g.HelpPercent / 100;
            if (name.find(' ') == std::string::npos) {
                EXPECT_EQ(given, help) << name;
            } else {
                // A help draw that lands on the name's own space is used up without showing a
                // letter, so fewer may be given.
                EXPECT_LE(given, help) << name;
            }
            expectedPool += share;
        }
        EXPECT_EQ(Chars(g.LetterPool), Chars(expectedPool));
        EXPECT_EQ(g.PoolLength, static_cast<int>(g.LetterPool.size()));
        EXPECT_EQ(g.RemainingLetters, g.LetterPool);
        // One stir before every attempt and every pool draw.
        EXPECT_LE(random.Stirs, 21 + g.PoolLength);
        // At the least, each name took one attempt and each pool box one draw.
        EXPECT_GE(random.Stirs, g.NameCount + g.PoolLength);
        // A board that stopped short of its budget used up all 21 attempts.
        if (total <= g.LetterLimit && g.NameCount < MaxBoardNames) {
            // With the budget not exceeded and room for more names, only running out of attempts
            // can have ended the choosing.
            EXPECT_EQ(random.Stirs, 21 + g.PoolLength);
        }
        bigBoards += g.NameCount >= 4;
        helpedBoards += std::count(g.LetterPool.begin(), g.LetterPool.end(), ' ') > 0;

        // The chosen names, and only they, are emptied in the table.
        int emptied = 0;
        // An empty entry marks a chosen name; its original text comes from TestNames at the same
        // index.
        for (int k = 0; k < table.CandidateCount; ++k) {
            if (table.CandidateNames[k].empty()) {
                ++emptied;
                EXPECT_TRUE(seen.count(TestNames[k])) << TestNames[k];
            }
        }
        EXPECT_EQ(emptied, g.NameCount);

        EXPECT_EQ(g.BoardState, -1);
        EXPECT_EQ(g.DragIndex, 3);
        EXPECT_EQ(g.DropRow, 4);
        EXPECT_EQ(g.DropColumn, 5);
        EXPECT_EQ(g.ElapsedSeconds, 77);
    }
    // The run covers boards of several names and boards with help letters.
    EXPECT_GT(bigBoards, 50);
    EXPECT_GT(helpedBoards, 100);
}

// Goes through AdvanceBoardBudget first, so the numbers are those of a first board. One percent of
// 6 letters is cut to 0, which leaves all boxes blank.
TEST_F(BoardTest, FirstBoardLongNameFillsTheBudget) {
    Candidates({"GOKU", "VEGETA", "BULMA"});
    g.LetterLimit = 0;
    g.HelpPercent = 2;
    AdvanceBoardBudget(g);
    ASSERT_EQ(g.LetterLimit, 4);
    ASSERT_EQ(g.HelpPercent, 1);
    ScriptedRandom random;
    random.Script = {Pick(1, 3)}; // VEGETA: 6 > 4, choosing stops
    ComposeBoard(g, table, random, clock, 1024, 303);
    EXPECT_EQ(g.NameCount, 1);
    EXPECT_EQ(g.BoardNames[1], "VEGETA");
    EXPECT_EQ(g.BoxLetters[1], "      "); // HelpPercent 1: no help letter
    EXPECT_EQ(random.Stirs, 1 + 6);
    EXPECT_EQ(table.CandidateNames[1], "");
    EXPECT_EQ(table.CandidateNames[0], "GOKU");
}

// The budget stops the choosing only when exceeded: 4 letters against a limit of 4 let it go on,
// and BULMA brings the total to 9.
TEST_F(BoardTest, FirstBoardFourLettersLetASecondNameCome) {
    Candidates({"GOKU", "VEGETA", "BULMA"});
    g.LetterLimit = 4;
    g.HelpPercent = 1;
    ScriptedRandom random;
    // GOKU (total 4, not above 4), GOKU again (emptied: lost), BULMA.
    random.Script = {Pick(0, 3), Pick(0, 3), Pick(2, 3)};
    ComposeBoard(g, table, random, clock, 1024, 303);
    ASSERT_EQ(g.NameCount, 2);
    EXPECT_EQ(g.BoardNames[1], "GOKU");
    EXPECT_EQ(g.BoardNames[2], "BULMA");
    EXPECT_EQ(g.HelpPictures[2], "BULMA.gif");
    EXPECT_EQ(g.HelpTexts[2], "Testo di BULMA");
    EXPECT_EQ(g.PoolLength, 9);
    EXPECT_EQ(Chars(g.LetterPool), Chars("GOKUBULMA"));
    // The lost attempt is stirred like the others: three attempts for two names, then nine pool
    // draws.
    EXPECT_EQ(random.Stirs, 3 + 9);
}

// A draw d picks box d * 7 + 1, rounded half to even. Boxes 1 and 4 are filled in the end, giving
// G and A, and the two rejected draws do not use up a help letter.
TEST_F(BoardTest, HelpLettersDrawnToEmptyBoxes) {
    Candidates({"GOHANXY"});
    g.LetterLimit = 4;
    g.HelpPercent = 40; // 7 * 40 / 100 = 2.8: two help letters
    CountingRandom random;
    random.Script = {0.0,  // the name
                     0.0,  // p = 1
                     0.0,  // p = 1 again: taken, drawn anew
                     0.99, // p = 7.93 -> 8, past the name: drawn anew
                     0.5}; // p = 4.5 -> 4 (half to even)
    ComposeBoard(g, table, random, clock, 1024, 303);
    ASSERT_EQ(g.NameCount, 1);
    EXPECT_EQ(g.BoxLetters[1], "G  A   ");
    // One draw for the name, four for the help letters and seven for the pool.
    EXPECT_EQ(random.Draws, 5 + 7); // the help draws are not stirred
    EXPECT_EQ(random.Stirs, 1 + 7);
    EXPECT_EQ(Chars(g.LetterPool), Chars(" OH NXY"));
}

TEST_F(BoardTest, HelpDrawOnANameSpaceShowsNothing) {
    Candidates({"AB CD"});
    g.LetterLimit = 40;
    g.HelpPercent = 20; // one help letter
    ScriptedRandom random;
    random.Script = {0.0, 0.5}; // 0.5 * 5 + 1 = 3.5 -> 4 (half to even)
    ComposeBoard(g, table, random, clock, 1024, 303);
    EXPECT_EQ(g.BoxLetters[1], "   C ");

    // The first board emptied this entry, so the name has to be put back before composing again.
    Candidates({"AB CD"});
    random.Script = {0.0, 0.4}; // 0.4 * 5 + 1 = 3: the space
    ComposeBoard(g, table, random, clock, 1024, 303);
    EXPECT_EQ(g.BoxLetters[1], "     ");
    EXPECT_EQ(Chars(g.LetterPool), Chars("AB CD")); // the space is a blank box
}

// 3 * 500 / 100 asks for 15 help letters where only 3 boxes exist. Draws on filled boxes are
// repeated, so without a stop at a full row the choosing of help letters would never end.
TEST_F(BoardTest, HelpStopsWhenNoBoxIsLeftEmpty) {
    Candidates({"ABC"});
    g.LetterLimit = 40;
    g.HelpPercent = 500; // more help letters than boxes
    LcgRandom random(7);
    ComposeBoard(g, table, random, clock, 1024, 303);
    EXPECT_EQ(g.BoxLetters[1], "ABC");
    EXPECT_EQ(g.LetterPool, "   ");
}

// Each letter needs at least 32 pixels of the width left beside the right margin. A name too long
// for that costs an attempt but is not emptied, so it can still be chosen on a wider board.
TEST_F(BoardTest, WidthRuleSkipsLongNamesWithoutUsingThem) {
    // 800 - 186 = 614 pixels: 19 letters give 32.3 each, 20 give 30.7.
    Candidates({"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRS"});
    g.LetterLimit = 4;
    g.HelpPercent = 1;
    ScriptedRandom random;
    random.Script = {Pick(0, 2), Pick(1, 2)};
    ComposeBoard(g, table, random, clock, 800, 186);
    ASSERT_EQ(g.NameCount, 1);
    EXPECT_EQ(g.BoardNames[1], "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(table.CandidateNames[0], "ABCDEFGHIJKLMNOPQRST"); // stays a candidate

    // 800 - 303 = 497 pixels: 15 letters fit, 16 do not.
    Candidates({"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNO"});
    // 497 / 16 is about 31.1 and 497 / 15 about 33.1, so the first draw is refused and the second
    // taken.
    random.Script = {Pick(0, 2), Pick(1, 2)};
    ComposeBoard(g, table, random, clock, 800, 303);
    ASSERT_EQ(g.NameCount, 1);
    EXPECT_EQ(g.BoardNames[1], "ABCDEFGHIJKLMNO");
}

TEST_F(BoardTest, SevenNamesEndTheChoosing) {
    Candidates({"A", "B", "C", "D", "E", "F", "G", "H", "I"});
    g.LetterLimit = 100;
    g.HelpPercent = 1;
    ScriptedRandom random;
    for (int k = 0; k < 9; ++k)
        random.Script.push_back(Pick(k, 9));
    ComposeBoard(g, table, random, clock, 1024, 303);
    EXPECT_EQ(g.NameCount, 7);
    EXPECT_EQ(g.BoardNames[7], "G");
    EXPECT_EQ(table.CandidateNames[7], "H");
    EXPECT_EQ(random.Stirs, 7 + 7);
}

// Drawing an emptied entry costs an attempt. The cap of 21 ends the choosing even though DINO is
// still free.
TEST_F(BoardTest, AttemptsRunOutWithFewerNames) {
    Candidates({"ALBA", "DINO"});
    g.LetterLimit = 100;
    g.HelpPercent = 1;
    ScriptedRandom random;
    for (int i = 0; i < 21; ++i)
        random.Script.push_back(Pick(0, 2)); // always ALBA: one name, 20 lost attempts
    random.Script.push_back(Pick(1, 2));     // a 22nd attempt would take DINO
    ComposeBoard(g, table, random, clock, 1024, 303);
    EXPECT_EQ(g.NameCount, 1);
    EXPECT_EQ(table.CandidateNames[1], "DINO");
    EXPECT_EQ(random.Stirs, 21 + 4);
}

// All 21 attempts are stirred even with nothing to choose, and the old pool, its copy and the name
// count must be cleared.
TEST_F(BoardTest, NoCandidateGivesAnEmptyBoard) {
    Candidates({"STALE"});
    table.CandidateCount = 0; // an entry left from an earlier read is not a candidate
    g.LetterPool = g.RemainingLetters = "OLD";
    g.NameCount = 3;
    ScriptedRandom random;
    ComposeBoard(g, table, random, clock, 1024, 303);
    EXPECT_EQ(g.NameCount, 0);
    EXPECT_EQ(g.LetterPool, "");
    EXPECT_EQ(g.RemainingLetters, "");
    EXPECT_EQ(g.PoolLength, 0);
    EXPECT_EQ(random.Stirs, 21);
    EXPECT_EQ(table.CandidateNames[0], "STALE");
}

// An empty name also marks a used candidate, so blank entries are passed over in the same way and
// the board ends up without names.
TEST_F(BoardTest, EmptyNameFieldsAreNeverChosen) {
    Candidates({"", "", ""});
    g.LetterLimit = 100;
    ScriptedRandom random;
    ComposeBoard(g, table, random, clock, 1024, 303);
    EXPECT_EQ(g.NameCount, 0);
}

// Each drawn letter leaves the source and the rest closes up, so the same draw of 0.0 means A at
// one point and B later. The help share comes to 0 letters here, so the scripted draws after the
// name go straight to the pool.
TEST_F(BoardTest, PoolTakesAndRemovesOneSourceCharacterPerBox) {
    Candidates({"ABCD"});
    g.LetterLimit = 3;
    g.HelpPercent = 1;
    ScriptedRandom random;
    // source ABCD: q = 4 (D), then ABC: q = 1 (A), then BC: q = 2 (C), then B.
    random.Script = {0.0, 0.99, 0.0, 0.5, 0.0};
    ComposeBoard(g, table, random, clock, 1024, 303);
    EXPECT_EQ(g.LetterPool, "DACB");
    EXPECT_EQ(g.RemainingLetters, "DACB");
}

// Each step adds 4 to the limit and takes 1 from the help share, which never ends below 1: inputs
// of 1, 0 and -5 all give 1.
TEST(BoardRules, BudgetAdvance) {
    struct Case {
        std::int16_t limit, help, limitAfter, helpAfter;
    };
    const Case cases[] = {{0, 41, 4, 40}, {4, 3, 8, 2}, {8, 2, 12, 1},
                          {0, 1, 4, 1},   {0, 0, 4, 1}, {0, -5, 4, 1}};
    for (const Case& c : cases) {
        GameGlobals g;
        g.LetterLimit = c.limit;
        g.HelpPercent = c.help;
        AdvanceBoardBudget(g);
        EXPECT_EQ(g.LetterLimit, c.limitAfter);
        EXPECT_EQ(g.HelpPercent, c.helpAfter) << c.help;
    }
}

// Boxes lie 30 pixels apart and rows 50. The pool has nine boxes to a row, so box 9 is at 5 + 8 *
// 30 = 245 and box 10 starts the next row at y 240. NameBoxAnchor takes the row before the column.
TEST(BoardGeometry, Anchors) {
    EXPECT_EQ(PoolBoxAnchor(1).X, 5);
    EXPECT_EQ(PoolBoxAnchor(1).Y, 190);
    EXPECT_EQ(PoolBoxAnchor(9).X, 245);
    EXPECT_EQ(PoolBoxAnchor(10).X, 5);
    EXPECT_EQ(PoolBoxAnchor(10).Y, 240);
    EXPECT_EQ(NamesAreaX0(267), 311);
    EXPECT_EQ(NameBoxAnchor(311, 1, 1).X, 311);
    EXPECT_EQ(NameBoxAnchor(311, 1, 1).Y, 130);
    EXPECT_EQ(NameBoxAnchor(311, 2, 3).X, 371);
    EXPECT_EQ(NameBoxAnchor(311, 2, 3).Y, 180);
}

// The top edge is exclusive, so y 128 misses and 128.01 hits, while each later row starts exactly
// at its edge: 178 is already box 10. An x below 0 or from 270 on gives 0, and so does a y too
// large for a 32-bit integer.
TEST(BoardGeometry, PoolHitAreas) {
    struct Case {
        float x, y;
        int box;
    };
    const Case cases[] = {{0, 129, 1},     {269, 177, 9},     {0, 178, 10},      {29.9f, 129, 1},
                          {30, 129, 2},    {269.9f, 227, 18}, {269.9f, 228, 27}, {0, 128, 0},
                          {270, 150, 0},   {299, 150, 0},     {300, 150, 0},     {-1, 150, 0},
                          {0, 128.01f, 1}, {15, 5e9f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(PoolBoxAt(c.x, c.y), c.box) << c.x << "," << c.y;
}

// The row rounds y first, half to even, so 118.5 stays in row 1 and 119.5 becomes 120, the start
// of row 2. The column cuts instead: 340.9 is still column 1. Row 8 can come back for y 420, so a
// result is not yet a row holding a name.
TEST(BoardGeometry, DropRowsAndColumns) {
    struct RowCase {
        float y;
        int row;
    };
    const RowCase rows[] = {{79, 1},  {118.5f, 1}, {119, 1}, {119.5f, 2},
                            {120, 2}, {169, 2},    {170, 3}, {420, 8}};
    for (const RowCase& c : rows)
        EXPECT_EQ(DropRowAt(c.y), c.row) << c.y;
    const float x0 = 311;
    EXPECT_EQ(DropColumnAt(311.5f, x0), 1);
    EXPECT_EQ(DropColumnAt(340.9f, x0), 1);
    EXPECT_EQ(DropColumnAt(341, x0), 2);
    EXPECT_EQ(DropColumnAt(401, x0), 4);
}

// The right edge follows the length of the name in that row: GOKU ends at 311 + 4 * 30 = 431, the
// eight characters of MR SATAN at 551. The left and top edges are exclusive, and y 170 falls in
// row 3, past NameCount.
TEST(BoardGeometry, OverANameBox) {
    GameGlobals g;
    g.NameCount = 2;
    g.BoardNames[1] = "GOKU";
    g.BoardNames[2] = "MR SATAN";
    const float x0 = 311;
    struct Case {
        float x, y;
        bool over;
    };
    const Case cases[] = {
        {312, 79, true},   {311, 79, false},  {312, 78, false},  {401, 100, true},
        {431, 100, false}, {431, 130, true},  {520, 130, true},  {550, 130, true},
        {551, 130, false}, {312, 170, false}, {100, 100, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsOverNameBox(g, c.x, c.y, x0), c.over) << c.x << "," << c.y;
}

// A letter earns 3000 divided by the help share, and the sum is rounded half to even, not the
// quotient: 187.5 becomes 188, but 101 + 187.5 = 288.5 becomes 288. A share of 0 is raised to 1 in
// the caller's variable, and a sum too large stays at the 32-bit maximum.
TEST(Scoring, CorrectLetter) {
    struct Case {
        std::int32_t score;
        std::int16_t help;
        std::int32_t result;
        std::int16_t helpAfter;
    };
    const Case cases[] = {
        {0, 1, 3000, 1},    {0, 7, 429, 7},  {3000, 7, 3429, 7}, {0, 16, 188, 16},
        {101, 16, 288, 16}, {0, 60, 50, 60}, {0, 0, 3000, 1},    {2147483000, 1, 2147483647, 1},
    };
    for (const Case& c : cases) {
        std::int16_t help = c.help;
        EXPECT_EQ(ScoreForCorrectLetter(c.score, help), c.result) << c.score << " " << c.help;
        EXPECT_EQ(help, c.helpAfter);
    }
}

// The bonus is 1000 times the third argument divided by the seconds, with the fraction cut: 37000
// / 61 is 606.56 and adds 606.
TEST(Scoring, TimeBonus) {
    EXPECT_EQ(ScoreWithTimeBonus(0, 40, 20), 500);
    EXPECT_EQ(ScoreWithTimeBonus(1000, 40, 20), 1500);
    EXPECT_EQ(ScoreWithTimeBonus(0, 61, 37), 606);
    EXPECT_EQ(ScoreWithTimeBonus(100, 0, 20), 100 + 20000); // 0 s counts as 1 s
    EXPECT_EQ(ScoreWithTimeBonus(100, 1, 20), 100 + 20000);
    EXPECT_EQ(ScoreWithTimeBonus(100, 30, 0), 100);
}

// Minutes do not carry into hours, and seconds are not padded with a zero.
TEST(Captions, ScoreAndClock) {
    EXPECT_EQ(ScoreCaption(3000), "Punti: 3000");
    EXPECT_EQ(ScoreCaption(0), "Punti: 0");
    EXPECT_EQ(ClockCaption(0), "Min. 0  Sec. 0");
    EXPECT_EQ(ClockCaption(59), "Min. 0  Sec. 59");
    EXPECT_EQ(ClockCaption(60), "Min. 1  Sec. 0");
    EXPECT_EQ(ClockCaption(125), "Min. 2  Sec. 5");
    EXPECT_EQ(ClockCaption(3600), "Min. 60  Sec. 0");
}

TEST(Clock, ElapsedSeconds) {
    EXPECT_EQ(ElapsedSince(36000, 36000), 0);
    EXPECT_EQ(ElapsedSince(36000.2, 36010.1), 9);
    EXPECT_EQ(ElapsedSince(36000, 36010.9), 10);
    EXPECT_EQ(ElapsedSince(86390, 5), 15); // across midnight
}

// Rows 1 to NameCount are compared as whole strings, so the space in MR X is matched by a blank
// box and needs no letter. With no names there is nothing to differ, and the board counts as
// complete.
TEST(Board, CompleteWhenEveryRowHoldsItsName) {
    GameGlobals g;
    EXPECT_TRUE(BoardComplete(g)); // no names
    g.NameCount = 2;
    g.BoardNames[1] = "GOKU";
    g.BoxLetters[1] = "GOKU";
    g.BoardNames[2] = "MR X";
    g.BoxLetters[2] = "MR  ";
    EXPECT_FALSE(BoardComplete(g));
    g.BoxLetters[2] = "MR X";
    EXPECT_TRUE(BoardComplete(g));
    g.BoardNames[3] = "LEFT"; // rows past NameCount do not count
    EXPECT_TRUE(BoardComplete(g));
}
