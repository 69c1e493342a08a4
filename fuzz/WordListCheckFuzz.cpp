// The word-list check on any bytes: findings come file-level first, then in
// line order, each on a line the game's line rule gives; a genre the reader
// finds no usable name for is always reported.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/GameGlobals.h"
#include "core/Services.h"
#include "core/WordList.h"
#include "core/WordListCheck.h"
#include "fuzz/Check.h"

using namespace velmora;

namespace {

class NoFiles : public FileLookup {
public:
    std::optional<std::filesystem::path> Find(const std::string&) const override { return std::nullopt; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static const NoFiles files;
    const std::vector<WordListFinding> findings = CheckWordList(bytes, files);
    const int lines = static_cast<int>(SplitLines(bytes).size());
    int last = 0;
    for (const WordListFinding& f : findings) {
        FUZZ_CHECK(f.Line >= 0 && f.Line <= lines);
        FUZZ_CHECK(f.Line >= last);
        FUZZ_CHECK(!f.Message.empty());
        last = f.Line;
    }

    static GameGlobals g;
    static CandidateTable table;
    FillGenreTables(g);
    for (std::int16_t genre = 0; genre < GenreCount; ++genre) {
        g.GenreIndex = genre;
        ReadGenreNamesFrom(bytes, g, table);
        if (HasUsableName(table))
            continue;
        // Either the section is missing or it has no usable name: said either way.
        const std::string& name = g.GenreNames[genre];
        FUZZ_CHECK(std::any_of(findings.begin(), findings.end(), [&](const WordListFinding& f) {
            return f.Message.find(name) != std::string::npos;
        }));
    }
    return 0;
}
