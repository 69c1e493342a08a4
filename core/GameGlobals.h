#pragma once
// The shared state of the whole run: every variable the windows exchange.
// One instance is owned by the application and passed by reference.

#include <array>
#include <cstdint>
#include <string>

namespace velmora {

// Flags hold -1 for true and 0 for false; any non-zero value tests true.
constexpr std::int16_t True = -1;
constexpr std::int16_t False = 0;

constexpr int GenreTableSize = 9; // indexes 0 to 8, 0 to 5 in use
constexpr int GenreCount = 6;
constexpr int BoardTableSize = 19; // rows 0 to 18

struct GameGlobals {
    // Player and game (texts are Windows-1252 bytes).
    std::string PlayerName;
    std::int16_t GenreIndex = 0;
    std::int32_t Score = 0;
    std::int16_t SoundOn = 0;
    std::int16_t HelpPercent = 0;
    std::int16_t HelpPercentChoice = 0;
    double StartTime = 0;
    std::int16_t RecordNewResult = 0;

    // Inputs of the message window.
    std::string MessageHeadline;
    std::string MessageTitle;
    std::string MessageText;

    std::array<std::string, GenreTableSize> GenreNames;
    std::array<std::string, GenreTableSize> GenrePictures;

    // The board in play.
    std::int16_t BoardState = 0;
    std::int16_t LetterLimit = 0;
    std::int16_t NameCount = 0;
    std::array<std::string, BoardTableSize> BoardNames;
    std::array<std::string, BoardTableSize> BoxLetters;
    std::array<std::string, BoardTableSize> HelpPictures;
    std::array<std::string, BoardTableSize> HelpTexts;
    std::string LetterPool;
    std::string RemainingLetters;
    std::int16_t DragIndex = 0;
    std::int16_t DropRow = 0;
    std::int16_t DropColumn = 0;
    double ElapsedSeconds = 0;
    std::int16_t PoolLength = 0;

    // Word-list tables that live for the whole run.
    std::array<std::string, 1001> CandidatePictures;
    std::array<std::string, 1001> CandidateTexts;
};

// Fills indexes 0 to 5 of GenreNames and GenrePictures.
void FillGenreTables(GameGlobals& g);

} // namespace velmora
