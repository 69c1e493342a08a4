#pragma once
// The platform services the windows use, each behind a small interface so
// that tests can put a recording double in its place.

#include <QImage>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Services.h"

namespace velmora {

struct GameGlobals;

class Sound {
public:
    virtual ~Sound() = default;
    // Plays name + ".wav" from the current directory without waiting; a new
    // sound cuts off one still playing; a file that cannot be found gives the
    // desktop's default alert instead.
    virtual void PlayWave(const std::string& name) = 0;
    // The system beep.
    virtual void Beep() = 0;
};

// Plays a sound effect unless sound is off; with SoundOn 0 nothing is touched.
void PlaySoundEffect(const GameGlobals& g, Sound& sound, const std::string& name);

class Desktop {
public:
    virtual ~Desktop() = default;
    // Opens a document, a web address or a mailto: address (Windows-1252
    // text) with its associated program, handed over as one argument.
    // style 1: normal with focus, 2: minimised with focus. Returns at once;
    // a failure changes nothing and shows nothing.
    virtual void OpenOnDesktop(const std::string& target, int style) = 0;
};

class ScreenMetrics {
public:
    virtual ~ScreenMetrics() = default;
    virtual int WidthPixels() const = 0;
    virtual int HeightPixels() const = 0;
    // Twips per pixel from the screen's logical DPI (15 at 96 DPI).
    virtual int TwipsPerPixelX() const = 0;
    virtual int TwipsPerPixelY() const = 0;
    int WidthTwips() const { return WidthPixels() * TwipsPerPixelX(); }
    int HeightTwips() const { return HeightPixels() * TwipsPerPixelY(); }
};

class PictureLoader {
public:
    virtual ~PictureLoader() = default;
    // Loads a picture file (GIF and the other Qt formats, or a Windows
    // metafile) at its own size, found through the file lookup. A null image
    // when the file is missing or cannot be read.
    virtual QImage Load(const std::string& name) = 0;
    // The picture at the largest size that fits in box with its own
    // proportions; a null image when box is empty.
    virtual QImage LoadFitted(const std::string& name, QSize box) {
        const QImage image = Load(name);
        if (image.isNull() || box.isEmpty())
            return QImage();
        return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // The picture at its own size from its top left corner, cut to visible:
    // what a window of that size can show of it.
    virtual QImage LoadVisible(const std::string& name, QSize visible) {
        const QImage image = Load(name);
        if (image.isNull() || visible.isEmpty())
            return image;
        const QSize logical = image.deviceIndependentSize().toSize();
        if (logical.width() <= visible.width() && logical.height() <= visible.height())
            return image;
        QImage cut = image.copy(QRect(QPoint(0, 0), logical.boundedTo(visible) * image.devicePixelRatio()));
        cut.setDevicePixelRatio(image.devicePixelRatio());
        return cut;
    }
    // A picture wanted soon: fitted in Fit, or at its own size when Fit is
    // invalid (cut to Visible when that is valid).
    struct Request {
        Request(std::string name, QSize fit = QSize(), QSize visible = QSize())
            : Name(std::move(name)), Fit(fit), Visible(visible) {}
        std::string Name;
        QSize Fit;
        QSize Visible;
    };
    // Starts getting pictures ready in the background and returns at once;
    // the Load and LoadFitted calls that ask for them later wait for them.
    virtual void Preload(const std::vector<Request>& requests) { (void)requests; }
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A modal input box; nothing when cancelled. Texts are Windows-1252.
    virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                                const std::string& proposed) = 0;
    // A modal message box with only an OK button and no icon.
    virtual void MessageBox(const std::string& text, const std::string& title) = 0;
};

class Process {
public:
    virtual ~Process() = default;
    // The program's own directory: the one that holds its content, beside
    // the executable or in the installed game's share directory.
    virtual std::string ProgramDirectory() const = 0;
    virtual void SetCurrentDirectory(const std::string& dir) = 0;
    // Ends the program at once: no window's unload handler runs.
    virtual void EndNow() = 0;
};

// Everything a window may reach of the platform.
struct Services {
    Clock& clock;
    RandomSource& random;
    FileLookup& files;       // the game's content, in the current directory
    FileLookup& playerFiles; // velmora.ini and velmora.sco, in the player's data directory
    Sound& sound;
    Desktop& desktop;
    ScreenMetrics& screen;
    PictureLoader& pictures;
    Dialogs& dialogs;
    Process& process;
};

} // namespace velmora
