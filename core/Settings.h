#pragma once
// The settings file velmora.ini: player name and sound flag, found by position.

#include <string>

namespace velmora {

struct GameGlobals;
class FileLookup;

inline constexpr const char* SettingsFileName = "velmora.ini";

// Reads velmora.ini from the current directory into PlayerName and SoundOn.
// A file that cannot be read leaves the defaults ("ANONIMO", -1).
void LoadSettings(GameGlobals& g, const FileLookup& files);

// Writes both lines, replacing the whole file. Returns false when the file
// could not be written; the values in memory are kept either way.
bool SaveSettings(const GameGlobals& g, const FileLookup& files);

} // namespace velmora
