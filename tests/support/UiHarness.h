#pragma once
// A whole application for window tests: shared state, doubles of the
// platform services, the real file lookup, and a temporary program directory.
// The tests drive its windows with QTest's mouse and key events and wait with
// QTest::qWaitFor.

#include <QImage>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/DirectoryFileLookup.h"
#include "core/GameGlobals.h"
#include "support/Doubles.h"
#include "ui/AppContext.h"

namespace velmora {
class Form2;
}

namespace velmora::testing {

// Loads pictures with Qt's readers through the file lookup (no metafiles).
class PlainPictureLoader : public PictureLoader {
public:
    explicit PlainPictureLoader(const FileLookup& files) : files_(files) {}
    std::vector<std::string> Asked;
    QImage Load(const std::string& name) override {
        Asked.push_back(name);
        auto path = files_.Find(name);
        return path ? QImage(QString::fromStdString(path->string())) : QImage();
    }

private:
    const FileLookup& files_;
};

struct UiHarness {
    TempDir Dir;
    GameGlobals G;
    FakeClock ClockDouble;
    ScriptedRandom RandomDouble;
    DirectoryFileLookup Files;
    // The player's files: by default beside the content, in the program
    // directory; a test may give it a directory of its own before Start().
    DirectoryFileLookup PlayerFiles;
    RecordingSound SoundDouble;
    RecordingDesktop DesktopDouble;
    FakeScreen Screen;
    PlainPictureLoader Pictures{Files};
    ScriptedDialogs DialogsDouble;
    RecordingProcess ProcessDouble;
    Services S{ClockDouble,   RandomDouble, Files,    PlayerFiles,   SoundDouble,
               DesktopDouble, Screen,       Pictures, DialogsDouble, ProcessDouble};
    std::unique_ptr<AppContext> Ctx;

    UiHarness();
    ~UiHarness();
    // Copies files of the shipped data/ into the program directory.
    void CopyData(const std::vector<std::string>& names) const;
    // Creates the application; the start window is loaded and shown.
    AppContext& Start();
    // Starts the application and chooses a genre: the game window is shown
    // with its first board.
    Form2& OpenGame(int genre = 0);
    // Starts the application with a word list whose first genre holds
    // sectionLines and opens that genre's first board at a help percentage.
    Form2& OpenBoard(const std::string& sectionLines, int helpPercent = 1);
};

// While alive, answers every message window that opens: records what it
// showed and presses OK.
class MessageAnswerer {
public:
    struct Shown {
        std::string Headline, Caption, Text;
    };
    explicit MessageAnswerer(AppContext& ctx);
    ~MessageAnswerer();
    std::vector<Shown> Messages;
    // Called, if set, with the records window when it opens; it must close it.
    std::function<void()> OnRecords;
    std::vector<int> RecordsOpened; // RecordNewResult at each opening

private:
    AppContext& ctx_;
    QTimer timer_;
};

// Makes w's window the active one, as the desktop does when the player
// brings it to the front; false when it did not become active in time.
[[nodiscard]] bool Activate(QWidget& w, int milliseconds = 5000);

// A press that a key held down repeats (QTest's presses are fresh ones).
void KeyRepeat(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);

// Moves the pointer, no button held, to `at` in w's coordinates through w's
// window, as the window system delivers a move: to the widget under it.
void Hover(QWidget* w, QPoint at = QPoint(3, 3));

} // namespace velmora::testing
