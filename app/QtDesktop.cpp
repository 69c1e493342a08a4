/*
 * Turns a target into a URL, either directly when it starts with a known scheme or by way of the
 * file lookup, and passes it to the opener. An empty URL stands for each kind of failure, and
 * OpenOnDesktop then does nothing.
 */
#include "app/QtDesktop.h"

#include <QDesktopServices>
#include <array>
#include <string_view>

#include "core/Text.h"

namespace velmora {

namespace {

// The schemes of the addresses the program opens. A name such as
// "notes:1.htm" is still a file.
bool HasUrlScheme(std::string_view target) {
    static constexpr std::array<std::string_view, 5> Schemes{"http:", "https:", "ftp:", "mailto:", "file:"};
    for (std::string_view scheme : Schemes) {
        if (target.size() < scheme.size())
            continue;
        bool same = true;
        for (std::size_t i = 0; i < scheme.size() && same; ++i) {
            char c = target[i];
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
            same = c == scheme[i];
        }
        if (same)
            return true;
    }
    return false;
}

} // namespace

QtDesktop::QtDesktop(const FileLookup& files, Opener opener) : files_(files), opener_(std::move(opener)) {
    // An empty opener is replaced here, so opener_ can be called without a check later.
    if (!opener_)
        opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QUrl QtDesktop::UrlFor(const std::string& target) const {
    if (HasUrlScheme(target)) {
        // QUrl reads encoded input as UTF-8, so Windows-1252 characters must be converted first.
        const std::string utf8 = Cp1252ToUtf8(target);
        QUrl url = QUrl::fromEncoded(QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size())),
                                     QUrl::TolerantMode);
        return url.isValid() ? url : QUrl();
    }
    const std::optional<std::filesystem::path> file = files_.Find(target);
    if (!file)
        return QUrl();
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(*file, error);
    if (error)
        return QUrl();
    // The path is made absolute because the opened program may not share this process's current
    // directory.
    return QUrl::fromLocalFile(QString::fromStdString(absolute.lexically_normal().string()));
}

void QtDesktop::OpenOnDesktop(const std::string& target, int /*style*/) {
    const QUrl url = UrlFor(target);
    if (url.isEmpty())
        return;
    opener_(url);
}

} // namespace velmora
