// The game window's menus driven headless: shortcut keys, the name, sound
// and help-percentage entries, the help text, the documents and the end.

#include <QApplication>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/QtText.h"
#include "core/Addresses.h"
#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/Form3.h"
#include "ui/game/Form2.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

using Answers = std::vector<std::optional<std::string>>;

// A key press as the desktop hands it to the active game window: shortcuts
// are looked up before the window sees the key.
void PressKey(QWidget& w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // A failed ASSERT leaves this helper but not the calling test, which then goes on to its own
    // checks. Activation comes first because Qt matches a window's shortcuts while that window is
    // active.
    ASSERT_TRUE(Activate(w));
    QTest::keyClick(&w, key, mods);
}

// GoogleTest builds a new fixture for each test, so the harness, its recorded calls and the game
// state do not carry over from one test to the next.
class MenuCommands : public ::testing::Test {
protected:
    UiHarness h;

    // Starts the program and opens the game window for a genre.
    Form2& OpenGame(int genre = 0) { return h.OpenGame(genre); }
    // Assigning replaces whatever an earlier script left unused, so a question that was not asked
    // in one case cannot feed its answer to the following one.
    void Script(const Answers& answers) { h.DialogsDouble.Answers.assign(answers.begin(), answers.end()); }
    // Gives the text that each input box offered, in the order the boxes were opened. The list
    // grows until Inputs is cleared, so callers that compare it clear it before they trigger an
    // entry.
    std::vector<std::string> Proposed() const {
        std::vector<std::string> p;
        for (const auto& a : h.DialogsDouble.Inputs)
            p.push_back(a.Proposed);
        return p;
    }
};

// Each case starts a harness of its own instead of using the fixture's, because entries such as F2
// unload the game window and would leave nothing for the next key to act on.
TEST_F(MenuCommands, EachShortcutKeyReachesItsEntry) {
    struct Case {
        const char* what;
        Qt::Key key;
        // F1 and F4 each serve two entries that differ by Ctrl alone: F4 asks for the percentage,
        // Ctrl+F4 ends the program. The modifiers therefore have to travel with the key.
        Qt::KeyboardModifiers mods;
        // Polled until it holds, so it must describe the finished effect. The exact counts also
        // reject an entry that had already fired twice when the predicate is evaluated.
        std::function<bool(UiHarness&, const MessageAnswerer&)> happened;
    } cases[] = {
        {"F1 help text", Qt::Key_F1, Qt::NoModifier,
         [](UiHarness&, const MessageAnswerer& m) {
             return m.Messages.size() == 1 && m.Messages[0].Headline == "HELP!";
         }},
        {"Ctrl+F1 documentation", Qt::Key_F1, Qt::ControlModifier,
         [](UiHarness& u, const MessageAnswerer&) {
             return u.DesktopDouble.Calls.size() == 1 && u.DesktopDouble.Calls[0].Target == "velmora.htm";
         }},
        {"F2 other genre", Qt::Key_F2, Qt::NoModifier,
         [](UiHarness& u, const MessageAnswerer& m) {
             // Going back to the genres counts as done when the game window is unloaded and its
             // one message has been answered, so both are tested together.
             return u.Ctx->Form2IfLoaded() == nullptr && m.Messages.size() == 1 &&
                    m.Messages[0].Headline == "FINE!";
         }},
        {"F3 name", Qt::Key_F3, Qt::NoModifier,
         [](UiHarness& u, const MessageAnswerer&) {
             return u.DialogsDouble.Inputs.size() == 1 &&
                    u.DialogsDouble.Inputs[0].Prompt == "Inserisci nome giocatore (Massimo 10 caratteri) : ";
         }},
        {"F4 help percentage", Qt::Key_F4, Qt::NoModifier,
         [](UiHarness& u, const MessageAnswerer&) {
             return u.DialogsDouble.Inputs.size() == 1 &&
                    u.DialogsDouble.Inputs[0].Prompt ==
                        "Inserisci la percentuale lettere di Aiuto : 1=Nessuno, (Max 60)";
         }},
        {"Ctrl+F4 end", Qt::Key_F4, Qt::ControlModifier,
         [](UiHarness& u, const MessageAnswerer& m) {
             return u.ProcessDouble.Ended == 1 && m.Messages.empty();
         }},
        {"F5 pack document", Qt::Key_F5, Qt::NoModifier,
         [](UiHarness& u, const MessageAnswerer&) {
             return u.DesktopDouble.Calls.size() == 1 && u.DesktopDouble.Calls[0].Style == 1 &&
                    u.DesktopDouble.Calls[0].Target == u.Dir.Path().string() + "\\MWB.htm";
         }},
        {"F6 about", Qt::Key_F6, Qt::NoModifier,
         [](UiHarness& u, const MessageAnswerer&) {
             return u.Ctx->Form3IfLoaded() != nullptr && u.Ctx->Form3IfLoaded()->isVisible();
         }},
    };
    for (const Case& c : cases) {
        UiHarness fresh;
        AppContext& ctx = fresh.Start();
        ctx.form1().ChooseGenre(0);
        // Created after the genre is chosen, and followed by the two clears, so that what starting
        // the program recorded is not counted as the key's effect. The predicate reads this object
        // and the harness, so both must outlive the wait below.
        MessageAnswerer answers(ctx);
        fresh.DesktopDouble.Calls.clear();
        fresh.DialogsDouble.Inputs.clear();
        PressKey(ctx.form2(), c.key, c.mods);
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.happened(fresh, answers); }, 2000)) << c.what;
    }
}

// Ten characters pass and eleven are asked again, with the refused text as the new proposal. In
// the second case both answers have eleven, so a third question proposes "Pippo Baudo"; with the
// script used up it ends as a cancel does, in "Anonimo". An empty answer gives the same name,
// while blanks round a short name are kept.
TEST_F(MenuCommands, NameIsAskedAgainWhenLongerThanTenCharacters) {
    struct Case {
        Answers answers;
        std::string name;
        std::vector<std::string> proposed;
    } cases[] = {
        {{"ABCDEFGHIJ"}, "ABCDEFGHIJ", {"ANONIMO"}},
        {{"ABCDEFGHIJK", "Pippo Baudo"}, "Anonimo", {"ANONIMO", "ABCDEFGHIJK", "Pippo Baudo"}},
        {{std::nullopt}, "Anonimo", {"ANONIMO"}},
        {{""}, "Anonimo", {"ANONIMO"}},
        {{" mario  "}, " mario  ", {"ANONIMO"}},
    };
    Form2& f = OpenGame();
    for (const Case& c : cases) {
        // The capitals tell the two outcomes apart: "Anonimo" in the result was set by the entry,
        // whereas "ANONIMO" would mean the name had not been touched.
        h.G.PlayerName = "ANONIMO";
        h.DialogsDouble.Inputs.clear();
        Script(c.answers);
        f.Nome->trigger();
        EXPECT_EQ(h.G.PlayerName, c.name);
        EXPECT_EQ(Proposed(), c.proposed) << c.name;
        EXPECT_EQ(h.DialogsDouble.Inputs.back().Title, "Velmora");
    }
}

TEST_F(MenuCommands, NameIsKeptAsTypedInTheCaptionAndTheSettingsFile) {
    Form2& f = OpenGame();
    // Captions are compared blank for blank: the window opens with three before the bracket, and a
    // rename leaves one.
    ASSERT_EQ(f.windowTitle(), "Velmora   (ANONIMO) ");
    Script({"pippo"});
    f.Nome->trigger();
    EXPECT_EQ(h.G.PlayerName, "pippo");
    EXPECT_EQ(f.windowTitle(), "Velmora (pippo) ");
    // A rename writes the sound setting along with the name, and the lines end in CR LF. The -1
    // stands for sound on.
    EXPECT_EQ(h.Dir.Read("velmora.ini"), "Nome=pippo\r\nSuono=-1\r\n");

    // An accented name reaches the caption and the file in its own code.
    Script({"Nicol\xF2"});
    f.Nome->trigger();
    // The name is held as single bytes, where F2 is the accented o of Windows-1252. The caption
    // must turn it into Unicode, while the file below keeps the one byte.
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Velmora (Nicolò) "));
    EXPECT_EQ(h.Dir.Read("velmora.ini"), "Nome=Nicol\xF2\r\nSuono=-1\r\n");
}

// Values outside 0 to 60 are asked again, but 0, a cancel and plain text are accepted and end as
// 1. Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and blanks inside a number
// are skipped, so " 1 5 " is 15.
TEST_F(MenuCommands, HelpPercentageIsReadAsANumberWithinZeroToSixty) {
    struct Case {
        Answers answers;
        std::int16_t percent;
        // A refused number comes back with a blank in place of the plus sign, as 70 does in " 70",
        // and -3 keeps its minus. 99999 and 100000000000, too large for 16 bits, come back exactly
        // as typed.
        std::vector<std::string> proposed;
    } cases[] = {
        {{"70", "60"}, 60, {" 40", " 70"}},
        {{"0"}, 1, {" 40"}},
        {{std::nullopt}, 1, {" 40"}},
        {{"abc"}, 1, {" 40"}},
        {{"60"}, 60, {" 40"}},
        {{"2.5"}, 2, {" 40"}},
        {{" 1 5 "}, 15, {" 40"}},
        {{"-3", "61", "3.5"}, 4, {" 40", "-3", " 61"}},
        {{"99999", "100000000000", "7"}, 7, {" 40", "99999", "100000000000"}},
    };
    Form2& f = OpenGame();
    ASSERT_EQ(h.G.HelpPercent, 40); // 41 chosen, lowered by the first board
    for (const Case& c : cases) {
        // An accepted answer overwrites both fields, so both are put back for each case. Their
        // different values show that the first proposal, " 40", is taken from HelpPercent and not
        // from the choice.
        h.G.HelpPercent = 40;
        h.G.HelpPercentChoice = 41;
        h.DialogsDouble.Inputs.clear();
        Script(c.answers);
        f.Difficolt->trigger();
        EXPECT_EQ(h.G.HelpPercent, c.percent) << c.proposed.back();
        EXPECT_EQ(h.G.HelpPercentChoice, c.percent);
        EXPECT_EQ(Proposed(), c.proposed);
    }
    // Not a setting of the file.
    EXPECT_FALSE(h.Dir.Exists("velmora.ini"));
}

TEST_F(MenuCommands, SoundEntryTogglesTheMarkAndWritesTheFileEachTime) {
    Form2& f = OpenGame();
    ASSERT_TRUE(f.menusuono->isChecked());
    ASSERT_EQ(h.G.SoundOn, -1);
    f.menusuono->trigger();
    EXPECT_FALSE(f.menusuono->isChecked());
    EXPECT_EQ(h.G.SoundOn, 0);
    EXPECT_EQ(h.Dir.Read("velmora.ini"), "Nome=ANONIMO\r\nSuono=0\r\n");
    f.menusuono->trigger();
    EXPECT_TRUE(f.menusuono->isChecked());
    EXPECT_EQ(h.G.SoundOn, -1);
    EXPECT_EQ(h.Dir.Read("velmora.ini"), "Nome=ANONIMO\r\nSuono=-1\r\n");

    // Off, back to the genres and into a new game: the new menu shows it.
    f.menusuono->trigger();
    {
        // Going back to the genres opens a message that must be answered. The block ends the
        // answerer's life before the next game is started.
        MessageAnswerer answers(*h.Ctx);
        f.Indietro->trigger();
        // The window is unloaded while events are processed, so the test waits for it. From here
        // on f refers to a window that is gone, and the new one has to be fetched from the
        // context.
        ASSERT_TRUE(QTest::qWaitFor([&] { return h.Ctx->Form2IfLoaded() == nullptr; }));
    }
    h.Ctx->form1().ChooseGenre(2);
    EXPECT_FALSE(h.Ctx->form2().menusuono->isChecked());
    EXPECT_EQ(h.G.SoundOn, 0);
}

TEST_F(MenuCommands, HelpTextNamesTheGenreOfTheBoard) {
    Form2& f = OpenGame(3);
    MessageAnswerer answers(*h.Ctx);
    f.aiuto->trigger();
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0].Headline, "HELP!");
    EXPECT_EQ(answers.Messages[0].Caption, "Velmora  - Aiuto");
    // The text is compared byte for byte, with E8 as the single-byte accented e. Genre index 3
    // must appear by its name, 'Digimon'.
    EXPECT_EQ(
        answers.Messages[0].Text,
        "Il gioco consiste nel portare le lettere mischiate (presenti a sinistra dello schermo) nella parte "
        "destra trascinandole con il mouse dove sono posizionate le caselle relative alle parole da formare, "
        "in questo caso il genere scelto \xE8 'Digimon' quindi le parole dovranno appartenere solamente a "
        "questa categoria. Il gioco termina non appena si commette un errore nel posizionare una lettera "
        "sbagliata a destra.");
    EXPECT_EQ(h.G.MessageTitle, "Aiuto");
    // The game window is in front again and still loaded.
    EXPECT_EQ(h.Ctx->ActiveForm(), &f);
}

TEST_F(MenuCommands, EndStopsAtOnceWithoutEndOfGame) {
    Form2& f = OpenGame();
    h.G.Score = 500;
    MessageAnswerer answers(*h.Ctx);
    f.FineGioco->trigger();
    // Lets queued work run first; otherwise the checks that no message and no records window
    // appeared could pass merely by looking too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(h.ProcessDouble.Ended, 1);
    EXPECT_TRUE(answers.Messages.empty());
    EXPECT_TRUE(answers.RecordsOpened.empty());
    // The harness counts the request to end instead of leaving the process, which is why the
    // window can still be examined here.
    EXPECT_EQ(h.Ctx->Form2IfLoaded(), &f);
}

TEST_F(MenuCommands, DocumentsAndAddressesOpenOnTheDesktop) {
    Form2& f = OpenGame();
    h.DesktopDouble.Calls.clear();
    f.Menudo->trigger();
    f.MenuMail->trigger();
    f.MenuMHP->trigger();
    // The logo's click handler is called directly and must open the same address as the menu entry
    // before it.
    f.Picture3_Click();
    ASSERT_EQ(h.DesktopDouble.Calls.size(), 4u);
    EXPECT_EQ(h.DesktopDouble.Calls[0].Target, "velmora.htm");
    EXPECT_EQ(h.DesktopDouble.Calls[1].Target, "mailto:" + MakerContactEmail());
    EXPECT_EQ(h.DesktopDouble.Calls[2].Target, MakerSiteAddress());
    EXPECT_EQ(h.DesktopDouble.Calls[3].Target, MakerSiteAddress());
    for (const auto& c : h.DesktopDouble.Calls)
        EXPECT_EQ(c.Style, 2) << c.Target;
}

TEST_F(MenuCommands, PackDocumentIsOpenedByItsFullPathEvenWithBlanks) {
    const std::filesystem::path dir = h.Dir.Path() / "Giochi per bambini";
    std::filesystem::create_directories(dir);
    h.ProcessDouble.Dir = dir.string();
    Form2& f = OpenGame();
    h.Dir.Write("Giochi per bambini/mwb.htm", "<html></html>");

    // The program's directory may or may not end in a separator. A backslash is added when there
    // is none, and an existing slash or backslash is kept without doubling it.
    for (const std::string& given : {dir.string(), dir.string() + "/", dir.string() + "\\"}) {
        h.ProcessDouble.Dir = given;
        h.DesktopDouble.Calls.clear();
        f.MenuMWB->trigger();
        ASSERT_EQ(h.DesktopDouble.Calls.size(), 1u);
        const std::string target = h.DesktopDouble.Calls[0].Target;
        EXPECT_EQ(h.DesktopDouble.Calls[0].Style, 1);
        const std::string expected =
            given.back() == '/' || given.back() == '\\' ? given + "MWB.htm" : given + "\\MWB.htm";
        EXPECT_EQ(target, expected);
        // The desktop's lookup finds the file beside the program by that name.
        std::optional<std::filesystem::path> found = h.Files.Find(target);
        // Fatal because the result is dereferenced next. The file was written as mwb.htm and is
        // asked for as MWB.htm after a possible backslash, so the lookup has to cope with both
        // differences.
        ASSERT_TRUE(found) << target;
        EXPECT_TRUE(std::filesystem::equivalent(*found, dir / "mwb.htm"));
    }
}

// An ampersand marks the access key of the letter after it, and trailing blanks belong to the
// captions, so both are part of the comparison.
TEST_F(MenuCommands, MenusHoldTheirEntriesInOrderWithAccessKeysBlanksSeparatorsAndShortcuts) {
    struct Entry {
        const char* caption; // "-" for a separator
        const char* shortcut;
        bool checkable;
    };
    const std::vector<std::pair<std::string, std::vector<Entry>>> expected = {
        {"&Opzioni",
         {{"Tabella Records", "", false},
          {"Scelta altro &Genere ", "F2", false},
          {"&Nome Giocatore", "F3", false},
          {"&Effetti Sonori", "", true},
          {"&Percentuale di aiuto  ", "F4", false},
          {"-", "", false},
          {"&Fine", "Ctrl+F4", false}}},
        {"&Help",
         {{"&Aiuto", "F1", false},
          {"&Documentazione", "Ctrl+F1", false},
          {"-", "", false},
          {"&Morvel Word Box ...", "F5", false},
          {"&Scrivi Mail all'autore ...", "", false},
          {"&Visita Morvel Home Page ...", "", false},
          {"-", "", false},
          {"A&bout", "F6", false}}},
    };
    Form2& f = OpenGame();
    const QList<QAction*> menus = f.MenuBar->actions();
    // The sizes are asserted before the loops because the menu and entry positions are used as
    // indexes into the expected table.
    ASSERT_EQ(menus.size(), static_cast<qsizetype>(expected.size()));
    for (size_t m = 0; m < expected.size(); ++m) {
        ASSERT_NE(menus[m]->menu(), nullptr);
        EXPECT_EQ(menus[m]->text().toStdString(), expected[m].first);
        const QList<QAction*> entries = menus[m]->menu()->actions();
        ASSERT_EQ(entries.size(), static_cast<qsizetype>(expected[m].second.size())) << expected[m].first;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            const Entry& e = expected[m].second[i];
            const QAction* a = entries[i];
            const std::string where = expected[m].first + " #" + std::to_string(i);
            EXPECT_EQ(a->isSeparator() ? std::string("-") : a->text().toStdString(), e.caption) << where;
            // The portable form keeps key names such as Ctrl the same whatever the language or
            // platform.
            EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText).toStdString(), e.shortcut) << where;
            EXPECT_EQ(a->isCheckable(), e.checkable) << where;
        }
    }
}

TEST_F(MenuCommands, PointerIsTheHandOverTheLogoAndTheArrowOverTheBoard) {
    Form2& f = OpenGame();
    ASSERT_FALSE(h.Ctx->HandPointerShown());
    // The logo comes first so that the hand is showing when the pointer moves to the board, which
    // then has to bring the arrow back.
    Hover(f.Picture3);
    EXPECT_TRUE(h.Ctx->HandPointerShown());
    Hover(f.Surface, QPoint(600, 500)); // its (3, 3) lies under Picture1
    EXPECT_FALSE(h.Ctx->HandPointerShown());
}

} // namespace
