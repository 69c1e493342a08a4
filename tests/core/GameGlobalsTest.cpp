/*
 * Fills the genre tables and samples them: entries up to 5 are set, and the later ones stay empty.
 */
#include <gtest/gtest.h>

#include "core/GameGlobals.h"

using namespace velmora;

TEST(GameGlobals, GenreTablesHoldTheSixGenres) {
    GameGlobals g;
    FillGenreTables(g);
    EXPECT_EQ(g.GenreNames[0], "Dragon Ball");
    EXPECT_EQ(g.GenreNames[4], "Digimon difficili");
    EXPECT_EQ(g.GenrePictures[5], "05.wmf");
    EXPECT_TRUE(g.GenreNames[6].empty());
    EXPECT_TRUE(g.GenrePictures[8].empty());
}
