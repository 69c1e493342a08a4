// The word editor's commands and the fields shown from the list.

#include <QCloseEvent>
#include <QFileInfo>
#include <QPixmap>

#include "app/QtText.h"
#include "core/WordRules.h"
#include "ui/editor/ParoleWindow.h"

namespace velmora {

namespace {

// Why the board cannot play the word, or empty when it can.
QString Problem(const QString& word) {
    const WordCheck check = CheckWord(word.toStdString());
    // Callers take the empty text to mean that the word is playable.
    return check.Problem == WordProblem::None ? QString() : ToQt(check.Reason);
}

// Only the row's label is made here; the placeholder for a blank word never enters the list
// itself.
QString ItemText(const EditorWord& w) {
    const QString shown = w.Text.trimmed().isEmpty() ? QStringLiteral("(nuova parola)") : w.Text.trimmed();
    const QString problem = Problem(w.Text);
    return problem.isEmpty() ? shown : shown + QString::fromUtf8(" \u2014 non giocabile: ") + problem;
}

} // namespace

// Rows of GenreList and elements of list_.Genres share one order, so a row serves as an index.
// With nothing selected the row is -1 and the result is null. The pointer goes stale once genres
// are added or removed or list_ is replaced.
EditorGenre* ParoleWindow::CurrentGenre() {
    const int row = GenreList->currentRow();
    return row >= 0 && row < static_cast<int>(list_.Genres.size())
               ? &list_.Genres[static_cast<std::size_t>(row)]
               : nullptr;
}

// WordList holds the words of the current genre only, so a row means something only together with
// CurrentGenre().
EditorWord* ParoleWindow::CurrentWord() {
    EditorGenre* g = CurrentGenre();
    const int row = WordList->currentRow();
    return g != nullptr && row >= 0 && row < static_cast<int>(g->Words.size())
               ? &g->Words[static_cast<std::size_t>(row)]
               : nullptr;
}

void ParoleWindow::MarkChanged() {
    changed_ = true;
    UpdateTitle();
}

void ParoleWindow::UpdateTitle() {
    const QString name = file_.isEmpty() ? QStringLiteral("Nuovo elenco") : QFileInfo(file_).fileName();
    setWindowTitle((changed_ ? "*" : "") + name + QStringLiteral(" - Velmora Parole"));
}

// Everything is worked out anew from the selection and the list, so it can be called after any
// change. ShowWord() ends with it, which covers each refresh that passes through there.
void ParoleWindow::UpdateButtons() {
    const bool genre = CurrentGenre() != nullptr;
    const bool word = CurrentWord() != nullptr;
    AddGenreButton->setEnabled(list_.Genres.size() < static_cast<std::size_t>(MaxListGenres));
    RemoveGenreButton->setEnabled(genre);
    GenreName->setEnabled(genre);
    AddWordButton->setEnabled(genre);
    RemoveWordButton->setEnabled(word);
    for (QWidget* w : {static_cast<QWidget*>(WordEdit), static_cast<QWidget*>(DescriptionEdit),
                       static_cast<QWidget*>(PictureButton)})
        w->setEnabled(word);
    // The test of word comes first and keeps CurrentWord() from being followed when it is null.
    NoPictureButton->setEnabled(word && !CurrentWord()->Card.isNull());
}

// Refills the whole window from list_: this calls ShowGenre(), which calls ShowWord(), which calls
// UpdateButtons(). Start at the level that changed and those below follow.
void ParoleWindow::ShowList() {
    showing_ = true;
    TitleEdit->setText(list_.Title);
    GenreList->clear();
    for (const EditorGenre& g : list_.Genres)
        GenreList->addItem(g.Name);
    GenreList->setCurrentRow(list_.Genres.empty() ? -1 : 0);
    // Lowered before ShowGenre(), which raises and lowers the flag itself. It is a plain bool and
    // does not nest, so an inner call would clear it for the outer one.
    showing_ = false;
    ShowGenre();
    UpdateTitle();
}

void ParoleWindow::ShowGenre() {
    showing_ = true;
    const EditorGenre* g = CurrentGenre();
    GenreName->setText(g != nullptr ? g->Name : QString());
    WordList->clear();
    if (g != nullptr)
        for (std::size_t i = 0; i < g->Words.size(); ++i)
            WordList->addItem(ItemText(g->Words[i]));
    // Row -1 selects nothing, which makes CurrentWord() null and leaves the word's fields empty
    // and disabled.
    WordList->setCurrentRow(g != nullptr && !g->Words.empty() ? 0 : -1);
    showing_ = false;
    ShowWord();
}

void ParoleWindow::ShowWord() {
    showing_ = true;
    const EditorWord* w = CurrentWord();
    WordEdit->setText(w != nullptr ? w->Text : QString());
    DescriptionEdit->setPlainText(w != nullptr ? w->Description : QString());
    if (w != nullptr && !w->Card.isNull())
        PictureView->setPixmap(QPixmap::fromImage(w->Card));
    else
        PictureView->setText("Nessuna immagine: l'aiuto mostrer\u00e0 la scheda senza aiuto.");
    ShowWordCheck(w != nullptr ? w->Text : QString());
    showing_ = false;
    UpdateButtons();
}

// Rewrites one row in place instead of refilling the list, so the selection stays where it is.
void ParoleWindow::UpdateWordItem(int row) {
    const EditorGenre* g = CurrentGenre();
    if (g == nullptr || row < 0 || row >= static_cast<int>(g->Words.size()))
        return;
    WordList->item(row)->setText(ItemText(g->Words[static_cast<std::size_t>(row)]));
    ShowWordCheck(g->Words[static_cast<std::size_t>(row)].Text);
}

void ParoleWindow::ShowWordCheck(const QString& word) {
    const QString problem = Problem(word);
    WordCheck->setText(problem.isEmpty() ? QString() : "Il gioco non pu\u00f2 usarla: " + problem + ".");
    WordCheck->setAccessibleDescription(WordCheck->text());
}

// True means that the current list may be given up. Choosing to save counts only if the save
// succeeds: a failed write or a cancelled file dialog gives false, and the caller must then leave
// the list alone.
bool ParoleWindow::ChangesSettled() {
    if (!changed_)
        return true;
    switch (dialogs_.AskAboutChanges()) {
    case EditorDialogs::Unsaved::Save:
        return Save();
    case EditorDialogs::Unsaved::Discard:
        return true;
    case EditorDialogs::Unsaved::Cancel:
        break;
    }
    return false;
}

void ParoleWindow::NewList() {
    if (!ChangesSettled())
        return;
    list_ = EditorList();
    list_.Title = "Le mie parole";
    list_.Genres.push_back({"Primo genere", {}});
    file_.clear();
    // A new list that is left untouched can be closed without a question, although it has no file
    // yet.
    changed_ = false;
    ShowList();
}

void ParoleWindow::OpenList() {
    if (!ChangesSettled())
        return;
    if (const std::optional<QString> file = dialogs_.ChooseListToOpen())
        OpenFile(*file);
}

// Does not ask about unsaved changes; OpenList() does that before calling it. If the file cannot
// be opened, the list, its path and its changed mark all stay as they were.
bool ParoleWindow::OpenFile(const QString& file) {
    const EditorOpened opened = OpenEditorList(file.toStdString());
    if (!opened.List) {
        dialogs_.Message(opened.Error);
        return false;
    }
    list_ = *opened.List;
    file_ = QFileInfo(file).absoluteFilePath();
    changed_ = false;
    ShowList();
    if (!opened.Notes.isEmpty())
        dialogs_.Message("Elenco aperto, ma: " + opened.Notes.join("; ") + ".");
    return true;
}

// With no file yet this hands over to SaveAs(), which sets file_ and calls back here. The second
// time file_ is filled, so the two do not go round in circles.
bool ParoleWindow::Save() {
    if (file_.isEmpty())
        return SaveAs();
    const QString error = SaveEditorList(list_, file_.toStdString());
    if (!error.isEmpty()) {
        dialogs_.Message(error);
        return false;
    }
    changed_ = false;
    UpdateTitle();
    return true;
}

bool ParoleWindow::SaveAs() {
    const QString proposed = file_.isEmpty() ? list_.Title.trimmed() + ".kvtml" : file_;
    std::optional<QString> file = dialogs_.ChooseListToSave(proposed);
    if (!file)
        return false;
    // "animali" becomes "animali.kvtml", while "animali.KVTML" is left alone.
    if (!file->endsWith(".kvtml", Qt::CaseInsensitive))
        *file += ".kvtml";
    // Save() writes to file_, so the new path has to be set before the outcome is known. On
    // failure the old one returns, and a later plain save goes to the earlier file again.
    const QString before = file_;
    file_ = QFileInfo(*file).absoluteFilePath();
    if (!Save()) {
        file_ = before;
        UpdateTitle();
        return false;
    }
    return true;
}

void ParoleWindow::Play() {
    // The game is given a path, not the list in memory, so the file must exist and be up to date
    // first. If saving fails or is cancelled, the game is not started.
    if ((changed_ || file_.isEmpty()) && !Save())
        return;
    if (!game_.Play(file_))
        dialogs_.Message("Non riesco ad avviare il gioco: l'elenco \u00e8 salvato in \u00ab" + file_ +
                         "\u00bb, puoi aprirlo con Velmora.");
}

void ParoleWindow::AddGenre() {
    if (list_.Genres.size() >= static_cast<std::size_t>(MaxListGenres))
        return;
    // The number is taken before the genre is added: with two genres present the new one is
    // "Genere 3". The list grows before the view does, so the new row already has its genre when
    // it is selected.
    list_.Genres.push_back({"Genere " + QString::number(list_.Genres.size() + 1), {}});
    GenreList->addItem(list_.Genres.back().Name);
    GenreList->setCurrentRow(GenreList->count() - 1);
    MarkChanged();
    GenreName->setFocus();
    GenreName->selectAll();
}

// Removes only the view's row; the caller has to erase the matching element of list_ beforehand
// and refresh the fields afterwards.
void ParoleWindow::RemoveRow(QListWidget* view, int row) {
    showing_ = true;
    // takeItem() hands the item over to the caller, hence the delete.
    delete view->takeItem(row);
    // The row that moves up is selected, or the new last one: removing row 2 of three selects row
    // 1, and removing the only row gives -1, no selection.
    view->setCurrentRow(std::min(row, view->count() - 1));
    showing_ = false;
    MarkChanged();
}

void ParoleWindow::RemoveGenre() {
    if (CurrentGenre() == nullptr)
        return;
    // Read before anything is removed, since the same number is needed for both the list and the
    // view.
    const int row = GenreList->currentRow();
    list_.Genres.erase(list_.Genres.begin() + row);
    RemoveRow(GenreList, row);
    ShowGenre();
    GenreList->setFocus(); // the button may have gone grey: the keys stay on the list
}

void ParoleWindow::AddWord() {
    EditorGenre* g = CurrentGenre();
    if (g == nullptr)
        return;
    // A blank word, which ItemText() shows under its placeholder. Growing Words does not move the
    // genre, so g stays valid.
    g->Words.push_back({});
    WordList->addItem(ItemText(g->Words.back()));
    WordList->setCurrentRow(WordList->count() - 1);
    MarkChanged();
    WordEdit->setFocus();
}

void ParoleWindow::RemoveWord() {
    if (CurrentWord() == nullptr)
        return;
    const int row = WordList->currentRow();
    CurrentGenre()->Words.erase(CurrentGenre()->Words.begin() + row);
    RemoveRow(WordList, row);
    ShowWord();
    WordList->setFocus();
}

void ParoleWindow::ChoosePicture() {
    if (CurrentWord() == nullptr)
        return;
    const std::optional<QString> file = dialogs_.ChoosePicture();
    if (!file)
        return;
    CardPictures card = MakeCardPictures(*file);
    // A refused picture leaves the word's earlier card in place.
    if (!card.Error.isEmpty()) {
        dialogs_.Message(card.Error);
        return;
    }
    EditorWord* w = CurrentWord();
    w->Card = card.Card;
    w->Card2x = card.Card2x;
    MarkChanged();
    ShowWord();
}

// Both sizes are cleared together. A null Card is what ToVocabulary() takes as "no picture";
// nothing on disk changes here.
void ParoleWindow::RemovePicture() {
    if (EditorWord* w = CurrentWord()) {
        w->Card = QImage();
        w->Card2x = QImage();
        MarkChanged();
        ShowWord();
    }
}

void ParoleWindow::closeEvent(QCloseEvent* event) {
    // An ignored close event keeps the window open, so cancelling the question or failing to save
    // loses nothing.
    if (ChangesSettled())
        event->accept();
    else
        event->ignore();
}

} // namespace velmora
