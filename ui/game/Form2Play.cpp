// Letter play by mouse on the game window: a press and a release turned into
// a pool box and a name box for the play model (core/PlayBoard.h), and its
// answer drawn, sounded and told; the floating tile; the end of the game.

#include <QPainter>
#include <algorithm>

#include "app/QtText.h"
#include "core/Board.h"
#include "core/GameGlobals.h"
#include "core/PlayBoard.h"
#include "core/Text.h"
#include "ui/AppContext.h"
#include "ui/Form4.h"
#include "ui/Form8.h"
#include "ui/Palette.h"
#include "ui/game/Form2.h"
#include "ui/game/PlaySpeech.h"

namespace velmora {

// A press counts as a pick-up only with x under 270 and y over 128, the same test the touch path
// makes. Play.PickUp settles what the press means, and ShowPickUp shows it.
void Form2::Form_MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
    if (!(x < 270 && y > 128)) {
        // Over a name box nothing is picked up: the no-drop pointer shows
        // until the release. Right of the ninth column nothing happens.
        if (IsOverNameBox(g(), x, y, NamesAreaLeft() + 44))
            Surface->setCursor(Qt::ForbiddenCursor);
        return;
    }
    ShowPickUp(Play.PickUp(PoolBoxAt(x, y)));
}

// Shared by mouse and touch. The answer has already been decided by the play model, so this only
// shows it: a blank or used box gives a beep and a spoken line, another refusal just hides the
// tile, and a pick-up draws the tile.
void Form2::ShowPickUp(const PlayAnswer& answer) {
    if (answer.Outcome == PlayOutcome::BlankOrUsedBox) {
        s().sound.Beep();
        Announce(Surface, SpokenBlankPoolBox(answer.Pool, g().PoolLength));
        return;
    }
    if (answer.Outcome != PlayOutcome::PickedUp) {
        HideTile();
        return;
    }
    Surface->setCursor(Qt::CrossCursor);

    // The tile: its icon, and the letter centred on it.
    // At the screen's pixel density, so the tile and its letter stay sharp.
    const qreal ratio = std::max<qreal>(1, Picture2->devicePixelRatioF());
    // The pixmap is sized in device pixels, then told its ratio, so the painter below still works
    // in the label's own units. At ratio 2 a 30 by 40 label gets a 60 by 80 pixmap, yet centring
    // uses 30 and 40.
    QPixmap tile(Picture2->size() * ratio);
    tile.setDevicePixelRatio(ratio);
    tile.fill(QColor(255, 255, 224));
    QPainter painter(&tile);
    if (!tileIcon_.isNull()) {
        const QSize icon = tileIcon_.deviceIndependentSize().toSize();
        painter.drawImage((Picture2->width() - icon.width()) / 2, (Picture2->height() - icon.height()) / 2,
                          tileIcon_);
    }
    painter.setFont(Picture2->font());
    painter.setPen(QColor(192, 0, 0));
    const QString letter = ToQt(std::string(1, answer.Letter));
    const QFontMetrics fm(Picture2->font());
    // drawText takes the baseline, not the top, hence the added ascent. With a label 40 high, a
    // font height of 20 and an ascent of 16, the baseline is at 10 + 16 = 26.
    painter.drawText((Picture2->width() - fm.horizontalAdvance(letter)) / 2,
                     (Picture2->height() - fm.height()) / 2 + fm.ascent(), letter);
    // Painting must finish before the label takes the pixmap.
    painter.end();
    Picture2->setPixmap(tile);
    Picture2->show();
    Picture2->raise();
    PlaySoundEffect(g(), s().sound, "LASER");
    Announce(Surface, SpokenPickUp(answer.Letter, answer.Pool, g().PoolLength));
}

void Form2::Form_MouseMove(Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
    FollowWithTile(x, y);
}

void Form2::FollowWithTile(float x, float y) {
    ctx_.SetDefaultPointer();
    // Moves arrive whether or not a letter is held, so the model is asked each time. The offset
    // keeps the tile up and left of the pointer: a pointer at 200, 300 puts its corner at 185,
    // 275.
    if (Play.Held() != 0)
        Picture2->move(static_cast<int>(x - 15), static_cast<int>(y - 25));
    else
        HideTile();
}

void Form2::Form_MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
    DropAt(x, y);
}

// Both mouse release and finger lift end here. A point on or outside the left or top edge of the
// names area returns the letter to the pool; otherwise the point becomes a row and a column for
// the model to judge.
void Form2::DropAt(float x, float y) {
    const float x0 = NamesAreaLeft() + 44;
    if (!(x > x0 && y > 78)) {
        Play.PutBack();
        return EndDrag();
    }
    ShowDrop(Play.Drop(DropRowAt(y), DropColumnAt(x, x0)));
}

// Resets only the display. The model must already have been settled, by PutBack or Drop, before
// this is called.
void Form2::EndDrag() {
    HideTile();
    Picture2->move(TileParkLeft, TileParkTop);
    Surface->setCursor(Qt::ArrowCursor);
}

void Form2::ShowDrop(const PlayAnswer& answer) {
    GameGlobals& gg = g();
    switch (answer.Outcome) {
    case PlayOutcome::Occupied:
    case PlayOutcome::Separator:
        s().sound.Beep();
        // Hidden now because EndDrag runs only after ShowMessage has returned.
        HideTile();
        Announce(Surface, answer.Outcome == PlayOutcome::Separator ? SpokenSeparator(answer.Row, answer.Box)
                                                                   : SpokenOccupied(answer.Row, answer.Box));
        if (answer.Outcome == PlayOutcome::Separator) {
            PlaySoundEffect(gg, s().sound, "Dindin");
            ShowMessage(
                ctx_, "OOPS!", "spazio separatore!",
                "Attento, in quella posizione non va messa nessuna lettera, deve rimanere uno spazio.");
        }
        return EndDrag();
    case PlayOutcome::Placed:
    case PlayOutcome::BoardComplete:
    case PlayOutcome::Wrong:
        Announce(Surface, SpokenDrop(answer.Letter, answer.Row, answer.Box,
                                     answer.Outcome != PlayOutcome::Wrong, answer.Points));
        if (answer.Outcome == PlayOutcome::BoardComplete)
            Announce(Surface, SpokenBoardComplete(answer.Bonus));
        break;
    // Any other outcome changes nothing on the board, so only the drag is cleared away.
    default:
        return EndDrag();
    }

    // The letter in its box, right or wrong, and its pool box emptied.
    const Anchor box = NameBoxAnchor(NamesAreaX0(static_cast<int>(NamesAreaLeft())), answer.Row, answer.Box);
    // The anchor lies below the box, near its left side. For 300, 200 the fill runs from 295, 140
    // to 321, 180, with the border one pixel outside it. The letter is drawn last, or the fill
    // would cover it.
    const int X = box.X;
    const int Y = box.Y;
    Surface->Outline(X - 5, Y - 18, X + 20, Y - 16, QBColor(4));
    Surface->FillBox(X - 5, Y - 60, X + 21, Y - 20, QBColor(11));
    Surface->Outline(X - 6, Y - 61, X + 22, Y - 19, QBColor(5));
    DrawBoxLetter(X, Y, answer.Letter);
    const Anchor pool = PoolBoxAnchor(answer.Pool);
    Surface->FillBox(pool.X - 5, pool.Y - 60, pool.X + 21, pool.Y - 20, QBColor(14));
    Surface->Outline(pool.X - 6, pool.Y - 61, pool.X + 22, pool.Y - 19, QBColor(1));

    if (answer.Outcome == PlayOutcome::Wrong) {
        // The window is closing: nothing of it is touched again.
        Indietro_Click();
        return;
    }

    // Score already includes the bonus. With a score of 500 and a bonus of 120, the label shows
    // 380 here and 500 once the board is complete.
    UpdateScoreLabel(answer.Score - answer.Bonus);
    HideTile();
    PlaySoundEffect(gg, s().sound, "SOUND2");
    if (answer.Outcome == PlayOutcome::BoardComplete) {
        PlaySoundEffect(gg, s().sound, "0" + std::to_string(gg.GenreIndex));
        HideTile();
        Surface->setCursor(Qt::ArrowCursor);
        UpdateScoreLabel(answer.Score);
        Text1->hide();
        ShowMessage(ctx_, "BENE!", "Complimenti vivissimi.",
                    "Hai indovinato tutto bene! ed hai raggiunto " + std::to_string(answer.Score) +
                        " punti.");
        // LayoutBoard runs with -1 in place. The 0 set afterwards matters to Form_Unload, which
        // takes a value above zero as a wrong letter.
        gg.BoardState = -1;
        LayoutBoard();
        gg.BoardState = 0;
    }
    EndDrag();
}

// A positive BoardState is the character code of the letter that was needed, so 65 is shown as
// 'A'; DropRow picks the name it belonged to. Zero or less gives the plain ending.
void Form2::Form_Unload() {
    GameGlobals& gg = g();
    if (gg.BoardState > 0) {
        PlaySoundEffect(gg, s().sound, "Rochan3");
        ShowMessage(ctx_, "MALE!", "Fine della partita!",
                    "Mi dispiace, hai commesso un errore, la partita \xE8 terminata.\r\n"
                    "In quella posizione occorreva piazzare la lettera '" +
                        std::string(1, static_cast<char>(gg.BoardState)) +
                        "' in quanto la parola da indovinare era " + gg.BoardNames[gg.DropRow]);
    } else {
        ShowMessage(ctx_, "FINE!", "Fine della partita!", "Clicca su <OK> per continuare!");
    }
    if (gg.Score > 0) {
        // Set before the modal form opens, so it is in place while that form runs. A score of zero
        // skips both.
        gg.RecordNewResult = True;
        ctx_.form4().ShowModal();
    }
}

} // namespace velmora
