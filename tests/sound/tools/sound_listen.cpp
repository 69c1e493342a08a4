// Lists the game's sounds heard in a recording (raw 16-bit mono at the
// recording rate): sound_listen RECORDING DATA_DIR. Used by whole-game.sh.
#include <cstdio>
#include <fstream>

#include "sound/SoundTests.h"

using namespace velmora::testing;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sound_listen RECORDING DATA_DIR\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    Samples recording;
    char pair[2];
    while (in.read(pair, 2))
        recording.push_back(
            static_cast<float>(static_cast<std::int16_t>(static_cast<std::uint8_t>(pair[0]) |
                                                         (static_cast<std::uint8_t>(pair[1]) << 8))) /
            32768.0f);
    std::vector<Samples> sounds;
    for (const std::string& name : GameSounds)
        sounds.push_back(ReadWave(std::filesystem::path(argv[2]) / (name + ".wav")));
    for (const Found& f : ListSounds(recording, sounds))
        std::printf("%8.3f s  %s\n", f.At, GameSounds[static_cast<std::size_t>(f.Sound)].c_str());
    return 0;
}
