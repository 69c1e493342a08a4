/*
 * Takes a submission query apart and accepts it only when it holds the nine known keys, once each
 * and in order, with values that pass their field's rules. CheckSubmissionQuery works in stages:
 * it splits the raw text, checks the keys, then decodes and checks the values one by one. Each
 * stage relies on the one before, and the first failure returns through Fault. Nothing is shared
 * between calls.
 */
#include "core/SubmissionQuery.h"

#include <vector>

namespace velmora {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// C0 controls, DEL, and the five bytes the code page leaves undefined
// (they read back as C1 controls).
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// Empty text is refused, so callers need no check of their own before calling Digits.
bool AllDigits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return !s.empty();
}

// Expects text that AllDigits has passed and that is short enough for an int; there is no check
// for either here.
int Digits(std::string_view s) {
    int v = 0;
    for (char c : s)
        v = v * 10 + (c - '0');
    return v;
}

// Whole decimal digits, at most maxDigits of them, no more than limit.
bool ReadBounded(std::string_view s, std::size_t maxDigits, std::int32_t limit, std::int32_t& out) {
    // The length is tested before converting, so Digits cannot overflow. Leading zeros count
    // towards it: "000060" is six digits and fails where five are allowed.
    if (!AllDigits(s) || s.size() > maxDigits)
        return false;
    const int v = Digits(s);
    if (v > limit)
        return false;
    out = v;
    return true;
}

// The separators and length are fixed first, which makes the substr positions below valid.
bool IsRealDate(std::string_view s) {
    if (s.size() != 10 || s[2] != '-' || s[5] != '-')
        return false;
    const std::string_view dd = s.substr(0, 2), mm = s.substr(3, 2), yyyy = s.substr(6, 4);
    if (!AllDigits(dd) || !AllDigits(mm) || !AllDigits(yyyy))
        return false;
    const int day = Digits(dd), month = Digits(mm), year = Digits(yyyy);
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Century years are leap years only when divisible by 400: "29-02-2000" passes, "29-02-1900"
    // finds a limit of 28 and fails.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsRealTime(std::string_view s) {
    if (s.size() != 5 || s[2] != ':')
        return false;
    const std::string_view hh = s.substr(0, 2), mm = s.substr(3, 2);
    return AllDigits(hh) && AllDigits(mm) && Digits(hh) < 24 && Digits(mm) < 60;
}

bool IsProgram(std::string_view s) {
    if (s.size() != ProgramPrefix.size() + 3 || s.substr(0, ProgramPrefix.size()) != ProgramPrefix)
        return false;
    for (char c : s.substr(ProgramPrefix.size()))
        if (c < 'A' || c > 'Z')
            return false;
    return true;
}

int KeyIndex(std::string_view key) {
    for (int i = 0; i < SubmissionFieldCount; ++i)
        if (SubmissionKeys[i] == key)
            return i;
    return -1;
}

// Builds a fresh result, so values stored before the fault are not handed out. The field is
// clamped because an unknown key is reported by its place in the query, which can lie past the
// ninth key; such a place is reported as field 8, Genre.
QueryCheck Fault(QueryFault fault, int field) {
    QueryCheck check;
    check.Fault = fault;
    check.Field = static_cast<SubmissionField>(field < 0 ? 0 : field >= SubmissionFieldCount ? 8 : field);
    return check;
}

// The value's own rules; None when it passes.
QueryFault CheckValue(SubmissionField field, const std::string& v, SubmissionValues& out) {
    // Text values are stored before they are judged, while the two numbers are written only when
    // they pass.
    switch (field) {
    case SubmissionField::Name:
        out.Name = v;
        return v.size() > PlayerNameLimit ? QueryFault::TooLong : QueryFault::None;
    case SubmissionField::Program:
        out.Program = v;
        return IsProgram(v) ? QueryFault::None : QueryFault::BadProgram;
    case SubmissionField::Date:
        out.Date = v;
        return IsRealDate(v) ? QueryFault::None : QueryFault::NotARealDate;
    case SubmissionField::Points:
        return ReadBounded(v, 8, PointsLimit, out.Points) ? QueryFault::None : QueryFault::NotANumber;
    case SubmissionField::Seconds:
        return ReadBounded(v, 5, SecondsLimit, out.Seconds) ? QueryFault::None : QueryFault::NotANumber;
    case SubmissionField::Note:
        out.Note = v;
        return v.size() > NoteLimit ? QueryFault::TooLong : QueryFault::None;
    case SubmissionField::Email:
        out.Email = v;
        return v.size() > EmailLimit ? QueryFault::TooLong : QueryFault::None;
    case SubmissionField::Time:
        out.Time = v;
        return IsRealTime(v) ? QueryFault::None : QueryFault::NotARealTime;
    case SubmissionField::Genre:
        out.Genre = v;
        // The test is whether an index exists, not its value, so index 0 counts as found.
        return GenreIndexOf(v) ? QueryFault::None : QueryFault::UnknownGenre;
    }
    return QueryFault::None;
}

} // namespace

std::optional<int> GenreIndexOf(std::string_view name) {
    for (std::size_t i = 0; i < GenreNameList.size(); ++i)
        if (GenreNameList[i] == name)
            return static_cast<int>(i);
    return std::nullopt;
}

bool PercentDecode(std::string_view text, std::string& out) {
    out.clear();
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: in "%41" the last index read is 2 of size 3, while
        // "%4" fails here.
        if (i + 2 >= text.size())
            return false;
        const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

QueryCheck CheckSubmissionQuery(std::string_view query) {
    // The parts and their keys, raw: keys are matched before any decoding.
    struct Part {
        std::string_view Key, Value;
    };
    std::vector<Part> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = query.find('&', start);
        // When no '&' follows, the count is npos and the part runs to the end. An empty query or a
        // trailing '&' yields an empty part, which has no '=' and is refused below.
        const std::string_view part = query.substr(start, end == std::string_view::npos ? end : end - start);
        const std::size_t equals = part.find('=');
        if (equals == std::string_view::npos)
            return Fault(QueryFault::KeyUnknown, static_cast<int>(parts.size()));
        // Only the first '=' splits; later ones stay in the value.
        parts.push_back({part.substr(0, equals), part.substr(equals + 1)});
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }

    // Unknown and repeated keys are reported before missing ones, whatever their place in the
    // query.
    std::array<int, SubmissionFieldCount> seen{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const int key = KeyIndex(parts[i].Key);
        if (key < 0)
            return Fault(QueryFault::KeyUnknown, static_cast<int>(i));
        if (++seen[key] > 1)
            return Fault(QueryFault::KeyRepeated, key);
    }
    for (int key = 0; key < SubmissionFieldCount; ++key)
        if (seen[key] == 0)
            return Fault(QueryFault::KeyMissing, key);
    // Every key has now been seen exactly once, so there are exactly nine parts and indexing them
    // by field number stays in range.
    for (int i = 0; i < SubmissionFieldCount; ++i)
        if (KeyIndex(parts[i].Key) != i)
            return Fault(QueryFault::KeyOutOfOrder, i);

    QueryCheck check;
    std::string value;
    for (int i = 0; i < SubmissionFieldCount; ++i) {
        const auto field = static_cast<SubmissionField>(i);
        if (!PercentDecode(parts[i].Value, value))
            return Fault(QueryFault::BadEncoding, i);
        // Checked after decoding, so a control byte written as "%0A" is caught just like a raw
        // one.
        for (char c : value)
            if (IsControl(static_cast<unsigned char>(c)))
                return Fault(QueryFault::ControlCharacter, i);
        const QueryFault fault = CheckValue(field, value, check.Values);
        if (fault != QueryFault::None)
            return Fault(fault, i);
    }
    return check;
}

} // namespace velmora
