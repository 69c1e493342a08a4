// The word-list reader on any bytes, for every genre: it keeps at most
// MaxCandidates names, each line's fields as the line rule and the
// backslash rule give them, within their bounds, and no name holding a
// control byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/FileBounds.h"
#include "core/GameGlobals.h"
#include "core/Text.h"
#include "core/WordList.h"
#include "fuzz/Check.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static GameGlobals g;
    static CandidateTable table;
    FillGenreTables(g);
    // Indexes 6 to 8 name the table's empty genres (a bare "<>" header
    // matches them); beyond the table nothing matches.
    for (std::int16_t genre = -1; genre <= GenreTableSize; ++genre) {
        g.GenreIndex = genre;
        ReadGenreNamesFrom(bytes, g, table);
        FUZZ_CHECK(table.CandidateCount >= 0 && table.CandidateCount <= MaxCandidates);
        if (genre < 0 || genre >= GenreTableSize)
            FUZZ_CHECK(table.CandidateCount == 0);
        for (int k = 0; k < table.CandidateCount; ++k) {
            const std::string& name = table.CandidateNames[k];
            const std::string& picture = g.CandidatePictures[k];
            const std::string& text = g.CandidateTexts[k];
            FUZZ_CHECK(name.find('\r') == std::string::npos && picture.find('\r') == std::string::npos &&
                       text.find('\r') == std::string::npos);
            FUZZ_CHECK(picture.find('\\') == std::string::npos);
            FUZZ_CHECK(name.find('\\') == std::string::npos);
            FUZZ_CHECK(UpperCase(name) == name && TrimSpaces(name) == name);
            // No invisible letter: a line whose name holds a control byte is skipped.
            FUZZ_CHECK(std::none_of(name.begin(), name.end(), IsControlByte));
            FUZZ_CHECK(text.empty() || text.front() != ' ');
            FUZZ_CHECK(name.size() <= MaxNameFieldBytes && picture.size() <= MaxPictureFieldBytes &&
                       text.size() <= MaxDescriptionBytes);
        }
    }
    return 0;
}
