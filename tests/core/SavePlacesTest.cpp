// What a save of the settings or the records does with whatever stands in
// the file's place: it replaces an ordinary file, writes through links to
// one and keeps them, and leaves anything else (a device, a FIFO, a
// directory, a link to one of them or to nowhere) untouched, failing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "core/DirectoryFileLookup.h"
#include "core/GameGlobals.h"
#include "core/Records.h"
#include "core/Settings.h"
#include "core/TextFile.h"
#include "support/CoreDoubles.h"

using namespace velmora;
using velmora::testing::TempDir;
namespace fs = std::filesystem;

namespace {

// A place as it stands, without following links: its kind, a link's text,
// an ordinary file's bytes, a device's number.
struct PlaceState {
    mode_t Kind = 0;
    std::string Link;
    std::string Bytes;
    dev_t Device = 0;
    bool operator==(const PlaceState&) const = default;
};

void PrintTo(const PlaceState& s, std::ostream* out) {
    *out << "kind " << std::oct << s.Kind << std::dec << ", link \"" << s.Link << "\", " << s.Bytes.size()
         << " bytes, device " << s.Device;
}

PlaceState StateOf(const fs::path& p) {
    PlaceState s;
    struct stat info {};
    if (::lstat(p.c_str(), &info) != 0)
        return s;
    s.Kind = info.st_mode & S_IFMT;
    if (S_ISLNK(info.st_mode))
        s.Link = fs::read_symlink(p).string();
    if (S_ISREG(info.st_mode)) {
        std::ifstream in(p, std::ios::binary);
        s.Bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        s.Device = info.st_rdev;
    return s;
}

std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The two saves, each given the file's name and how what it writes begins;
// true when it reports success.
struct Save {
    const char* what;
    const char* name;
    const char* begins;
    std::function<bool(const FileLookup&)> run;
};

const Save Saves[] = {
    {"settings", SettingsFileName, "Nome=PIPPO\r\nSuono=0\r\n",
     [](const FileLookup& files) {
         GameGlobals g;
         g.PlayerName = "PIPPO";
         g.SoundOn = 0;
         return SaveSettings(g, files);
     }},
    {"records", RecordsFileName, "PIPPO      1200    Digimon\r\n",
     [](const FileLookup& files) {
         RecordsTable table;
         return !UpdateRecordsTable(table, files, true, "PIPPO", 1200, "Digimon").SaveFailed;
     }},
};

bool MakeFifo(const fs::path& p) {
    return ::mkfifo(p.c_str(), 0600) == 0;
}

// A null device of the test's own; false where devices cannot be made.
bool MakeNullDevice(const fs::path& p) {
    return ::mknod(p.c_str(), S_IFCHR | 0600, ::makedev(1, 3)) == 0;
}

} // namespace

TEST(SavePlaces, AnythingButAnOrdinaryFileIsLeftAsItStandsAndTheSaveFails) {
    // Each case builds the place in a fresh directory: `place` is the file's
    // name there, `other` a second path for what a link points at.
    struct Case {
        const char* what;
        std::function<bool(const fs::path& place, const fs::path& other)> build;
        bool needsDevices = false;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& place, const fs::path&) { return MakeFifo(place); }},
        {"a link to a FIFO",
         [](const fs::path& place, const fs::path& other) {
             return MakeFifo(other) && ::symlink(other.c_str(), place.c_str()) == 0;
         }},
        {"a directory", [](const fs::path& place, const fs::path&) { return fs::create_directory(place); }},
        {"a link to a directory",
         [](const fs::path& place, const fs::path& other) {
             return fs::create_directory(other) && ::symlink(other.c_str(), place.c_str()) == 0;
         }},
        {"a link to nowhere",
         [](const fs::path& place, const fs::path& other) {
             return ::symlink(other.c_str(), place.c_str()) == 0;
         }},
        {"a link to itself",
         [](const fs::path& place, const fs::path&) {
             return ::symlink(place.filename().c_str(), place.c_str()) == 0;
         }},
        {"a device", [](const fs::path& place, const fs::path&) { return MakeNullDevice(place); }, true},
        {"a link to a device",
         [](const fs::path& place, const fs::path& other) {
             return MakeNullDevice(other) && ::symlink(other.c_str(), place.c_str()) == 0;
         },
         true},
    };
    bool devicesKept = true, devicesTried = false;
    for (const Save& save : Saves) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(save.what) + " over " + c.what);
            TempDir dir;
            const fs::path place = dir.Path() / save.name;
            const fs::path other = dir.Path() / "elsewhere" / "target";
            fs::create_directory(other.parent_path());
            if (!c.build(place, other)) {
                ASSERT_TRUE(c.needsDevices) << "could not build the place";
                std::printf("note: no device node can be made here: \"%s\" is not tried\n", c.what);
                continue;
            }
            const PlaceState before = StateOf(place), beforeOther = StateOf(other);
            EXPECT_FALSE(save.run(DirectoryFileLookup()));
            EXPECT_EQ(StateOf(place), before);
            EXPECT_EQ(StateOf(other), beforeOther);
            // No temporary left in either directory (the lock file aside).
            std::vector<std::string> here = Listing(dir.Path());
            std::erase(here, std::string(save.name) + ".lock");
            EXPECT_EQ(here, (std::vector<std::string>{"elsewhere", save.name}));
            if (c.needsDevices) {
                devicesTried = true;
                devicesKept = devicesKept && StateOf(place) == before && StateOf(other) == beforeOther;
            }
        }
    }

    // The real null device of the machine, through a link, as a careless
    // player might leave it; tried only once the test's own devices have
    // been left alone, so that a fault here can never replace it.
    ASSERT_TRUE(devicesKept);
    if (!devicesTried) {
        std::printf("note: without a device of the test's own, /dev/null is not tried\n");
        return;
    }
    for (const Save& save : Saves) {
        SCOPED_TRACE(std::string(save.what) + " over a link to /dev/null");
        TempDir dir;
        const fs::path place = dir.Path() / save.name;
        ASSERT_EQ(::symlink("/dev/null", place.c_str()), 0);
        const PlaceState null = StateOf("/dev/null");
        ASSERT_EQ(null.Kind, S_IFCHR);
        EXPECT_FALSE(save.run(DirectoryFileLookup()));
        EXPECT_EQ(StateOf("/dev/null"), null);
        EXPECT_EQ(fs::read_symlink(place), "/dev/null");
    }
}

TEST(SavePlaces, ALinkToAnOrdinaryFileIsWrittenThroughAndKept) {
    for (const Save& save : Saves) {
        SCOPED_TRACE(save.what);
        TempDir dir;
        // Two links in a row, the last one relative, into another directory.
        fs::create_directory("real");
        dir.Write("real/player.txt", "old");
        ASSERT_EQ(::symlink("real/player.txt", "middle"), 0);
        ASSERT_EQ(::symlink((dir.Path() / "middle").c_str(), save.name), 0);
        EXPECT_TRUE(save.run(DirectoryFileLookup()));
        EXPECT_EQ(fs::read_symlink(save.name), dir.Path() / "middle");
        EXPECT_EQ(fs::read_symlink("middle"), "real/player.txt");
        EXPECT_EQ(dir.Read("real/player.txt").rfind(save.begins, 0), 0u);
        // The temporary was made and renamed beside the real file: nothing
        // else is left there (the records' lock file lies beside it too).
        std::vector<std::string> real = Listing("real");
        std::erase(real, "player.txt.lock");
        EXPECT_EQ(real, std::vector<std::string>{"player.txt"});
    }
}
