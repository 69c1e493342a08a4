/*
 * Turns one game result into the address of the score page, with the values carried as a
 * percent-encoded query. BuildSubmissionAddress formats date, time, points and program key through
 * the helpers here, then passes each value through PercentEncode. The keys are appended in the
 * order of SubmissionKeys, which CheckSubmissionQuery insists on, so the two must change together.
 * The only state touched outside the call is the random source, which advances by three draws.
 */
#include "core/Submission.h"

#include <cmath>
#include <cstdio>

#include "core/Text.h"

namespace velmora {

namespace {

std::string TwoDigits(long long n) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02lld", n);
    return buffer;
}

// Next() lies in [0, 1), so 26 times it floors to 0..25; 0.5 gives 13, the letter 'N'. The clamp
// keeps the result a capital even if a source returns exactly 1.
std::string ProgramKey(RandomSource& random) {
    std::string key = "Velmora_";
    for (int i = 0; i < 3; ++i) {
        int letter = static_cast<int>(std::floor(26 * random.Next()));
        key += static_cast<char>('A' + (letter < 0 ? 0 : letter > 25 ? 25 : letter));
    }
    return key;
}

std::string DateText(const Date& d) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", d.Day, d.Month, d.Year);
    return buffer;
}

// Non-finite and negative times become 0 before the cast, and fmod wraps a full day to "00:00".
// For example 33900.7 floors to 33900, giving 9 hours and 1500 / 60 = 25 minutes: "09:25".
std::string TimeText(double secondsSinceMidnight) {
    double t = std::isfinite(secondsSinceMidnight) ? std::floor(secondsSinceMidnight) : 0;
    long long whole = static_cast<long long>(std::fmod(t < 0 ? 0 : t, 86400.0));
    return TwoDigits(whole / 3600) + ":" + TwoDigits(whole % 3600 / 60);
}

std::string WholeNumber(double value) {
    if (!std::isfinite(value))
        return "0";
    return std::to_string(static_cast<long long>(std::floor(value)));
}

} // namespace

std::string cmbS(std::string& t) {
    for (char& c : t)
        if (c == ' ' || c == '%' || c == '$' || c == '&' || c == '!' || c == '=')
            c = '_';
    return t;
}

std::string PercentEncode(std::string_view bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : bytes) {
        // The unsigned copy keeps the shifted index within 0..15 for bytes above 0x7F: 0xE8
        // becomes "%E8".
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

std::string BuildSubmissionAddress(std::string_view scorePage, const SubmissionInput& in,
                                   RandomSource& random) {
    // Every value is encoded, so no text typed by the player can add or
    // change a key of the query.
    std::string note = TrimSpaces(in.NoteText);
    // Called for its change in place, after trimming, so only inner blanks turn into '_'.
    cmbS(note);
    std::string address(scorePage);
    address += "?Nome=" + PercentEncode(TrimSpaces(in.NameBoxText));
    address += "&Programma=" + PercentEncode(ProgramKey(random));
    address += "&Data=" + PercentEncode(DateText(in.Today));
    address += "&Punti=" + PercentEncode(std::to_string(in.Score));
    address += "&Tempo=" + PercentEncode(WholeNumber(in.ElapsedSeconds));
    address += "&Note=" + PercentEncode(note);
    address += "&E_MAIL=" + PercentEncode(in.EmailText);
    address += "&Ora=" + PercentEncode(TimeText(in.TimeOfDay));
    address += "&Genere=" + PercentEncode(in.GenreName);
    return address;
}

} // namespace velmora
