// The word editor driven headless by mouse and keys: a list made, saved,
// opened again byte for byte and played to "BENE!" in the game's own
// windows; bad input answered in Italian with nothing lost.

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

// Three stages hand over only through the disk: one window makes and saves the list, a second
// opens and saves it again, and the game then plays the file. Each editor window is gone before
// the next stage, so what is seen there must come from what was written.
TEST_F(Editor, AListMadeSavedReopenedByteForByteAndPlayedToBene) {
    const fs::path pictures = scratch.Path() / "foto";
    fs::create_directories(pictures);
    MakePicture(pictures / "gatto.png", "PNG", QColor(200, 120, 0));
    MakePicture(pictures / "rosa.jpg", "JPEG", QColor(220, 0, 60));
    // Qt writes no GIF: one of the game's own help cards stands in.
    fs::copy_file(fs::path(VELMORA_SOURCE_DIR) / "data" / "00" / "bulma.gif", pictures / "sole.gif");
    // The source pictures lie outside the list's folder, so cards found beside the list were put
    // there by saving.
    const fs::path listFile = scratch.Path() / "classe" / "prima.kvtml";
    fs::create_directories(listFile.parent_path());

    {
        ParoleWindow w(dialogs, game);
        ShowActive(w);
        Type(w.TitleEdit, "Prima classe");
        QTest::mouseClick(w.GenreName, Qt::LeftButton);
        // A new list already has one genre, which is renamed here; the add button is needed only
        // for "Giardino", and the two make up the count checked later.
        Type(w.GenreName, "Casa");
        AddWord(w, "gatto", "Fa le fusa.", pictures / "gatto.png");
        // A word the board cannot play shows why, beside it, as it is typed.
        AddWord(w, "elettrodomestici", "Lavatrice, frigorifero...");
        EXPECT_NE(w.WordCheck->text().toStdString().find("troppo lunga (16 caratteri, al massimo 15)"),
                  std::string::npos);
        EXPECT_TRUE(w.WordList->item(1)->text().contains("non giocabile"));
        // Two letters off bring 16 down to 14, under the limit of 15; "elettrodomesti" is the word
        // that is saved and must come back on opening.
        QTest::keyClick(w.WordEdit, Qt::Key_Backspace);
        QTest::keyClick(w.WordEdit, Qt::Key_Backspace);
        EXPECT_TRUE(w.WordCheck->text().isEmpty());
        Click(w.AddGenreButton);
        Type(w.GenreName, "Giardino");
        AddWord(w, "rosa", "Un fiore con le spine.", pictures / "rosa.jpg");
        AddWord(w, "sole", "Scalda il giardino.", pictures / "sole.gif");
        EXPECT_TRUE(dialogs.Messages.empty());
        EXPECT_TRUE(w.Changed());

        // Queued before the click, because playing a changed list saves it first and an empty
        // queue acts as a cancelled dialog. The starter only notes the file, so no game starts
        // here.
        dialogs.Saves.push_back(Q(listFile));
        Click(w.PlayButton);
        ASSERT_TRUE(dialogs.Messages.empty()) << dialogs.Messages[0].toStdString();
        ASSERT_EQ(game.Played, std::vector<QString>{Q(listFile)});
        EXPECT_FALSE(w.Changed());
        EXPECT_EQ(w.windowTitle(), "prima.kvtml - Velmora Parole");
    }

    // The cards lie in the list's own folder, at the game's size and twice it.
    const fs::path folder = listFile.parent_path() / "prima-immagini";
    for (const char* name : {"gatto", "rosa", "sole"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(QImage(Q(folder / (std::string(name) + ".png"))).size(), QSize(120, 150));
        EXPECT_EQ(QImage(Q(folder / (std::string(name) + "@2x.png"))).size(), QSize(240, 300));
    }
    const std::string saved = Bytes(listFile);
    EXPECT_NE(saved.find("<image>prima-immagini/gatto.png</image>"), std::string::npos);
    EXPECT_NE(saved.find("<kvtml version=\"2.0\">"), std::string::npos);
    std::map<fs::path, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(listFile.parent_path()))
        if (e.is_regular_file())
            files[e.path()] = Bytes(e.path());
    // One list file and two card sizes for each of three pictures: 1 + 3 * 2 = 7. The word without
    // a picture adds none.
    EXPECT_EQ(files.size(), 7u);

    // Opened again and saved: the same bytes, every file.
    {
        ParoleWindow w(dialogs, game);
        dialogs.Opens.push_back(Q(listFile));
        w.OpenList();
        ASSERT_EQ(w.List().Genres.size(), 2u);
        EXPECT_EQ(w.TitleEdit->text(), "Prima classe");
        EXPECT_EQ(w.GenreList->item(1)->text(), "Giardino");
        EXPECT_EQ(w.List().Genres[0].Words[1].Text, "elettrodomesti");
        EXPECT_EQ(w.List().Genres[1].Words[0].Description, "Un fiore con le spine.");
        // No answer is queued for a save dialog, so this succeeds only by writing back to the file
        // that was opened.
        ASSERT_TRUE(w.Save());
        for (const auto& [path, bytes] : files)
            EXPECT_EQ(Bytes(path), bytes) << path;
    }

    // The game on the saved list: its genres in the frames, a board played
    // by mouse to "BENE!", the result in the records under the genre.
    UiHarness h;
    h.CopyData({"NESSUN_AIUTO.gif", "aiuto.gif"});
    h.Ctx = std::make_unique<AppContext>(h.G, h.S);
    // Set before form1 is first asked for, so the start window takes its title and frames from
    // this list.
    h.Ctx->List = OpenPlayList(listFile, h.DialogsDouble);
    ASSERT_TRUE(h.Ctx->List.has_value());
    // The four are gatto and elettrodomesti in Casa, rosa and sole in Giardino; the shortened word
    // now counts as playable. The quotes are single bytes, 0xAB and 0xBB, not UTF-8.
    EXPECT_EQ(h.DialogsDouble.Messages.back().Prompt,
              "Velmora : Elenco \xABPrima classe\xBB: 4 parole da giocare in 2 generi, 0 lasciate fuori.");
    Form1& start = h.Ctx->form1();
    start.Show();
    EXPECT_EQ(start.windowTitle(), "Velmora - Prima classe");
    EXPECT_EQ(start.Label3[0]->text(), "Casa");
    EXPECT_EQ(start.Label3[1]->text(), "Giardino");
    // Two genres use frames 0 and 1; the other four must be hidden along with their labels.
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(start.pittura[k]->isVisible(), k < 2) << k;
        EXPECT_EQ(start.Label3[k]->isVisible(), k < 2) << k;
    }
    h.G.HelpPercentChoice = 1;
    h.G.HelpPercent = 2;
    MessageAnswerer answers(*h.Ctx);
    // Both start at the value that fails below, so a records window that never opens cannot pass
    // for a good one.
    bool linkShown = true, explained = false;
    std::string records;
    // Visibility has to be read while the records window is open, so the handler keeps what it
    // sees in locals and then closes the window by its button; the checks come after.
    answers.OnRecords = [&] {
        Form4* f = h.Ctx->Form4IfLoaded();
        linkShown = f->Label7->isVisible() || f->Text1->isVisible() || f->Text2->isVisible();
        explained = f->Label5->isVisible() && f->Label5->text().contains("restano su questo computer");
        for (int r = 0; r < f->List1->count(); ++r)
            records += FromQt(f->List1->item(r)->text()) + "\n";
        f->Command1->click();
    };
    Click(start.pittura[1]);
    Form2& board = h.Ctx->form2();
    // With no names the loop below would play nothing, so stop here.
    ASSERT_GE(h.G.NameCount, 1);
    EXPECT_EQ(board.Label1->text(), "Giardino");
    // The first word's help: its own card from the list's folder.
    QTest::mousePress(board.Image1[1], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(board.Image1[1]->pixmap().size(), QSize(120, 150));
    EXPECT_TRUE(board.Text1->toPlainText() == "Un fiore con le spine." ||
                board.Text1->toPlainText() == "Scalda il giardino.");
    QTest::mouseRelease(board.Image1[1], Qt::LeftButton, {}, QPoint(5, 5));

    const int x0 = NamesAreaX0(static_cast<int>(board.NamesAreaLeft()));
    // Names on the board count from 1. The loop also ends at the first message, so nothing is
    // dragged once the board has answered.
    for (int r = 1; r <= h.G.NameCount && answers.Messages.empty(); ++r) {
        const std::string name = h.G.BoardNames[r];
        for (std::size_t k = 0; k < name.size(); ++k) {
            // Looked up afresh for each letter, as the remaining letters can change with every
            // drop. The position counts from 0 and the pool boxes from 1, so a letter found at
            // position 0 is in box 1. For a repeated letter the first match will do.
            const std::size_t p = h.G.RemainingLetters.find(name[k]);
            ASSERT_NE(p, std::string::npos);
            const Anchor a = PoolBoxAnchor(static_cast<int>(p) + 1);
            QTest::mousePress(board.Surface, Qt::LeftButton, {}, QPoint(a.X, a.Y - 40));
            // Boxes are 30 apart along a name and names 50 apart downwards. The third letter (k =
            // 2) of the first name is dropped at x0 + 68, 90.
            const QPoint box(x0 + 30 * static_cast<int>(k) + 8, 80 + 50 * r - 40);
            QTest::mouseMove(board.Surface, box);
            QTest::mouseRelease(board.Surface, Qt::LeftButton, {}, box);
        }
    }
    // Exactly one message for the whole board: no drop was answered with a complaint on the way.
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0].Headline, "BENE!");
    EXPECT_GT(h.G.Score, 0);
    h.Ctx->form2().Indietro_Click();
    // The records may open only after the click handler returns, so wait until the handler above
    // has filled the text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !records.empty(); }));
    EXPECT_FALSE(linkShown);
    EXPECT_TRUE(explained);
    EXPECT_NE(records.find("Giardino"), std::string::npos) << records;
}

// Bad input: a message in Italian, and the list in hand stays as it was.
TEST_F(Editor, BadInputIsAnsweredAndNothingIsLost) {
    const fs::path notPicture = scratch.Path() / "finta.png";
    // Only the file's name says PNG; its content is plain text, so the refusal must come from
    // reading it.
    std::ofstream(notPicture) << "non sono un'immagine";
    const fs::path notList = scratch.Path() / "rotto.kvtml";
    // The XML breaks off inside a tag, as in a file copied only in part.
    std::ofstream(notList) << "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><entries><entry";
    ParoleWindow w(dialogs, game);
    ShowActive(w);
    // This title and one word, never saved so far, are what each case must leave untouched.
    Type(w.TitleEdit, "Da non perdere");
    AddWord(w, "mela", "Rossa.");

    struct Case {
        const char* what;
        std::function<void()> act;
        const char* says;
    };
    // The actions run later, in the loop, and each queues its own dialog answer first. Their order
    // matters: a case can rely on an answer set by an earlier one.
    std::vector<Case> cases = {
        {"picture that is not one",
         [&] {
             dialogs.Pictures.push_back(Q(notPicture));
             Click(w.PictureButton);
         },
         "non \u00e8 un'immagine PNG, JPEG o GIF"},
        {"unreadable list",
         [&] {
             // The unsaved changes make opening ask first; Discard lets it go on to the broken
             // file. The answer stays set and also serves the missing list below. Even after
             // Discard, the list in hand must survive a failed opening.
             dialogs.Answer = EditorDialogs::Unsaved::Discard;
             dialogs.Opens.push_back(Q(notList));
             w.OpenList();
         },
         "forse \u00e8 stato troncato"},
        {"missing list",
         [&] {
             dialogs.Opens.push_back(Q(scratch.Path() / "manca.kvtml"));
             w.OpenList();
         },
         "Non riesco ad aprire"},
        {"full disk",
         [&] {
             // Lives only as long as this action, so the later saves do not run under it.
             FullDisk full;
             dialogs.Saves.push_back(Q(scratch.Path() / "piena.kvtml"));
             Click(w.SaveButton);
         },
         "disco \u00e8 pieno"},
        {"folder that cannot be made",
         [&] {
             // The parent of the chosen path is a regular file, so no folder can be made there,
             // whoever runs the test.
             dialogs.Saves.push_back(Q(notPicture / "sotto.kvtml")); // inside a file
             Click(w.SaveButton);
         },
         "sola lettura"},
    };
    // A folder without write permission, where its modes hold (not for a
    // privileged user; the cases above still run).
    const fs::path locked = scratch.Path() / "chiusa";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms(0555));
    // Trying to write a file shows whether the mode holds for this user; only then is the case
    // added.
    if (!std::ofstream(locked / "prova"))
        cases.push_back({"read-only folder",
                         [&] {
                             dialogs.Saves.push_back(Q(locked / "lista.kvtml"));
                             Click(w.SaveButton);
                         },
                         "sola lettura"});
    else
        std::cout << "[ skipped  ] read-only folder: directory modes are not enforced for this user\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied each time, so the one message expected below is the answer to this case.
        dialogs.Messages.clear();
        c.act();
        ASSERT_EQ(dialogs.Messages.size(), 1u);
        EXPECT_TRUE(dialogs.Messages[0].contains(QString::fromUtf8(c.says)))
            << dialogs.Messages[0].toStdString();
        EXPECT_EQ(w.TitleEdit->text(), "Da non perdere");
        ASSERT_EQ(w.List().Genres.size(), 1u);
        ASSERT_EQ(w.List().Genres[0].Words.size(), 1u);
        EXPECT_EQ(w.List().Genres[0].Words[0].Text, "mela");
        // The refused picture must not leave a card behind on the word.
        EXPECT_TRUE(w.List().Genres[0].Words[0].Card.isNull());
        // A failed save must not count as one, or closing would no longer ask about the changes.
        EXPECT_TRUE(w.Changed());
        // The full disk case must leave no partly written list under the chosen name.
        EXPECT_FALSE(fs::exists(scratch.Path() / "piena.kvtml"));
    }
    fs::permissions(locked, fs::perms::owner_all);
    // Saved at last where it can be: all there.
    dialogs.Saves.push_back(Q(scratch.Path() / "buona.kvtml"));
    Click(w.SaveButton);
    // The one message is still that of the last case, as nothing has cleared it; a good save adds
    // none.
    EXPECT_TRUE(dialogs.Messages.size() == 1u);
    EXPECT_FALSE(w.Changed());
    EXPECT_NE(Bytes(scratch.Path() / "buona.kvtml").find("<text>mela</text>"), std::string::npos);
}
