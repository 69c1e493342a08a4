// The records window driven headless: entering a result into velmora.sco,
// the list and its rank, the submission fields and link, the pointer,
// closing, and files that cannot be read or written.

#include <QApplication>
#include <QLocale>
#include <QProcess>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/QtText.h"
#include "core/Addresses.h"
#include "support/FullDisk.h"
#include "support/UiHarness.h"
#include "ui/Form1.h"
#include "ui/Form4.h"
#include "ui/Form8.h"

using namespace velmora;
using namespace velmora::testing;
namespace fs = std::filesystem;

namespace {

// A slot on disk is a name field padded to 11 bytes, the points padded to 8, then the genre up to
// the line end. With no name, 0 points and no genre that makes 11 + 8 bytes and the line break, 21
// in total.
const std::string EmptySlot = "           0       \r\n"; // 11 blanks, "0", 7 blanks

// The saved table has 50 slots, so an expected file ends with 50 minus the number of named rows:
// 49 after a first result, 46 under four names.
std::string EmptySlots(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += EmptySlot;
    return s;
}

// The names in the program directory that belong to the records file
// (the file itself and any temporary left beside it).
// The records file and whatever a save left beside it; the lock file that
// saves share stays by design and is not listed.
std::vector<std::string> RecordsFiles(const fs::path& dir) {
    // The prefix test also catches longer names that begin with velmora.sco, so comparing the
    // result with the one plain name shows that no such leftover remains. The sort is needed
    // because directory_iterator promises no order.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (const std::string name = e.path().filename().string();
            name.rfind("velmora.sco", 0) == 0 && name != "velmora.sco.lock")
            names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// The five states are joined once with AND and once with OR; the two agree only when the controls
// share one state. A mixed state fails the calling test without stopping it, and the answer is
// then false.
bool SubmissionEnabled(const Form4& f) {
    const bool all = f.Text1->isEnabled() && f.Text2->isEnabled() && f.Label7->isEnabled() &&
                     f.Label6->isEnabled() && f.Label4->isEnabled();
    const bool any = f.Text1->isEnabled() || f.Text2->isEnabled() || f.Label7->isEnabled() ||
                     f.Label6->isEnabled() || f.Label4->isEnabled();
    EXPECT_EQ(all, any) << "the five submission controls are enabled together";
    return all;
}

// Row 0 is the heading, so a rank is also its row number. The row must exist: item() returns null
// past the end and the result is dereferenced at once.
std::string Row(const Form4& f, int row) {
    return FromQt(f.List1->item(row)->text());
}

// Each test gets its own started harness, sets the game's end in h.G and opens the window through
// ShowRecords. The table in h.Ctx->Records outlives the window, so a test that wants a second
// independent run has to empty it as well as reset the file.
class RecordsWindow : public ::testing::Test {
protected:
    UiHarness h;
    QLocale previousLocale;

    void SetUp() override {
        // The default locale is shared by the whole process. It is kept here so that TearDown can
        // hand it back to the tests that run later.
        previousLocale = QLocale();
        // Rows group thousands by the default locale: Italian here.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        h.Start();
        // Set after Start, because loading the start window stores a player name itself and would
        // overwrite this one.
        h.G.PlayerName = "MARIO";
        h.G.GenreIndex = 1; // "Pokemon vecchi"
    }
    void TearDown() override { QLocale::setDefault(previousLocale); }

    // Opens the records window modally, as the end of a game (True) or the
    // menu (False) does. whileOpen runs once the window is on screen; the
    // window is closed afterwards if whileOpen left it open.
    void ShowRecords(std::int16_t newResult, const std::function<void(Form4&)>& whileOpen = {}) {
        // Must be set before form4() is called below: loading the window is what enters a new
        // result and tries to save it.
        h.G.RecordNewResult = newResult;
        bool ran = false;
        // ShowModal blocks until the window closes, so the checks have to run inside its event
        // loop. A 0 ms timer started beforehand fires once that loop turns.
        QTimer act;
        act.setSingleShot(true);
        QObject::connect(&act, &QTimer::timeout, [&] {
            ran = true;
            Form4* f = h.Ctx->Form4IfLoaded();
            // Inside a lambda a failed ASSERT leaves the lambda, not the test; it keeps the lines
            // below from using a null window.
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(f->isVisible());
            EXPECT_TRUE(f->IsModal());
            if (whileOpen)
                whileOpen(*f);
            // whileOpen may have closed the window already. The pointer is compared first, so f is
            // dereferenced only while the context still holds it, and a window on its way out is
            // not unloaded twice.
            if (h.Ctx->Form4IfLoaded() == f && !f->IsUnloading())
                f->Unload();
        });
        act.start(0);
        h.Ctx->form4().ShowModal();
        // Without this check a ShowModal that returned at once would skip whileOpen, and the test
        // would pass with nothing examined.
        EXPECT_TRUE(ran);
        // Closing has to unload the window, so that the next ShowRecords loads a new one and goes
        // through the file again.
        EXPECT_EQ(h.Ctx->Form4IfLoaded(), nullptr);
    }
};

TEST_F(RecordsWindow, DesignTimeStateFromTheMenu) {
    ShowRecords(False, [&](Form4& f) {
        EXPECT_EQ(f.windowTitle(), "Velmora - Hiscores Table");
        // 9270 / 15 = 618 and 6180 / 15 = 412 pixels.
        EXPECT_EQ(f.size(), QSize(9270 / 15, 6180 / 15));
        EXPECT_EQ(f.Label3->text(), "Velmora : I migliori punteggi");
        EXPECT_EQ(f.Label2->text(), "The Best");
        EXPECT_EQ(f.Command1->text(), "&Chiudi");
        EXPECT_EQ(f.Command1->toolTip(), "Torna al gioco.");
        EXPECT_EQ(f.Command1->geometry(), QRect(388, 38, 205, 269));
        EXPECT_EQ(f.List1->geometry(), QRect(26, 94, 355, 212));
        EXPECT_EQ(f.List1->font().family(), "Courier New");
        EXPECT_TRUE(f.List1->font().bold());
        EXPECT_EQ(f.Label4->text(), "Mia E-Mail:");
        EXPECT_EQ(f.Label6->text(), "Note sul punteggio:");
        EXPECT_EQ(f.Text2->text(), "nome@provider");
        EXPECT_EQ(f.Text2->maxLength(), 40);
        EXPECT_EQ(f.Text1->text(), "Sono il migliore");
        EXPECT_EQ(f.Text1->maxLength(), 20);
        EXPECT_EQ(f.Label5->text(),
                  QString::fromUtf8("Se hai fatto il record massimo puoi cliccare il link sottostante, verrà "
                                    "aperta una finestra del browser che ti consentirà di pubblicare nella "
                                    "Rete il tuo risultato (Compila anche il campo E-Mail)."));
        // Label5 and Notice take turns: after a failed save Notice is visible and Label5 is not.
        EXPECT_TRUE(f.Label5->isVisible());
        EXPECT_FALSE(f.Notice->isVisible());
        EXPECT_EQ(f.Label7->text(), "Registra record in Internet");
        EXPECT_EQ(f.Label7->toolTip(),
                  "Clicca per registrare questo punteggio nella tabella mondiale su Internet");
        EXPECT_TRUE(f.Label7->font().underline());
        // The colour group is named because the label is disabled at this point; without it the
        // palette would answer with the colour of its current group.
        EXPECT_EQ(f.Label7->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 192));
        EXPECT_FALSE(SubmissionEnabled(f));
        // An empty table: 50 empty rows in the Italian format, no best name.
        EXPECT_EQ(f.Label1->text(), "");
        // One heading and 50 ranks. The count is asserted so that Row is not asked for an item
        // that does not exist.
        ASSERT_EQ(f.List1->count(), 51);
        EXPECT_EQ(Row(f, 0), " N. - Giocatore    -  Punti  Genere");
        // Points are filled with zeros to five digits before grouping, so 0 reads 00.000 and 1200
        // reads 01.200. Longer numbers stay whole: 123456 reads 123.456.
        EXPECT_EQ(Row(f, 1), " 01 -              -  00.000 ");
        EXPECT_EQ(Row(f, 50), " 50 -              -  00.000 ");
        // With no rank to show, the selection falls on the first rank and not on the heading.
        EXPECT_EQ(f.List1->currentRow(), 1);
    });
    EXPECT_FALSE(h.Dir.Exists("velmora.sco")); // the menu never writes
}

// No velmora.sco exists at first, so the result enters an empty table and the save has to create
// the file with all 50 slots.
TEST_F(RecordsWindow, FirstResultOfARunCreatesTheFileAtRankOne) {
    h.G.Score = 1200;
    ShowRecords(True, [&](Form4& f) {
        EXPECT_EQ(f.List1->currentRow(), 1);
        EXPECT_TRUE(f.List1->item(1)->isSelected());
        // No blanks follow the name: the new row comes from the table in memory, which holds the
        // name as entered, and not from the padded field in the file.
        EXPECT_EQ(f.Label1->text(), "MARIO");
        EXPECT_EQ(Row(f, 1), " 01 - MARIO        -  01.200 Pokemon vecchi");
        EXPECT_EQ(Row(f, 2), " 02 -              -  00.000 ");
        EXPECT_TRUE(SubmissionEnabled(f));
        EXPECT_FALSE(f.Notice->isVisible());
    });
    // MARIO takes 6 blanks to fill 11 bytes and 1200 takes 4 to fill 8.
    EXPECT_EQ(h.Dir.Read("velmora.sco"), "MARIO      1200    Pokemon vecchi\r\n" + EmptySlots(49));
    EXPECT_EQ(RecordsFiles(h.Dir.Path()), std::vector<std::string>{"velmora.sco"});
}

// Against the saved 3000, 1200 and 900, a score of 4000 is rank 1 and 1500 is rank 2. Equal points
// go below the earlier result, so 1200 is rank 3 and 900 rank 4. Submission is open for the first
// two ranks and closed for the others.
TEST_F(RecordsWindow, RankDecidesTheSelectionAndTheSubmission) {
    const std::string saved = "ALICE      3000    Digimon\r\n"
                              "BRUNO      1200    Dragon Ball\r\n"
                              "CARLA      900     Digimon\r\n";
    struct Case {
        std::int32_t score;
        int rank;
        bool submission;
    } cases[] = {{4000, 1, true}, {1500, 2, true}, {1200, 3, false}, {900, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // The table in memory and the file both carry the previous case's result. Both are reset,
        // or MARIO would be ranked against his own earlier entry.
        h.Ctx->Records = RecordsTable{};
        h.Dir.Write("velmora.sco", saved);
        h.G.Score = c.score;
        ShowRecords(True, [&](Form4& f) {
            EXPECT_EQ(f.RankNumber, c.rank);
            EXPECT_EQ(f.List1->currentRow(), c.rank);
            // The 18 characters are the 6 of " 01 - " and the name column of 12, filled up with
            // blanks.
            EXPECT_EQ(Row(f, c.rank).substr(0, 18),
                      (c.rank < 10 ? " 0" : " ") + std::to_string(c.rank) + " - MARIO       ");
            EXPECT_EQ(SubmissionEnabled(f), c.submission);
            // A click on a disabled link sends nothing.
            QTest::mouseClick(f.Label7, Qt::LeftButton, {}, QPoint(3, 3));
            // Qt delivers no mouse press to a disabled widget, so the click alone never reaches
            // the handler. The direct call checks that the handler refuses by itself. When the
            // link is enabled both get through, hence 2 calls.
            f.Label7_Click();
            EXPECT_EQ(h.DesktopDouble.Calls.size(), c.submission ? 2u : 0u);
            // The double belongs to the harness and would carry these calls into the next case's
            // count.
            h.DesktopDouble.Calls.clear();
        });
    }
    // The last result ties the saved 900 and stays below it.
    EXPECT_EQ(h.Dir.Read("velmora.sco"), "ALICE      3000    Digimon\r\n"
                                         "BRUNO      1200    Dragon Ball\r\n"
                                         "CARLA      900     Digimon\r\n"
                                         "MARIO      900     Pokemon vecchi\r\n" +
                                             EmptySlots(46));
}

// MARIO's 1200 goes under BRUNO's equal 1200, and CARLA moves from rank 3 to rank 4 with her line
// unchanged.
TEST_F(RecordsWindow, TieWithRankTwoBecomesRankThreeByteForByte) {
    h.Dir.Write("velmora.sco", "ALICE      3000    Digimon\r\n"
                               "BRUNO      1200    Dragon Ball\r\n"
                               "CARLA      900     Digimon\r\n");
    h.G.Score = 1200;
    ShowRecords(True, [&](Form4& f) {
        EXPECT_EQ(f.List1->currentRow(), 3);
        EXPECT_FALSE(SubmissionEnabled(f));
        EXPECT_EQ(f.Label1->text(), "ALICE     "); // read back with its blanks
        EXPECT_EQ(Row(f, 4), " 04 - CARLA        -  00.900 Digimon");
    });
    EXPECT_EQ(h.Dir.Read("velmora.sco"), "ALICE      3000    Digimon\r\n"
                                         "BRUNO      1200    Dragon Ball\r\n"
                                         "MARIO      1200    Pokemon vecchi\r\n"
                                         "CARLA      900     Digimon\r\n" +
                                             EmptySlots(46));
}

TEST_F(RecordsWindow, ResultBelowRankFiftyIsNotListed) {
    std::string full;
    for (int r = 1; r <= 50; ++r) {
        // The points run from 1990 down to 1500, so a score of 10 is below all fifty.
        const std::string points = std::to_string(2000 - 10 * r);
        // Nine letters and two blanks fill the 11-byte name field. The points must be padded to 8
        // here as well, or the file would not compare equal after a save.
        full += "GIOCATORE  " + points + std::string(8 - points.size(), ' ') + "Digimon\r\n";
    }
    h.Dir.Write("velmora.sco", full);
    h.G.Score = 10;
    ShowRecords(True, [&](Form4& f) {
        // RankFound is what separates this case from a real first place, since the current row is
        // 1 in both.
        EXPECT_FALSE(f.RankFound);
        EXPECT_EQ(f.List1->currentRow(), 1);
        EXPECT_FALSE(SubmissionEnabled(f));
        for (int r = 1; r <= 50; ++r)
            EXPECT_EQ(Row(f, r).find("MARIO"), std::string::npos);
    });
    // The fifty slots are taken, so the bytes must be the same whether or not the file was written
    // again.
    EXPECT_EQ(h.Dir.Read("velmora.sco"), full);
}

TEST_F(RecordsWindow, SelectedRankIsInView) {
    std::string full;
    for (int r = 1; r <= 50; ++r) {
        // Rank 39 has 20000 - 3900 = 16100 and rank 40 has 20000 - 4000 = 16000. A score of 16050
        // therefore takes rank 40 and moves the old fortieth down to 41.
        const std::string points = std::to_string(20000 - 100 * r);
        full += "GIOCATORE  " + points + std::string(8 - points.size(), ' ') + "Digimon\r\n";
    }
    h.Dir.Write("velmora.sco", full);
    h.G.Score = 16050; // between ranks 39 and 40
    ShowRecords(True, [&](Form4& f) {
        ASSERT_EQ(f.List1->currentRow(), 40);
        // Layout and scrolling may still be waiting in the event queue; the rectangles compared
        // below are final only after they have run.
        QCoreApplication::processEvents();
        // The list is 212 pixels high for 51 rows, about 4 pixels a row if they all had to fit, so
        // rank 40 is visible only when the list has been scrolled. The test asks for the whole
        // row, not a part of it.
        EXPECT_TRUE(f.List1->viewport()->rect().contains(f.List1->visualItemRect(f.List1->currentItem())));
    });
}

// From the menu the player is looked up among names as read back from the file, a field of ten
// characters with its blanks. MARIO differs from MARIO followed by five blanks, while ALESSANDRO
// has exactly ten letters and matches.
TEST_F(RecordsWindow, MenuOpeningMatchesOnlyATenCharacterNameAndNeverWrites) {
    struct Case {
        std::string name;
        bool found;
    } cases[] = {{"MARIO", false}, {"ALESSANDRO", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(h.Dir.Path() / "velmora.sco");
        h.Ctx->Records = RecordsTable{};
        h.G.PlayerName = c.name;
        h.G.Score = 1200;
        ShowRecords(True); // the end of the game
        const fs::path file = h.Dir.Path() / "velmora.sco";
        const std::string bytes = h.Dir.Read("velmora.sco");
        // A rewrite with identical bytes would escape the content comparison. With the file's time
        // set 400 days back, it would show as a changed time.
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
        fs::last_write_time(file, old);

        h.G.Score = 1200; // the start window reset it when the records window closed
        ShowRecords(False, [&](Form4& f) {
            EXPECT_EQ(f.RankFound, c.found);
            EXPECT_EQ(f.List1->currentRow(), 1);
            EXPECT_EQ(SubmissionEnabled(f), c.found);
            EXPECT_EQ(Row(f, 1).substr(0, 18), " 01 - " + (c.name + "            ").substr(0, 12));
        });
        EXPECT_EQ(h.Dir.Read("velmora.sco"), bytes);
        EXPECT_EQ(fs::last_write_time(file), old);
        EXPECT_EQ(RecordsFiles(h.Dir.Path()), std::vector<std::string>{"velmora.sco"});
    }
}

TEST_F(RecordsWindow, LongNamesAreCutAndPointsGroupedByThousands) {
    h.Dir.Write("velmora.sco", "BRUNO      1234    Dragon Ball\r\n");
    // Three widths meet here: the table holds all 18 characters, the row shows the first 12,
    // MASSIMILIANO, and the file keeps 10, MASSIMILIA.
    h.G.PlayerName = "MASSIMILIANO ROSSI";
    h.G.GenreIndex = 3;
    h.G.Score = 123456;
    ShowRecords(True, [&](Form4& f) {
        EXPECT_EQ(Row(f, 1), " 01 - MASSIMILIANO -  123.456 Digimon");
        EXPECT_EQ(Row(f, 2), " 02 - BRUNO        -  01.234 Dragon Ball");
        EXPECT_EQ(f.Label1->text(), "MASSIMILIANO ROSSI"); // the table holds the whole name
        EXPECT_TRUE(SubmissionEnabled(f));
    });
    // 123456 has six digits, so two blanks complete its field of 8, where 1234 needs four.
    EXPECT_EQ(h.Dir.Read("velmora.sco"),
              "MASSIMILIA 123456  Digimon\r\nBRUNO      1234    Dragon Ball\r\n" + EmptySlots(48));
}

// The points as the system's own language groups them: the test runs
// itself again with an Italian environment and no default locale set.
TEST_F(RecordsWindow, AnItalianSystemGroupsThePointsWithADot) {
    // The variable marks the child process. The parent starts this same test again with the mark
    // set and judges its output; the child goes on to the checks at the end. Without the mark each
    // run would start another.
    if (qEnvironmentVariable("VELMORA_ITALIAN_SYSTEM") != "1") {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // All three are set, because an inherited value left in one of them could decide the
        // locale instead.
        for (const char* v : {"LC_ALL", "LC_NUMERIC", "LANG"})
            env.insert(v, "it_IT.UTF-8");
        env.insert("LANGUAGE", "it");
        env.insert("VELMORA_ITALIAN_SYSTEM", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess child;
        child.setProcessEnvironment(env);
        // Both output streams end up in one text, so a failure message is shown by the parent
        // whichever stream the child wrote it to.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=RecordsWindow.AnItalianSystemGroupsThePointsWithADot"});
        // Waits at most 60 seconds. The answer is also false when the child could not be started.
        ASSERT_TRUE(child.waitForFinished(60000));
        const std::string out = child.readAll().toStdString();
        EXPECT_EQ(child.exitCode(), 0) << out;
        // Exit code 0 is not enough, since a filter that matches no test ends with 0 too. If the
        // test is renamed and the filter above is not, this line fails.
        EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
        return;
    }
    // Replaces the Italian default that SetUp installed; with that one still in place the test
    // would pass whatever the environment said. TearDown puts the earlier default back.
    QLocale::setDefault(QLocale::system());
    ASSERT_EQ(QLocale().language(), QLocale::Italian);
    h.G.Score = 308;
    ShowRecords(True, [&](Form4& f) {
        EXPECT_EQ(Row(f, 1), " 01 - MARIO        -  00.308 Pokemon vecchi");
        EXPECT_EQ(Row(f, 2), " 02 -              -  00.000 ");
    });
}

// Runs without the fixture, so it keeps and restores the default locale itself. The checks are
// EXPECTs, which do not return early, so a wrong separator still lets the restoring line run.
TEST(RecordsSeparator, FollowsTheDefaultLocale) {
    const QLocale previous;
    struct Case {
        QLocale locale;
        std::string separator;
    } cases[] = {{QLocale(QLocale::Italian, QLocale::Italy), "."},
                 {QLocale(QLocale::English, QLocale::UnitedStates), ","},
                 {QLocale(QLocale::German, QLocale::Switzerland), "\x92"}};
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(LocaleThousandsSeparator(), c.separator) << c.locale.name().toStdString();
    }
    // French groups with a narrow no-break space, which Windows-1252 lacks:
    // a blank or a no-break space stands in, never a question mark.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const std::string french = LocaleThousandsSeparator();
    EXPECT_TRUE(french == " " || french == "\xA0") << french;
    QLocale::setDefault(previous);
}

TEST_F(RecordsWindow, LinkSendsTheWholeResultAndTheWindowStaysOpen) {
    h.ClockDouble.Day = Date{5, 3, 2002};
    // The clock counts seconds from midnight, here 32400 + 420 + 42.5 = 32862.5. The link sends
    // 09:07: the seconds are dropped, not rounded up.
    h.ClockDouble.Now = 9 * 3600 + 7 * 60 + 42.5; // 9:07:42.5
    // The order matters: a change in the box also stores the name in PlayerName, so MARIO is
    // assigned afterwards. The link takes the box's text without its outer blanks, giving
    // Nome=Anna.
    h.Ctx->form1().Text1->setText("  Anna ");
    h.G.PlayerName = "MARIO"; // changed from the menu: the box keeps its text
    h.G.GenreIndex = 4;       // "Digimon difficili"
    h.G.Score = 1200;
    h.G.ElapsedSeconds = 37;
    // Each number picks the letter at the whole part of 26 times its value: 0.0 gives 0 and A, 0.5
    // gives 13 and N, 0.9999 gives 25 and Z.
    h.RandomDouble.Script = {0.0, 0.5, 0.9999};
    ShowRecords(True, [&](Form4& f) {
        ASSERT_TRUE(f.Label7->isEnabled());
        // In the note the percent sign, the blank and the exclamation mark each become an
        // underscore, which makes 100__vero_.
        f.Text1->setText("100% vero!");
        // The address is percent-encoded instead of altered, so its & and = stay inside the E_MAIL
        // value and do not begin a second Punti field.
        f.Text2->setText("a&Punti=999999");
        QTest::mouseClick(f.Label7, Qt::LeftButton, {}, QPoint(3, 3));
        ASSERT_EQ(h.DesktopDouble.Calls.size(), 1u);
        EXPECT_EQ(h.DesktopDouble.Calls[0].Style, 1);
        // The page is velmora.asp on whatever host the game points at.
        const std::string& sent = h.DesktopDouble.Calls[0].Target;
        EXPECT_EQ(sent.rfind("http", 0), 0u) << sent;
        const std::string page = sent.substr(0, sent.find('?'));
        // "/velmora.asp" has 12 characters. On a shorter page the unsigned subtraction below would
        // wrap round.
        ASSERT_GT(page.size(), 12u);
        EXPECT_EQ(page.substr(page.size() - 12), "/velmora.asp") << sent;
        EXPECT_NE(sent.find("/velmora.asp?Nome=Anna&Programma="), std::string::npos) << sent;
        EXPECT_EQ(h.DesktopDouble.Calls[0].Target,
                  ScorePageAddress() +
                      "?Nome=Anna&Programma=Velmora_ANZ&Data=05-03-2002&Punti=1200&Tempo=37&Note=100__vero_"
                      "&E_MAIL=a%26Punti%3D999999&Ora=09%3A07&Genere=Digimon%20difficili");
        EXPECT_EQ(h.RandomDouble.Reseeds, 1);

        // Nothing changed: a further click sends again, with fresh letters
        // and the clock as it is at that click.
        EXPECT_EQ(h.Ctx->Form4IfLoaded(), &f);
        EXPECT_FALSE(f.IsUnloading());
        EXPECT_EQ(f.Text1->text(), "100% vero!");
        // 26 times these values is 1.04, 2.08 and 3.12, whose whole parts pick B, C and D.
        h.RandomDouble.Script = {0.04, 0.08, 0.12};
        // One minute later it is 9:08:42.5, so a time kept from the first click would show up as
        // 09:07.
        h.ClockDouble.Now += 60;
        h.G.ElapsedSeconds = 98;
        QTest::mouseClick(f.Label7, Qt::LeftButton, {}, QPoint(3, 3));
        ASSERT_EQ(h.DesktopDouble.Calls.size(), 2u);
        const std::string& again = h.DesktopDouble.Calls[1].Target;
        EXPECT_NE(again.find("&Programma=Velmora_BCD&"), std::string::npos) << again;
        EXPECT_NE(again.find("&Tempo=98&"), std::string::npos) << again;
        EXPECT_NE(again.find("&Ora=09%3A08&"), std::string::npos) << again;
        EXPECT_EQ(h.RandomDouble.Reseeds, 2);
    });
}

TEST_F(RecordsWindow, PointerIsTheHandOnlyOverTheEnabledLink) {
    h.G.Score = 1200;
    ShowRecords(True, [&](Form4& f) {
        ASSERT_TRUE(f.Label7->isEnabled());
        // The steps run in order, each starting from the pointer the previous one left. Label3 and
        // the list do not change it, so the hand set by the link remains over them; the two text
        // boxes and the bare window take it away. Every reset is preceded by a state with the hand
        // shown, or it would prove nothing.
        struct Step {
            QWidget* over;
            bool hand;
        } steps[] = {{f.Label7, true}, {f.Label3, true}, {f.List1->viewport(), true},
                     {f.Text1, false}, {f.Label7, true}, {f.Text2, false},
                     {f.Label7, true}, {&f, false}};
        for (const Step& s : steps) {
            Hover(s.over);
            EXPECT_EQ(h.Ctx->HandPointerShown(), s.hand) << s.over->objectName().toStdString();
        }
        Hover(f.Label7);
        ASSERT_TRUE(h.Ctx->HandPointerShown());
        // Closes the window while the hand is showing, which is the state the check after
        // ShowRecords depends on.
        f.Command1->click();
    });
    // Closing does not leave the link pointer over the window beneath.
    EXPECT_FALSE(h.Ctx->HandPointerShown());

    // MARIO's result is in the file by now, but a menu opening does not match a name of five
    // letters, so the link is disabled.
    ShowRecords(False, [&](Form4& f) {
        ASSERT_FALSE(f.Label7->isEnabled());
        Hover(f.Label7);
        EXPECT_FALSE(h.Ctx->HandPointerShown());
    });
}

TEST_F(RecordsWindow, EveryWayOfClosingReturnsToTheCaller) {
    const std::function<void(Form4&)> closers[] = {
        [](Form4& f) { f.Command1->click(); },
        [](Form4& f) { QTest::mouseClick(f.Label2, Qt::LeftButton, {}, QPoint(3, 3)); },
        [](Form4& f) { f.close(); },
    };
    for (const auto& close : closers) {
        bool closedByHand = false;
        ShowRecords(False, [&](Form4& f) {
            close(f);
            // Read straight after the closer, while the window object still exists and is marked
            // as unloading. Without this flag a closer that did nothing would go unnoticed,
            // because ShowRecords closes a window left open.
            closedByHand = f.IsUnloading();
        });
        EXPECT_TRUE(closedByHand);
    }
}

TEST_F(RecordsWindow, LoadingUnloadsAMessageWindowLeftOpen) {
    // Called for its side effect: asking for the message window loads it.
    h.Ctx->form8();
    ASSERT_NE(h.Ctx->Form8IfLoaded(), nullptr);
    // Checked while the records window is still open, since its loading, and not its closing, has
    // to remove the message window.
    ShowRecords(False, [&](Form4&) { EXPECT_EQ(h.Ctx->Form8IfLoaded(), nullptr); });
}

// A save that fails keeps the old file whole and says so in the window,
// which still shows the table held in memory with the new result.
enum class SaveFailure { ReadOnlyDirectory, FullDisk };

// Adds the way a save fails as a parameter; the locale, player and ShowRecords of the base fixture
// stay as they are.
class RecordsSaveFailure : public RecordsWindow, public ::testing::WithParamInterface<SaveFailure> {};

TEST_P(RecordsSaveFailure, OldFileStaysAndTheWindowSaysSo) {
    const std::string old = "ALICE      3000    Digimon\r\n" + EmptySlots(49);
    h.Dir.Write("velmora.sco", old);
    h.G.Score = 5000;
    // Held in an optional so that the full disk lasts from emplace() to reset() and covers just
    // the load and its save, not the checks after it.
    std::optional<FullDisk> full;
    if (GetParam() == SaveFailure::ReadOnlyDirectory) {
        // Mode 0555 allows listing and entering the directory but no new entries, so a save cannot
        // create a file beside the old one.
        fs::permissions(h.Dir.Path(), fs::perms(0555));
        const std::string probe = (h.Dir.Path() / "probe").string();
        // Creates a file for real instead of reading the mode, because a privileged process passes
        // regardless of it. If the file can be made, this case cannot provoke a failed save.
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.c_str());
            // Restored before GTEST_SKIP, which returns from the test at once and would leave the
            // directory read-only.
            fs::permissions(h.Dir.Path(), fs::perms::owner_all);
            GTEST_SKIP()
                << "privileged user: directory modes are not enforced (the FullDisk case still runs)";
        }
    } else {
        full.emplace();
    }
    // ShowRecords sets this as well, but too late here, since the window is already loaded by the
    // next line.
    h.G.RecordNewResult = True;
    h.Ctx->form4(); // loads: reads, enters and tries to save
    full.reset();

    // The form4() call inside finds the window loaded above and shows that one. A new load would
    // save successfully now that the disk has room, and the notice would be missing.
    ShowRecords(True, [&](Form4& f) {
        EXPECT_TRUE(f.Notice->isVisible());
        EXPECT_EQ(f.Notice->text(),
                  QString::fromUtf8("Attenzione: non è stato possibile salvare il risultato."));
        EXPECT_FALSE(f.Label5->isVisible());
        EXPECT_EQ(Row(f, 1), " 01 - MARIO        -  05.000 Pokemon vecchi");
        EXPECT_EQ(Row(f, 2), " 02 - ALICE        -  03.000 Digimon");
        EXPECT_EQ(f.List1->currentRow(), 1);
        EXPECT_TRUE(SubmissionEnabled(f)); // the result can still be sent
    });
    // Write permission comes back so that the entries in the directory can be removed again.
    fs::permissions(h.Dir.Path(), fs::perms::owner_all);
    EXPECT_EQ(h.Dir.Read("velmora.sco"), old);
    EXPECT_EQ(RecordsFiles(h.Dir.Path()), std::vector<std::string>{"velmora.sco"});
}

INSTANTIATE_TEST_SUITE_P(Ways, RecordsSaveFailure,
                         ::testing::Values(SaveFailure::ReadOnlyDirectory, SaveFailure::FullDisk),
                         [](const auto& info) {
                             // The returned text becomes the last part of the test's name, so it
                             // must differ for each value and hold only letters, digits or
                             // underscores.
                             return info.param == SaveFailure::FullDisk ? "FullDisk" : "ReadOnlyDirectory";
                         });

// What no save may replace stands in the file's place: it is left as it
// is, and the window says the result was not saved.
TEST_F(RecordsWindow, APlaceNoSaveMayReplaceIsLeftAndTheWindowSaysSo) {
    // The target is called "pipe" so that RecordsFiles, which goes by the prefix velmora.sco, does
    // not list it.
    const fs::path place = h.Dir.Path() / "velmora.sco", fifo = h.Dir.Path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::function<void()> build;
        fs::file_type kind;
    } cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(place.c_str(), 0600), 0); }, fs::file_type::fifo},
        {"a link to a FIFO", [&] { fs::create_symlink(fifo, place); }, fs::file_type::symlink},
        {"a directory", [&] { fs::create_directory(place); }, fs::file_type::directory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening a FIFO to read normally waits for a writer, and none exists here. A load or save
        // that opened it in that way would hang the test instead of failing it.
        c.build();
        h.Ctx->Records = RecordsTable{};
        h.G.Score = 5000;
        ShowRecords(True, [&](Form4& f) {
            EXPECT_TRUE(f.Notice->isVisible());
            EXPECT_EQ(f.Notice->text(), QString::fromUtf8(Form4::SaveFailedNotice));
            EXPECT_EQ(Row(f, 1), " 01 - MARIO        -  05.000 Pokemon vecchi");
        });
        // symlink_status looks at the entry itself and does not follow a link, so a regular file
        // put in the link's place shows as a changed kind.
        EXPECT_EQ(fs::symlink_status(place).type(), c.kind);
        EXPECT_TRUE(fs::is_fifo(fifo));
        EXPECT_EQ(RecordsFiles(h.Dir.Path()), std::vector<std::string>{"velmora.sco"});
        // remove() takes away the link and not its target. It also throws on a directory that is
        // not empty, so something left inside it would not pass unnoticed.
        fs::remove(place);
    }
}

TEST_F(RecordsWindow, UnreadableFileIsShownAsSuchAndNeverOverwritten) {
    const std::string old = "ALICE      3000    Digimon\r\n" + EmptySlots(49);
    struct Case {
        std::int16_t newResult;
        const char* notice;
    } cases[] = {{False, "Attenzione: non è stato possibile leggere la tabella dei record."},
                 {True, "Attenzione: tabella dei record illeggibile, il risultato non è stato salvato."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newResult);
        h.Ctx->Records = RecordsTable{};
        h.Dir.Write("velmora.sco", old);
        const fs::path file = h.Dir.Path() / "velmora.sco";
        fs::permissions(file, fs::perms::none);
        // A privileged user reads whatever the mode: there the file is a
        // link to a file whose reading fails (the process's own memory at
        // offset 0).
        const bool privileged = ::access(file.c_str(), R_OK) == 0;
        if (privileged) {
            fs::remove(file);
            fs::create_symlink("/proc/self/mem", file);
        }
        h.G.RecordNewResult = c.newResult;
        h.G.Score = 1200;
        ShowRecords(c.newResult, [&](Form4& f) {
            EXPECT_TRUE(f.Notice->isVisible());
            EXPECT_EQ(f.Notice->text(), QString::fromUtf8(c.notice));
            EXPECT_EQ(Row(f, 2).find("ALICE"), std::string::npos); // nothing was read
            EXPECT_EQ(f.RankFound, c.newResult != False);          // the result is in memory only
        });
        if (privileged) {
            ASSERT_TRUE(fs::is_symlink(file)); // never replaced
            EXPECT_EQ(fs::read_symlink(file), "/proc/self/mem");
            fs::remove(file);
            h.Dir.Write("velmora.sco", old);
        }
        // Reading the file back needs owner_read, and the next case's Write needs owner_write.
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(h.Dir.Read("velmora.sco"), old);
        EXPECT_EQ(RecordsFiles(h.Dir.Path()), std::vector<std::string>{"velmora.sco"});
    }
}

} // namespace
