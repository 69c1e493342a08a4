// Games entering results at the same moment: each save holds the records'
// lock from its read to its rename and reads the table again under it, so
// that no result is lost.

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/DirectoryFileLookup.h"
#include "core/Records.h"
#include "core/Text.h"
#include "core/TextFile.h"
#include "support/CoreDoubles.h"

using namespace velmora;
using velmora::testing::TempDir;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Holds the lock as another game's save would, through a description of its own.
class OtherGame {
public:
    explicit OtherGame(const fs::path& lockFile) {
        fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        EXPECT_GE(fd_, 0);
        EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    }
    ~OtherGame() { Release(); }
    void Release() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// Enters a result and writes the table as it stands, as a save that holds
// the lock (or another game's) does once it has read the table.
void Store(RecordsTable& table, const FileLookup& files, const std::string& name, std::int32_t points) {
    EnterResult(table, name, points, "Digimon");
    SortRecords(table);
    ASSERT_TRUE(WriteRecordsFile(table, files));
}

std::vector<std::pair<std::string, std::int32_t>> Saved(const FileLookup& files) {
    RecordsTable table;
    EXPECT_EQ(ReadRecordsFile(table, files), RecordsRead::Read);
    std::vector<std::pair<std::string, std::int32_t>> results;
    for (int r = 1; r <= RecordsShown; ++r)
        if (table.RecordPoints[r] != 0)
            results.emplace_back(TrimSpaces(table.RecordNames[r]), table.RecordPoints[r]);
    return results;
}

} // namespace

// Eight games started together, each entering six results one after the
// other: all 48 are in the table (it holds 50).
TEST(RecordsLock, ResultsEnteredAtOnceByManyGamesAreAllKept) {
    TempDir dir;
    constexpr int Games = 8, ResultsEach = 6;
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int game = 0; game < Games; ++game) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(start[1]);
            char go;
            if (::read(start[0], &go, 1) < 0) // returns when the parent closes its end
                ::_exit(2);
            DirectoryFileLookup files;
            int failed = 0;
            for (int i = 0; i < ResultsEach; ++i) {
                RecordsTable table; // each opening of the window reads afresh
                const std::string name = "G" + std::to_string(game) + "R" + std::to_string(i);
                failed += UpdateRecordsTable(table, files, true, name, 1000 + 10 * game + i, "Digimon", 60s)
                              .SaveFailed;
            }
            ::_exit(failed == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    std::vector<std::pair<std::string, std::int32_t>> expected;
    for (int game = Games - 1; game >= 0; --game)
        for (int i = ResultsEach - 1; i >= 0; --i)
            expected.emplace_back("G" + std::to_string(game) + "R" + std::to_string(i), 1000 + 10 * game + i);
    EXPECT_EQ(Saved(DirectoryFileLookup()), expected);
}

// A save that finds the lock taken waits, then reads the table the other
// game wrote and enters its own result into it.
TEST(RecordsLock, ASaveWaitsForTheOtherAndKeepsItsResult) {
    TempDir dir;
    DirectoryFileLookup files;
    RecordsTable other;
    Store(other, files, "EARLIER", 300);

    auto holder = std::make_unique<OtherGame>(dir.Path() / "velmora.sco.lock");
    RecordsTable mine;
    auto save = std::async(std::launch::async, [&] {
        return UpdateRecordsTable(mine, files, true, "MINE", 500, "Digimon", 60s);
    });
    EXPECT_EQ(save.wait_for(300ms), std::future_status::timeout);
    // The other game enters its result meanwhile, then lets go.
    Store(other, files, "OTHER", 900);
    holder->Release();
    const RecordsUpdate u = save.get();
    EXPECT_FALSE(u.SaveFailed);
    EXPECT_EQ(u.Rank, 2);
    EXPECT_EQ(Saved(files), (std::vector<std::pair<std::string, std::int32_t>>{
                                {"OTHER", 900}, {"MINE", 500}, {"EARLIER", 300}}));
}

// A lock that is not had in time, or not at all, leaves the file as it was;
// the result is shown from memory and the window says it was not saved.
TEST(RecordsLock, WithoutTheLockTheFileIsNotWritten) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& lockFile)> block;
    } cases[] = {
        {"held by a game that does not let go", {}},
        {"a directory in the lock file's place", [](const fs::path& p) { fs::create_directory(p); }},
        {"a FIFO in the lock file's place",
         [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link in the lock file's place",
         [](const fs::path& p) { ASSERT_EQ(::symlink("/dev/null", p.c_str()), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        DirectoryFileLookup files;
        RecordsTable old;
        Store(old, files, "OLD", 300);
        const std::string before = dir.Read("velmora.sco");
        const fs::path lockFile = dir.Path() / "velmora.sco.lock";
        std::optional<OtherGame> holder;
        if (c.block)
            c.block(lockFile);
        else
            holder.emplace(lockFile);

        RecordsTable mine;
        const auto started = std::chrono::steady_clock::now();
        const RecordsUpdate u = UpdateRecordsTable(mine, files, true, "MINE", 500, "Digimon", 200ms);
        EXPECT_GE(std::chrono::steady_clock::now() - started, c.block ? 0ms : 200ms);
        EXPECT_TRUE(u.SaveFailed);
        EXPECT_TRUE(u.RankFound);
        EXPECT_EQ(u.Rank, 1);
        EXPECT_EQ(mine.RecordNames[2], "OLD       ");
        EXPECT_EQ(dir.Read("velmora.sco"), before);
    }
}

// The lock file another player's game created keeps that player's mode
// (0644 under the usual umask): a game of this player still takes the lock
// through it, which needs no right to write, and saves its result into a
// records file that both may write.
TEST(RecordsLock, ALockFileThisPlayerMayNotWriteStillLocks) {
    TempDir dir;
    DirectoryFileLookup files;
    RecordsTable old;
    Store(old, files, "OLD", 300);
    fs::permissions(dir.Path(), fs::perms::all);
    fs::permissions(dir.Path() / "velmora.sco", fs::perms::all & ~fs::perms::owner_exec &
                                                    ~fs::perms::group_exec & ~fs::perms::others_exec);
    const fs::path lockFile = dir.Path() / "velmora.sco.lock";
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0444);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchmod(fd, 0444), 0);
    ::close(fd);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Run as root, the save is made as a player of no privilege.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        RecordsTable mine;
        const RecordsUpdate u =
            UpdateRecordsTable(mine, DirectoryFileLookup(), true, "MINE", 500, "Digimon", 200ms);
        ::_exit(u.SaveFailed ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Saved(files), (std::vector<std::pair<std::string, std::int32_t>>{{"MINE", 500}, {"OLD", 300}}));
}
