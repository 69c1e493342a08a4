#pragma once
// Opens documents and addresses with the desktop's associated program
// (xdg-open through QDesktopServices).

#include <QUrl>
#include <functional>

#include "app/Platform.h"

namespace velmora {

class QtDesktop : public Desktop {
public:
    // Hands one URL to the desktop; the result says whether it was accepted.
    using Opener = std::function<bool(const QUrl&)>;

    // Files are found through files, which must outlive this object. The
    // opener defaults to QDesktopServices::openUrl.
    explicit QtDesktop(const FileLookup& files, Opener opener = {});

    // A target that starts with http:, https:, ftp:, mailto: or file: is
    // handed over as that URL, exactly as written (it is already
    // percent-encoded; only characters a URL cannot hold, such as blanks,
    // are encoded). Anything else is a file name, relative to the current
    // directory or a full path, found through the file lookup and opened as
    // a local file; a file that is not found opens nothing. The style has no
    // counterpart on this desktop (the opened program places its own window)
    // and is ignored. Returns at once; a failure shows nothing.
    void OpenOnDesktop(const std::string& target, int style) override;

    // The URL that OpenOnDesktop hands over for target; an empty URL when
    // there is nothing to open.
    QUrl UrlFor(const std::string& target) const;

private:
    const FileLookup& files_;
    Opener opener_;
};

} // namespace velmora
