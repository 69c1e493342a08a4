// The zoom chosen from the screen's logical size, and the factor a player
// asks for through VELMORA_ZOOM.

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "app/Zoom.h"

using namespace velmora;

TEST(Zoom, TheLargestQuarterStepThatLeaves1024By720) {
    const struct {
        int Width, Height;
        double Zoom;
    } cases[] = {
        {1024, 768, 1},
        {1280, 800, 1},
        {1366, 768, 1},
        {1280, 1024, 1.25},
        {800, 600, 1},
        {640, 480, 1},
        {1600, 900, 1.25},
        {1920, 1080, 1.5},
        {1920, 1200, 1.5},
        {2560, 1440, 2},
        {2560, 1600, 2},
        {3840, 2160, 3},
        {5120, 2880, 4},
        {3440, 1440, 2},
        {1280, 720, 1},
        // Just short of a step stays on the step below; the height decides a wide screen.
        {1279, 900, 1},
        {1600, 899, 1},
        {2559, 1440, 2},
        {2560, 1439, 1.75},
        {7680, 1080, 1.5},
        // A screen Qt could not measure is left alone.
        {0, 0, 1},
        {-1920, 1080, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZoomFor(c.Width, c.Height), c.Zoom) << c.Width << " x " << c.Height;
        // What is left is never below the smallest screen.
        if (c.Zoom > 1) {
            EXPECT_GE(c.Width / c.Zoom, ZoomedMinWidth) << c.Width;
            EXPECT_GE(c.Height / c.Zoom, ZoomedMinHeight) << c.Height;
        }
    }
}

TEST(Zoom, OverrideReadsAFactorFromHalfToEight) {
    const struct {
        const char* Text;
        std::optional<double> Zoom;
    } cases[] = {
        {"1", 1},
        {"1.5", 1.5},
        {"1,5", 1.5},
        {"2", 2},
        {"3", 3},
        {"0.5", 0.5},
        {"8", 8},
        {"1.75", 1.75},
        {"1.3", 1.3},
        {nullptr, std::nullopt},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"0.49", std::nullopt},
        {"8.01", std::nullopt},
        {"-2", std::nullopt},
        {"due", std::nullopt},
        {"1.5x", std::nullopt},
        {" 2", std::nullopt},
        {"2 ", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e400", std::nullopt},
        {"1.5.1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZoomOverride(c.Text), c.Zoom) << (c.Text != nullptr ? c.Text : "(unset)");
}

// The factor asked for becomes Qt's scale factor, times one already set; a
// zoom of 1 leaves Qt's alone, and so does a value that asks for none,
// leaving the choice to the screen (0).
TEST(Zoom, TheAskedFactorBecomesQtsScaleFactor) {
    const struct {
        const char* Asked;
        const char* Before; // QT_SCALE_FACTOR, nullptr for unset
        double Zoom;
        const char* After;
    } cases[] = {
        {"1.5", nullptr, 1.5, "1.5"}, {"2", nullptr, 2, "2"},     {"1,25", nullptr, 1.25, "1.25"},
        {"1.5", "2", 1.5, "3"},       {"2", "1.25", 2, "2.5"},    {"1", nullptr, 1, nullptr},
        {"1", "2", 1, "2"},           {"3", "junk", 3, "3"},      {"", nullptr, 0, nullptr},
        {"junk", "2", 0, "2"},        {"9", nullptr, 0, nullptr},
    };
    const char* savedZoom = std::getenv("VELMORA_ZOOM");
    const char* savedFactor = std::getenv("QT_SCALE_FACTOR");
    const std::string zoomBefore = savedZoom != nullptr ? savedZoom : "";
    const std::string factorBefore = savedFactor != nullptr ? savedFactor : "";
    for (const auto& c : cases) {
        setenv("VELMORA_ZOOM", c.Asked, 1);
        if (c.Before != nullptr)
            setenv("QT_SCALE_FACTOR", c.Before, 1);
        else
            unsetenv("QT_SCALE_FACTOR");
        EXPECT_EQ(ApplyZoom(), c.Zoom) << c.Asked;
        const char* after = std::getenv("QT_SCALE_FACTOR");
        if (c.After == nullptr)
            EXPECT_EQ(after, nullptr) << c.Asked;
        else
            EXPECT_STREQ(after, c.After) << c.Asked << " over " << (c.Before != nullptr ? c.Before : "");
    }
    savedZoom != nullptr ? setenv("VELMORA_ZOOM", zoomBefore.c_str(), 1) : unsetenv("VELMORA_ZOOM");
    savedFactor != nullptr ? setenv("QT_SCALE_FACTOR", factorBefore.c_str(), 1) : unsetenv("QT_SCALE_FACTOR");
}
