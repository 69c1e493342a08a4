// Test main for the suites that need a QApplication: headless unless told otherwise.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/Fonts.h"
#include "app/Translations.h"
#include "app/Zoom.h"

int main(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || *platform == '\0')
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    // Started as the game starts, its zoom chosen from the screen.
    const bool zoomed = std::getenv("VELMORA_TEST_ZOOM") != nullptr;
    const bool zoomAsked = zoomed && velmora::ApplyZoom() != 0;
    QApplication app(argc, argv);
    if (zoomed && !zoomAsked)
        velmora::ChooseZoom();
    velmora::InstallFontSubstitutions();
    velmora::InstallItalianTranslations();
    return RUN_ALL_TESTS();
}
