// What a screen reader is told: the role and Italian name of every control
// of every window, the board's boxes drawn on the game window, and the
// announcements of the clock, the score and the keyboard cursor.

#include <QAccessible>
#include <QApplication>
#include <gtest/gtest.h>

#include "app/QtText.h"
#include "core/Board.h"
#include "support/UiHarness.h"
#include "ui/Accessibility.h"
#include "ui/Form1.h"
#include "ui/Form3.h"
#include "ui/Form4.h"
#include "ui/Form8.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Asks Qt's accessibility interfaces what a screen reader would get, and compares roles, names and
// events with the Italian wording. The fixture starts a game from a small word list of its own and
// records each observed event in heard. Of() reaches the controls that are widgets, and Item()
// reaches the pool, rows and boxes that are drawn on the board and exist only as children of its
// interface. One test checks the state at rest; the other changes the clock and plays a letter by
// keyboard, then looks for the matching events.
QAccessibleInterface* Of(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}

class Accessibility : public ::testing::Test {
protected:
    UiHarness h;
    // Event type and the name at that moment. The name is copied because it can change later, as a
    // pool box's does once its letter is placed.
    std::vector<std::pair<QAccessible::Event, QString>> heard;

    void SetUp() override {
        SetAccessibleEventObserver([this](QAccessibleEvent& e) {
            // An event without an interface is still recorded, with an empty name, so that
            // heard.empty() really means silence.
            QAccessibleInterface* i = e.accessibleInterface();
            heard.emplace_back(e.type(), i != nullptr ? i->text(QAccessible::Name) : QString());
        });
        // Written before Start(). Genre 0 has the single name "AB CD", which gives five boxes:
        // four letters and the separator in box 3. The pool has five boxes too, one of them blank.
        h.Dir.Write("velmora.dat",
                    "<>Dragon Ball\r\na\\AB CD\\Due parole.\r\n<>Pokemon vecchi\r\nb\\PIKACHU\\y\r\n");
        AppContext& ctx = h.Start();
        h.G.HelpPercentChoice = 1;
        h.G.HelpPercent = 2;
        ctx.form1().ChooseGenre(0);
    }
    // The observer captures this, and heard is destroyed before h because it is declared after it.
    // Left in place, it could write to a dead vector while the harness closes its windows.
    void TearDown() override { SetAccessibleEventObserver(nullptr); }
    // The top-level item t of the game window's board (after its child
    // widgets: the pool, then the rows), or its child c.
    QAccessibleInterface* Item(Form2& f, int t, int c = -1) const {
        QAccessibleInterface* surface = Of(f.Surface);
        // The pool and one item per name come last among the surface's children, so whatever
        // precedes them is widgets. With one name, t = 0 is the next to last child (the pool) and
        // t = 1 the last (row 1). Here t and c count from 0, whereas the spoken box numbers count
        // from 1.
        const int widgets = surface->childCount() - 1 - h.G.NameCount;
        QAccessibleInterface* top = surface->child(widgets + t);
        // A missing top item is handed on as null, so callers must check before using the result.
        return c < 0 || top == nullptr ? top : top->child(c);
    }
    // Matches type and whole name anywhere in the record; the order of events is not checked.
    bool Heard(QAccessible::Event type, const QString& name) const {
        return std::find(heard.begin(), heard.end(), std::pair(type, name)) != heard.end();
    }
};

TEST_F(Accessibility, EveryControlHasAnItalianNameAndRole) {
    AppContext& ctx = *h.Ctx;
    Form1& start = ctx.form1();
    Form2& game = ctx.form2();
    const std::string& rest = h.G.RemainingLetters;
    // The names below say "di 5", so a pool of another size stops the test here.
    ASSERT_EQ(rest.size(), 5u);
    // Set before form8() is called, since the window's title, headline and text expected below are
    // these strings.
    h.G.MessageHeadline = "BENE!";
    h.G.MessageTitle = "Complimenti vivissimi.";
    h.G.MessageText = "Hai indovinato tutto bene!";
    Form8& message = ctx.form8();
    // Keeps the timer from acting on the message window while it is being examined.
    message.Timer1->stop();
    Form4& records = ctx.form4();
    Form3& about = ctx.form3();

    // The pool's order is not assumed: the expected names are built from rest. If the blank is at
    // index 1, child 1 must be called "Casella vuota, 2 di 5". The row counts letters only, so "AB
    // CD" is 4 letters although it has 5 boxes.
    struct Case {
        const char* what;
        QAccessibleInterface* iface;
        QAccessible::Role role;
        QString name;
    } cases[] = {
        {"start window", Of(&start), QAccessible::Window, "Velmora"},
        {"genre 0", Of(start.pittura[0]), QAccessible::Button, "Genere: Dragon Ball"},
        {"genre 1", Of(start.pittura[1]), QAccessible::Button, "Genere: Pokemon vecchi"},
        {"genre 2", Of(start.pittura[2]), QAccessible::Button, "Genere: Pokemon Nuovi"},
        {"genre 3", Of(start.pittura[3]), QAccessible::Button, "Genere: Digimon"},
        {"genre 4", Of(start.pittura[4]), QAccessible::Button, "Genere: Digimon difficili"},
        {"genre 5", Of(start.pittura[5]), QAccessible::Button, "Genere: Personaggi vari"},
        {"genre name", Of(start.Label3[5]), QAccessible::StaticText, "Personaggi vari"},
        {"title", Of(start.Label4), QAccessible::StaticText, "Velmora"},
        {"name box", Of(start.Text1), QAccessible::EditableText, "Nome del giocatore"},
        {"help button", Of(start.Command2), QAccessible::Button, "Aiuto"},
        {"pack button", Of(start.Command3), QAccessible::Button, "Morvel Word Box"},
        {"end button", Of(start.Command1), QAccessible::Button, "Fine"},
        {"banner", Of(start.Picture2), QAccessible::Link, "Sito dell'autore"},

        {"game window", Of(&game), QAccessible::Window, "Velmora   (ANONIMO) "},
        {"board", Of(game.Surface), QAccessible::Client, "Tabellone"},
        {"pool", Item(game, 0), QAccessible::Grouping, "Lettere da sistemare"},
        {"pool box 1", Item(game, 0, 0), QAccessible::Button,
         "Lettera " + QString(QChar(rest[0])) + ", 1 di 5"},
        {"blank pool box", Item(game, 0, static_cast<int>(rest.find(' '))), QAccessible::Button,
         QString("Casella vuota, %1 di 5").arg(rest.find(' ') + 1)},
        {"name row", Item(game, 1), QAccessible::Grouping, "Nome 1: 4 lettere, 0 inserite"},
        {"name box 1", Item(game, 1, 0), QAccessible::Button, "Casella 1: vuota"},
        {"separator", Item(game, 1, 2), QAccessible::StaticText, "Casella 3: spazio tra due parole"},
        {"row help", Of(game.Image1[1]), QAccessible::Button, "Aiuto per il nome 1, costa 100 punti"},
        {"row 2 help", Of(game.Image1[2]), QAccessible::Button, "Aiuto per il nome 2, costa 100 punti"},
        {"genre label", Of(game.Label1), QAccessible::StaticText, "Dragon Ball"},
        {"clock", Of(game.Label2), QAccessible::StaticText, "Tempo: 0 minuti e 0 secondi"},
        {"points", Of(game.Label3), QAccessible::StaticText, "Punti: 0"},
        {"description", Of(game.Text1), QAccessible::EditableText, "Descrizione del personaggio"},
        {"genre picture", Of(game.Picture1), QAccessible::Graphic, "Figura del genere"},
        {"tile", Of(game.Picture2), QAccessible::Graphic, "Lettera presa"},
        {"logo", Of(game.Picture3), QAccessible::Link, "Sito dell'autore"},
        {"menus", Of(game.MenuBar), QAccessible::MenuBar, "Menu del gioco"},

        {"message window", Of(&message), QAccessible::Dialog, "Velmora  - Complimenti vivissimi."},
        {"headline", Of(message.Frame1), QAccessible::Heading, "BENE!"},
        {"headline letter", Of(message.Label1[0]), QAccessible::StaticText, "B"},
        {"message text", Of(message.Text1), QAccessible::EditableText, "Messaggio"},
        {"message OK", Of(message.Command3d1), QAccessible::Button, "OK"},

        {"records window", Of(&records), QAccessible::Dialog, "Velmora - Hiscores Table"},
        {"records list", Of(records.List1), QAccessible::List, "Tabella dei migliori punteggi"},
        {"records close", Of(records.Command1), QAccessible::Button, "Chiudi"},
        {"records e-mail", Of(records.Text2), QAccessible::EditableText, "Mia E-Mail"},
        {"records note", Of(records.Text1), QAccessible::EditableText, "Note sul punteggio"},
        {"records link", Of(records.Label7), QAccessible::Link, "Registra record in Internet"},
        {"records title", Of(records.Label3), QAccessible::StaticText, "Velmora : I migliori punteggi"},

        {"about window", Of(&about), QAccessible::Dialog, "Velmora"},
        {"about link", Of(about.Picture3), QAccessible::Link, "Sito dell'autore"},
        {"about notice", Of(about.Text1), QAccessible::EditableText, "Avvertenze"},
        {"about picture", Of(about.Picture1), QAccessible::Graphic, "Figura di Velmora"},
        {"about OK", Of(about.Command3d1), QAccessible::Button, "OK"},
    };
    for (const Case& c : cases) {
        // Stops before a null interface is used; the label tells which control had none.
        ASSERT_NE(c.iface, nullptr) << c.what;
        EXPECT_TRUE(c.iface->isValid()) << c.what;
        EXPECT_EQ(c.iface->role(), c.role) << c.what;
        EXPECT_EQ(c.iface->text(QAccessible::Name), c.name) << c.what;
    }
    // The message's own words are the text box's value and the window's description.
    EXPECT_EQ(Of(message.Text1)->text(QAccessible::Value), "Hai indovinato tutto bene!");
    EXPECT_NE(Of(&message)->text(QAccessible::Description).indexOf("Hai indovinato tutto bene!"), -1);
    // Items know their place on the screen and their parents.
    const Anchor a = PoolBoxAnchor(1);
    // PoolBoxAnchor counts boxes from 1, so anchor 1 is child 0. The anchor is not the box's
    // corner: the box starts 6 pixels left of it and 61 above, so an anchor at (100, 200) would
    // give a corner at (94, 139), then mapped to the screen.
    EXPECT_EQ(Item(game, 0, 0)->rect(),
              QRect(game.Surface->mapToGlobal(QPoint(a.X - 6, a.Y - 61)), QSize(29, 43)));
    EXPECT_EQ(Item(game, 0, 0)->parent(), Item(game, 0));
    EXPECT_EQ(Item(game, 0)->indexOfChild(Item(game, 0, 3)), 3);
    // Two letters, the separator and two letters: the separator is a child as well, which keeps
    // box numbers equal to places in the name.
    EXPECT_EQ(Item(game, 1)->childCount(), 5);
    about.Unload();
}

TEST_F(Accessibility, ChangesAreAnnouncedAndTheCursorIsTheFocus) {
    Form2& game = h.Ctx->form2();
    // Opening the game may already have raised events; only what follows counts.
    heard.clear();
    // The clock and the points, as their texts change.
    h.ClockDouble.Now = h.G.StartTime + 65;
    // Called directly, so the test need not wait for real time. 65 seconds are 1 minute and 5
    // seconds, with the singular "minuto" for one.
    game.Timer1_Timer();
    EXPECT_TRUE(Heard(QAccessible::NameChanged, "Tempo: 1 minuto e 5 secondi"));
    EXPECT_EQ(Of(game.Label2)->text(QAccessible::Name), "Tempo: 1 minuto e 5 secondi");
    heard.clear();
    game.Timer1_Timer(); // the same second: nothing new to say
    EXPECT_TRUE(heard.empty());

    // The cursor: the box under it has the focus and is announced.
    const int p = static_cast<int>(h.G.RemainingLetters.find('A')) + 1;
    // One press comes before the loop, so the cursor is moved by a key even when the A is in box
    // 1; then this press alone must reach it.
    QTest::keyClick(game.Surface, Qt::Key_Right);
    while (game.Keys.Pool < p)
        QTest::keyClick(game.Surface, Qt::Key_Right);
    EXPECT_TRUE(Heard(QAccessible::Focus, QString("Lettera A, %1 di 5").arg(p)));
    // The boxes are not widgets, so the surface keeps the real keyboard focus and names the box
    // under the cursor as its focus child.
    EXPECT_EQ(Of(game.Surface)->focusChild(), Item(game, 0, p - 1));
    EXPECT_TRUE(Item(game, 0, p - 1)->state().focused);
    // Space takes the letter and moves the cursor to the row's first box. That gives two events:
    // the new focus, and an ObjectShow whose name is the sentence to be spoken.
    QTest::keyClick(game.Surface, Qt::Key_Space);
    EXPECT_TRUE(Heard(QAccessible::Focus, "Casella 1: vuota"));
    EXPECT_TRUE(Heard(QAccessible::ObjectShow, QString("Presa: Lettera A, %1 di 5").arg(p)));
    // Return places the A. The verdict, the new score and the row's new count are announced
    // separately, so each is looked for on its own.
    QTest::keyClick(game.Surface, Qt::Key_Return);
    EXPECT_TRUE(Heard(QAccessible::ObjectShow, "A nel nome 1, casella 1: giusta, 3000 punti"));
    EXPECT_TRUE(Heard(QAccessible::NameChanged, "Punti: 3000"));
    EXPECT_TRUE(Heard(QAccessible::NameChanged, "Nome 1: 4 lettere, 1 inserite"));
    EXPECT_EQ(Item(game, 1, 0)->text(QAccessible::Name), "Casella 1: A");
    // The emptied box keeps its place: it turns blank but is still number p of 5, so the other
    // boxes are not renumbered.
    EXPECT_EQ(Item(game, 0, p - 1)->text(QAccessible::Name), QString("Casella vuota, %1 di 5").arg(p));
    EXPECT_EQ(Of(game.Label3)->text(QAccessible::Name), "Punti: 3000");
}

} // namespace
