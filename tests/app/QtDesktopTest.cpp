/*
 * Checks how a target string becomes the URL handed to the system's opener. File names and paths
 * are resolved against a real temporary directory and arrive as local file URLs, while web and
 * mail addresses arrive as addresses. The fixture's opener stores each URL in opened and reports
 * success, so nothing is launched and the tests read their results there.
 */
#include <QUrl>
#include <gtest/gtest.h>
#include <vector>

#include "app/QtDesktop.h"
#include "core/DirectoryFileLookup.h"
#include "support/Doubles.h"

using namespace velmora;

namespace {

// The real desktop with the open call recorded instead of made.
struct DesktopFixture : ::testing::Test {
    velmora::testing::TempDir dir;
    DirectoryFileLookup files;
    std::vector<QUrl> opened;
    // Declared last because it is given files and its opener writes to opened: members are built
    // in declaration order and destroyed in reverse, so both outlive it.
    QtDesktop desktop{files, [this](const QUrl& url) {
                          opened.push_back(url);
                          return true;
                      }};
};

} // namespace

TEST_F(DesktopFixture, AFileNameOpensTheFileFoundWhateverItsCase) {
    dir.Write("Velmora.htm", "<html></html>");
    desktop.OpenOnDesktop("velmora.htm", 2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].isLocalFile());
    // The URL carries the name as stored on disk, Velmora.htm, not the spelling asked for.
    EXPECT_EQ(opened[0].toLocalFile().toStdString(), (dir.Path() / "Velmora.htm").string());
}

TEST_F(DesktopFixture, AFullPathWithBlanksAndBackslashOpensTheFile) {
    dir.Write("Giochi di parole/MWB.htm", "<html></html>");
    const std::string programDir = (dir.Path() / "Giochi di parole").string();
    desktop.OpenOnDesktop(programDir + "\\MWB.htm", 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile().toStdString(), programDir + "/MWB.htm");
    // Blanks are escaped in the URL and come back whole.
    EXPECT_NE(opened[0].toEncoded().indexOf("Giochi%20di%20parole"), -1);
}

TEST_F(DesktopFixture, AMissingFileOpensNothing) {
    desktop.OpenOnDesktop("mwb.htm", 2);
    desktop.OpenOnDesktop("", 2);
    EXPECT_TRUE(opened.empty());
}

TEST_F(DesktopFixture, AddressesReachTheOpenerWhole) {
    const struct {
        std::string Target;
        QByteArray Expected;
    } cases[] = {
        {"https://www.example.org/velmora/velmora.asp?Nome=PIPPO&Programma=Velmora_QXZ&Note=a%26b%3Dc%20d%E8"
         "&E_MAIL=x%40example.org&Punti=%201200",
         "https://www.example.org/velmora/velmora.asp?Nome=PIPPO&Programma=Velmora_QXZ&Note=a%26b%3Dc%20d%E8"
         "&E_MAIL=x%40example.org&Punti=%201200"},
        {"mailto:x@example.org", "mailto:x@example.org"},
        {"HTTP://www.example.org/", "http://www.example.org/"},
        // Blanks typed as they are still arrive as one address.
        {"https://www.example.org/a.asp?Note=ciao a tutti&E_MAIL=a@b.it",
         "https://www.example.org/a.asp?Note=ciao%20a%20tutti&E_MAIL=a@b.it"},
    };
    for (const auto& c : cases) {
        // Without this, opened[0] would still be the first case's URL.
        opened.clear();
        desktop.OpenOnDesktop(c.Target, 1);
        ASSERT_EQ(opened.size(), 1u) << c.Target;
        // The encoded form is compared because the escapes matter: %26 turned into a bare & would
        // cut Note short, and %E8 alone is not valid UTF-8, so it must pass through as it is.
        EXPECT_EQ(opened[0].toEncoded(), c.Expected) << c.Target;
    }
    EXPECT_EQ(opened[0].scheme(), "https");
}

TEST_F(DesktopFixture, MailtoStaysMailto) {
    desktop.OpenOnDesktop("mailto:velmora@example.org", 2);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].scheme(), "mailto");
    // A mailto URL has no host, so the whole address sits in the path.
    EXPECT_EQ(opened[0].path(), "velmora@example.org");
}
