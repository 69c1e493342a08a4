/*
 * Builds a playable board from the candidate table, and turns pointer positions into box numbers
 * and numbers into captions. ComposeBoard draws names into rows from 1 on, uncovers some letters
 * as help and scatters the rest into LetterPool, all inside GameGlobals. PlayBoard.cpp then plays
 * on those same strings, so the names, their boxes and the pool must stay in step. The geometry
 * functions keep no state.
 */
#include "core/Board.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/GameGlobals.h"
#include "core/Services.h"
#include "core/Text.h"
#include "core/WordList.h"

namespace velmora {

namespace {

constexpr int NameAttempts = 21;
constexpr int RowsCleared = 9; // rows 0 to 8

// floor(r * n) for r drawn in [0, 1), kept inside 0 .. n - 1 whatever r is.
int ScaledIndex(double r, int n) {
    int k = Clamped<int>(std::floor(r * n));
    if (k >= n)
        k = n - 1;
    return k < 0 ? 0 : k;
}

bool HasSpace(const std::string& s) {
    return s.find(' ') != std::string::npos;
}

} // namespace

void AdvanceBoardBudget(GameGlobals& g) {
    g.LetterLimit = Clamped<std::int16_t>(g.LetterLimit + 4.0);
    int help = g.HelpPercent - 1;
    g.HelpPercent = static_cast<std::int16_t>(help < 2 ? 1 : help);
}

bool FitsScreenWidth(std::size_t length, float screenWidthPixels, float image1Right) {
    const float perLetter = (screenWidthPixels - image1Right) / static_cast<float>(length);
    return perLetter >= 32.0f; // false for NaN too
}

// Applies the same tests as ComposeBoard, so false means that every attempt there would be lost.
bool HasNameThatFits(const CandidateTable& table, float screenWidthPixels, float image1Right) {
    const int count = table.CandidateCount < 0 ? 0 : std::min(table.CandidateCount, MaxCandidates);
    return std::any_of(
        table.CandidateNames.begin(), table.CandidateNames.begin() + count, [&](const std::string& name) {
            return !name.empty() && FitsScreenWidth(name.size(), screenWidthPixels, image1Right);
        });
}

void ComposeBoard(GameGlobals& g, CandidateTable& table, RandomSource& random, const Clock& clock,
                  float screenWidthPixels, float image1Right) {
    // Row 0 is cleared but not filled below; BoardComplete compares it too and needs its two
    // strings equal.
    for (int i = 0; i < RowsCleared; ++i) {
        g.BoardNames[i].clear();
        g.BoxLetters[i].clear();
    }
    g.NameCount = 0;
    long long total = 0;
    std::string source;

    const int count = table.CandidateCount < 0 ? 0 : std::min(table.CandidateCount, MaxCandidates);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        random.Stir(clock.TimeOfDay());
        const double r = random.Next();
        // Only entries 0 .. CandidateCount - 1 hold this read's names; with no
        // candidate every attempt is lost.
        if (count == 0)
            continue;
        const int k = ScaledIndex(r, count);
        const std::string& name = table.CandidateNames[k];
        if (name.empty())
            continue;
        if (!FitsScreenWidth(name.size(), screenWidthPixels, image1Right))
            continue;
        const int length = static_cast<int>(name.size());

        const int n = ++g.NameCount;
        total += length;
        g.BoardNames[n] = name;
        g.HelpPictures[n] = g.CandidatePictures[k];
        g.HelpTexts[n] = g.CandidateTexts[k];
        std::string& boxes = g.BoxLetters[n];
        boxes.assign(length, ' ');

        // Help letters: each draw retries until it lands on an empty box (a
        // space of the name is one too). When no empty box is left the help
        // stops instead of drawing for ever.
        const long long help =
            static_cast<long long>(std::floor(length * static_cast<double>(g.HelpPercent) / 100.0));
        // A 12-letter name at 20 percent gets floor(2.4) = 2 draws. One that lands on a space of
        // the name is spent without showing a letter.
        for (long long h = 0; h < help && HasSpace(boxes); ++h) {
            for (;;) {
                // For length 5 the result runs from 1 to 6: a 6 is refused and drawn again, and
                // box 1 comes up half as often as the others.
                const double p = RoundHalfEven(random.Next() * length + 1);
                if (p >= 1 && p <= length && boxes[static_cast<std::size_t>(p) - 1] == ' ') {
                    const std::size_t at = static_cast<std::size_t>(p) - 1;
                    boxes[at] = name[at];
                    break;
                }
            }
        }

        // The name's share of the pool: every letter not given as help.
        std::string share = name;
        // Blanks stay in the share, so the pool is as long as the names together: ANNA with box 2
        // given becomes "A NA".
        for (int j = 0; j < length; ++j)
            if (boxes[j] != ' ')
                share[j] = ' ';
        source += share;

        // name refers to this entry, so it is emptied only after its last use; an empty entry
        // cannot be chosen again.
        table.CandidateNames[k].clear();
        // Tested after the name is added, so the name that crosses the limit stays: with a limit
        // of 20, lengths 12 and 9 make 21 and stop, while 12 and 8 go on.
        if (total > g.LetterLimit || g.NameCount > MaxBoardNames - 1)
            break;
    }

    // The pool: one character of the source per box, drawn at random.
    g.LetterPool.clear();
    g.PoolLength = Clamped<std::int16_t>(static_cast<double>(source.size()));
    while (!source.empty()) {
        random.Stir(clock.TimeOfDay());
        const std::size_t q =
            static_cast<std::size_t>(ScaledIndex(random.Next(), static_cast<int>(source.size())));
        g.LetterPool += source[q];
        source.erase(q, 1);
    }
    // Starts as an equal copy; play blanks the used boxes here while LetterPool keeps their
    // letters.
    g.RemainingLetters = g.LetterPool;
}

Anchor PoolBoxAnchor(int p) {
    const int row = (p - 1) / PoolColumns;
    const int column = (p - 1) % PoolColumns;
    return {5 + 30 * column, 190 + 50 * row};
}

Anchor NameBoxAnchor(int x0, int row, int column) {
    return {x0 + 30 * (column - 1), 80 + 50 * row};
}

int NamesAreaX0(int namesAreaLeft) {
    return namesAreaLeft + 44;
}

int PoolBoxAt(float x, float y) {
    if (!(x >= 0 && x < 270 && y > 128))
        return 0;
    // x 65 and y 200 give 2 + 9 * 1 + 1 = 12.
    const double p = std::floor(x / 30.0) + 9 * std::floor((y - 128.0) / 50.0) + 1;
    // Far below the pool no box can exist; keep the number in range.
    return p > std::numeric_limits<std::int16_t>::max() ? 0 : static_cast<int>(p);
}

// Rounds before dividing: y 69.5 gives 50 and row 1, y 69.4 gives 49 and row 0.
int DropRowAt(float y) {
    const double whole = RoundHalfEven(static_cast<double>(y - 20.0f));
    return Clamped<std::int16_t>(std::floor(whole / 50.0));
}

int DropColumnAt(float x, float x0) {
    const float columns = (x - x0) / 30.0f;
    return Clamped<std::int16_t>(std::floor(static_cast<double>(columns)) + 1);
}

bool IsOverNameBox(const GameGlobals& g, float x, float y, float x0) {
    if (!(x > x0 && y > 78))
        return false;
    const int row = DropRowAt(y);
    if (row < 1 || row > g.NameCount || row >= BoardTableSize)
        return false;
    const int column = DropColumnAt(x, x0);
    return column >= 1 && column <= static_cast<int>(g.BoardNames[row].size());
}

std::string ScoreCaption(std::int32_t score) {
    return "Punti:" + NumberText(score);
}

// Minutes are not carried into hours: 3725 seconds show as 62 and 5.
std::string ClockCaption(double elapsedSeconds) {
    const long long seconds = Clamped<long long>(std::floor(elapsedSeconds));
    const long long minutes = static_cast<long long>(std::floor(seconds / 60.0));
    return "Min." + NumberText(minutes) + "  Sec." + NumberText(seconds % 60);
}

double ElapsedSince(double startTime, double timeOfDay) {
    double elapsed = std::floor(timeOfDay - startTime);
    // From 86390 to 20 the difference is -86370, and one day added makes it 30.
    if (elapsed < 0)
        elapsed += 86400;
    return elapsed;
}

} // namespace velmora
