// The vocabulary reader on any bytes: it gives a list or a reason, never
// both; a list makes genres in which every entry is playable or left out
// once, every word fits the board, and a list written back reads as the
// same list.

#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "app/Kvtml.h"
#include "core/WordRules.h"
#include "fuzz/Check.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const VocabularyRead read = ReadKvtml(bytes);
    FUZZ_CHECK(read.List.has_value() == read.Error.empty());
    if (!read.List)
        return 0;
    // No folder: no picture can be found.
    const PlayList list = MakePlayList(*read.List, "/nonexistent-velmora-folder");
    FUZZ_CHECK(list.Entries == static_cast<int>(read.List->Entries.size()));
    FUZZ_CHECK(list.Playable + static_cast<int>(list.LeftOut.size()) == list.Entries);
    FUZZ_CHECK(list.Genres.size() <= static_cast<std::size_t>(MaxListGenres));
    for (const ListGenre& g : list.Genres) {
        FUZZ_CHECK(!g.Words.empty() && !g.Name.empty() && g.Name.size() <= MaxListGenreNameBytes);
        for (const ListWord& w : g.Words) {
            FUZZ_CHECK(CheckBoardName(w.Name) == WordProblem::None);
            FUZZ_CHECK(w.Picture.empty());
        }
    }
    FUZZ_CHECK(!OpeningMessage(list).empty());
    const QByteArray written = WriteKvtml(*read.List);
    const VocabularyRead again = ReadKvtml(written);
    FUZZ_CHECK(again.List.has_value());
    FUZZ_CHECK(WriteKvtml(*again.List) == written);
    return 0;
}
