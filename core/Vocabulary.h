#pragma once
// A vocabulary as a list of words to play: its title, its lessons and its
// entries as read from the file (UTF-8, as the file holds them), and the
// genres the game makes of it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/WordList.h"

namespace velmora {

struct GameGlobals;

// A vocabulary's genres, at most: the start window has six frames.
inline constexpr int MaxListGenres = 6;
// A description or a genre name beyond this is cut.
inline constexpr std::size_t MaxListGenreNameBytes = 60;
// A file beyond this is not read at all.
inline constexpr std::size_t MaxVocabularyBytes = 16 * 1024 * 1024;

struct VocabularyEntry {
    std::string Id;
    std::string Text;    // the first translation's text
    std::string Comment; // its comment
    std::string Image;   // its image, as written (a path relative to the file)
};

struct VocabularyLesson {
    std::string Name;
    std::vector<std::string> EntryIds; // in file order
};

struct Vocabulary {
    std::string Title;
    std::vector<VocabularyEntry> Entries;  // in file order
    std::vector<VocabularyLesson> Lessons; // lessons that hold entries, in file order
};

// The words of a genre, ready for the board (Windows-1252).
struct ListWord {
    std::string Name;        // trimmed, upper case
    std::string Description; // cut to MaxDescriptionBytes
    std::string Picture;     // an absolute path inside the list's folder, or empty
};

struct ListGenre {
    std::string Name; // Windows-1252, no control characters
    std::vector<ListWord> Words;
};

struct LeftOutWord {
    std::string Word;   // UTF-8, as written (cut for showing)
    std::string Reason; // Italian, Windows-1252
};

struct PlayList {
    std::string Title; // Windows-1252
    std::vector<ListGenre> Genres;
    int Entries = 0;  // entries of the file
    int Playable = 0; // entries on a board of some genre
    std::vector<LeftOutWord> LeftOut;
    // Other things the file gets wrong that change nothing of the counts
    // (a lesson naming an entry that does not exist, a lesson beyond the
    // sixth, a picture refused), Italian, Windows-1252.
    std::vector<std::string> Notes;
};

// The picture a vocabulary names, when it is an ordinary file inside the
// list's folder (symbolic links followed); nothing otherwise.
std::optional<std::filesystem::path> PictureInsideFolder(const std::filesystem::path& folder,
                                                         const std::string& utf8Path);

// Makes the genres of a vocabulary whose file lies in folder: its lessons
// (those with a playable word, at most six, in file order), or, without
// lessons, one genre named by its title. Every entry counts once: playable
// when it is on a board of a genre, otherwise left out with its reason.
PlayList MakePlayList(const Vocabulary& v, const std::filesystem::path& folder);

// Fills the candidate tables from genre k of the list, as ReadGenreNames
// does from the word list; a genre beyond the list's leaves them empty.
// Always Read: the list was read when it was opened.
WordListStatus ReadListGenreNames(const PlayList& list, int genre, GameGlobals& g, CandidateTable& table);

// What the game says on opening a list (Windows-1252).
std::string OpeningMessage(const PlayList& list);

} // namespace velmora
