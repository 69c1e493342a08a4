#pragma once
// Composition of a board (names, help letters, pool order) and its
// geometry, in pixels of the game window's client area. The rules of play
// and the scoring are core/PlayBoard.h's.

#include <cstdint>
#include <string>

namespace velmora {

struct GameGlobals;
struct CandidateTable;
class RandomSource;
class Clock;

inline constexpr int PoolColumns = 9;
inline constexpr int MaxBoardNames = 7;

// LetterLimit + 4; HelpPercent - 1, never below 1.
void AdvanceBoardBudget(GameGlobals& g);

// Chooses the names (at most 21 attempts, the width rule, the letter budget,
// at most 7), gives help letters and shuffles the pool: fills NameCount,
// BoardNames, BoxLetters, HelpPictures, HelpTexts, LetterPool,
// RemainingLetters and PoolLength. Rows 0 to 8 are cleared first. Chosen
// names are emptied in the table. image1Right is Image1(0).Left + Width.
void ComposeBoard(GameGlobals& g, CandidateTable& table, RandomSource& random, const Clock& clock,
                  float screenWidthPixels, float image1Right);

struct Anchor {
    int X = 0;
    int Y = 0;
};

Anchor PoolBoxAnchor(int p);                       // pool box p, from 1
Anchor NameBoxAnchor(int x0, int row, int column); // row and column from 1
int NamesAreaX0(int namesAreaLeft);                // A + 44, nearest whole number

// The pool box a press at (x, y) picks: 1-based, or 0 for none (x >= 270 or
// y <= 128). The caller still checks it against the pool's length.
int PoolBoxAt(float x, float y);

// A press over a box of a name on the board (for the no-drop pointer).
bool IsOverNameBox(const GameGlobals& g, float x, float y, float x0);

// Row and column of a drop; valid only for x > x0 and y > 78.
int DropRowAt(float y);
int DropColumnAt(float x, float x0);

// The score label's caption: "Punti:" and the score with a leading blank.
std::string ScoreCaption(std::int32_t score);

// The clock label's caption for a number of whole seconds.
std::string ClockCaption(double elapsedSeconds);

// Whole seconds since startTime; a board played across midnight counts on.
double ElapsedSince(double startTime, double timeOfDay);

} // namespace velmora
