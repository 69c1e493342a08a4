#include "app/PlatformServices.h"

namespace velmora {

RealServices::RealServices()
    : services_{clock, random, files, sound, desktop, screen, pictures, dialogs, process} {}

} // namespace velmora
