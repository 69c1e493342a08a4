/*
 * Binds the individual services into one Services value whose references point at this object's
 * own members, which is why the object can be neither copied nor assigned.
 */
#include "app/PlatformServices.h"

namespace velmora {

RealServices::RealServices() : RealServices(FindGameDirectories()) {}

RealServices::RealServices(const GameDirectories& dirs)
    : playerFiles(dirs.Player),
      process(QString::fromStdString(dirs.Content.string())), services_{clock,   random,  files,  playerFiles,
                                                                        sound,   desktop, screen, pictures,
                                                                        dialogs, process} {}

} // namespace velmora
