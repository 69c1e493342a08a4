/*
 * Fills the six genre slots in use with their names and pictures, "00.wmf" to "05.wmf".
 */
#include "core/GameGlobals.h"

#include "core/SubmissionQuery.h"

namespace velmora {

void FillGenreTables(GameGlobals& g) {
    static_assert(GenreNameList.size() == GenreCount);
    for (int i = 0; i < GenreCount; ++i) {
        g.GenreNames[i] = GenreNameList[i];
        g.GenrePictures[i] = "0" + std::to_string(i) + ".wmf";
    }
}

} // namespace velmora
