#include "app/QtProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/QtText.h"

namespace velmora {

QtProcess::QtProcess(QString ownDirectory)
    : own_(ownDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : std::move(ownDirectory)) {}

std::string QtProcess::ProgramDirectory() const {
    return FromQt(own_);
}

void QtProcess::SetCurrentDirectory(const std::string& dir) {
    // The program's own directory is entered by its real name: its text in
    // the code page may have lost characters.
    if (!own_.isEmpty() && dir == FromQt(own_)) {
        QDir::setCurrent(own_);
        return;
    }
    QString path = ToQt(dir);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QDir::setCurrent(path);
}

void QtProcess::EndNow() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace velmora
