#pragma once
// The rules of a board in play: picking up a pool letter, dropping it on a
// name box, putting it back, and the help buttons' cost, with the scoring,
// the time bonus and the wrong letter that ends the game. Every kind of input
// (mouse, keys, touch) turns its own event into a pool box or a name box and
// calls one of these; the answer says what happened, so that the caller can
// draw it, play its sound, show its message or announce it.
//
// The board's variables stay in GameGlobals, where the layout fills them and
// the windows read them; while a board is in play this model is the only
// writer of DragIndex, DropRow, DropColumn, BoxLetters, RemainingLetters and
// Score, and of BoardState when a wrong letter ends the game.

#include <cstdint>

namespace velmora {

struct GameGlobals;

enum class PlayOutcome {
    Nothing,        // no letter was held, so nothing was dropped or put back
    PickedUp,       // the pool letter is held now
    BlankOrUsedBox, // a blank pool box, or one whose letter is placed: a beep
    NoPoolBox,      // no pool box there (past the pool's last): silent
    NoNameBox,      // no name box there (past the last row or the name's end): silent
    PutBack,        // the held letter went back to its pool box
    Occupied,       // the name box already holds a letter: a beep
    Separator,      // the name has a space there: a beep and the "OOPS!" message
    Placed,         // the right letter, placed: Points earned
    BoardComplete,  // the last right letter of the board: Points and Bonus earned
    Wrong,          // a wrong letter, placed: the game is lost, Expected belonged there
    HelpCost,       // a help button pressed: Cost points taken
};

struct PlayAnswer {
    PlayOutcome Outcome = PlayOutcome::Nothing;
    int Pool = 0;            // the pool box (from 1) of the letter concerned, 0 for none
    char Letter = ' ';       // that pool box's letter (Windows-1252)
    int Row = 0;             // the name row (from 1) dropped on, or the help button's row
    int Box = 0;             // the box (from 1) in that row dropped on
    char Expected = ' ';     // Wrong: the letter that belonged in the box
    std::int32_t Points = 0; // Placed, BoardComplete, Wrong: points for the letter (0 when wrong)
    std::int32_t Bonus = 0;  // BoardComplete: the time bonus
    std::int32_t Cost = 0;   // HelpCost: the points taken (100, or what was left)
    std::int32_t Score = 0;  // the score after the call
};

inline constexpr std::int32_t HelpButtonCost = 100;

class PlayBoard {
public:
    explicit PlayBoard(GameGlobals& g) : g_(g) {}

    // Picks up the letter of pool box p (from 1); a letter already held is
    // let go first, whatever the answer.
    PlayAnswer PickUp(int p);
    // Drops the held letter on box `box` of name row `row` (both from 1) and
    // ends the drag. A wrong letter is placed and sets BoardState to its
    // right letter's code; the caller then ends the game. A completed board
    // has its time bonus added; the caller lays out the next one.
    PlayAnswer Drop(int row, int box);
    // Lets the held letter go without placing it.
    PlayAnswer PutBack();
    // The cost of a press on help button `row`: 100 points, never below 0.
    PlayAnswer PressHelp(int row);

    // The pool box of the letter held, 0 for none.
    int Held() const;
    // Names on the board, and letters still to place: what a board's start says.
    int Names() const;
    int LettersLeft() const;

private:
    GameGlobals& g_;
};

// Score after a correct letter: 3000 / HelpPercent added, the sum brought to
// the nearest whole number (a half to the even neighbour). A HelpPercent of 0
// is stored back as 1.
std::int32_t ScoreForCorrectLetter(std::int32_t score, std::int16_t& helpPercent);

// Score after a completed board: floor(score + 1000 / (elapsed / pool
// characters)). A board finished before the clock counted a second counts as
// one second.
std::int32_t ScoreWithTimeBonus(std::int32_t score, double elapsedSeconds, int poolCharacters);

// Score after a press on a help button.
std::int32_t ScoreAfterHelp(std::int32_t score);

// True when every row 0 to NameCount holds its whole name.
bool BoardComplete(const GameGlobals& g);

} // namespace velmora
