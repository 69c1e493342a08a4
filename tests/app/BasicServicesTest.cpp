/*
 * Tests the game's basic services on the real platform: text conversion, clock, random numbers,
 * screen sizes and process control. Values that differ from run to run are held to ranges and
 * tolerances, or compared between two generators, while pure conversions are held to exact
 * results. The current directory and the environment belong to the whole process, so the tests
 * that change them also set them back or move on to a known place. EndNow ends its process and is
 * therefore run in a child.
 */
#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "app/PlatformServices.h"
#include "app/QtProcess.h"
#include "app/QtScreenMetrics.h"
#include "app/QtText.h"
#include "app/SystemClock.h"
#include "app/TimeStirredRandom.h"
#include "support/CoreDoubles.h"

using namespace velmora;

TEST(QtText, ConvertsTheCodePageBothWays) {
    // è, €, an opening quote and a plain letter.
    const std::string cp1252 = "\xE8\x80\x93x";
    const QString qt = ToQt(cp1252);
    EXPECT_EQ(qt, QString::fromUtf8("è€“x"));
    EXPECT_EQ(FromQt(qt), cp1252);
    // The code page has no 日, so the character becomes one question mark, although it takes three
    // bytes in UTF-8.
    EXPECT_EQ(FromQt(QString::fromUtf8("a日b")), "a?b");
    EXPECT_TRUE(ToQt("").isEmpty());
}

TEST(SystemClock, GivesLocalTimeOfDayWithFractionsAndToday) {
    SystemClock clock;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const double expected = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    const double t = clock.TimeOfDay();
    ASSERT_GE(t, 0.0);
    ASSERT_LT(t, 86400.0);
    // The day wraps at 86400: readings of 86399.5 and 0.5 are 86399 apart by subtraction, but 1
    // second apart once the shorter way round is taken.
    double apart = std::fabs(t - expected);
    apart = std::min(apart, 86400.0 - apart); // across midnight
    EXPECT_LT(apart, 2.0);

    // One reading may fall on a whole second by chance, so up to 50 are tried, 3 ms apart.
    bool sawFraction = false;
    for (int i = 0; i < 50 && !sawFraction; ++i) {
        sawFraction = clock.TimeOfDay() != std::floor(clock.TimeOfDay());
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    EXPECT_TRUE(sawFraction);

    const Date today = clock.Today();
    // Read anew, because midnight may have passed since the first reading. tm_mon counts from 0
    // and tm_year from 1900, hence the additions below.
    const std::time_t again = std::time(nullptr);
    localtime_r(&again, &local);
    EXPECT_EQ(today.Day, local.tm_mday);
    EXPECT_EQ(today.Month, local.tm_mon + 1);
    EXPECT_EQ(today.Year, local.tm_year + 1900);
}

namespace {

// Drawing moves r on, so two calls on one generator give consecutive stretches of its sequence,
// not the same one.
std::vector<double> Draw(RandomSource& r, int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(r.Next());
    return v;
}

} // namespace

TEST(TimeStirredRandom, IsUniformInTheHalfOpenUnitInterval) {
    TimeStirredRandom r;
    constexpr int N = 20000;
    int buckets[10] = {};
    double sum = 0;
    for (int i = 0; i < N; ++i) {
        const double v = r.Next();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        sum += v;
        // The assertions above end the test before a bad value gets here: 0.99 goes to bucket 9,
        // while 1.0 would write past the array.
        ++buckets[static_cast<int>(v * 10)];
    }
    // The limits are wide against chance: the mean of 20000 uniform draws strays by about 0.002,
    // and a bucket expecting 2000 by about 42, where 400 is allowed.
    EXPECT_NEAR(sum / N, 0.5, 0.02);
    for (int b : buckets)
        EXPECT_NEAR(b, N / 10, N / 50);
}

TEST(TimeStirredRandom, ReseedRepeatsASequenceAndDependsOnTheTime) {
    TimeStirredRandom a, b;
    a.Reseed(36000.25);
    b.Reseed(36000.25);
    const auto first = Draw(a, 8);
    EXPECT_EQ(first, Draw(b, 8));
    b.Reseed(36000.5);
    EXPECT_NE(first, Draw(b, 8));
    // a has already drawn eight numbers, so an equal run shows that Reseed drops all earlier
    // state.
    a.Reseed(36000.25);
    EXPECT_EQ(first, Draw(a, 8)) << "reseeding with the same time starts the same sequence again";
}

TEST(TimeStirredRandom, StirringWithTheSameTimeNeverRestartsASequence) {
    TimeStirredRandom r;
    r.Reseed(100.0);
    std::set<double> seen;
    std::vector<std::vector<double>> runs;
    for (int i = 0; i < 50; ++i) {
        r.Stir(4242.125);
        runs.push_back(Draw(r, 4));
        for (double v : runs.back())
            seen.insert(v);
    }
    // 50 stirs of 4 draws make 200 numbers; the set drops duplicates, so a single repeat would
    // leave fewer.
    EXPECT_EQ(seen.size(), 200u) << "every stir with the same time must give new numbers";

    // The stir mixes the time in: same history, different times, different numbers.
    TimeStirredRandom a, b;
    // Both start from the same seed, so the millisecond between the two stirs is the only
    // difference.
    a.Reseed(1.0);
    b.Reseed(1.0);
    a.Stir(50.0);
    b.Stir(50.001);
    EXPECT_NE(Draw(a, 4), Draw(b, 4));
    // And it keeps the history: different histories, same time, different numbers.
    a.Reseed(1.0);
    b.Reseed(2.0);
    a.Stir(50.0);
    b.Stir(50.0);
    EXPECT_NE(Draw(a, 4), Draw(b, 4));
}

// Neither generator is reseeded or stirred, so the difference has to come from construction alone.
TEST(TimeStirredRandom, FreshGeneratorsDoNotShareASequence) {
    TimeStirredRandom a, b;
    EXPECT_NE(Draw(a, 4), Draw(b, 4));
}

// A twip is 1/1440 inch: 1440 / 96 gives 15, and 1440 / 100 = 14.4 gives 14. Zero, negative and
// NaN densities fall back to 15, and 5000, where the quotient is below one, still gives 1, so
// sizes never collapse to zero.
TEST(QtScreenMetrics, TwipsPerPixelFromTheLogicalDpi) {
    const struct {
        double Dpi;
        int Twips;
    } cases[] = {{96, 15},  {120, 12}, {144, 10}, {72, 20},  {192, 8},
                 {100, 14}, {0, 15},   {-5, 15},  {NAN, 15}, {5000, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(QtScreenMetrics::TwipsPerPixelFor(c.Dpi), c.Twips) << c.Dpi;
}

TEST(QtScreenMetrics, ReportsThePrimaryScreen) {
    QtScreenMetrics screen;
    EXPECT_GT(screen.WidthPixels(), 0);
    EXPECT_GT(screen.HeightPixels(), 0);
    // The headless test platform reports 96 DPI.
    EXPECT_EQ(screen.TwipsPerPixelX(), 15);
    EXPECT_EQ(screen.TwipsPerPixelY(), 15);
    EXPECT_EQ(screen.WidthTwips(), screen.WidthPixels() * 15);
}

TEST(QtProcess, ProgramDirectoryIsTheExecutablesDirectory) {
    QtProcess process;
    const std::filesystem::path dir = process.ProgramDirectory();
    EXPECT_TRUE(std::filesystem::exists(dir / "app_tests"));
}

TEST(QtProcess, SetCurrentDirectoryTakesBackslashesAndIgnoresAMissingDirectory) {
    velmora::testing::TempDir temp;
    std::filesystem::create_directories(temp.Path() / "con spazi" / "sotto");
    QtProcess process;
    process.SetCurrentDirectory(temp.Path().string() + "\\con spazi\\sotto");
    EXPECT_EQ(std::filesystem::current_path(), temp.Path() / "con spazi" / "sotto");
    process.SetCurrentDirectory(temp.Path().string() + "/non-esiste");
    EXPECT_EQ(std::filesystem::current_path(), temp.Path() / "con spazi" / "sotto");
    // Leaves the scratch directory, since the current directory is shared by every test in this
    // process.
    process.SetCurrentDirectory(process.ProgramDirectory());
    EXPECT_EQ(std::filesystem::current_path(),
              std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()));
}

namespace {
// atexit takes a plain function without arguments, so the directory reaches the handler through
// this variable.
std::filesystem::path endNowDir;
void WriteExitMarker() {
    std::ofstream(endNowDir / "exit-handler-ran") << "ran";
}
} // namespace

TEST(QtProcessDeathTest, EndNowFlushesOutputAndRunsNoExitHandler) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test runs this test again in a child process: the child
    // writes into the parent's directory, named in the environment.
    std::optional<velmora::testing::TempDir> temp;
    // In the child the variable is set and temp stays empty; the parent finds it unset and makes
    // the directory.
    if (const char* inherited = std::getenv("VELMORA_END_NOW_DIR"))
        endNowDir = inherited;
    else
        endNowDir = temp.emplace().Path();
    setenv("VELMORA_END_NOW_DIR", endNowDir.c_str(), 1);
    // The stream is never closed and the handler is registered in the child, so both checks below
    // depend on how EndNow leaves the process.
    EXPECT_EXIT(
        {
            std::FILE* f = std::fopen((endNowDir / "buffered").c_str(), "w");
            std::fputs("scritto", f); // still in the stream's buffer
            std::atexit(WriteExitMarker);
            QtProcess().EndNow();
        },
        ::testing::ExitedWithCode(0), "");
    // Left set, it would make a repeated run in this process take itself for the child.
    unsetenv("VELMORA_END_NOW_DIR");
    ASSERT_TRUE(temp.has_value());
    // Together these tell EndNow from exit(), which would run the handler, and from _exit(), which
    // would lose the buffered text.
    EXPECT_EQ(temp->Read("buffered"), "scritto");
    EXPECT_FALSE(temp->Exists("exit-handler-ran"));
}

TEST(RealServices, HandsOutItsOwnServices) {
    RealServices real;
    // Comparing addresses shows that the references lead to this object's own members, not to
    // copies.
    Services& s = real.services();
    EXPECT_EQ(&s.clock, &real.clock);
    EXPECT_EQ(&s.files, &real.files);
    EXPECT_EQ(&s.pictures, &real.pictures);
    EXPECT_EQ(&s.process, &real.process);
    // The services work through the interfaces.
    const double t = s.clock.TimeOfDay();
    EXPECT_GE(t, 0.0);
    const double r = s.random.Next();
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
    EXPECT_EQ(s.screen.TwipsPerPixelX(), 15);
}
