#pragma once
// The word editor's desktop: Qt's file dialogs and message boxes, and the
// game started as a program of its own.

#include <QWidget>

#include "app/EditorPlatform.h"

namespace velmora {

class QtEditorDialogs : public EditorDialogs {
public:
    void SetOwner(QWidget* owner) { owner_ = owner; }
    std::optional<QString> ChooseListToOpen() override;
    std::optional<QString> ChooseListToSave(const QString& proposed) override;
    std::optional<QString> ChoosePicture() override;
    Unsaved AskAboutChanges() override;
    void Message(const QString& text) override;

private:
    QWidget* owner_ = nullptr;
};

// Starts the game that lies beside this program ("velmora" in the same
// directory) on a list.
class QtGameStarter : public GameStarter {
public:
    bool Play(const QString& listFile) override;
};

} // namespace velmora
