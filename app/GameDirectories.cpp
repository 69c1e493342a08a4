/*
 * Chooses the directory the game reads its content from and the one it writes the player's files
 * to. The content directory is settled first, because its writability decides whether the player's
 * files stay there or go under the user's data directory. The checks only query the file system,
 * and nothing here creates a directory.
 */
#include "app/GameDirectories.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velmora {

namespace {

bool HoldsContent(const fs::path& dir) {
    // The error code overload keeps an unreadable path from throwing; it simply counts as holding
    // no content.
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
    // With executableDir /usr/games this gives /usr/games/../share/velmora, which normalises to
    // /usr/share/velmora. The step is purely textual, so symbolic links are not resolved.
    const fs::path installed = (executableDir / ".." / InstalledContentSubdir).lexically_normal();
    if (HoldsContent(installed))
        return installed;
    return executableDir;
}

fs::path PlayerDirectory(const fs::path& contentDir, bool contentWritable, const fs::path& dataHome) {
    // Without a user data directory there is nowhere else to keep them.
    if (contentWritable || !dataHome.is_absolute())
        return contentDir;
    return dataHome / "velmora";
}

bool IsWritableDirectory(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir, ec) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

fs::path DataHome(const char* xdgDataHome, const fs::path& home) {
    // A relative value counts as unset, and so does an empty one.
    if (xdgDataHome != nullptr && fs::path(xdgDataHome).is_absolute())
        return xdgDataHome;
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

GameDirectories FindGameDirectories() {
    return FindGameDirectories(FromQt(QCoreApplication::applicationDirPath()),
                               DataHome(std::getenv("XDG_DATA_HOME"), FromQt(QDir::homePath())));
}

} // namespace velmora
