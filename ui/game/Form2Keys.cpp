// Keyboard play on the game window. A cursor moves over the pool boxes and,
// while a letter is held or after N, over the name boxes; Space or Enter
// hands the box under it to the play model (core/PlayBoard.h) and shows the
// answer as the mouse's press and release do, so the rules live only there.
// The cursor's frame is drawn by Form2Cursor.cpp. H followed by a row's
// number, or Enter on a help button reached by Tab, shows that row's help
// picture until the next key.

#include <QApplication>
#include <QKeyEvent>

#include "core/Board.h"
#include "core/GameGlobals.h"
#include "ui/Accessibility.h"
#include "ui/AppContext.h"
#include "ui/FocusFrame.h"
#include "ui/HeldKey.h"
#include "ui/Palette.h"
#include "ui/game/Form2.h"
#include "ui/game/PlaySpeech.h"

namespace velmora {

namespace {

int Digit(int key) {
    return key >= Qt::Key_1 && key <= Qt::Key_9 ? key - Qt::Key_0 : 0;
}

bool IsActivation(int key) {
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Select;
}

int Length(const std::string& s) {
    return static_cast<int>(s.size());
}

} // namespace

void Form2::SetUpKeyboard() {
    Surface->setFocusPolicy(Qt::StrongFocus);
    Surface->installEventFilter(this);
    Surface->setFocus();
    // Tab leaves the description box too, as it reaches it.
    Text1->setTabChangesFocus(true);
    // Tab goes from the board to the help buttons of the rows shown (Enter
    // or Space shows one's picture until the next key), the description
    // and the logo's link.
    QWidget* last = Surface;
    for (int i = 1; i < TemplateHelpButton; ++i) {
        FollowByKeys(Image1[i], [this, i] { PressHelpByKeys(i); });
        QWidget::setTabOrder(last, Image1[i]);
        last = Image1[i];
    }
    MarkFocus(Text1);
    QWidget::setTabOrder(last, Text1);
    FollowByKeys(Picture3, [this] { Picture3_Click(); });
    QWidget::setTabOrder(Text1, Picture3);
}

void Form2::KeyCursorNewBoard() {
    Keys.Pool = 1;
    Keys.Row = 1;
    Keys.Column = 1;
    Keys.Holding = false;
    Keys.Exploring = false;
    ShowKeyCursor(Keys.Shown);
    AnnounceItemsReplaced(Surface);
}

void Form2::MoveKeyCursor(int key) {
    const GameGlobals& gg = g();
    if (!Keys.OnNames()) {
        const int last = gg.PoolLength;
        int p = Keys.Pool;
        switch (key) {
        case Qt::Key_Left:
            p = std::max(1, p - 1);
            break;
        case Qt::Key_Right:
            p = std::min(last, p + 1);
            break;
        case Qt::Key_Up:
            p = p - PoolColumns >= 1 ? p - PoolColumns : p;
            break;
        case Qt::Key_Down:
            // Into a shorter last row: its last box.
            if (p + PoolColumns <= last)
                p += PoolColumns;
            else if ((p - 1) / PoolColumns < (last - 1) / PoolColumns)
                p = last;
            break;
        }
        Keys.Pool = std::max(1, p);
    } else {
        int r = Keys.Row, k = Keys.Column;
        const auto length = [&](int row) { return Length(gg.BoardNames[row]); };
        switch (key) {
        case Qt::Key_Left:
            if (k > 1)
                --k;
            else if (r > 1)
                k = length(--r);
            break;
        case Qt::Key_Right:
            if (k < length(r))
                ++k;
            else if (r < gg.NameCount)
                ++r, k = 1;
            break;
        case Qt::Key_Up:
            if (r > 1)
                --r, k = std::min(k, length(r));
            break;
        case Qt::Key_Down:
            if (r < gg.NameCount)
                ++r, k = std::min(k, length(r));
            break;
        }
        Keys.Row = r;
        Keys.Column = k;
        if (Keys.Holding)
            LiftTileOver(r, k);
    }
    ShowKeyCursor(true);
    AnnounceKeyCursor();
}

void Form2::LiftTileOver(int r, int k) {
    // Just above the cursor's frame, so the letter held hides none of it.
    const QPointF c = NameBoxCentre(r, k);
    FollowWithTile(static_cast<float>(c.x()), static_cast<float>(c.y() - TileLift));
}

void Form2::SwitchKeyArea() {
    // N goes from the pool to the name rows, to hear them, and back; a
    // held letter keeps the cursor on the rows.
    const GameGlobals& gg = g();
    if (Keys.Holding || gg.NameCount < 1)
        return;
    Keys.Exploring = !Keys.Exploring;
    if (Keys.Exploring && (Keys.Row > gg.NameCount || Keys.Column > Length(gg.BoardNames[Keys.Row]))) {
        Keys.Row = 1;
        Keys.Column = 1;
    }
    ShowKeyCursor(true);
    AnnounceKeyCursor();
}

void Form2::AnnounceKeyCursor() {
    if (Keys.OnNames())
        AnnounceItemFocus(Surface, Keys.Row, Keys.Column - 1);
    else
        AnnounceItemFocus(Surface, 0, Keys.Pool - 1);
}

void Form2::PlaceNameCursorOnFreeBox() {
    // The first empty box from where the cursor last stood, in reading
    // order; the same box when none is empty.
    const GameGlobals& gg = g();
    std::vector<std::pair<int, int>> boxes;
    for (int r = 1; r <= gg.NameCount; ++r)
        for (int k = 1; k <= Length(gg.BoardNames[r]); ++k)
            boxes.emplace_back(r, k);
    if (boxes.empty())
        return;
    std::size_t start = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i] == std::pair(Keys.Row, Keys.Column))
            start = i;
    for (std::size_t n = 0; n < boxes.size(); ++n) {
        const auto [r, k] = boxes[(start + n) % boxes.size()];
        if (gg.BoxLetters[r][k - 1] == ' ' && gg.BoardNames[r][k - 1] != ' ') {
            Keys.Row = r;
            Keys.Column = k;
            return;
        }
    }
    Keys.Row = boxes[start].first;
    Keys.Column = boxes[start].second;
}

void Form2::ActOnKeyCursor() {
    // What the move did is said after the cursor's new place.
    AnnouncementHold hold;
    if (Keys.Exploring && !Keys.Holding) {
        Announce(Surface, "Nessuna lettera presa: N torna alle lettere da sistemare");
        return;
    }
    if (!Keys.Holding) {
        ShowPickUp(Play.PickUp(Keys.Pool));
        if (Play.Held() == 0)
            return;
        Keys.Holding = true;
        PlaceNameCursorOnFreeBox();
        LiftTileOver(Keys.Row, Keys.Column);
    } else {
        const int row = Keys.Row;
        const QPointF c = NameBoxCentre(Keys.Row, Keys.Column);
        FollowWithTile(static_cast<float>(c.x()), static_cast<float>(c.y()));
        Keys.Holding = false;
        const PlayAnswer answer = Play.Drop(Keys.Row, Keys.Column);
        ShowDrop(answer);
        // A wrong letter has closed the window: nothing of it is touched.
        if (IsUnloading())
            return;
        // A completed board has been replaced by the next one.
        if (answer.Outcome != PlayOutcome::BoardComplete) {
            AnnounceItemName(Surface, row, -1);
            AnnounceItemName(Surface, 0, Keys.Pool - 1);
        }
    }
    ShowKeyCursor(true);
    AnnounceKeyCursor();
}

void Form2::PutBackHeldLetter() {
    // As a release outside the names area: over the pool box it came from.
    const QPointF c = PoolBoxCentre(Keys.Pool);
    AnnouncementHold hold;
    Keys.Holding = false;
    FollowWithTile(static_cast<float>(c.x()), static_cast<float>(c.y()));
    if (const PlayAnswer back = Play.PutBack(); back.Outcome == PlayOutcome::PutBack)
        Announce(Surface, SpokenPutBack(back.Letter));
    EndDrag();
    ShowKeyCursor(true);
    AnnounceKeyCursor();
}

void Form2::PressHelpByKeys(int row) {
    if (Keys.HelpShowing == row)
        PutBackKeyHelp();
    else
        ShowHelpByKeys(row);
}

void Form2::ShowHelpByKeys(int row) {
    if (row <= g().NameCount && Image1[row]->isVisible()) {
        // The picture and the cost of a press on that row's button.
        Image1_MouseDown(row);
        Image1_Click(row);
        Keys.HelpShowing = row;
    } else {
        s().sound.Beep();
    }
}

void Form2::TakeOverFromKeys() {
    PutBackKeyHelp();
    Keys.Exploring = false;
    if (Keys.Holding)
        PutBackHeldLetter();
    HideKeyCursor();
}

void Form2::PutBackKeyHelp() {
    const int i = std::exchange(Keys.HelpShowing, 0);
    if (i != 0)
        Image1_MouseUp(i);
}

bool Form2::Form_KeyDown(int key, Qt::KeyboardModifiers shift, bool autoRepeat) {
    // Shortcuts and access keys are the menus'; a held mouse button or a
    // finger on the board owns the play.
    if ((shift & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) || mouseHeld_ ||
        touchPoint_ != -1)
        return false;
    const bool arrow =
        key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (autoRepeat && !arrow)
        return IsActivation(key) || Keys.HelpShowing != 0 || key == Qt::Key_H || Digit(key) != 0;
    if (Keys.HelpShowing != 0) {
        PutBackKeyHelp();
        return true;
    }
    if (std::exchange(Keys.HelpArmed, false)) {
        if (const int row = Digit(key); row != 0) {
            ShowHelpByKeys(row);
            return true;
        }
    }
    if (arrow) {
        if (!Keys.Shown) {
            // The first key shows where the cursor stands.
            ShowKeyCursor(true);
            AnnounceKeyCursor();
        } else {
            MoveKeyCursor(key);
        }
        return true;
    }
    if (IsActivation(key)) {
        if (!Keys.Shown) {
            ShowKeyCursor(true);
            AnnounceKeyCursor();
            return true;
        }
        // A message the action opens gets neither this key's repeats nor
        // its release.
        HeldKeyGuard guard(key);
        ActOnKeyCursor();
        return true;
    }
    if (key == Qt::Key_H) {
        Keys.HelpArmed = true;
        return true;
    }
    if (key == Qt::Key_N) {
        if (!Keys.Shown)
            ShowKeyCursor(true);
        SwitchKeyArea();
        return true;
    }
    if (key == Qt::Key_Escape && Keys.Exploring && !Keys.Holding) {
        SwitchKeyArea();
        return true;
    }
    if (key == Qt::Key_Escape && Keys.Holding) {
        PutBackHeldLetter();
        return true;
    }
    return false;
}

bool Form2::Form_KeyUp(int key) {
    // Keys act at their press; a release is only taken from the window.
    return IsActivation(key) || Digit(key) != 0 || key == Qt::Key_H;
}

bool Form2::KeysFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The mouse takes over: a letter held by keys goes back to its box
        // first, a help picture shown by keys goes back, the cursor goes.
        TakeOverFromKeys();
        mouseHeld_ = watched == Surface;
        return false;
    case QEvent::MouseButtonRelease:
        mouseHeld_ = false;
        return false;
    case QEvent::MouseMove:
        // A letter held by keys follows the keys, not the pointer.
        if (watched != Surface || !Keys.Holding)
            return false;
        ctx_.SetDefaultPointer();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // A key the focused description, help button or logo leaves on
        // reaches the board as its parent: it is not the board's.
        const QWidget* focused = QApplication::focusWidget();
        if (watched != Surface ||
            (focused != nullptr && focused != Surface && Surface->isAncestorOf(focused)))
            return false;
        auto* k = static_cast<QKeyEvent*>(event);
        const bool fresh = keyRepeats_.NewPress(*k);
        const bool used = event->type() == QEvent::KeyPress ? Form_KeyDown(k->key(), k->modifiers(), !fresh)
                                                            : Form_KeyUp(k->key());
        if (used)
            k->accept();
        return used;
    }
    case QEvent::FocusOut:
        if (watched == Surface)
            Keys.HelpArmed = false;
        return false;
    default:
        return false;
    }
}

} // namespace velmora
