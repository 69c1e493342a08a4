// The game window's board told to screen readers: the pool's boxes, then
// each name row with its boxes, named as the player sees them.

#include "app/QtText.h"
#include "core/GameGlobals.h"
#include "ui/game/Form2.h"
#include "ui/game/PlaySpeech.h"

namespace velmora {

namespace {
// Builds a fresh two-level tree on each call from the global board state and the key cursor: item
// 0 is the pool, item r is name row r, and their children are the boxes. AnnounceKeyCursor
// addresses boxes by these same positions, so column 6 of row 2 has to be child 5 of item 2.
// Reordering or skipping entries would make announcements point at the wrong box.
int Length(const std::string& s) {
    return static_cast<int>(s.size());
}
} // namespace

std::vector<AccessibleItem> Form2::BoardItems() const {
    const GameGlobals& gg = g();
    std::vector<AccessibleItem> items;
    AccessibleItem pool;
    pool.Role = QAccessible::Grouping;
    pool.Name = "Lettere da sistemare";
    pool.Description = "Frecce per scegliere una lettera, Spazio o Invio per prenderla";
    const bool cursor = Keys.Shown;
    // If the string of letters is shorter than PoolLength, boxes past its end get no item, while
    // the spoken total remains PoolLength.
    for (int p = 1; p <= gg.PoolLength && p <= Length(gg.RemainingLetters); ++p) {
        AccessibleItem box;
        box.Role = QAccessible::Button;
        const char letter = gg.RemainingLetters[p - 1];
        box.Name = letter == ' ' ? QString("Casella vuota, %1 di %2").arg(p).arg(gg.PoolLength)
                                 : SpokenPoolBox(letter, p, gg.PoolLength);
        box.Area = PoolBoxRect(p);
        box.Focused = cursor && !Keys.OnNames() && p == Keys.Pool;
        pool.Area |= box.Area;
        pool.Children.push_back(std::move(box));
    }
    items.push_back(std::move(pool));

    for (int r = 1; r <= gg.NameCount; ++r) {
        const std::string& name = gg.BoardNames[r];
        const std::string& boxes = gg.BoxLetters[r];
        AccessibleItem row;
        row.Role = QAccessible::Grouping;
        int letters = 0, placed = 0;
        for (int k = 1; k <= Length(name); ++k) {
            AccessibleItem box;
            box.Area = NameBoxRect(r, k);
            box.Focused = cursor && Keys.OnNames() && r == Keys.Row && k == Keys.Column;
            // A gap between words still gets a child, to keep column k at child k - 1, but is not
            // counted: "ANNA BO" with three letters placed gives seven children and "6 lettere, 3
            // inserite".
            if (name[k - 1] == ' ') {
                box.Role = QAccessible::StaticText;
                box.Name = QString("Casella %1: spazio tra due parole").arg(k);
            } else {
                ++letters;
                box.Role = QAccessible::Button;
                // A column past the end of BoxLetters counts as empty, like one holding a space.
                if (k <= Length(boxes) && boxes[k - 1] != ' ') {
                    ++placed;
                    box.Name = QString("Casella %1: ").arg(k) + ToQt(std::string(1, boxes[k - 1]));
                } else {
                    box.Name = QString("Casella %1: vuota").arg(k);
                }
            }
            row.Area |= box.Area;
            row.Children.push_back(std::move(box));
        }
        row.Name = QString("Nome %1: %2 lettere, %3 inserite").arg(r).arg(letters).arg(placed);
        items.push_back(std::move(row));
    }
    return items;
}

} // namespace velmora
