/*
 * Builds the word editor's window and ties its widgets to the list held in list_. Data runs two
 * ways. Typing in a field writes straight into list_, or into the genre or word now chosen, and
 * then calls MarkChanged. Choosing another row in GenreList or WordList instead calls ShowGenre or
 * ShowWord. The flag showing_ keeps the two apart for the signals that also fire when the program
 * itself fills a widget. Menu entries and buttons call the same command methods.
 */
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
    // Without a buddy QLabel shows the & as it is; with one, the letter after it becomes the key
    // that moves the focus to the field.
    label->setBuddy(buddy);
    return label;
}

void Name(QWidget* w, const char* object, const QString& accessible, const QString& tip = QString()) {
    w->setObjectName(object);
    w->setAccessibleName(accessible);
    // An empty tip leaves the widget's tool tip as it was.
    if (!tip.isEmpty())
        w->setToolTip(tip);
}

// A field under its caption in a column, named for screen readers.
template <class W>
W* Field(QBoxLayout* column, W* w, const char* object, const QString& caption, const QString& accessible,
         const QString& tip = QString()) {
    Name(w, object, accessible, tip);
    // The caption takes the parent the field already has, so callers create w inside the central
    // widget before passing it here.
    column->addWidget(Caption(caption, w, w->parentWidget()));
    column->addWidget(w);
    return w;
}

// A push button named for screen readers by its own caption.
QPushButton* Button(const QString& text, const char* object, QWidget* parent,
                    const QString& tip = QString()) {
    auto* b = new QPushButton(text, parent);
    // The spoken name drops the access key mark and the dots: "Scegli i&mmagine..." is named
    // "Scegli immagine".
    Name(b, object, QString(text).remove('&').remove(QStringLiteral("...")), tip);
    return b;
}

// Widgets side by side.
QHBoxLayout* Side(std::initializer_list<QWidget*> widgets) {
    // Made without a parent; the layout the caller adds it to takes ownership.
    auto* row = new QHBoxLayout;
    for (QWidget* w : widgets)
        row->addWidget(w);
    return row;
}

} // namespace

ParoleWindow::ParoleWindow(EditorDialogs& dialogs, GameStarter& game) : dialogs_(dialogs), game_(game) {
    setObjectName("ParoleWindow");
    BuildMenus();
    // The widget pointers have no initial value, so nothing may use them before BuildFields has
    // run. NewList therefore comes after it.
    setCentralWidget(BuildFields());
    NewList();
}

void ParoleWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    // The helper captures file by reference and is used only inside this function. The commands it
    // stores capture just the window, which is also the connection's context, so they are dropped
    // when the window is destroyed.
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
    // Goes through closeEvent, as the window frame's own close button does.
    add("&Esci", QKeySequence("Ctrl+Q"), [this] { close(); });
}

QWidget* ParoleWindow::BuildFields() {
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);

    TitleEdit = new QLineEdit(central);
    Name(TitleEdit, "TitleEdit", "Titolo dell'elenco", "Il titolo che il gioco mostra per questo elenco");
    grid->addWidget(Caption("&Titolo dell'elenco:", TitleEdit, central), 0, 0);
    grid->addWidget(TitleEdit, 0, 1, 1, 3);
    // textEdited fires for the player's typing but not for setText, so filling the field from the
    // list does not mark it changed and showing_ need not be tested.
    connect(TitleEdit, &QLineEdit::textEdited, this, [this](const QString& t) {
        list_.Title = t;
        MarkChanged();
    });

    // The genres, on the left.
    auto* genres = new QVBoxLayout;
    GenreList = Field(genres, new QListWidget(central), "GenreList",
                      "&Generi (al massimo sei):", "Generi dell'elenco");
    GenreName = Field(genres, new QLineEdit(central), "GenreName", "&Nome del genere:", "Nome del genere");
    AddGenreButton = Button("Aggiungi gen&ere", "AddGenreButton", central);
    RemoveGenreButton = Button("Togli gene&re", "RemoveGenreButton", central);
    genres->addLayout(Side({AddGenreButton, RemoveGenreButton}));
    grid->addLayout(genres, 1, 0, 1, 2);

    // The words of the genre, in the middle.
    auto* words = new QVBoxLayout;
    WordList = Field(words, new QListWidget(central), "WordList", "Paro&le del genere:", "Parole del genere");
    AddWordButton = Button("Aggiungi &parola", "AddWordButton", central);
    RemoveWordButton = Button("Togli parol&a", "RemoveWordButton", central);
    words->addLayout(Side({AddWordButton, RemoveWordButton}));
    grid->addLayout(words, 1, 2);

    // The word chosen, on the right.
    auto* form = new QVBoxLayout;
    WordEdit = Field(form, new QLineEdit(central), "WordEdit", "Parola da &indovinare:", "Parola",
                     "La parola da ricomporre sul tabellone");
    WordCheck = new QLabel(central);
    Name(WordCheck, "WordCheck", "Controllo della parola");
    WordCheck->setWordWrap(true);
    // The selector matches the object name given by Name above; the two must change together or
    // the colour is lost.
    WordCheck->setStyleSheet("#WordCheck { color: rgb(176, 0, 0); }");
    form->addWidget(WordCheck);
    DescriptionEdit = Field(form, new QPlainTextEdit(central), "DescriptionEdit",
                            "&Descrizione (l'aiuto):", "Descrizione", "Il testo che l'aiuto mostra");
    // By default a QPlainTextEdit takes Tab as text, which would stop the tab order set below at
    // this field.
    DescriptionEdit->setTabChangesFocus(true);
    DescriptionEdit->setMaximumHeight(90);
    PictureView = new QLabel(central);
    Name(PictureView, "PictureView", "Immagine dell'aiuto");
    // The two extra pixels each way are the Box frame's, one at each edge.
    PictureView->setFixedSize(CardWidth + 2, CardHeight + 2);
    PictureView->setFrameShape(QFrame::Box);
    PictureView->setAlignment(Qt::AlignCenter);
    PictureView->setWordWrap(true);
    PictureView->setMargin(4);
    form->addWidget(new QLabel("Immagine dell'aiuto:", central));
    form->addWidget(PictureView);
    PictureButton = Button("Scegli i&mmagine...", "PictureButton", central,
                           "Un'immagine PNG, JPEG o GIF, adattata alla scheda dell'aiuto");
    NoPictureButton = Button("Sen&za immagine", "NoPictureButton", central);
    form->addLayout(Side({PictureButton, NoPictureButton}));
    form->addStretch();
    grid->addLayout(form, 1, 3);

    SaveButton = Button("&Salva", "SaveButton", central);
    PlayButton = Button("Gi&oca", "PlayButton", central, "Salva l'elenco e lo apre nel gioco");
    QHBoxLayout* bottom = Side({SaveButton, PlayButton});
    // The stretch goes in front of the buttons and pushes both to the right edge.
    bottom->insertStretch(0);
    grid->addLayout(bottom, 2, 0, 1, 4);
    // The words and the chosen word share any spare width equally; the genres, in columns 0 and 1
    // with no stretch, keep the width they need.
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
    // currentRowChanged also fires when code adds, removes or selects rows. While showing_ is set
    // those changes are ignored, so a half-filled view does not start another refill.
    connect(GenreList, &QListWidget::currentRowChanged, this, [this] {
        if (!showing_)
            ShowGenre();
    });
    connect(WordList, &QListWidget::currentRowChanged, this, [this] {
        if (!showing_)
            ShowWord();
    });
    // Model and view are changed together, so the row reads as the field does at each keystroke.
    // With no genre chosen the typing changes nothing in the list.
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
    // Unlike textEdited, textChanged also fires when the program sets the text. Without the
    // showing_ test, merely choosing another word would mark the list as changed.
    connect(DescriptionEdit, &QPlainTextEdit::textChanged, this, [this] {
        if (showing_)
            return;
        if (EditorWord* w = CurrentWord()) {
            w->Description = DescriptionEdit->toPlainText();
            MarkChanged();
        }
    });
    // Tab goes through the window in reading order.
    const std::initializer_list<QWidget*> order{
        TitleEdit,     GenreList,       GenreName,        AddGenreButton, RemoveGenreButton,
        WordList,      AddWordButton,   RemoveWordButton, WordEdit,       DescriptionEdit,
        PictureButton, NoPictureButton, SaveButton,       PlayButton};
    // Each call links one widget to the next, so the 14 widgets need 13 calls. The loop stops at
    // the last one, which has no successor, and relies on the list not being empty.
    for (auto w = order.begin(); w + 1 != order.end(); ++w)
        QWidget::setTabOrder(*w, *(w + 1));
    return central;
}

} // namespace velmora
