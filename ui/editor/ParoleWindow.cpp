#include "ui/editor/ParoleWindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QVBoxLayout>
#include <functional>

#include "app/QtText.h"
#include "core/WordRules.h"

namespace velmora {

namespace {

// A label that names the field it stands for, with its access key.
QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

void Name(QWidget* w, const char* object, const QString& accessible, const QString& tip = QString()) {
    w->setObjectName(object);
    w->setAccessibleName(accessible);
    if (!tip.isEmpty())
        w->setToolTip(tip);
}

} // namespace

ParoleWindow::ParoleWindow(EditorDialogs& dialogs, GameStarter& game) : dialogs_(dialogs), game_(game) {
    setObjectName("ParoleWindow");
    BuildMenus();
    setCentralWidget(BuildFields());
    NewList();
}

void ParoleWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    auto add = [&](const QString& text, const QKeySequence& keys, std::function<void()> command) {
        QAction* a = file->addAction(text);
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, std::move(command));
    };
    add("&Nuovo elenco", QKeySequence::New, [this] { NewList(); });
    add("&Apri...", QKeySequence::Open, [this] { OpenList(); });
    add("&Salva", QKeySequence::Save, [this] { Save(); });
    add("Salva &come...", QKeySequence("Ctrl+Shift+S"), [this] { SaveAs(); });
    file->addSeparator();
    add("&Gioca", QKeySequence(Qt::Key_F5), [this] { Play(); });
    file->addSeparator();
    add("&Esci", QKeySequence("Ctrl+Q"), [this] { close(); });
}

QWidget* ParoleWindow::BuildFields() {
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);

    TitleEdit = new QLineEdit(central);
    Name(TitleEdit, "TitleEdit", "Titolo dell'elenco", "Il titolo che il gioco mostra per questo elenco");
    grid->addWidget(Caption("&Titolo dell'elenco:", TitleEdit, central), 0, 0);
    grid->addWidget(TitleEdit, 0, 1, 1, 3);
    connect(TitleEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        list_.Title = t;
        MarkChanged();
    });

    // The genres, on the left.
    auto* genres = new QVBoxLayout;
    GenreList = new QListWidget(central);
    Name(GenreList, "GenreList", "Generi dell'elenco");
    genres->addWidget(Caption("&Generi (al massimo sei):", GenreList, central));
    genres->addWidget(GenreList);
    GenreName = new QLineEdit(central);
    Name(GenreName, "GenreName", "Nome del genere");
    genres->addWidget(Caption("&Nome del genere:", GenreName, central));
    genres->addWidget(GenreName);
    AddGenreButton = new QPushButton("Aggiungi gen&ere", central);
    Name(AddGenreButton, "AddGenreButton", "Aggiungi genere");
    RemoveGenreButton = new QPushButton("Togli gene&re", central);
    Name(RemoveGenreButton, "RemoveGenreButton", "Togli genere");
    auto* genreButtons = new QHBoxLayout;
    genreButtons->addWidget(AddGenreButton);
    genreButtons->addWidget(RemoveGenreButton);
    genres->addLayout(genreButtons);
    grid->addLayout(genres, 1, 0, 1, 2);

    // The words of the genre, in the middle.
    auto* words = new QVBoxLayout;
    WordList = new QListWidget(central);
    Name(WordList, "WordList", "Parole del genere");
    words->addWidget(Caption("Paro&le del genere:", WordList, central));
    words->addWidget(WordList);
    AddWordButton = new QPushButton("Aggiungi &parola", central);
    Name(AddWordButton, "AddWordButton", "Aggiungi parola");
    RemoveWordButton = new QPushButton("Togli parol&a", central);
    Name(RemoveWordButton, "RemoveWordButton", "Togli parola");
    auto* wordButtons = new QHBoxLayout;
    wordButtons->addWidget(AddWordButton);
    wordButtons->addWidget(RemoveWordButton);
    words->addLayout(wordButtons);
    grid->addLayout(words, 1, 2);

    // The word chosen, on the right.
    auto* form = new QVBoxLayout;
    WordEdit = new QLineEdit(central);
    Name(WordEdit, "WordEdit", "Parola", "La parola da ricomporre sul tabellone");
    form->addWidget(Caption("Parola da &indovinare:", WordEdit, central));
    form->addWidget(WordEdit);
    WordCheck = new QLabel(central);
    Name(WordCheck, "WordCheck", "Controllo della parola");
    WordCheck->setWordWrap(true);
    WordCheck->setStyleSheet("#WordCheck { color: rgb(176, 0, 0); }");
    form->addWidget(WordCheck);
    DescriptionEdit = new QPlainTextEdit(central);
    Name(DescriptionEdit, "DescriptionEdit", "Descrizione", "Il testo che l'aiuto mostra");
    DescriptionEdit->setTabChangesFocus(true);
    DescriptionEdit->setMaximumHeight(90);
    form->addWidget(Caption("&Descrizione (l'aiuto):", DescriptionEdit, central));
    form->addWidget(DescriptionEdit);
    PictureView = new QLabel(central);
    Name(PictureView, "PictureView", "Immagine dell'aiuto");
    PictureView->setFixedSize(CardWidth + 2, CardHeight + 2);
    PictureView->setFrameShape(QFrame::Box);
    PictureView->setAlignment(Qt::AlignCenter);
    PictureView->setWordWrap(true);
    PictureView->setMargin(4);
    form->addWidget(new QLabel("Immagine dell'aiuto:", central));
    form->addWidget(PictureView);
    PictureButton = new QPushButton("Scegli i&mmagine...", central);
    Name(PictureButton, "PictureButton", "Scegli immagine");
    NoPictureButton = new QPushButton("Sen&za immagine", central);
    Name(NoPictureButton, "NoPictureButton", "Senza immagine");
    auto* pictureButtons = new QHBoxLayout;
    pictureButtons->addWidget(PictureButton);
    pictureButtons->addWidget(NoPictureButton);
    form->addLayout(pictureButtons);
    form->addStretch();
    grid->addLayout(form, 1, 3);

    SaveButton = new QPushButton("&Salva", central);
    Name(SaveButton, "SaveButton", "Salva");
    PlayButton = new QPushButton("Gi&oca", central);
    Name(PlayButton, "PlayButton", "Gioca", "Salva l'elenco e lo apre nel gioco");
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(SaveButton);
    bottom->addWidget(PlayButton);
    grid->addLayout(bottom, 2, 0, 1, 4);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);

    connect(AddGenreButton, &QPushButton::clicked, this, [this] { AddGenre(); });
    connect(RemoveGenreButton, &QPushButton::clicked, this, [this] { RemoveGenre(); });
    connect(AddWordButton, &QPushButton::clicked, this, [this] { AddWord(); });
    connect(RemoveWordButton, &QPushButton::clicked, this, [this] { RemoveWord(); });
    connect(PictureButton, &QPushButton::clicked, this, [this] { ChoosePicture(); });
    connect(NoPictureButton, &QPushButton::clicked, this, [this] { RemovePicture(); });
    connect(SaveButton, &QPushButton::clicked, this, [this] { Save(); });
    connect(PlayButton, &QPushButton::clicked, this, [this] { Play(); });
    connect(GenreList, &QListWidget::currentRowChanged, this, [this] {
        if (!showing_)
            ShowGenre();
    });
    connect(WordList, &QListWidget::currentRowChanged, this, [this] {
        if (!showing_)
            ShowWord();
    });
    connect(GenreName, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (EditorGenre* g = CurrentGenre()) {
            g->Name = t;
            GenreList->currentItem()->setText(t);
            MarkChanged();
        }
    });
    connect(WordEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (EditorWord* w = CurrentWord()) {
            w->Text = t;
            UpdateWordItem(WordList->currentRow());
            MarkChanged();
        }
    });
    connect(DescriptionEdit, &QPlainTextEdit::textChanged, this, [this] {
        if (showing_)
            return;
        if (EditorWord* w = CurrentWord()) {
            w->Description = DescriptionEdit->toPlainText();
            MarkChanged();
        }
    });
    // Tab goes through the window in reading order.
    QWidget::setTabOrder(TitleEdit, GenreList);
    QWidget::setTabOrder(GenreList, GenreName);
    QWidget::setTabOrder(GenreName, AddGenreButton);
    QWidget::setTabOrder(AddGenreButton, RemoveGenreButton);
    QWidget::setTabOrder(RemoveGenreButton, WordList);
    QWidget::setTabOrder(WordList, AddWordButton);
    QWidget::setTabOrder(AddWordButton, RemoveWordButton);
    QWidget::setTabOrder(RemoveWordButton, WordEdit);
    QWidget::setTabOrder(WordEdit, DescriptionEdit);
    QWidget::setTabOrder(DescriptionEdit, PictureButton);
    QWidget::setTabOrder(PictureButton, NoPictureButton);
    QWidget::setTabOrder(NoPictureButton, SaveButton);
    QWidget::setTabOrder(SaveButton, PlayButton);
    return central;
}

} // namespace velmora
