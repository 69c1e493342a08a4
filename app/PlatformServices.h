#pragma once
// The real platform services, owned together so that main() builds them in
// one line. Make the QApplication first. The sound service connects to the
// sound server when it is built (a moment at most).

#include "app/GameDirectories.h"
#include "app/Platform.h"
#include "app/PulseSound.h"
#include "app/QtDesktop.h"
#include "app/QtDialogs.h"
#include "app/QtPictureLoader.h"
#include "app/QtProcess.h"
#include "app/QtScreenMetrics.h"
#include "app/SystemClock.h"
#include "app/TimeStirredRandom.h"
#include "core/DirectoryFileLookup.h"

namespace velmora {

struct RealServices {
    // The directories found for this executable.
    RealServices();
    // Content read from dirs.Content (the program's own directory, made
    // current by the start window), the player's files kept in dirs.Player.
    explicit RealServices(const GameDirectories& dirs);
    RealServices(const RealServices&) = delete;
    RealServices& operator=(const RealServices&) = delete;

    Services& services() { return services_; }

    SystemClock clock;
    TimeStirredRandom random;
    DirectoryFileLookup files;
    DirectoryFileLookup playerFiles;
    PulseSound sound{files};
    QtDesktop desktop{files};
    QtScreenMetrics screen;
    QtPictureLoader pictures{files};
    QtDialogs dialogs;
    QtProcess process;

private:
    Services services_;
};

} // namespace velmora
