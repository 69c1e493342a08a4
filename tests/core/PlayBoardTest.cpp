// The rules of a board in play, called with pool and name boxes as every
// input (mouse, keys, touch) calls them.

#include <gtest/gtest.h>

#include <string>

#include "core/GameGlobals.h"
#include "core/PlayBoard.h"

using namespace velmora;

namespace {

// Two names: ROBOT with its R given as help, and AB C with a separator.
// Pool boxes 1 to 9: T O _ B A O _ C B (3 is the help letter's blank box,
// 7 the separator's).
class PlayBoardTest : public ::testing::Test {
protected:
    // Declared before play because members are built in this order and play is given g. Tests
    // change and read the board here directly, between calls to play.
    GameGlobals g;
    PlayBoard play{g};

    // Some table-driven tests also call this by hand to lay the board afresh for each case. It
    // leaves Score, BoardState and ElapsedSeconds alone, so a loop that depends on one of them has
    // to set it itself.
    void SetUp() override {
        g.NameCount = 2;
        g.BoardNames[1] = "ROBOT";
        // A space stands for an open box and the text is as long as the name, so box n is
        // character n - 1 here.
        g.BoxLetters[1] = "R    ";
        g.BoardNames[2] = "AB C";
        // Box 3 looks as open as the others. The space in the name itself is what marks it as the
        // separator, and a drop on 2,3 is refused for it.
        g.BoxLetters[2] = "    ";
        // Both start alike but part ways in play: a placed letter turns to a space in
        // RemainingLetters, while LetterPool keeps it.
        g.LetterPool = g.RemainingLetters = "TO BAO CB";
        g.PoolLength = 9;
        g.HelpPercent = 1;
        // No row or box of this board has the number 9, so a 9 still there after a call shows that
        // the call did not write the field.
        g.DropRow = 9;
        g.DropColumn = 9;
    }
};

// Gives outcomes as text so that a failed comparison prints words. With no default label, a
// compiler can warn when an enumerator is added without its case here.
const char* Name(PlayOutcome o) {
    switch (o) {
    case PlayOutcome::Nothing:
        return "Nothing";
    case PlayOutcome::PickedUp:
        return "PickedUp";
    case PlayOutcome::BlankOrUsedBox:
        return "BlankOrUsedBox";
    case PlayOutcome::NoPoolBox:
        return "NoPoolBox";
    case PlayOutcome::NoNameBox:
        return "NoNameBox";
    case PlayOutcome::PutBack:
        return "PutBack";
    case PlayOutcome::Occupied:
        return "Occupied";
    case PlayOutcome::Separator:
        return "Separator";
    case PlayOutcome::Placed:
        return "Placed";
    case PlayOutcome::BoardComplete:
        return "BoardComplete";
    case PlayOutcome::Wrong:
        return "Wrong";
    case PlayOutcome::HelpCost:
        return "HelpCost";
    }
    return "?";
}

TEST_F(PlayBoardTest, PickUpTakesAnAvailableLetterOnly) {
    struct Case {
        int p;
        PlayOutcome outcome;
        int held;
        char letter;
    } cases[] = {
        {1, PlayOutcome::PickedUp, 1, 'T'},       {9, PlayOutcome::PickedUp, 9, 'B'},
        {3, PlayOutcome::BlankOrUsedBox, 0, ' '}, {7, PlayOutcome::BlankOrUsedBox, 0, ' '},
        {10, PlayOutcome::NoPoolBox, 0, ' '},     {0, PlayOutcome::NoPoolBox, 0, ' '},
        {-1, PlayOutcome::NoPoolBox, 0, ' '},     {32767, PlayOutcome::NoPoolBox, 0, ' '},
    };
    for (const Case& c : cases) {
        // A letter held before is let go whatever the press finds.
        ASSERT_EQ(play.PickUp(2).Outcome, PlayOutcome::PickedUp);
        const PlayAnswer a = play.PickUp(c.p);
        EXPECT_STREQ(Name(a.Outcome), Name(c.outcome)) << c.p;
        EXPECT_EQ(a.Pool, c.p);
        EXPECT_EQ(a.Letter, c.letter) << c.p;
        EXPECT_EQ(g.DragIndex, c.held) << c.p;
        EXPECT_EQ(play.Held(), c.held) << c.p;
        EXPECT_EQ(g.RemainingLetters, "TO BAO CB") << c.p;
        EXPECT_EQ(a.Score, 0);
    }
}

TEST_F(PlayBoardTest, EachOutcomeOfADrop) {
    struct Case {
        int hold; // pool box picked up first, 0 for none
        int row, box;
        PlayOutcome outcome;
        std::int32_t points, score;
        std::string row1, remaining;
        // DropColumn is written when the row has a name: a drop on 1,6 leaves 1 and 6, but one on
        // 3,1 leaves 3 and the 9 from SetUp. BoardState stays 0 unless the letter was wrong; then
        // it holds the code of the letter that belonged.
        std::int16_t dropRow, dropColumn, boardState;
        char expected;
    } cases[] = {
        {2, 1, 2, PlayOutcome::Placed, 3000, 3000, "RO   ", "T  BAO CB", 1, 2, 0, ' '},
        {2, 1, 1, PlayOutcome::Occupied, 0, 0, "R    ", "TO BAO CB", 1, 1, 0, ' '},
        {5, 2, 3, PlayOutcome::Separator, 0, 0, "R    ", "TO BAO CB", 2, 3, 0, ' '},
        {1, 1, 2, PlayOutcome::Wrong, 0, 0, "RT   ", " O BAO CB", 1, 2, 'O', 'O'},
        {1, 3, 1, PlayOutcome::NoNameBox, 0, 0, "R    ", "TO BAO CB", 3, 9, 0, ' '},
        {1, 1, 6, PlayOutcome::NoNameBox, 0, 0, "R    ", "TO BAO CB", 1, 6, 0, ' '},
        {1, 0, 1, PlayOutcome::NoNameBox, 0, 0, "R    ", "TO BAO CB", 0, 9, 0, ' '},
        {1, 1, 0, PlayOutcome::NoNameBox, 0, 0, "R    ", "TO BAO CB", 1, 0, 0, ' '},
        {1, 19, 1, PlayOutcome::NoNameBox, 0, 0, "R    ", "TO BAO CB", 19, 9, 0, ' '},
        {0, 1, 2, PlayOutcome::Nothing, 0, 0, "R    ", "TO BAO CB", 9, 9, 0, ' '},
    };
    for (const Case& c : cases) {
        SetUp();
        g.Score = 0;
        g.BoardState = 0;
        if (c.hold != 0) {
            ASSERT_EQ(play.PickUp(c.hold).Outcome, PlayOutcome::PickedUp);
        }
        const PlayAnswer a = play.Drop(c.row, c.box);
        const std::string at =
            std::to_string(c.hold) + " on " + std::to_string(c.row) + "," + std::to_string(c.box);
        EXPECT_STREQ(Name(a.Outcome), Name(c.outcome)) << at;
        EXPECT_EQ(a.Points, c.points) << at;
        EXPECT_EQ(a.Score, c.score) << at;
        EXPECT_EQ(g.Score, c.score) << at;
        EXPECT_EQ(g.BoxLetters[1], c.row1) << at;
        EXPECT_EQ(g.RemainingLetters, c.remaining) << at;
        EXPECT_EQ(g.DropRow, c.dropRow) << at;
        EXPECT_EQ(g.DropColumn, c.dropColumn) << at;
        EXPECT_EQ(g.BoardState, c.boardState) << at;
        EXPECT_EQ(a.Expected, c.expected) << at;
        EXPECT_EQ(a.Bonus, 0) << at;
        // Every drop ends the drag; the answer names what was dropped where.
        EXPECT_EQ(g.DragIndex, 0) << at;
        EXPECT_EQ(a.Pool, c.hold) << at;
        // Looked up in LetterPool and not in RemainingLetters, where a placed or wrong letter has
        // already become a space.
        EXPECT_EQ(a.Letter, c.hold == 0 ? ' ' : g.LetterPool[c.hold - 1]) << at;
        EXPECT_EQ(a.Row, c.hold == 0 ? 0 : c.row) << at;
        EXPECT_EQ(a.Box, c.hold == 0 ? 0 : c.box) << at;
    }
}

// A drop ends the drag even when it is refused, so the same letter has to be picked up again
// before it can go to box 2. The 6 left are the pool's seven letters less this O.
TEST_F(PlayBoardTest, ARefusedLetterStaysAvailableAndAPlacedOneIsGone) {
    ASSERT_EQ(play.PickUp(2).Outcome, PlayOutcome::PickedUp);
    EXPECT_EQ(play.Drop(1, 1).Outcome, PlayOutcome::Occupied);
    ASSERT_EQ(play.PickUp(2).Outcome, PlayOutcome::PickedUp);
    EXPECT_EQ(play.Drop(1, 2).Outcome, PlayOutcome::Placed);
    EXPECT_EQ(play.PickUp(2).Outcome, PlayOutcome::BlankOrUsedBox);
    EXPECT_EQ(play.LettersLeft(), 6);
}

TEST_F(PlayBoardTest, PutBackLetsTheLetterGoUnplaced) {
    EXPECT_EQ(play.PutBack().Outcome, PlayOutcome::Nothing);
    ASSERT_EQ(play.PickUp(4).Outcome, PlayOutcome::PickedUp);
    const PlayAnswer a = play.PutBack();
    EXPECT_EQ(a.Outcome, PlayOutcome::PutBack);
    EXPECT_EQ(a.Pool, 4);
    EXPECT_EQ(a.Letter, 'B');
    EXPECT_EQ(g.DragIndex, 0);
    EXPECT_EQ(g.RemainingLetters, "TO BAO CB");
    EXPECT_EQ(g.DropRow, 9);
    EXPECT_EQ(play.PutBack().Outcome, PlayOutcome::Nothing);
    // Box 3 of ROBOT is open and wants a B, so this would score if letter 4 were still held.
    EXPECT_EQ(play.Drop(1, 3).Outcome, PlayOutcome::Nothing);
}

// A letter's worth is 3000 divided by the help percentage, added to the score before rounding,
// with an exact half going to the even number: at 16, 187.5 from 0 gives 188, but 101 + 187.5 =
// 288.5 gives 288. A percentage of 0 counts as 1 and is stored as 1, and a sum beyond the 32-bit
// limit stops at 2147483647.
TEST_F(PlayBoardTest, ALetterEarns3000OverTheHelpPercentage) {
    struct Case {
        std::int16_t help;
        std::int32_t before, after;
        std::int16_t helpAfter;
    } cases[] = {{1, 0, 3000, 1},    {7, 0, 429, 7},  {7, 3000, 3429, 7}, {16, 0, 188, 16},
                 {16, 101, 288, 16}, {60, 0, 50, 60}, {0, 0, 3000, 1},    {1, 2147483000, 2147483647, 1}};
    for (const Case& c : cases) {
        SetUp();
        g.HelpPercent = c.help;
        g.Score = c.before;
        ASSERT_EQ(play.PickUp(2).Outcome, PlayOutcome::PickedUp);
        const PlayAnswer a = play.Drop(1, 2);
        EXPECT_EQ(a.Outcome, PlayOutcome::Placed) << c.help;
        EXPECT_EQ(a.Score, c.after) << c.help << " from " << c.before;
        // Points is the rise in the stored score, after rounding and limit: in the last case 647,
        // not 3000.
        EXPECT_EQ(a.Points, c.after - c.before) << c.help;
        EXPECT_EQ(g.Score, c.after);
        EXPECT_EQ(g.HelpPercent, c.helpAfter);
    }
}

TEST_F(PlayBoardTest, AWholeBoardToCompletionWithItsTimeBonus) {
    struct Case {
        // The bonuses fit 9000 divided by the seconds with the fraction dropped: 9000 / 61 =
        // 147.54 gives 147, where a letter's points would round up.
        double elapsed;
        std::int32_t bonus;
    } cases[] = {{18, 500}, {40, 225}, {61, 147}, {1, 9000}, {0, 9000}}; // 0 s counts as 1 s
    // Pool box, row and box of each move, in order.
    const int moves[][3] = {{2, 1, 2}, {4, 1, 3}, {6, 1, 4}, {1, 1, 5}, {5, 2, 1}, {9, 2, 2}, {8, 2, 4}};
    for (const Case& c : cases) {
        SetUp();
        g.Score = 500; // carried from the boards before
        g.HelpPercent = 7;
        g.ElapsedSeconds = c.elapsed;
        EXPECT_EQ(play.Names(), 2);
        std::int32_t score = 500;
        int left = 7;
        for (const auto& m : moves) {
            EXPECT_EQ(play.LettersLeft(), left);
            ASSERT_EQ(play.PickUp(m[0]).Outcome, PlayOutcome::PickedUp);
            const PlayAnswer a = play.Drop(m[1], m[2]);
            --left;
            // 3000 / 7 = 428.57 on top of a whole score rounds up each time, so seven letters add
            // 3003. With the bonus for 18 seconds the board ends at 500 + 3003 + 500 = 4003.
            score += 429;
            EXPECT_EQ(a.Points, 429);
            EXPECT_EQ(a.Outcome, left == 0 ? PlayOutcome::BoardComplete : PlayOutcome::Placed) << m[0];
            EXPECT_EQ(a.Bonus, left == 0 ? c.bonus : 0) << c.elapsed;
            EXPECT_EQ(a.Score, score + a.Bonus) << c.elapsed;
            EXPECT_EQ(g.Score, a.Score);
        }
        EXPECT_EQ(play.LettersLeft(), 0);
        EXPECT_EQ(g.BoxLetters[1], "ROBOT");
        EXPECT_EQ(g.BoxLetters[2], "AB C");
        EXPECT_EQ(g.RemainingLetters, "         ");
        EXPECT_EQ(g.BoardState, 0);
        EXPECT_TRUE(BoardComplete(g));
    }
}

TEST_F(PlayBoardTest, AWrongLetterEndsTheBoardWithTheLetterThatBelonged) {
    g.Score = 6000;
    ASSERT_EQ(play.PickUp(9).Outcome, PlayOutcome::PickedUp);
    ASSERT_EQ(play.Drop(2, 2).Outcome, PlayOutcome::Placed);
    ASSERT_EQ(play.PickUp(8).Outcome, PlayOutcome::PickedUp);
    const PlayAnswer a = play.Drop(2, 1); // C where A belongs
    EXPECT_EQ(a.Outcome, PlayOutcome::Wrong);
    EXPECT_EQ(a.Letter, 'C');
    EXPECT_EQ(a.Expected, 'A');
    EXPECT_EQ(a.Row, 2);
    EXPECT_EQ(a.Box, 1);
    EXPECT_EQ(a.Pool, 8);
    EXPECT_EQ(a.Points, 0);
    EXPECT_EQ(a.Score, 9000);
    EXPECT_EQ(g.BoardState, 'A');
    EXPECT_EQ(g.DropRow, 2);
    // The wrong letter stays in its box and is used up in the pool, unlike one refused by an
    // occupied box or the separator.
    EXPECT_EQ(g.BoxLetters[2], "CB  ");
    EXPECT_EQ(g.RemainingLetters, "TO BAO   ");
}

TEST_F(PlayBoardTest, AnAccentedLetterIsItsCodePageCode) {
    g.BoardNames[1] = "\xC8";
    g.BoxLetters[1] = " ";
    g.LetterPool = g.RemainingLetters = "E";
    ASSERT_EQ(play.PickUp(1).Outcome, PlayOutcome::PickedUp);
    EXPECT_EQ(play.Drop(1, 1).Expected, '\xC8');
    // As a signed char this byte would be -56. The state must hold 200, so the letter has to be
    // widened as unsigned.
    EXPECT_EQ(g.BoardState, 0xC8);
}

// A press takes 100 points or what is left, so a score of 50 pays 50 and a score of 0 pays
// nothing. The help percentage plays no part in the price: 1 and 60 both cost 100.
TEST_F(PlayBoardTest, HelpCostsAHundredPointsNeverBelowZero) {
    struct Case {
        std::int32_t score;
        std::int16_t help;
        int row;
        PlayOutcome outcome;
        std::int32_t cost, after;
    } cases[] = {
        {3000, 1, 1, PlayOutcome::HelpCost, 100, 2900}, {3000, 60, 2, PlayOutcome::HelpCost, 100, 2900},
        {101, 7, 1, PlayOutcome::HelpCost, 100, 1},     {100, 16, 2, PlayOutcome::HelpCost, 100, 0},
        {50, 16, 1, PlayOutcome::HelpCost, 50, 0},      {0, 33, 1, PlayOutcome::HelpCost, 0, 0},
        {3000, 1, 0, PlayOutcome::Nothing, 0, 3000},    {3000, 1, 3, PlayOutcome::Nothing, 0, 3000},
    };
    for (const Case& c : cases) {
        g.Score = c.score;
        g.HelpPercent = c.help;
        const PlayAnswer a = play.PressHelp(c.row);
        EXPECT_STREQ(Name(a.Outcome), Name(c.outcome)) << c.score << " row " << c.row;
        EXPECT_EQ(a.Cost, c.cost) << c.score << " at " << c.help << "%";
        EXPECT_EQ(a.Score, c.after);
        EXPECT_EQ(a.Row, c.row);
        EXPECT_EQ(g.Score, c.after);
        EXPECT_EQ(g.HelpPercent, c.help);
    }
    // Two presses cost 200; the board itself is untouched.
    g.Score = 3000;
    play.PressHelp(1);
    EXPECT_EQ(play.PressHelp(1).Score, 2800);
    EXPECT_EQ(g.RemainingLetters, "TO BAO CB");
    EXPECT_EQ(g.BoxLetters[1], "R    ");
}

} // namespace
