#pragma once
// The sizes the game's own text files are read within. Each is far beyond
// what a file of the game holds (a name of 12 characters, a genre name of a
// few words, a description of a few lines, files of some KiB), so a real file
// is never cut; a field beyond its bound is cut to it, or its line skipped
// where a cut would change its meaning, and a file beyond its bound is read
// as unreadable. The bounds keep every window and every save small whatever
// a file holds.

#include <cstddef>

namespace velmora {

// Word list velmora.dat: a name or picture field beyond its bound skips the
// line (a cut name would be another name, a cut file name another file); a
// description is cut.
inline constexpr std::size_t MaxWordListBytes = 8 * 1024 * 1024;
inline constexpr std::size_t MaxNameFieldBytes = 255;
inline constexpr std::size_t MaxPictureFieldBytes = 255;
inline constexpr std::size_t MaxDescriptionBytes = 4096;

// Settings velmora.ini: the player's name is cut.
inline constexpr std::size_t MaxSettingsBytes = 64 * 1024;
inline constexpr std::size_t MaxPlayerNameBytes = 255;

// Records velmora.sco: the genre is cut (name and points have their columns).
inline constexpr std::size_t MaxRecordsBytes = 1024 * 1024;
inline constexpr std::size_t MaxGenreFieldBytes = 255;

// Pictures (the genre metafiles, the GIFs, the icon): a file beyond this is
// unreadable, known from its size before it is read. The game's own are
// below 16 KiB, the real-world metafiles it is tried on below 8 KiB.
inline constexpr std::size_t MaxPictureBytes = 4 * 1024 * 1024;

} // namespace velmora
