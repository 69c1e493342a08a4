// Letter play on the game window: picking up, dragging, the drop check, the
// end of the game.

#include <QPainter>
#include <algorithm>

#include "app/QtText.h"
#include "core/Board.h"
#include "core/GameGlobals.h"
#include "core/Text.h"
#include "ui/AppContext.h"
#include "ui/Form4.h"
#include "ui/Form8.h"
#include "ui/Palette.h"
#include "ui/game/Form2.h"
#include "ui/game/PlaySpeech.h"

namespace velmora {

void Form2::Form_MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
    GameGlobals& gg = g();
    if (!(x < 270 && y > 128)) {
        // Over a name box nothing is picked up: the no-drop pointer shows
        // until the release. Right of the ninth column nothing happens.
        if (IsOverNameBox(gg, x, y, NamesAreaLeft() + 44))
            Surface->setCursor(Qt::ForbiddenCursor);
        return;
    }
    const int p = PoolBoxAt(x, y);
    gg.DragIndex = static_cast<std::int16_t>(p);
    if (p <= static_cast<int>(gg.RemainingLetters.size()) && gg.RemainingLetters[p - 1] == ' ') {
        s().sound.Beep();
        Announce(Surface, SpokenBlankPoolBox(p, gg.PoolLength));
        gg.DragIndex = 0;
        return;
    }
    if (p > static_cast<int>(gg.LetterPool.size())) {
        HideTile();
        gg.DragIndex = 0;
        return;
    }
    Surface->setCursor(Qt::CrossCursor);

    // The tile: its icon, and the letter centred on it.
    // At the screen's pixel density, so the tile and its letter stay sharp.
    const qreal ratio = std::max<qreal>(1, Picture2->devicePixelRatioF());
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
    const QString letter = ToQt(std::string(1, gg.LetterPool[p - 1]));
    const QFontMetrics fm(Picture2->font());
    painter.drawText((Picture2->width() - fm.horizontalAdvance(letter)) / 2,
                     (Picture2->height() - fm.height()) / 2 + fm.ascent(), letter);
    painter.end();
    Picture2->setPixmap(tile);
    Picture2->show();
    Picture2->raise();
    PlaySoundEffect(gg, s().sound, "LASER");
    Announce(Surface, SpokenPickUp(gg.LetterPool[p - 1], p, gg.PoolLength));
}

void Form2::Form_MouseMove(Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
    ctx_.SetDefaultPointer();
    if (g().DragIndex != 0)
        Picture2->move(static_cast<int>(x - 15), static_cast<int>(y - 25));
    else
        HideTile();
}

void Form2::Form_MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
    GameGlobals& gg = g();
    auto finish = [&] {
        HideTile();
        Picture2->move(TileParkLeft, TileParkTop);
        Surface->setCursor(Qt::ArrowCursor);
        gg.DragIndex = 0;
    };
    if (gg.DragIndex == 0)
        return finish();
    const float x0 = NamesAreaLeft() + 44;
    if (!(x > x0 && y > 78))
        return finish();
    const int r = DropRowAt(y);
    gg.DropRow = static_cast<std::int16_t>(r);
    if (r > gg.NameCount)
        return finish();
    const int k = DropColumnAt(x, x0);
    gg.DropColumn = static_cast<std::int16_t>(k);
    if (k > static_cast<int>(gg.BoardNames[r].size()) || k < 1)
        return finish();

    const char b = gg.BoxLetters[r][k - 1];
    const char n = gg.BoardNames[r][k - 1];
    if (b != ' ' || n == ' ') {
        s().sound.Beep();
        HideTile();
        Announce(Surface, n == ' ' ? SpokenSeparator(r, k) : SpokenOccupied(r, k));
        if (n == ' ') {
            PlaySoundEffect(gg, s().sound, "Dindin");
            ShowMessage(
                ctx_, "OOPS!", "spazio separatore!",
                "Attento, in quella posizione non va messa nessuna lettera, deve rimanere uno spazio.");
        }
        return finish();
    }

    const int p = gg.DragIndex;
    const char L = gg.LetterPool[p - 1];
    const Anchor box = NameBoxAnchor(NamesAreaX0(static_cast<int>(NamesAreaLeft())), r, k);
    const int X = box.X;
    const int Y = box.Y;
    Surface->Outline(X - 5, Y - 18, X + 20, Y - 16, QBColor(4));
    Surface->FillBox(X - 5, Y - 60, X + 21, Y - 20, QBColor(11));
    Surface->Outline(X - 6, Y - 61, X + 22, Y - 19, QBColor(5));
    DrawBoxLetter(X, Y, L);
    gg.RemainingLetters[p - 1] = ' ';
    gg.BoxLetters[r][k - 1] = L;
    const Anchor pool = PoolBoxAnchor(p);
    Surface->FillBox(pool.X - 5, pool.Y - 60, pool.X + 21, pool.Y - 20, QBColor(14));
    Surface->Outline(pool.X - 6, pool.Y - 61, pool.X + 22, pool.Y - 19, QBColor(1));

    if (L != n) {
        Announce(Surface, SpokenDrop(L, r, k, false, 0));
        gg.BoardState = static_cast<std::int16_t>(static_cast<unsigned char>(n));
        Indietro_Click();
        // The window is closing: nothing of it is touched again.
        gg.DragIndex = 0;
        return;
    }

    const std::int32_t before = gg.Score;
    gg.Score = ScoreForCorrectLetter(gg.Score, gg.HelpPercent);
    UpdateScoreLabel();
    Announce(Surface, SpokenDrop(L, r, k, true, gg.Score - before));
    HideTile();

    const bool complete = BoardComplete(gg);
    PlaySoundEffect(gg, s().sound, "SOUND2");
    if (complete) {
        PlaySoundEffect(gg, s().sound, "0" + std::to_string(gg.GenreIndex));
        HideTile();
        Surface->setCursor(Qt::ArrowCursor);
        gg.Score = ScoreWithTimeBonus(gg.Score, gg.ElapsedSeconds, static_cast<int>(gg.LetterPool.size()));
        UpdateScoreLabel();
        Text1->hide();
        ShowMessage(ctx_, "BENE!", "Complimenti vivissimi.",
                    "Hai indovinato tutto bene! ed hai raggiunto " + std::to_string(gg.Score) + " punti.");
        gg.BoardState = -1;
        LayoutBoard();
        gg.BoardState = 0;
    }
    finish();
}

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
        gg.RecordNewResult = True;
        ctx_.form4().ShowModal();
    }
}

} // namespace velmora
