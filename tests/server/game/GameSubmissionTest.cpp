// From the game to the world table: with VELMORA_SCORE_URL pointing at a
// running velmora-scores, the records window's link goes through the real
// OpenOnDesktop and the desktop's URL handling to a browser stand-in that
// fetches the address, and the result is in the table.

#include <QApplication>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>
#include <cstdlib>
#include <gtest/gtest.h>

#include "../ScoresProcess.h"
#include "app/QtDesktop.h"
#include "core/Addresses.h"
#include "core/DirectoryFileLookup.h"
#include "support/CoreDoubles.h"
#include "support/Doubles.h"
#include "support/UiHarness.h"
#include "ui/AppContext.h"
#include "ui/Form1.h"
#include "ui/Form4.h"

using namespace velmora;
using namespace velmora::testing;

// Stands in for the browser: fetches each address it is handed.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    explicit BrowserStandIn(std::uint16_t port) : port_(port) {}
    // Opened and Pages grow together, so the page at an index is the answer to the address at that
    // index.
    std::vector<QUrl> Opened;
    std::vector<HttpReply> Pages;

public slots:
    // The desktop service finds this by its name and its QUrl argument, so it has to stay a slot
    // called "open".
    void open(const QUrl& url) {
        Opened.push_back(url);
        // Leaves the path and the query, still percent-encoded. Decoding them here would turn the
        // %26 inside the e-mail into a real & and change what the server receives.
        const QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
        Pages.push_back(HttpGet(port_, target.toStdString()));
    }

private:
    std::uint16_t port_;
};

TEST(GameToWorldTable, RecordsWindowLinkPutsTheResultIntoTheTable) {
    TempDir dir;
    const std::string db = (dir.Path() / "world.db").string();
    ScoresProcess server(db);
    ASSERT_EQ(setenv("VELMORA_SCORE_URL", server.ScorePage().c_str(), 1), 0);
    ASSERT_EQ(ScorePageAddress(), server.ScorePage());

    BrowserStandIn browser(server.Port());
    QDesktopServices::setUrlHandler("http", &browser, "open");
    struct Restore {
        ~Restore() {
            QDesktopServices::unsetUrlHandler("http");
            unsetenv("VELMORA_SCORE_URL");
        }
    } restore;

    // The application with the real desktop; the other services are doubles.
    GameGlobals g;
    FakeClock clock;
    ScriptedRandom random;
    DirectoryFileLookup files, playerFiles;
    RecordingSound sound;
    QtDesktop desktop(files);
    FakeScreen screen;
    PlainPictureLoader pictures{files};
    ScriptedDialogs dialogs;
    RecordingProcess process;
    process.Dir = dir.Path().string();
    Services services{clock, random, files, playerFiles, sound, desktop, screen, pictures, dialogs, process};
    AppContext ctx(g, services);
    ctx.form1().Show();

    ctx.form1().Text1->setText(QString::fromUtf8("Nicolò"));
    g.PlayerName = "NICOL\xD2";
    g.GenreIndex = 3; // Digimon
    g.Score = 4321;
    g.ElapsedSeconds = 95;
    g.RecordNewResult = True;
    bool clicked = false;
    QTimer act;
    act.setSingleShot(true);
    QObject::connect(&act, &QTimer::timeout, [&] {
        Form4* f = ctx.Form4IfLoaded();
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->Label7->isEnabled()) << "rank 1 of an empty table";
        f->Text1->setText("100% vero!");
        f->Text2->setText("a&Punti=999999");
        QTest::mouseClick(f->Label7, Qt::LeftButton, {}, QPoint(3, 3));
        clicked = true;
        f->Unload();
    });
    act.start(0);
    ctx.form4().ShowModal();
    ASSERT_TRUE(clicked);

    ASSERT_EQ(browser.Opened.size(), 1u);
    EXPECT_EQ(browser.Opened[0].host(), "127.0.0.1");
    EXPECT_EQ(browser.Opened[0].port(), server.Port());
    ASSERT_EQ(browser.Pages.size(), 1u);
    const HttpReply& page = browser.Pages[0];
    EXPECT_EQ(page.Status, 200) << page.Body;
    EXPECT_NE(page.Body.find("<h2>Grazie, Nicolò!</h2>"), std::string::npos) << page.Body;
    EXPECT_NE(page.Body.find("<strong>4.321</strong> punti &egrave; al <strong>1&deg; posto</strong>"),
              std::string::npos);

    const HttpReply table = HttpGet(server.Port(), "/velmora.asp");
    EXPECT_NE(table.Body.find(
                  "<td class=\"n\">1</td><td>Nicolò<span class=\"note\">100__vero_</span></td>"
                  "<td class=\"n\">4.321</td><td class=\"g\">Digimon</td><td class=\"d\">19/12/2026</td>"),
              std::string::npos)
        << table.Body;

    std::string csv;
    ASSERT_EQ(RunScores({"--db", db, "--export"}, &csv), 0);
    EXPECT_NE(csv.find(",\"Nicolò\",\"Velmora_"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\"19-12-2026\",4321,95,\"100__vero_\",\"a&Punti=999999\",\"10:00\",\"Digimon\",0,"),
              std::string::npos)
        << csv;
}

#include "GameSubmissionTest.moc"
