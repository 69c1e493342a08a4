#include "core/Settings.h"

#include <vector>

#include "core/DirectoryFileLookup.h"
#include "core/FileBounds.h"
#include "core/GameGlobals.h"
#include "core/Text.h"
#include "core/TextFile.h"

namespace velmora {

namespace {

// Characters from the 1-based position on, empty when the line is shorter.
std::string From(const std::string& line, std::size_t position) {
    return line.size() >= position ? line.substr(position - 1) : std::string();
}

} // namespace

void LoadSettings(GameGlobals& g, const FileLookup& files) {
    g.PlayerName = "ANONIMO";
    g.SoundOn = True;
    // Saves killed part-way in an earlier run leave their temporaries.
    RemoveStaleTemporaries(ResolveForWriting(files, SettingsFileName));
    std::optional<std::filesystem::path> path = files.Find(SettingsFileName);
    if (!path)
        return;
    std::optional<std::string> bytes = ReadFileBytes(*path, MaxSettingsBytes);
    if (!bytes)
        return;

    // Values stand by position; a line the file lacks re-uses the one before.
    std::vector<std::string> lines = SplitTextLines(*bytes, 2);
    std::string current;
    if (!lines.empty())
        current = lines[0];
    g.PlayerName = UpperCase(TrimSpaces(TrimSpaces(From(current, 6)).substr(0, MaxPlayerNameBytes)));
    if (lines.size() > 1)
        current = lines[1];
    std::int16_t sound = 0;
    // A value beyond 16 bits is still a number other than 0: sound on.
    g.SoundOn = ReadNumber16(TrimSpaces(From(current, 7)), sound) ? sound : True;
}

bool SaveSettings(const GameGlobals& g, const FileLookup& files) {
    std::string text = "Nome=" + g.PlayerName + "\r\n" + "Suono=" + std::to_string(g.SoundOn) + "\r\n";
    return ReplaceFileBytes(ResolveForWriting(files, SettingsFileName), text);
}

} // namespace velmora
