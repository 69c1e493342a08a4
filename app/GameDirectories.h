#pragma once
// Where the game's files are: the content it reads (word list, pictures,
// sounds, documents) and the two files it writes for the player
// (velmora.ini, velmora.sco).

#include <filesystem>

namespace velmora {

// The subdirectories of an installed game's prefix, relative to it.
inline constexpr const char* InstalledProgramSubdir = "games";
inline constexpr const char* InstalledContentSubdir = "share/velmora";
// The file whose presence marks a content directory.
inline constexpr const char* ContentMarker = "velmora.dat";

struct GameDirectories {
    // The game's own directory: made current at start-up.
    std::filesystem::path Content;
    // Where velmora.ini and velmora.sco are read and written.
    std::filesystem::path Player;
};

// The executable's own directory when it holds the word list (a build tree,
// an unpacked folder), else the installed content directory
// ../share/velmora beside it when that holds it, else the executable's
// directory (the game then reports its missing word list as usual).
std::filesystem::path ContentDirectory(const std::filesystem::path& executableDir);

// The content directory itself when it is writable, so a build tree or a
// writable folder keeps the player's files beside the program; otherwise
// the game's directory under the user's data directory (dataHome/velmora;
// a dataHome that is not an absolute path leaves the content directory).
std::filesystem::path PlayerDirectory(const std::filesystem::path& contentDir, bool contentWritable,
                                      const std::filesystem::path& dataHome);

// True when the process may create files in dir.
bool IsWritableDirectory(const std::filesystem::path& dir);

// The user's data directory by the desktop's base directory rules: the value
// of XDG_DATA_HOME when it is an absolute path, else home/.local/share.
std::filesystem::path DataHome(const char* xdgDataHome, const std::filesystem::path& home);

// Both directories for the running executable: dataHome is the user's data
// directory ($XDG_DATA_HOME, by default ~/.local/share).
GameDirectories FindGameDirectories(const std::filesystem::path& executableDir,
                                    const std::filesystem::path& dataHome);
// When the player's files have a directory of their own, each of
// velmora.ini and velmora.sco that it lacks is copied there, bytes as they
// are, from beside the content (where a game that kept them there left
// them); the originals stay. What the player's directory already holds is
// never replaced, and a file beside the content that the game could not read
// (not an ordinary file, beyond its size bound) is not copied.
void CarryOverPlayerFiles(const GameDirectories& dirs);

// The same for this process: its executable's directory, XDG_DATA_HOME and
// the home directory; the player's old files are carried over
// (CarryOverPlayerFiles).
GameDirectories FindGameDirectories();

} // namespace velmora
