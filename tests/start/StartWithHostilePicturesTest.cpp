// The start window's time and memory with hostile pictures: the game's
// content with one genre picture or the banner replaced, started in a
// process of its own (start_probe) with the real services. Each must show
// the window within 2 s, at under 300 MB peak resident memory.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/MetafileFormat.h"
#include "support/CoreDoubles.h"
#include "support/WmfWriter.h"

extern char** environ;

using namespace velmora::testing;
namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t GiB = 1024ull * 1024 * 1024;
constexpr long MaxStartMilliseconds = 2000;
constexpr long MaxPeakKiB = 300l * 1000 * 1000 / 1024; // 300 MB
// How long a start is waited for before it counts as hung.
constexpr int GiveUpMilliseconds = 30000;

struct Started {
    bool Shown = false;
    long Milliseconds = 0; // from the spawn to "shown"
    long PeakKiB = 0;      // the process's peak resident memory, its whole life
    int Status = -1;
};

// Runs the probe on content and waits for its window and its end.
Started Start(const fs::path& content) {
    Started s;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return s;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // No sound server: the sound service gives up at once.
    const fs::path runtime = content / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen",
                                 "PULSE_SERVER=unix:" + (content / "none").string(),
                                 "HOME=" + content.string(), "XDG_RUNTIME_DIR=" + runtime.string()};
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = VELMORA_START_PROBE, dir = content.string();
    char* argv[] = {program.data(), dir.data(), nullptr};
    const auto began = std::chrono::steady_clock::now();
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return s;
    }
    std::string said;
    pollfd p{out[0], POLLIN, 0};
    while (said.find("shown\n") == std::string::npos && poll(&p, 1, GiveUpMilliseconds) > 0) {
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    s.Milliseconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began)
            .count());
    s.Shown = said.find("shown\n") != std::string::npos;
    if (!s.Shown)
        kill(child, SIGKILL);
    close(out[0]);
    rusage usage{};
    int status = 0;
    if (wait4(child, &status, 0, &usage) == child) {
        s.Status = status;
        s.PeakKiB = usage.ru_maxrss;
    }
    return s;
}

// A placeable picture of the shipped genre pictures' frame with a red
// background, then n records of one function with no parameters.
std::string Repeated(std::uint16_t function, int n) {
    WmfWriter w;
    w.Placeable(0, 0, 12000, 9000, 1440);
    w.Select(w.NullPen());
    w.Select(w.SolidBrush({200, 0, 0}));
    w.Rectangle(0, 0, 12000, 9000);
    for (int i = 0; i < n; ++i)
        w.Record(function, {});
    return w.Bytes();
}

// The same with objects created and never deleted, as many as its header can count.
std::string ManyObjects() {
    WmfWriter w;
    w.Placeable(0, 0, 12000, 9000, 1440);
    for (int i = 0; i < 65535; ++i)
        w.SolidBrush({static_cast<std::uint8_t>(i), 0, 0});
    w.Rectangle(0, 0, 12000, 9000);
    return w.Bytes();
}

std::string Head(const std::string& name) {
    std::ifstream in(fs::path(VELMORA_SOURCE_DIR) / "data" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(StartWithHostilePictures, TheStartWindowShowsWithin2SecondsAndUnder300MB) {
    const struct {
        const char* What;
        const char* File; // the file of data/ replaced; none for the shipped content
        std::string Bytes;
        std::uintmax_t Size; // 0: the bytes' own; else made this large, sparse
    } cases[] = {
        {"the shipped content", nullptr, "", 0},
        {"100,000 saved states as 00.wmf", "00.wmf", Repeated(velmora::metafile::SaveDC, 100000), 0},
        {"300,000 saved states as 00.wmf", "00.wmf", Repeated(velmora::metafile::SaveDC, 300000), 0},
        {"300,000 saved states as 03.wmf", "03.wmf", Repeated(velmora::metafile::SaveDC, 300000), 0},
        {"65,535 objects as 00.wmf", "00.wmf", ManyObjects(), 0},
        {"00.wmf of 1 GiB", "00.wmf", Head("00.wmf"), GiB},
        {"banner.gif of 1 GiB", "banner.gif", Head("banner.gif"), GiB},
        {"banner.gif of 2 GiB", "banner.gif", Head("banner.gif"), 2 * GiB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TempDir dir;
        fs::copy(fs::path(VELMORA_SOURCE_DIR) / "data", dir.Path(), fs::copy_options::recursive);
        if (c.File != nullptr) {
            dir.Write(c.File, c.Bytes);
            if (c.Size != 0)
                fs::resize_file(dir.Path() / c.File, c.Size);
        }
        const Started s = Start(dir.Path());
        EXPECT_TRUE(s.Shown) << "no start window after " << s.Milliseconds << " ms";
        if (!s.Shown)
            continue;
        EXPECT_LE(s.Milliseconds, MaxStartMilliseconds);
        EXPECT_LT(s.PeakKiB, MaxPeakKiB);
        EXPECT_TRUE(WIFEXITED(s.Status) && WEXITSTATUS(s.Status) == 0) << s.Status;
        std::printf("[ figures  ] %s: start %ld ms, peak %ld KiB\n", c.What, s.Milliseconds, s.PeakKiB);
    }
}
