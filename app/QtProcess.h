#pragma once
// The running program: its own directory, the current directory, and ending.

#include <QString>

#include "app/Platform.h"

namespace velmora {

class QtProcess : public Process {
public:
    // ownDirectory is the game's own directory, the one that holds its
    // content (see GameDirectories.h); by default the executable's.
    explicit QtProcess(QString ownDirectory = QString());

    // The game's own directory as Windows-1252 text.
    std::string ProgramDirectory() const override;
    // Makes dir current; a '\' separates directories. The text that
    // ProgramDirectory returned always reaches the real directory, even when
    // its name holds characters the code page cannot show. A directory that
    // cannot be entered leaves the current one as it is.
    void SetCurrentDirectory(const std::string& dir) override;
    // Flushes the output streams and ends the process with code 0 at once:
    // no exit handler, destructor or window's unload handler runs.
    [[noreturn]] void EndNow() override;

private:
    QString own_;
};

} // namespace velmora
