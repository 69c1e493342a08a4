#pragma once
// What the game's submission address carries and how the score page reads
// it back: the nine keys in their order, each field's limits, the genre
// names, and the decoding and checking of a query. Values are Windows-1252
// bytes, as the game typed them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The six genres, by GenreIndex.
inline constexpr std::array<std::string_view, 6> GenreNameList{
    "Dragon Ball", "Pokemon vecchi", "Pokemon Nuovi", "Digimon", "Digimon difficili", "Personaggi vari"};

// The index of a genre name, nothing when it is none of the six.
std::optional<int> GenreIndexOf(std::string_view name);

// The query's keys in the order the game sends them.
enum class SubmissionField { Name, Program, Date, Points, Seconds, Note, Email, Time, Genre };
inline constexpr int SubmissionFieldCount = 9;
inline constexpr std::array<std::string_view, SubmissionFieldCount> SubmissionKeys{
    "Nome", "Programma", "Data", "Punti", "Tempo", "Note", "E_MAIL", "Ora", "Genere"};

// Limits of the fields, in characters (bytes of the code page) or values.
inline constexpr int PlayerNameLimit = 12; // the start window's name box
inline constexpr int NoteLimit = 100;
inline constexpr int EmailLimit = 100;
inline constexpr std::int32_t PointsLimit = 99999999;
inline constexpr std::int32_t SecondsLimit = 86400;
inline constexpr std::string_view ProgramPrefix = "Velmora_"; // then three capitals

// The nine values of a submission.
struct SubmissionValues {
    std::string Name;
    std::string Program;
    std::string Date; // dd-mm-yyyy
    std::int32_t Points = 0;
    std::int32_t Seconds = 0;
    std::string Note;
    std::string Email;
    std::string Time; // hh:mm
    std::string Genre;
};

// Why a query is refused. Field says which key it concerns.
enum class QueryFault {
    None,
    KeyMissing,      // a key expected here is absent (query ends too soon)
    KeyRepeated,     // a key given a second time
    KeyOutOfOrder,   // a known key in another key's place
    KeyUnknown,      // not one of the nine (or a part without '=')
    BadEncoding,     // '%' not followed by two hexadecimal digits
    TooLong,         // over the field's limit
    NotANumber,      // points or time not whole decimal digits in range
    NotARealDate,    // not dd-mm-yyyy of a day that exists
    NotARealTime,    // not hh:mm of a time that exists
    UnknownGenre,    // none of the six
    BadProgram,      // not "Velmora_" and three capitals
    ControlCharacter // a control character no field can hold
};

struct QueryCheck {
    QueryFault Fault = QueryFault::None;
    SubmissionField Field = SubmissionField::Name;
    SubmissionValues Values; // complete only when Fault is None
};

// Decodes %XX into bytes (any other byte, '+' included, stands for itself);
// false on a '%' not followed by two hexadecimal digits.
bool PercentDecode(std::string_view text, std::string& out);

// Splits a query (the text after '?') into its nine values, in order, and
// checks each against its field's rules. The first fault found wins.
QueryCheck CheckSubmissionQuery(std::string_view query);

} // namespace velmora
