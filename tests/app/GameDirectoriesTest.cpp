// Where the game finds its content and keeps the player's files, for a build
// tree, an unpacked or installed game, and a read-only installation.

#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "app/GameDirectories.h"
#include "app/PlatformServices.h"
#include "app/QtProcess.h"
#include "core/FileBounds.h"
#include "support/CoreDoubles.h"

using namespace velmora;
using velmora::testing::TempDir;
namespace fs = std::filesystem;

TEST(GameDirectories, ContentIsBesideTheExecutableElseInTheInstalledShareDirectory) {
    TempDir temp;
    // Each layout: the files present under the scratch root, the executable's
    // directory, and the content directory expected (relative to the root).
    struct Case {
        std::vector<std::string> files;
        std::string exe, content;
    } cases[] = {
        {{"build/velmora.dat", "build/velmora"}, "build", "build"},
        {{"p/games/velmora", "p/share/velmora/velmora.dat"}, "p/games", "p/share/velmora"},
        {{"q/bin/velmora", "q/share/velmora/velmora.dat"}, "q/bin", "q/share/velmora"},
        // Both: the copy beside the executable wins, as in a build tree.
        {{"r/games/velmora.dat", "r/share/velmora/velmora.dat"}, "r/games", "r/games"},
        // Neither: the executable's directory, where the game reports the
        // missing word list.
        {{"s/games/velmora", "s/share/velmora/00.wmf"}, "s/games", "s/games"},
        // A directory named like the word list does not count.
        {{"t/games/velmora", "t/share/velmora/velmora.dat/x"}, "t/games", "t/games"},
    };
    for (const Case& c : cases) {
        for (const std::string& f : c.files)
            temp.Write(f, "x");
        EXPECT_EQ(ContentDirectory(temp.Path() / c.exe), temp.Path() / c.content) << c.exe;
    }
}

TEST(GameDirectories, PlayerFilesStayBesideWritableContentElseGoToTheDataHome) {
    const fs::path content = "/usr/share/velmora";
    struct Case {
        bool writable;
        fs::path dataHome, expected;
    } cases[] = {
        {true, "/home/pia/.local/share", content},
        {false, "/home/pia/.local/share", "/home/pia/.local/share/velmora"},
        {false, "/tmp/xdg data", "/tmp/xdg data/velmora"},
        // No usable data directory: nowhere else to keep them.
        {false, "", content},
        {false, "relative/share", content},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerDirectory(content, c.writable, c.dataHome), c.expected) << c.dataHome;
}

TEST(GameDirectories, WritableMeansFilesCanBeCreatedThere) {
    TempDir temp;
    temp.Write("file", "x");
    EXPECT_TRUE(IsWritableDirectory(temp.Path()));
    EXPECT_FALSE(IsWritableDirectory(temp.Path() / "file"));
    EXPECT_FALSE(IsWritableDirectory(temp.Path() / "missing"));
    fs::create_directory(temp.Path() / "ro");
    fs::permissions(temp.Path() / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    // A privileged user writes anywhere; the check then rightly says so.
    EXPECT_EQ(IsWritableDirectory(temp.Path() / "ro"), ::geteuid() == 0);
    fs::permissions(temp.Path() / "ro", fs::perms::owner_all);
}

TEST(GameDirectories, InstalledGameKeepsThePlayersFilesInTheDataHome) {
    TempDir temp;
    temp.Write("usr/share/velmora/velmora.dat", "x");
    fs::create_directories(temp.Path() / "usr/games");
    fs::permissions(temp.Path() / "usr/share/velmora", fs::perms::owner_read | fs::perms::owner_exec |
                                                           fs::perms::group_read | fs::perms::group_exec |
                                                           fs::perms::others_read | fs::perms::others_exec);
    const GameDirectories dirs = FindGameDirectories(temp.Path() / "usr/games", temp.Path() / "xdg");
    EXPECT_EQ(dirs.Content, temp.Path() / "usr/share/velmora");
    if (::geteuid() == 0)
        EXPECT_EQ(dirs.Player, dirs.Content); // writable for root
    else
        EXPECT_EQ(dirs.Player, temp.Path() / "xdg/velmora");
    fs::permissions(temp.Path() / "usr/share/velmora", fs::perms::owner_all);

    // This process's own: no word list beside the tests, a writable build tree.
    const GameDirectories own = FindGameDirectories();
    EXPECT_TRUE(fs::exists(own.Content / "app_tests"));
    EXPECT_EQ(own.Player, own.Content);
}

TEST(GameDirectories, DataHomeFollowsXdgDataHomeOnlyWhenAbsolute) {
    const fs::path home = "/home/pia";
    struct Case {
        const char* xdg;
        fs::path expected;
    } cases[] = {
        {"/srv/xdg", "/srv/xdg"},
        {nullptr, "/home/pia/.local/share"},
        {"", "/home/pia/.local/share"},
        {"relative/share", "/home/pia/.local/share"}, // ignored, as the rules say
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataHome(c.xdg, home), c.expected) << (c.xdg ? c.xdg : "(unset)");
    EXPECT_EQ(DataHome(nullptr, fs::path()), fs::path());
}

// The player's files moved to the data directory: the old ones beside the
// content are copied there on the first run that finds none there, and the
// originals stay. Each case: what lies beside the content and in the data
// directory before the run, and what the data directory holds after it
// (nothing listed: the data directory is not made).
TEST(GameDirectories, OldPlayerFilesBesideTheContentAreCopiedOnceToTheDataDirectory) {
    const std::string ini = "Nome=PIPPO\r\nSuono=0\r\n", sco = "PIPPO      1200    Digimon\r\n";
    const std::string bigSco = std::string(MaxRecordsBytes + 1, ' ');
    struct Case {
        const char* what;
        std::map<std::string, std::string> content, data, expected;
        std::function<void(const fs::path& content, const fs::path& data)> more = {};
    };
    const Case cases[] = {
        {"both, to a data directory not there yet",
         {{"velmora.ini", ini}, {"velmora.sco", sco}},
         {},
         {{"velmora.ini", ini}, {"velmora.sco", sco}}},
        {"only the one the data directory lacks",
         {{"velmora.ini", ini}, {"velmora.sco", sco}},
         {{"velmora.ini", "Nome=NUOVO\r\nSuono=-1\r\n"}},
         {{"velmora.ini", "Nome=NUOVO\r\nSuono=-1\r\n"}, {"velmora.sco", sco}}},
        {"a data directory's file found by case counts",
         {{"velmora.sco", sco}},
         {{"VELMORA.SCO", "X"}},
         {{"VELMORA.SCO", "X"}}},
        {"an old file found by case, copied under the game's own name",
         {{"Velmora.Ini", ini}},
         {},
         {{"velmora.ini", ini}}},
        {"no old files: nothing made", {{"velmora.dat", "x"}}, {}, {}},
        {"an old file beyond any real size is not carried", {{"velmora.sco", bigSco}}, {}, {}},
        {"what is no ordinary file is not carried",
         {},
         {},
         {},
         [](const fs::path& content, const fs::path&) {
             ASSERT_EQ(::mkfifo((content / "velmora.ini").c_str(), 0600), 0);
             fs::create_directory(content / "velmora.sco");
         }},
        {"what stands in the data directory is never replaced",
         {{"velmora.ini", ini}, {"velmora.sco", sco}},
         {},
         {{"velmora.sco", sco}},
         [](const fs::path&, const fs::path& data) {
             fs::create_directories(data);
             ASSERT_EQ(::mkfifo((data / "velmora.ini").c_str(), 0600), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir temp;
        const GameDirectories dirs{temp.Path() / "share/velmora", temp.Path() / "xdg/velmora"};
        fs::create_directories(dirs.Content);
        for (const auto& [name, bytes] : c.content)
            temp.Write("share/velmora/" + name, bytes);
        for (const auto& [name, bytes] : c.data)
            temp.Write("xdg/velmora/" + name, bytes);
        if (c.more)
            c.more(dirs.Content, dirs.Player);
        CarryOverPlayerFiles(dirs);

        const auto held = [&] {
            std::map<std::string, std::string> files;
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(dirs.Player, ec))
                if (e.is_regular_file())
                    files[e.path().filename().string()] =
                        temp.Read("xdg/velmora/" + e.path().filename().string());
            return files;
        };
        EXPECT_EQ(held(), c.expected);
        for (const auto& [name, bytes] : c.content) // the originals stay
            EXPECT_EQ(temp.Read("share/velmora/" + name), bytes);
        if (c.data.empty() && !c.more) {
            if (c.expected.empty())
                EXPECT_FALSE(fs::exists(dirs.Player));
            else // made as the game makes its own: for the user alone
                EXPECT_EQ(fs::status(dirs.Player).permissions() & fs::perms::all, fs::perms::owner_all);
        }

        // The next run finds the player's own files and leaves them.
        std::map<std::string, std::string> later;
        for (const auto& [name, bytes] : held()) {
            temp.Write("xdg/velmora/" + name, "later " + name);
            later[name] = "later " + name;
        }
        CarryOverPlayerFiles(dirs);
        EXPECT_EQ(held(), later);
    }

    // Player files beside the content: nothing to carry.
    TempDir temp;
    temp.Write("velmora.ini", ini);
    CarryOverPlayerFiles(GameDirectories{temp.Path(), temp.Path()});
    EXPECT_EQ(temp.Read("velmora.ini"), ini);
}

TEST(QtProcess, OwnDirectoryIsTheContentDirectoryAndIsEnteredByItsRealName) {
    TempDir temp;
    const fs::path content = temp.Path() / "share" / "velmor\xC3\xA0"; // "velmorà"
    fs::create_directories(content);
    QtProcess process(QString::fromStdString(content.string()));
    EXPECT_EQ(process.ProgramDirectory(), (temp.Path() / "share" / "velmor\xE0").string());
    process.SetCurrentDirectory(process.ProgramDirectory());
    EXPECT_EQ(fs::current_path(), content);
}

// The real services of an installed game: the documents the windows open
// and the pack document's full path come from the content directory, the
// player's files from the data directory.
TEST(GameDirectories, RealServicesOpenDocumentsFromTheContentDirectory) {
    TempDir temp;
    temp.Write("usr/share/velmora/velmora.htm", "<html></html>");
    temp.Write("usr/share/velmora/mwb.htm", "<html></html>");
    const GameDirectories dirs{temp.Path() / "usr/share/velmora", temp.Path() / "xdg/velmora"};
    fs::current_path(fs::temp_directory_path());
    RealServices real(dirs);
    Services& s = real.services();
    s.process.SetCurrentDirectory(s.process.ProgramDirectory());
    EXPECT_EQ(fs::current_path(), dirs.Content);
    EXPECT_EQ(real.desktop.UrlFor("Velmora.htm"),
              QUrl::fromLocalFile(QString::fromStdString((dirs.Content / "velmora.htm").string())));
    EXPECT_EQ(real.desktop.UrlFor(s.process.ProgramDirectory() + "\\MWB.htm"),
              QUrl::fromLocalFile(QString::fromStdString((dirs.Content / "mwb.htm").string())));
    EXPECT_EQ(s.playerFiles.Directory(), dirs.Player);
    EXPECT_EQ(s.files.Directory(), fs::path());
    fs::current_path(temp.Path());
}
