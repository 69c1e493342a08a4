// A real browser on the world table: headless Chromium opens the address
// the game builds, and the page it shows marks the player's row, speaks
// Italian, and ran no script, not even one hidden in another player's note.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

#include "../ScoresProcess.h"
#include "core/Submission.h"
#include "support/CoreDoubles.h"
#include "support/SampleSubmission.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

constexpr const char* Chromium = "/usr/bin/chromium";

// Runs Chromium headless on url with a fresh profile; returns its standard
// output (the DOM with --dump-dom). Bounded to a minute.
QByteArray RunChromium(const TempDir& dir, const QString& profile, QStringList extra,
                       const std::string& url) {
    QStringList args{"--headless",
                     "--disable-gpu",
                     "--disable-quic",
                     "--no-first-run",
                     "--disable-background-networking",
                     "--disable-component-update",
                     "--disable-sync",
                     "--hide-scrollbars",
                     "--user-data-dir=" +
                         QString::fromStdString((dir.Path() / profile.toStdString()).string())};
    if (geteuid() == 0)
        args << "--no-sandbox";
    args << extra << QString::fromStdString(url);
    QProcess chromium;
    chromium.setProcessChannelMode(QProcess::SeparateChannels);
    chromium.start(Chromium, args);
    if (!chromium.waitForFinished(60000)) {
        chromium.kill();
        chromium.waitForFinished();
        ADD_FAILURE() << "Chromium did not finish within a minute";
    }
    return chromium.readAllStandardOutput();
}

std::string Submit(const ScoresProcess& server, const std::string& name, int points,
                   const std::string& note) {
    const std::string target = SampleTarget(PercentEncode(name), points, PercentEncode(note));
    return std::to_string(HttpGet(server.Port(), target).Status);
}

bool IsMark(QRgb c) {
    return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) < 30;
}

bool IsDarkRed(QRgb c) {
    return qRed(c) > 90 && qRed(c) < 170 && qGreen(c) < 60 && qBlue(c) < 60;
}

} // namespace

TEST(Browser, ShowsThePlayersRowMarkedInItalianAndRunsNoScript) {
    if (access(Chromium, X_OK) != 0)
        GTEST_SKIP() << "no Chromium at " << Chromium;
    TempDir dir;
    ScoresProcess server(dir.Path() / "world.db", {"--limit", "0"});
    for (int i = 1; i <= 55; ++i)
        ASSERT_EQ(Submit(server, "GIOCATORE" + std::to_string(i), 1000 * i + 7, "Bravo"), "200");
    const std::string hostile =
        "<script>document.title='RAN'</script><img src=x onerror=\"document.title='RAN'\">";
    ASSERT_EQ(Submit(server, "FURBO", 45000, hostile), "200");

    SubmissionInput in = SampleInput();
    in.NameBoxText = "Nicol\xF2";
    in.Score = 30500;
    ScriptedRandom random;
    const std::string address = BuildSubmissionAddress(server.ScorePage(), in, random);

    const std::string dom = RunChromium(dir, "dom", {"--dump-dom"}, address).toStdString();
    ASSERT_FALSE(dom.empty());
    EXPECT_NE(dom.find("<html lang=\"it\">"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<title>Velmora : grazie, Nicolò!</title>"), std::string::npos) << "title untouched";
    EXPECT_NE(dom.find("<h2>Grazie, Nicolò!</h2>"), std::string::npos);
    EXPECT_NE(dom.find("al <strong>27° posto</strong> della tabella mondiale"), std::string::npos);
    EXPECT_NE(
        dom.find("<tr class=\"mine\" id=\"tuo\" aria-current=\"true\"><td class=\"n\">27</td><td>Nicolò"),
        std::string::npos);
    // The hostile note is text on the page; nothing of it became an element.
    EXPECT_NE(dom.find("&lt;script&gt;document.title='RAN'&lt;/script&gt;&lt;img src=x"), std::string::npos);
    EXPECT_EQ(dom.find("<script"), std::string::npos);
    EXPECT_EQ(dom.find("RAN</title>"), std::string::npos);
    EXPECT_EQ(dom.find("<img src=\"x\""), std::string::npos);
    EXPECT_EQ(dom.find(SampleEmail), std::string::npos);

    // On a phone-sized window, tall enough to hold the whole table: the
    // marked row is a band of the mark colour with the name in dark red.
    const QString shot = QString::fromStdString((dir.Path() / "phone.png").string());
    RunChromium(dir, "shot", {"--window-size=412,2400", "--screenshot=" + shot}, address);
    QImage image(shot);
    ASSERT_FALSE(image.isNull());
    if (const char* keep = std::getenv("VELMORA_SHOT_DIR"))
        image.save(QDir(keep).filePath("world-table-phone.png"));
    int bandRows = 0, redInBand = 0, bandTop = -1;
    for (int y = 0; y < image.height(); ++y) {
        int marked = 0;
        for (int x = 0; x < image.width(); ++x)
            marked += IsMark(image.pixel(x, y));
        if (marked > image.width() / 2) {
            ++bandRows;
            if (bandTop < 0)
                bandTop = y;
            for (int x = 0; x < image.width(); ++x)
                redInBand += IsDarkRed(image.pixel(x, y));
        }
    }
    EXPECT_GE(bandRows, 20) << "one marked row, a line of text high";
    EXPECT_LE(bandRows, 120) << "and only one";
    EXPECT_GT(redInBand, 200) << "with the player's text on it";
    EXPECT_GT(bandTop, 600) << "below the thanks, the links and 26 rows";
    // Nothing is wider than the phone's screen.
    EXPECT_EQ(image.width(), 412);
}
