/*
 * Builds the Italian sentences that the game window passes to Announce after a pick-up, a drop or
 * a refusal. Each is made from its arguments alone, with no state kept between calls, and two
 * small helpers keep the wording of letters and places the same throughout.
 */
#include "ui/game/PlaySpeech.h"

#include "app/QtText.h"

namespace velmora {

namespace {
QString Letter(char c) {
    return ToQt(std::string(1, c));
}
QString Place(int row, int box) {
    return QString("nome %1, casella %2").arg(row).arg(box);
}
} // namespace

QString SpokenPoolBox(char letter, int pool, int poolLength) {
    return QString("Lettera %1, %2 di %3").arg(Letter(letter)).arg(pool).arg(poolLength);
}

QString SpokenPickUp(char letter, int pool, int poolLength) {
    return "Presa: " + SpokenPoolBox(letter, pool, poolLength);
}

QString SpokenBlankPoolBox(int pool, int poolLength) {
    return QString("Casella vuota, %1 di %2: nessuna lettera da prendere").arg(pool).arg(poolLength);
}

QString SpokenPutBack(char letter) {
    return QString("%1 rimessa al suo posto").arg(Letter(letter));
}

// The points are spoken only for a right letter; for a wrong one they are ignored, as in "B nel
// nome 1, casella 4: sbagliata".
QString SpokenDrop(char letter, int row, int box, bool right, int points) {
    const QString where = Letter(letter) + " nel " + Place(row, box);
    return right ? where + QString(": giusta, %1 punti").arg(points) : where + ": sbagliata";
}

QString SpokenBoardComplete(int bonus) {
    return QString("Tabellone completo: %1 punti di premio per il tempo").arg(bonus);
}

QString SpokenOccupied(int row, int box) {
    return "Casella occupata, " + Place(row, box) + ": la lettera resta da sistemare";
}

QString SpokenSeparator(int row, int box) {
    return "Spazio separatore, " + Place(row, box) + ": qui non va nessuna lettera";
}

// The genre is joined on after the numbers are filled in, so a percent sign in it can't be taken
// for a placeholder. One name gives "1 nome", while zero or several take the plural.
QString SpokenNewBoard(const std::string& genre, int names, int letters) {
    return ToQt(genre) + QString(", nuovo tabellone: %1 %2, %3 %4 da sistemare")
                             .arg(names)
                             .arg(names == 1 ? "nome" : "nomi")
                             .arg(letters)
                             .arg(letters == 1 ? "lettera" : "lettere");
}

// The description is also added after arg has run, which keeps its text unaltered by the
// substitution.
QString SpokenHelp(int row, const std::string& description) {
    return QString("Aiuto per il nome %1: ").arg(row) + ToQt(description);
}

} // namespace velmora
