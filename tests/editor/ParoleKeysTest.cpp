// The word editor by keyboard alone, on lists made elsewhere, and closing
// with changes not saved.

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>
#include <map>

#include "app/ListOpening.h"
#include "app/QtText.h"
#include "core/Board.h"
#include "editor/EditorSupport.h"
#include "support/FullDisk.h"
#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/Form4.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;
namespace fs = std::filesystem;

// The whole list by keyboard: access keys reach every field and button,
// and every control has a name for a screen reader.
TEST_F(Editor, KeyboardAloneMakesAList) {
    ParoleWindow w(dialogs, game);
    ShowActive(w);
    // An access key of a button clicks it a moment later, as a mouse would.
    auto alt = [&](char key, QWidget* focused) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == focused; }, 2000)) << key;
    };
    alt('t', w.TitleEdit);
    QTest::keyClick(w.TitleEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.TitleEdit, "Tastiera");
    alt('e', w.GenreName); // Aggiungi genere: its name is selected for typing
    QTest::keyClicks(w.GenreName, "Numeri");
    alt('p', w.WordEdit); // Aggiungi parola
    QTest::keyClicks(w.WordEdit, "tre");
    alt('d', w.DescriptionEdit);
    QTest::keyClicks(w.DescriptionEdit, "Dopo il due.");
    QTest::keyClick(w.DescriptionEdit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.PictureButton);
    ASSERT_EQ(w.List().Genres.size(), 2u);
    EXPECT_EQ(w.List().Title, "Tastiera");
    EXPECT_EQ(w.List().Genres[1].Name, "Numeri");
    ASSERT_EQ(w.List().Genres[1].Words.size(), 1u);
    EXPECT_EQ(w.List().Genres[1].Words[0].Text, "tre");
    EXPECT_EQ(w.List().Genres[1].Words[0].Description, "Dopo il due.");
    // Tab walks the window in reading order, the picture's buttons last
    // but for saving and playing.
    std::vector<QWidget*> order{w.TitleEdit,         w.GenreList,       w.GenreName,     w.AddGenreButton,
                                w.RemoveGenreButton, w.WordList,        w.AddWordButton, w.RemoveWordButton,
                                w.WordEdit,          w.DescriptionEdit, w.PictureButton, w.SaveButton,
                                w.PlayButton};
    w.TitleEdit->setFocus();
    for (std::size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i; // "Senza immagine" is off without a picture
    }
    // Taken out again by keys: the word, then the genre.
    w.WordList->setFocus();
    alt('a', w.WordList);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.List().Genres[1].Words.empty(); }, 2000));
    alt('r', w.GenreList);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.List().Genres.size() == 1u; }, 2000));
    EXPECT_EQ(w.GenreList->count(), 1);
    EXPECT_EQ(w.GenreName->text(), w.List().Genres[0].Name);
    // Six genres at most: the start window has six frames.
    for (int k = 2; k <= 6; ++k)
        Click(w.AddGenreButton);
    EXPECT_EQ(w.List().Genres.size(), 6u);
    EXPECT_FALSE(w.AddGenreButton->isEnabled());
    w.AddGenre();
    EXPECT_EQ(w.GenreList->count(), 6);
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if ((c->focusPolicy() & Qt::TabFocus) && c->isVisible() && c->parentWidget() == w.centralWidget()) {
            EXPECT_FALSE(c->accessibleName().isEmpty())
                << c->metaObject()->className() << " " << c->objectName().toStdString();
        }
    }
}

// Lists made elsewhere open for editing: a file without lessons is one
// genre named by its title; pictures come only from the list's folder;
// lessons beyond six are named as not editable here.
TEST_F(Editor, ListsMadeElsewhereOpenAsTheGameReadsThem) {
    const EditorOpened animals = OpenEditorList("/usr/share/apps/kvtml/it/animali.kvtml");
    ASSERT_TRUE(animals.List.has_value()) << animals.Error.toStdString();
    ASSERT_EQ(animals.List->Genres.size(), 1u);
    EXPECT_EQ(animals.List->Genres[0].Name, "Animali");
    EXPECT_EQ(animals.List->Genres[0].Words.size(), 39u);
    EXPECT_TRUE(animals.Notes.isEmpty());

    fs::create_directories(scratch.Path() / "lista");
    MakePicture(scratch.Path() / "fuori.png", "PNG", QColor(0, 0, 200));
    MakePicture(scratch.Path() / "lista" / "dentro.png", "PNG", QColor(0, 200, 0));
    std::string lessons;
    for (int k = 1; k <= 7; ++k)
        lessons += "<container><name>L" + std::to_string(k) + "</name><entry id=\"0\"/></container>";
    std::ofstream(scratch.Path() / "lista" / "molte.kvtml")
        << "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><information><title>Molte</title></information>"
           "<entries><entry id=\"0\"><translation id=\"0\"><text>uno</text><image>dentro.png</image>"
           "</translation></entry><entry id=\"1\"><translation id=\"0\"><text>due</text>"
           "<image>../fuori.png</image></translation></entry></entries><lessons>"
        << lessons
        << "<container><name>Due</name><entry id=\"1\"/><entry id=\"5\"/></container></lessons></kvtml>";
    const EditorOpened many = OpenEditorList(scratch.Path() / "lista" / "molte.kvtml");
    ASSERT_TRUE(many.List.has_value());
    ASSERT_EQ(many.List->Genres.size(), 6u);
    EXPECT_EQ(many.List->Genres[0].Words[0].Card.size(), QSize(120, 150));
    EXPECT_EQ(many.List->Genres[0].Words[0].Card2x.size(), QSize(240, 300));
    // Lessons beyond six are not read on, so the missing entry of the last
    // one goes unnamed.
    ASSERT_EQ(many.Notes.size(), 1);
    EXPECT_TRUE(many.Notes[0].contains(QString::fromUtf8("oltre la sesta (da «L7» in poi)")))
        << many.Notes[0].toStdString();

    std::ofstream(scratch.Path() / "lista" / "fuori.kvtml")
        << "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><entries><entry id=\"0\"><translation id=\"0\">"
           "<text>due</text><image>../fuori.png</image></translation></entry></entries><lessons><container>"
           "<name>A</name><entry id=\"0\"/><entry id=\"3\"/></container></lessons></kvtml>";
    const EditorOpened outside = OpenEditorList(scratch.Path() / "lista" / "fuori.kvtml");
    ASSERT_TRUE(outside.List.has_value());
    EXPECT_TRUE(outside.List->Genres[0].Words[0].Card.isNull());
    ASSERT_EQ(outside.Notes.size(), 2);
    EXPECT_TRUE(outside.Notes[0].contains(QString::fromUtf8("«due» non si trova nella cartella")));
    EXPECT_TRUE(outside.Notes[1].contains(QString::fromUtf8("nomina la voce «3», che nel file non c'è")));

    // Entries no lesson names, and a second entry under an id already
    // taken, have no genre to edit them in: saving would lose them.
    struct Case {
        const char* what;
        const char* entries; // texts of entries 0, 1, ... ("=" repeats the last id)
        const char* lesson;  // the entry ids the one lesson names
        const char* note;    // empty for none
    } cases[] = {
        {"every entry in the lesson", "uno due", "0 1", ""},
        {"one left out", "uno due", "0", "1 voce che non è in nessuna lezione (da «due»)"},
        {"two left out", "uno due tre", "1", "2 voci che non sono in nessuna lezione (da «uno»)"},
        {"a second entry under id 0", "uno =bis", "0", "1 voce che non è in nessuna lezione (da «bis»)"},
    };
    for (const Case& c : cases) {
        std::string entries;
        int id = -1;
        for (QString text : QString(c.entries).split(' ')) {
            if (!text.startsWith('='))
                ++id;
            text.remove('=');
            entries += "<entry id=\"" + std::to_string(id) + "\"><translation id=\"0\"><text>" +
                       text.toStdString() + "</text></translation></entry>";
        }
        std::string lesson;
        for (const QString& e : QString(c.lesson).split(' '))
            lesson += "<entry id=\"" + e.toStdString() + "\"/>";
        std::ofstream(scratch.Path() / "lista" / "sparse.kvtml")
            << "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><entries>" << entries
            << "</entries><lessons><container><name>A</name>" << lesson << "</container></lessons></kvtml>";
        const EditorOpened sparse = OpenEditorList(scratch.Path() / "lista" / "sparse.kvtml");
        ASSERT_TRUE(sparse.List.has_value()) << c.what;
        if (*c.note == '\0') {
            EXPECT_TRUE(sparse.Notes.isEmpty()) << c.what << ": " << sparse.Notes.join("; ").toStdString();
        } else {
            ASSERT_EQ(sparse.Notes.size(), 1) << c.what;
            EXPECT_TRUE(sparse.Notes[0].startsWith(QString::fromUtf8(c.note)))
                << sparse.Notes[0].toStdString();
            EXPECT_TRUE(sparse.Notes[0].endsWith("andrebbero perse")) << c.what;
        }
    }
}

// Closing with changes not saved asks first; cancelling keeps the window.
TEST_F(Editor, ClosingAsksAboutChangesNotSaved) {
    ParoleWindow w(dialogs, game);
    ShowActive(w);
    Type(w.TitleEdit, "Cambiato");
    dialogs.Answer = EditorDialogs::Unsaved::Cancel;
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    dialogs.Answer = EditorDialogs::Unsaved::Save;
    dialogs.Saves.push_back(Q(scratch.Path() / "chiusura.kvtml"));
    EXPECT_TRUE(w.close());
    EXPECT_EQ(dialogs.Asked, 2);
    EXPECT_NE(Bytes(scratch.Path() / "chiusura.kvtml").find("<title>Cambiato</title>"), std::string::npos);
}
