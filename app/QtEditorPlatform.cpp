/*
 * Asks the word editor's user for files and decisions through modal Qt dialogs, and starts the
 * game on a list. The dialogs share one owner window, null until SetOwner is called, and each call
 * blocks until the user answers. A cancelled file dialog comes back as nullopt.
 */
#include "app/QtEditorPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

namespace velmora {

namespace {
const QString ListFilter = QStringLiteral("Elenchi di parole KVTML (*.kvtml);;Tutti i file (*)");
}

std::optional<QString> QtEditorDialogs::ChooseListToOpen() {
    const QString file =
        QFileDialog::getOpenFileName(owner_, "Apri un elenco di parole", QDir::homePath(), ListFilter);
    return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
}

std::optional<QString> QtEditorDialogs::ChooseListToSave(const QString& proposed) {
    // A bare name such as "a.kvtml" is proposed in the home directory; a full path keeps its own.
    const QString start = QDir::isAbsolutePath(proposed) ? proposed : QDir::home().filePath(proposed);
    const QString file = QFileDialog::getSaveFileName(owner_, "Salva l'elenco di parole", start, ListFilter);
    return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
}

std::optional<QString> QtEditorDialogs::ChoosePicture() {
    const QString file =
        QFileDialog::getOpenFileName(owner_, "Scegli l'immagine dell'aiuto", QDir::homePath(),
                                     "Immagini (*.png *.jpg *.jpeg *.gif);;Tutti i file (*)");
    return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
}

EditorDialogs::Unsaved QtEditorDialogs::AskAboutChanges() {
    QMessageBox box(QMessageBox::Question, "Velmora Parole", "L'elenco ha modifiche non salvate.",
                    QMessageBox::NoButton, owner_);
    QPushButton* save = box.addButton("&Salva", QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton("&Non salvare", QMessageBox::DestructiveRole);
    box.addButton("&Annulla", QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.exec();
    if (box.clickedButton() == save)
        return Unsaved::Save;
    if (box.clickedButton() == discard)
        return Unsaved::Discard;
    // Annulla, Escape and closing the box all end here, so only an explicit click saves or
    // discards.
    return Unsaved::Cancel;
}

void QtEditorDialogs::Message(const QString& text) {
    QMessageBox box(QMessageBox::Information, "Velmora Parole", text, QMessageBox::Ok, owner_);
    // Keeps Qt from reading a text with tags in it as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtGameStarter::Play(const QString& listFile) {
    // Built from the executable's directory, so neither PATH nor the current directory matters.
    // The list travels as one argument, blanks included, and the detached game outlives the
    // editor; false means it did not start.
    const QString game = QDir(QCoreApplication::applicationDirPath()).filePath("velmora");
    return QProcess::startDetached(game, {listFile});
}

} // namespace velmora
