#pragma once
// The settings file velmora.ini: player name and sound flag, found by position.

#include <string>

namespace velmora {

struct GameGlobals;
class FileLookup;

inline constexpr const char* SettingsFileName = "velmora.ini";

// Reads velmora.ini from the current directory into PlayerName and SoundOn.
// A file that cannot be read, or holds more than MaxSettingsBytes, leaves the
// defaults ("ANONIMO", -1); a name is cut to MaxPlayerNameBytes
// (core/FileBounds.h). Stale temporaries of killed saves are removed first.
void LoadSettings(GameGlobals& g, const FileLookup& files);

// Writes both lines, replacing the whole file at once (ReplaceFileBytes): a
// failed or killed save leaves the old file. Returns false when the file
// could not be written; the values in memory are kept either way.
bool SaveSettings(const GameGlobals& g, const FileLookup& files);

} // namespace velmora
