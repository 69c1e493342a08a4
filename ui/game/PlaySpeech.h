#pragma once
// What the game says to a screen reader as each move happens, in Italian:
// made from what the move did, never from what the screen shows.

#include <QString>
#include <string>

namespace velmora {

// "Lettera A, 3 di 12": a pool box, told apart from a like letter by place.
QString SpokenPoolBox(char letter, int pool, int poolLength);
QString SpokenPickUp(char letter, int pool, int poolLength);
QString SpokenBlankPoolBox(int pool, int poolLength);
QString SpokenPutBack(char letter);
// "A nel nome 2, casella 3: giusta, 77 punti" or "...: sbagliata".
QString SpokenDrop(char letter, int row, int box, bool right, int points);
QString SpokenBoardComplete(int bonus);
QString SpokenOccupied(int row, int box);
QString SpokenSeparator(int row, int box);
// "Dragon Ball, nuovo tabellone: 2 nomi, 9 lettere da sistemare".
QString SpokenNewBoard(const std::string& genre, int names, int letters);
QString SpokenHelp(int row, const std::string& description);

} // namespace velmora
