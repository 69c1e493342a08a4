#include "core/GameGlobals.h"

namespace velmora {

void FillGenreTables(GameGlobals& g) {
    static const char* const names[GenreCount] = {"Dragon Ball", "Pokemon vecchi",    "Pokemon Nuovi",
                                                  "Digimon",     "Digimon difficili", "Personaggi vari"};
    for (int i = 0; i < GenreCount; ++i) {
        g.GenreNames[i] = names[i];
        g.GenrePictures[i] = "0" + std::to_string(i) + ".wmf";
    }
}

} // namespace velmora
