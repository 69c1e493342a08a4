#include "app/QtProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/QtText.h"

namespace velmora {

namespace {

QString RealProgramDirectory() {
    return QCoreApplication::applicationDirPath();
}

} // namespace

std::string QtProcess::ProgramDirectory() const {
    return FromQt(RealProgramDirectory());
}

void QtProcess::SetCurrentDirectory(const std::string& dir) {
    // The program's own directory is entered by its real name: its text in
    // the code page may have lost characters.
    const QString real = RealProgramDirectory();
    if (!real.isEmpty() && dir == FromQt(real)) {
        QDir::setCurrent(real);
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
