#pragma once
// The one sample submission of the world table's tests: the records
// window's input for it, the result as the score page stores it, and the
// address the game opens for it. A test changes only what it is about.

#include <cstdint>
#include <string>

#include "core/Submission.h"
#include "server/Store.h"

namespace velmora::testing {

// The sample's values, as the score page stores them.
inline constexpr const char* SampleProgram = "Velmora_ABC";
inline constexpr const char* SampleDate = "05-03-2002";
inline constexpr std::int32_t SampleSeconds = 42;
inline constexpr const char* SampleNote = "Sono_il_migliore";
inline constexpr const char* SampleEmail = "anna@example.org";
inline constexpr const char* SampleTime = "09:07";
inline constexpr const char* SampleGenre = "Dragon Ball";

// What the records window holds for the sample: Anna, 12.345 points, on
// 5 March 2002 at 9:07 (blanks around the name, as a player may leave them).
inline SubmissionInput SampleInput() {
    SubmissionInput in;
    in.NameBoxText = "  Anna ";
    in.NoteText = "Sono il migliore";
    in.EmailText = SampleEmail;
    in.Score = 12345;
    in.ElapsedSeconds = SampleSeconds + 0.7;
    in.Today = {5, 3, 2002};
    in.TimeOfDay = 9 * 3600 + 7 * 60 + 30.5;
    in.GenreName = SampleGenre;
    return in;
}

// The sample as stored, with the name, points and genre a test gives.
inline ScoreResult SampleResult(const std::string& name, std::int32_t points,
                                const std::string& genre = SampleGenre) {
    return ScoreResult{name,       SampleProgram, SampleDate, points, SampleSeconds,
                       SampleNote, SampleEmail,   SampleTime, genre};
}

// The path and query the game opens for SampleResult(name, points, genre)
// with note; name, note and genre as they go in a query (percent-encoded
// where they need it).
inline std::string SampleTarget(const std::string& name, std::int32_t points,
                                const std::string& note = SampleNote,
                                const std::string& genre = "Dragon%20Ball") {
    return "/velmora.asp?Nome=" + name + "&Programma=" + SampleProgram + "&Data=" + SampleDate +
           "&Punti=" + std::to_string(points) + "&Tempo=" + std::to_string(SampleSeconds) + "&Note=" + note +
           "&E_MAIL=anna%40example.org&Ora=09%3A07&Genere=" + genre;
}

} // namespace velmora::testing
