/*
 * Settles where the game reads its content and where it keeps the player's files, then fills the
 * second place from the first. The content directory is found first, because its being writable
 * decides whether the player's files stay beside it. FindGameDirectories() feeds the process's own
 * paths through these steps and copies old files before it returns, so a caller that loads them
 * must ask for the directories first.
 */
#include "app/GameDirectories.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

#include "core/DirectoryFileLookup.h"
#include "core/FileBounds.h"
#include "core/Records.h"
#include "core/Settings.h"
#include "core/TextFile.h"

namespace fs = std::filesystem;

namespace velmora {

namespace {

bool HoldsContent(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / ContentMarker, ec);
}

fs::path FromQt(const QString& path) {
    return fs::path(path.toStdString());
}

} // namespace

fs::path ContentDirectory(const fs::path& executableDir) {
    if (HoldsContent(executableDir))
        return executableDir;
    // Purely textual: /usr/games gives /usr/games/../share/velmora and then /usr/share/velmora,
    // with no symbolic link resolved.
    const fs::path installed = (executableDir / ".." / InstalledContentSubdir).lexically_normal();
    if (HoldsContent(installed))
        return installed;
    return executableDir;
}

// An empty dataHome, as DataHome gives for an unknown home, is not absolute either and so leaves
// contentDir.
fs::path PlayerDirectory(const fs::path& contentDir, bool contentWritable, const fs::path& dataHome) {
    // Without a user data directory there is nowhere else to keep them.
    if (contentWritable || !dataHome.is_absolute())
        return contentDir;
    return dataHome / "velmora";
}

bool IsWritableDirectory(const fs::path& dir) {
    std::error_code ec;
    // Creating a file in a directory takes search permission as well as write permission, hence
    // both bits.
    return fs::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

fs::path DataHome(const char* xdgDataHome, const fs::path& home) {
    if (xdgDataHome != nullptr && fs::path(xdgDataHome).is_absolute())
        return xdgDataHome;
    // Without this, an empty home would give the relative .local/share, which depends on the
    // current directory.
    if (home.empty())
        return {};
    return home / ".local" / "share";
}

GameDirectories FindGameDirectories(const fs::path& executableDir, const fs::path& dataHome) {
    GameDirectories dirs;
    dirs.Content = ContentDirectory(executableDir);
    dirs.Player = PlayerDirectory(dirs.Content, IsWritableDirectory(dirs.Content), dataHome);
    return dirs;
}

void CarryOverPlayerFiles(const GameDirectories& dirs) {
    std::error_code ec;
    // equivalent catches one directory reached by two spellings; on an error it yields false, and
    // the copying goes on.
    if (dirs.Player == dirs.Content || fs::equivalent(dirs.Player, dirs.Content, ec))
        return;
    const DirectoryFileLookup content(dirs.Content), player(dirs.Player);
    const struct {
        const char* name;
        std::size_t maxBytes;
    } files[] = {{SettingsFileName, MaxSettingsBytes}, {RecordsFileName, MaxRecordsBytes}};
    for (const auto& file : files) {
        if (player.Find(file.name))
            continue;
        const std::optional<fs::path> old = content.Find(file.name);
        if (!old)
            continue;
        if (const std::optional<std::string> bytes = ReadFileBytes(*old, file.maxBytes))
            // Created only where nothing stands: a file the player's
            // directory got meanwhile, or anything else there, is kept.
            CreateFileBytes(ResolveForWriting(player, file.name), *bytes);
    }
}

GameDirectories FindGameDirectories() {
    const GameDirectories dirs =
        FindGameDirectories(FromQt(QCoreApplication::applicationDirPath()),
                            DataHome(std::getenv("XDG_DATA_HOME"), FromQt(QDir::homePath())));
    CarryOverPlayerFiles(dirs);
    return dirs;
}

} // namespace velmora
