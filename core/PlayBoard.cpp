/*
 * Plays the moves on a composed board: a letter is picked up from the pool, then dropped on a box
 * of a name or put back, and each move returns an answer with its outcome and the score. The drag
 * lives in DragIndex as a pool box number from 1, with 0 for none. A drop changes the boxes and
 * the pool only once every refusal is passed. ElapsedSeconds must be current before a drop, since
 * the bonus for the last letter is worked out from it.
 */
#include "core/PlayBoard.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameGlobals.h"
#include "core/Text.h"

namespace velmora {

namespace {

int Length(const std::string& s) {
    return static_cast<int>(s.size());
}

} // namespace

// An index outside either string counts as nothing held, so callers can index both with any result
// but 0.
int PlayBoard::Held() const {
    const int p = g_.DragIndex;
    return p >= 1 && p <= Length(g_.LetterPool) && p <= Length(g_.RemainingLetters) ? p : 0;
}

int PlayBoard::Names() const {
    return g_.NameCount;
}

// A held letter still counts, as its pool box is blanked only when Drop places it.
int PlayBoard::LettersLeft() const {
    return static_cast<int>(std::count_if(g_.RemainingLetters.begin(), g_.RemainingLetters.end(),
                                          [](char c) { return c != ' '; }));
}

PlayAnswer PlayBoard::PickUp(int p) {
    PlayAnswer a;
    a.Pool = p;
    a.Score = g_.Score;
    g_.DragIndex = 0;
    if (p >= 1 && p <= Length(g_.RemainingLetters) && g_.RemainingLetters[p - 1] == ' ') {
        a.Outcome = PlayOutcome::BlankOrUsedBox;
        return a;
    }
    if (p < 1 || p > Length(g_.LetterPool) || p > Length(g_.RemainingLetters)) {
        a.Outcome = PlayOutcome::NoPoolBox;
        return a;
    }
    g_.DragIndex = static_cast<std::int16_t>(p);
    a.Outcome = PlayOutcome::PickedUp;
    a.Letter = g_.LetterPool[p - 1];
    return a;
}

PlayAnswer PlayBoard::PutBack() {
    PlayAnswer a;
    a.Score = g_.Score;
    if (const int p = Held(); p != 0) {
        a.Outcome = PlayOutcome::PutBack;
        a.Pool = p;
        a.Letter = g_.LetterPool[p - 1];
    }
    g_.DragIndex = 0;
    return a;
}

PlayAnswer PlayBoard::Drop(int row, int box) {
    PlayAnswer a = PutBack(); // every drop ends the drag
    if (a.Outcome == PlayOutcome::Nothing)
        return a;
    a.Outcome = PlayOutcome::NoNameBox;
    a.Row = row;
    a.Box = box;
    g_.DropRow = static_cast<std::int16_t>(std::clamp<int>(row, INT16_MIN, INT16_MAX));
    if (row < 1 || row > g_.NameCount || row >= BoardTableSize)
        return a;
    g_.DropColumn = static_cast<std::int16_t>(std::clamp<int>(box, INT16_MIN, INT16_MAX));
    const std::string& name = g_.BoardNames[row];
    std::string& boxes = g_.BoxLetters[row];
    if (box < 1 || box > Length(name) || box > Length(boxes))
        return a;

    const char n = name[box - 1];
    if (n == ' ') {
        a.Outcome = PlayOutcome::Separator;
        return a;
    }
    if (boxes[box - 1] != ' ') {
        a.Outcome = PlayOutcome::Occupied;
        return a;
    }

    // The letter is placed, right or wrong.
    g_.RemainingLetters[a.Pool - 1] = ' ';
    boxes[box - 1] = a.Letter;
    // Letters are compared, not pool boxes, so either of two equal letters fits. A wrong letter
    // stays in its box, which keeps BoardComplete false from then on.
    if (a.Letter != n) {
        // Going through unsigned char stores a byte such as 0xC8 as 200, not as a negative number.
        g_.BoardState = static_cast<std::int16_t>(static_cast<unsigned char>(n));
        a.Outcome = PlayOutcome::Wrong;
        a.Expected = n;
        return a;
    }

    const std::int32_t before = g_.Score;
    g_.Score = ScoreForCorrectLetter(g_.Score, g_.HelpPercent);
    a.Points = g_.Score - before;
    a.Outcome = PlayOutcome::Placed;
    if (BoardComplete(g_)) {
        const std::int32_t letters = g_.Score;
        g_.Score = ScoreWithTimeBonus(g_.Score, g_.ElapsedSeconds, Length(g_.LetterPool));
        a.Bonus = g_.Score - letters;
        a.Outcome = PlayOutcome::BoardComplete;
    }
    a.Score = g_.Score;
    return a;
}

PlayAnswer PlayBoard::PressHelp(int row) {
    PlayAnswer a;
    a.Row = row;
    if (row >= 1 && row <= g_.NameCount) {
        const std::int32_t after = ScoreAfterHelp(g_.Score);
        a.Outcome = PlayOutcome::HelpCost;
        // When the score cannot cover the full price, the cost is whatever was left.
        a.Cost = g_.Score - after;
        g_.Score = after;
    }
    a.Score = g_.Score;
    return a;
}

// At 20 percent a letter earns 3000 / 20 = 150. A 0 becomes 1 in the caller's variable too, which
// avoids a division by zero.
std::int32_t ScoreForCorrectLetter(std::int32_t score, std::int16_t& helpPercent) {
    if (helpPercent == 0)
        helpPercent = 1;
    // The sum is rounded, not the share: 101 + 187.5 gives 288.
    return Clamped<std::int32_t>(RoundHalfEven(score + 3000.0 / helpPercent));
}

std::int32_t ScoreWithTimeBonus(std::int32_t score, double elapsedSeconds, int poolCharacters) {
    if (poolCharacters <= 0)
        return score;
    // Within the first second the clock still shows 0: count it as 1.
    const double elapsed = elapsedSeconds < 1 ? 1.0 : elapsedSeconds;
    // For 500 points, 90 seconds and 30 pool characters: 90 / 30 = 3, 1000 / 3 = 333.3, and the
    // floor gives 833.
    return Clamped<std::int32_t>(std::floor(score + 1000.0 / (elapsed / poolCharacters)));
}

std::int32_t ScoreAfterHelp(std::int32_t score) {
    return score > HelpButtonCost ? score - HelpButtonCost : 0;
}

// Spaces of a name match its blank boxes and need no letter. With no names only row 0 is compared,
// so a freshly composed empty board counts as complete.
bool BoardComplete(const GameGlobals& g) {
    const int last = std::min<int>(g.NameCount, BoardTableSize - 1);
    for (int i = 0; i <= last; ++i)
        if (g.BoxLetters[i] != g.BoardNames[i])
            return false;
    return true;
}

} // namespace velmora
