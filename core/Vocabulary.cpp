/*
 * Turns a vocabulary already read into the genres a board plays, and words the message shown on
 * opening it. MakePlayList checks each entry's word, spreads the playable ones over the lessons
 * (or one genre when there are none) and gives every entry left out a reason. The PlayList it
 * returns feeds both OpeningMessage and ReadListGenreNames, which fills the tables the word list
 * would fill. Text comes in as UTF-8 and is converted to Windows-1252 here, except the left-out
 * words, which are stored as UTF-8 and converted again when shown.
 */
#include "core/Vocabulary.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "core/FileBounds.h"
#include "core/GameGlobals.h"
#include "core/Text.h"
#include "core/WordList.h"
#include "core/WordRules.h"

namespace fs = std::filesystem;

namespace velmora {

namespace {

// A line of its own for names and titles: control characters become
// spaces, spaces at the ends go, and the text is cut to its bound.
std::string OneLine(std::string_view utf8, std::size_t bound) {
    // Converted before the cut: with one byte to a character, the bound counts characters and
    // cannot split one.
    std::string text = Utf8ToCp1252(utf8);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    // Trimmed before the cut so that leading spaces do not use up the bound, and again after it
    // because the cut can end on a space: "abc def" cut to 4 is "abc ", then "abc".
    text = TrimSpaces(text);
    return TrimSpaces(text.substr(0, bound));
}

// The two bytes are the angle quotation marks of Windows-1252, so the text between them must be in
// that encoding too.
std::string Quoted(std::string_view cp1252) {
    return "\xAB" + std::string(cp1252) + "\xBB";
}

// A word as the messages show it: at most 40 characters.
std::string Shown(std::string_view utf8) {
    // A text of spaces or control characters alone comes back empty, and the message would show
    // quotation marks with nothing in them.
    std::string text = OneLine(utf8, 40);
    return text.empty() ? "(vuota)" : text;
}

// Compares component by component rather than as text, so that /a/list2/x.gif is not taken to be
// inside /a/list. The folder itself does not count as inside. Both paths must be canonical: a ".."
// would be compared like an ordinary name.
bool IsInside(const fs::path& folder, const fs::path& file) {
    auto f = folder.begin();
    auto p = file.begin();
    for (; f != folder.end(); ++f, ++p)
        if (p == file.end() || *f != *p)
            return false;
    return p != file.end();
}

} // namespace

std::optional<fs::path> PictureInsideFolder(const fs::path& folder, const std::string& utf8Path) {
    // Web addresses are not files of the folder, and a NUL would end the path early once it
    // reaches the system.
    if (utf8Path.empty() || utf8Path.find("://") != std::string::npos ||
        utf8Path.find('\0') != std::string::npos)
        return std::nullopt;
    std::error_code ec;
    const fs::path base = fs::canonical(folder, ec);
    if (ec)
        return std::nullopt;
    // Joining an absolute path to base gives that absolute path alone, and ".." or a link can lead
    // out of the folder, so the containment test is made on the resolved path. canonical also
    // fails when nothing stands there.
    const fs::path file = fs::canonical(base / fs::path(utf8Path), ec);
    if (ec || !IsInside(base, file) || !fs::is_regular_file(file, ec))
        return std::nullopt;
    return file;
}

PlayList MakePlayList(const Vocabulary& v, const fs::path& folder) {
    PlayList list;
    list.Title = OneLine(v.Title, MaxListGenreNameBytes);
    if (list.Title.empty())
        list.Title = "Parole";
    list.Entries = static_cast<int>(v.Entries.size());

    // Each entry's word, checked once; a later entry with an id already
    // seen is an entry too but no lesson can name it.
    std::vector<WordCheck> checks;
    std::map<std::string, std::size_t> byId;
    checks.reserve(v.Entries.size());
    for (std::size_t i = 0; i < v.Entries.size(); ++i) {
        checks.push_back(CheckWord(v.Entries[i].Text));
        // emplace leaves an id already present alone: with the ids a, b, a, the id a stays at
        // index 0.
        byId.emplace(v.Entries[i].Id, i);
    }
    std::vector<const char*> outside(v.Entries.size(), nullptr); // why a playable word is on no board
    std::vector<bool> placed(v.Entries.size(), false);
    std::vector<std::optional<ListWord>> words(v.Entries.size());

    // Builds an entry's ListWord on first use and keeps it. A word named by several lessons thus
    // has its picture looked up once, and a refused picture gives one note rather than one per
    // lesson.
    auto word = [&](std::size_t i) -> const ListWord& {
        if (!words[i]) {
            const VocabularyEntry& e = v.Entries[i];
            ListWord w;
            w.Name = checks[i].Name;
            w.Description = Utf8ToCp1252(e.Comment).substr(0, MaxDescriptionBytes);
            if (!e.Image.empty()) {
                const std::optional<fs::path> picture = PictureInsideFolder(folder, e.Image);
                std::string cp1252;
                // The path has to convert exactly: with a letter replaced it would name another
                // file. Otherwise Picture stays empty and the word is still played.
                if (picture && Utf8ToCp1252Exact(picture->string(), cp1252))
                    w.Picture = cp1252;
                else
                    list.Notes.push_back("l'immagine " + Quoted(Shown(e.Image)) + " della parola " +
                                         Quoted(w.Name) +
                                         " non \xE8 un file della cartella dell'elenco: al suo posto la "
                                         "scheda senza aiuto");
            }
            words[i] = std::move(w);
        }
        return *words[i];
    };
    // Puts entry i in the genre if its word is playable and there is room. An entry may be added
    // to several genres; a reason set here for a full genre does not matter if another one takes
    // the word, since placed is looked at first in the end.
    auto add = [&](ListGenre& genre, std::size_t i) {
        if (checks[i].Problem != WordProblem::None)
            return;
        if (genre.Words.size() >= static_cast<std::size_t>(MaxCandidates)) {
            outside[i] = "\xE8 oltre le 501 parole che un genere tiene";
            return;
        }
        genre.Words.push_back(word(i));
        placed[i] = true;
    };

    if (v.Lessons.empty()) {
        ListGenre genre;
        genre.Name = list.Title;
        for (std::size_t i = 0; i < v.Entries.size(); ++i)
            add(genre, i);
        // A genre without words is not kept, so a list with nothing to play has no genres at all.
        if (!genre.Words.empty())
            list.Genres.push_back(std::move(genre));
    } else {
        // The reason each entry starts with; it is replaced below when a lesson names the entry
        // but cannot take it.
        std::fill(outside.begin(), outside.end(), "non \xE8 in nessuna lezione");
        for (std::size_t l = 0; l < v.Lessons.size(); ++l) {
            const VocabularyLesson& lesson = v.Lessons[l];
            ListGenre genre;
            genre.Name = OneLine(lesson.Name, MaxListGenreNameBytes);
            if (genre.Name.empty())
                genre.Name = "Lezione " + std::to_string(l + 1);
            // Counts the genres kept, not the lessons passed: of eight lessons, if the first two
            // have no playable word, the other six all become genres.
            const bool room = list.Genres.size() < static_cast<std::size_t>(MaxListGenres);
            for (const std::string& id : lesson.EntryIds) {
                const auto at = byId.find(id);
                if (at == byId.end()) {
                    list.Notes.push_back("la lezione " + Quoted(genre.Name) + " nomina la voce " +
                                         Quoted(OneLine(id, 20)) + ", che nel file non c'\xE8");
                    continue;
                }
                if (room)
                    add(genre, at->second);
                else if (!placed[at->second] && checks[at->second].Problem == WordProblem::None)
                    outside[at->second] = "\xE8 solo in lezioni oltre la sesta";
            }
            if (!room)
                list.Notes.push_back("la lezione " + Quoted(genre.Name) +
                                     " \xE8 oltre la sesta: il gioco ha sei generi");
            else if (genre.Words.empty())
                list.Notes.push_back("la lezione " + Quoted(genre.Name) + " non ha parole da giocare");
            else
                list.Genres.push_back(std::move(genre));
        }
    }

    // Each entry goes to exactly one side, so Playable plus the size of LeftOut equals Entries. A
    // fault of the word itself is given before any reason about lessons.
    for (std::size_t i = 0; i < v.Entries.size(); ++i) {
        if (placed[i]) {
            ++list.Playable;
            continue;
        }
        std::string reason = checks[i].Problem != WordProblem::None ? checks[i].Reason
                             : outside[i] != nullptr                ? std::string(outside[i])
                                                     : std::string("non \xE8 in nessun genere");
        // Shown gives Windows-1252, and LeftOut holds its words as UTF-8.
        list.LeftOut.push_back({Cp1252ToUtf8(Shown(v.Entries[i].Text)), std::move(reason)});
    }
    return list;
}

WordListStatus ReadListGenreNames(const PlayList& list, int genre, GameGlobals& g, CandidateTable& table) {
    // Set before the range check, so that a genre outside the list leaves an empty table. Strings
    // of an earlier genre may remain past the count; only those below it are valid.
    table.CandidateCount = 0;
    if (genre < 0 || genre >= static_cast<int>(list.Genres.size()))
        return WordListStatus::Read;
    for (const ListWord& w : list.Genres[static_cast<std::size_t>(genre)].Words) {
        // MakePlayList stops at the same number; this keeps the fixed arrays in bounds for a list
        // filled in some other way.
        if (table.CandidateCount >= MaxCandidates)
            break;
        const int k = table.CandidateCount++;
        table.CandidateNames[k] = w.Name;
        g.CandidatePictures[k] = w.Picture;
        g.CandidateTexts[k] = w.Description;
    }
    return WordListStatus::Read;
}

std::string OpeningMessage(const PlayList& list) {
    // The limit applies separately to the words left out and to the notes: 11 words left out give
    // eight lines and then "e altre 3".
    constexpr std::size_t Shown = 8;
    auto plural = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::string text;
    if (list.Playable == 0)
        text = "Nell'elenco " + Quoted(list.Title) +
               " non c'\xE8 nessuna parola da giocare, quindi non si apre.";
    else
        text = "Elenco " + Quoted(list.Title) + ": " +
               plural(list.Playable, "parola da giocare", "parole da giocare") + " in " +
               plural(static_cast<int>(list.Genres.size()), "genere", "generi") + ", " +
               plural(static_cast<int>(list.LeftOut.size()), "lasciata fuori", "lasciate fuori") + ".";
    // Only the word needs converting; the reasons and notes are already Windows-1252, and
    // converting them as UTF-8 would spoil their accented letters.
    for (std::size_t i = 0; i < list.LeftOut.size() && i < Shown; ++i)
        text += "\n- " + Quoted(Utf8ToCp1252(list.LeftOut[i].Word)) + ": " + list.LeftOut[i].Reason;
    if (list.LeftOut.size() > Shown)
        text += "\n- e altre " + std::to_string(list.LeftOut.size() - Shown) + ".";
    for (std::size_t i = 0; i < list.Notes.size() && i < Shown; ++i)
        text += "\n" + list.Notes[i] + ".";
    if (list.Notes.size() > Shown)
        text += "\n(e altri " + std::to_string(list.Notes.size() - Shown) + " avvisi)";
    return text;
}

} // namespace velmora
