#pragma once
// What the picture targets share: the application they draw with.

#include <QGuiApplication>
#include <string>

namespace velmora::fuzz {

// Makes the application, offscreen, for the whole run: the text of
// metafiles is drawn with its fonts.
inline void StartGuiApplication(const char* name) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static std::string program = name;
    static char* argv[] = {program.data(), nullptr};
    new QGuiApplication(argc, argv);
}

} // namespace velmora::fuzz
