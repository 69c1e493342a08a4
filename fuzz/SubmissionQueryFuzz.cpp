// The score page's reading of a submission query on any bytes: it never
// fails on its own, what it accepts stays within every field's limits, and
// the accepted values sent again as the game sends them read back the same.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Submission.h"
#include "core/SubmissionQuery.h"
#include "fuzz/Check.h"

using namespace velmora;

namespace {

bool NoControl(const std::string& v) {
    for (char ch : v) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view query(reinterpret_cast<const char*>(data), size);

    std::string decoded;
    if (PercentDecode(query, decoded)) {
        std::string again;
        FUZZ_CHECK(PercentDecode(PercentEncode(decoded), again));
        FUZZ_CHECK(again == decoded);
    }

    const QueryCheck check = CheckSubmissionQuery(query);
    if (check.Fault != QueryFault::None)
        return 0;
    const SubmissionValues& v = check.Values;
    FUZZ_CHECK(v.Name.size() <= PlayerNameLimit);
    FUZZ_CHECK(v.Note.size() <= NoteLimit);
    FUZZ_CHECK(v.Email.size() <= EmailLimit);
    FUZZ_CHECK(v.Points >= 0 && v.Points <= PointsLimit);
    FUZZ_CHECK(v.Seconds >= 0 && v.Seconds <= SecondsLimit);
    FUZZ_CHECK(v.Date.size() == 10 && v.Time.size() == 5);
    FUZZ_CHECK(GenreIndexOf(v.Genre).has_value());
    FUZZ_CHECK(v.Program.size() == ProgramPrefix.size() + 3 && v.Program.rfind(ProgramPrefix, 0) == 0);
    for (const std::string* text : {&v.Name, &v.Program, &v.Date, &v.Note, &v.Email, &v.Time, &v.Genre})
        FUZZ_CHECK(NoControl(*text));

    // Sent again in the game's form: the same nine values.
    const std::string values[] = {v.Name, v.Program, v.Date, std::to_string(v.Points), std::to_string(v.Seconds),
                                  v.Note, v.Email,   v.Time, v.Genre};
    std::string resent;
    for (int i = 0; i < SubmissionFieldCount; ++i) {
        if (i > 0)
            resent += '&';
        resent += std::string(SubmissionKeys[static_cast<std::size_t>(i)]) + "=" + PercentEncode(values[i]);
    }
    const QueryCheck back = CheckSubmissionQuery(resent);
    FUZZ_CHECK(back.Fault == QueryFault::None);
    FUZZ_CHECK(back.Values.Name == v.Name && back.Values.Program == v.Program && back.Values.Date == v.Date);
    FUZZ_CHECK(back.Values.Points == v.Points && back.Values.Seconds == v.Seconds);
    FUZZ_CHECK(back.Values.Note == v.Note && back.Values.Email == v.Email && back.Values.Time == v.Time);
    FUZZ_CHECK(back.Values.Genre == v.Genre);
    return 0;
}
