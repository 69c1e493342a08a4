#pragma once
// What the sound tests share: the suite's own sound server, the game's
// sounds, and a player that makes requests at planned moments.

#include <string>
#include <vector>

#include "sound/SoundMatch.h"
#include "support/PulseServer.h"

namespace velmora::testing {

// Started before the tests run; see SoundTestMain.cpp.
extern PulseServer* TheServer;

// Every sound the game plays.
inline const std::vector<std::string> GameSounds = {"00",    "01",     "02",     "03",     "04",     "05",
                                                    "LASER", "SOUND2", "Dindin", "DINDIN", "Rochan3"};

} // namespace velmora::testing
