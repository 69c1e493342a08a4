#pragma once
// What the word editor asks of the desktop: files chosen, questions asked,
// messages shown and the game started, each behind an interface so that
// tests can answer in its place.

#include <QString>
#include <optional>

namespace velmora {

class EditorDialogs {
public:
    virtual ~EditorDialogs() = default;
    // A vocabulary to open; nothing when cancelled.
    virtual std::optional<QString> ChooseListToOpen() = 0;
    // Where to save the list, proposing a name; nothing when cancelled.
    virtual std::optional<QString> ChooseListToSave(const QString& proposed) = 0;
    // A picture file (PNG, JPEG or GIF); nothing when cancelled.
    virtual std::optional<QString> ChoosePicture() = 0;
    enum class Unsaved { Save, Discard, Cancel };
    // The list has changes not saved: what to do with them.
    virtual Unsaved AskAboutChanges() = 0;
    // A message with an OK button.
    virtual void Message(const QString& text) = 0;
};

class GameStarter {
public:
    virtual ~GameStarter() = default;
    // Starts the game on a saved list; false when it cannot be started.
    virtual bool Play(const QString& listFile) = 0;
};

} // namespace velmora
