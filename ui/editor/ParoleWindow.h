#pragma once
// The word editor's window: a list's title, its genres, the words of the
// chosen genre with their descriptions and pictures, each word checked as
// it is typed by the board's own rule.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/EditorPlatform.h"
#include "ui/editor/EditorList.h"

namespace velmora {

class ParoleWindow : public QMainWindow {
    Q_OBJECT
public:
    ParoleWindow(EditorDialogs& dialogs, GameStarter& game);

    // Menu and button commands.
    void NewList();
    void OpenList();
    // Opens the file given (the command line's); false when it cannot be read.
    bool OpenFile(const QString& file);
    bool Save();
    bool SaveAs();
    void Play();
    void AddGenre();
    void RemoveGenre();
    void AddWord();
    void RemoveWord();
    void ChoosePicture();
    void RemovePicture();

    const EditorList& List() const { return list_; }
    const QString& FileName() const { return file_; }
    bool Changed() const { return changed_; }

    QLineEdit* TitleEdit;
    QListWidget* GenreList;
    QLineEdit* GenreName;
    QPushButton* AddGenreButton;
    QPushButton* RemoveGenreButton;
    QListWidget* WordList;
    QPushButton* AddWordButton;
    QPushButton* RemoveWordButton;
    QLineEdit* WordEdit;
    QLabel* WordCheck; // why the board cannot play the word, beside it
    QPlainTextEdit* DescriptionEdit;
    QLabel* PictureView;
    QPushButton* PictureButton;
    QPushButton* NoPictureButton;
    QPushButton* SaveButton;
    QPushButton* PlayButton;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    QWidget* BuildFields();
    // The list shown afresh: every field from list_.
    void ShowList();
    void ShowGenre();
    void ShowWord();
    void UpdateWordItem(int row);
    // Why the board cannot play word, beside it; nothing when it can.
    void ShowWordCheck(const QString& word);
    void UpdateTitle();
    void UpdateButtons();
    void MarkChanged();
    // Takes a row out of a list view, the next (or last) one current.
    void RemoveRow(QListWidget* view, int row);
    // Asks about unsaved changes; false when the player cancels.
    bool ChangesSettled();
    EditorGenre* CurrentGenre();
    EditorWord* CurrentWord();

    EditorDialogs& dialogs_;
    GameStarter& game_;
    EditorList list_;
    QString file_;
    bool changed_ = false;
    bool showing_ = false; // fields being filled from the list, not edited
};

} // namespace velmora
