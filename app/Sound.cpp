/*
 * Forwards a sound's name to PlayWave unless SoundOn is 0.
 */
#include "app/Platform.h"
#include "core/GameGlobals.h"

namespace velmora {

void PlaySoundEffect(const GameGlobals& g, Sound& sound, const std::string& name) {
    if (g.SoundOn == 0)
        return;
    sound.PlayWave(name);
}

} // namespace velmora
