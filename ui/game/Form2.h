#pragma once
// The game window: the board, the letter play, the clock and the menus.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTimer>
#include <array>
#include <vector>

#include "core/PlayBoard.h"
#include "core/WordList.h"
#include "ui/Accessibility.h"
#include "ui/DrawingSurface.h"
#include "ui/FormWindow.h"
#include "ui/HeldKey.h"

namespace velmora {

class Form2 : public FormWindow {
    Q_OBJECT
public:
    explicit Form2(AppContext& ctx);
    // The window's own pictures: the help button, the floating tile, the logo.
    static constexpr const char* PictureNames[] = {"aiuto.gif", "tessera.gif", "logo.gif"};

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload() override;
    void Timer1_Timer();

    // Board setup (Form2.cpp).
    void LayoutBoard();

    // Letter play (Form2Play.cpp): the mouse's pixels turned into boxes for
    // the play model, whose answers the window shows.
    void Form_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y);
    void Form_MouseMove(Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y);
    void Form_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, float x, float y);
    // The rules of the board in play, driven by the mouse, the keys and the
    // help buttons alike.
    PlayBoard Play;

    // Help buttons and the hidden list of names (Form2Help.cpp).
    void Image1_MouseDown(int index);
    void Image1_MouseUp(int index);
    void Image1_Click(int index);
    void Picture1_MouseDown(Qt::KeyboardModifiers shift);

    // Keyboard play (Form2Keys.cpp): true when the key was the board's.
    bool Form_KeyDown(int key, Qt::KeyboardModifiers shift, bool autoRepeat);
    bool Form_KeyUp(int key);
    struct KeyCursor {
        bool Shown = false;      // once a key has been used; a mouse press hides it
        bool Holding = false;    // a letter picked up by keys
        bool Exploring = false;  // on the name rows with no letter held (N)
        int Pool = 1;            // the pool box under the cursor
        int Row = 1, Column = 1; // the name box under it while a letter is held
        bool HelpArmed = false;  // H pressed: a row's number follows
        int HelpShowing = 0;     // the help button shown by keys until the next key
        bool OnNames() const { return Holding || Exploring; }
    };
    KeyCursor Keys;
    // A letter held by keys rides this far above its box's centre, clear of
    // the cursor's frame.
    static constexpr int TileLift = 40;
    // A help button pressed by Enter or Space, or by a reader's press action:
    // its picture and cost until the next key; pressed again, it goes back.
    void PressHelpByKeys(int row);
    // A box's border as drawn; a name box's with the bar a placed letter gets.
    static QRect PoolBoxRect(int p);
    QRect NameBoxRect(int r, int k) const;
    QPointF PoolBoxCentre(int p) const;
    QPointF NameBoxCentre(int r, int k) const;
    // The board's boxes for screen readers (Form2Access.cpp): the pool,
    // then one item per row.
    std::vector<AccessibleItem> BoardItems() const;

    // Menu commands (Form2Menu.cpp).
    void BuildMenus();
    void Records_Click();
    void Indietro_Click();
    void Nome_Click();
    void menusuono_Click();
    void Difficolt_Click();
    void FineGioco_Click();
    void aiuto_Click();
    void about_Click();
    void Menudo_Click();
    void MenuMWB_Click();
    void MenuMail_Click();
    void MenuMHP_Click();
    void Picture3_Click();
    void Picture3_MouseMove();

    // The client area below the menu bar, where the board is drawn.
    DrawingSurface* Surface;
    QMenuBar* MenuBar;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QPlainTextEdit* Text1;
    QLabel* Picture1;
    QLabel* Picture2;
    QLabel* Picture3;
    std::array<QLabel*, 25> Image1;
    QTimer* Timer1;

    // Menus.
    QMenu* File = nullptr;
    QAction* Records = nullptr;
    QAction* Indietro = nullptr;
    QAction* Nome = nullptr;
    QAction* menusuono = nullptr;
    QAction* Difficolt = nullptr;
    QAction* FineGioco = nullptr;
    QMenu* help = nullptr;
    QAction* aiuto = nullptr;
    QAction* Menudo = nullptr;
    QAction* MenuMWB = nullptr;
    QAction* MenuMail = nullptr;
    QAction* MenuMHP = nullptr;
    QAction* about = nullptr;

    // The candidate names of the genre; the layout empties chosen ones.
    CandidateTable Candidates;

    // Help button state: whether Image1(i) shows a picture at its own size.
    std::array<bool, 25> Image1Showing{};

    // The names area's left edge A (Label3's right edge), in pixels.
    float NamesAreaLeft() const;
    // Draws a letter centred in the box of anchor (X, Y), in the window's font.
    void DrawBoxLetter(int X, int Y, char letter);
    void UpdateScoreLabel();
    void UpdateScoreLabel(std::int32_t score);

protected:
    void ShowWindow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Where the floating tile waits while no letter is dragged.
    static constexpr int TileParkLeft = 0;
    static constexpr int TileParkTop = 126;

private:
    void HideTile();
    // What a pick-up or a drop answered: the tile, the boxes, the sounds,
    // the messages, the next board.
    void ShowPickUp(const PlayAnswer& answer);
    void ShowDrop(const PlayAnswer& answer);
    // The tile under the pointer at (x, y) while a letter is held.
    void FollowWithTile(float x, float y);
    // A release at (x, y): a drop on the name box there, or the letter put back.
    void DropAt(float x, float y);
    // Every drag ends so: the tile hidden and parked, the arrow pointer.
    void EndDrag();
    void SetUpKeyboard();
    bool KeysFilter(QObject* watched, QEvent* event);
    void KeyCursorNewBoard();
    void ShowKeyCursor(bool shown);
    // The pixels of the cursor's frame drawn light: those beside a dark colour.
    QRegion LightCursorPixels(const QRegion& frame) const;
    void HideKeyCursor();
    void MoveKeyCursor(int key);
    void SwitchKeyArea();
    // The tile of a letter held by keys, over name box (r, k)'s frame.
    void LiftTileOver(int r, int k);

    void AnnounceKeyCursor();
    void PlaceNameCursorOnFreeBox();
    void ActOnKeyCursor();
    void PutBackHeldLetter();
    // A letter held and a help picture shown by keys go back; the cursor hides.
    void TakeOverFromKeys();
    // Row's help picture and cost, as a press on its button, until the next
    // key; a beep for a row without a button shown.
    void ShowHelpByKeys(int row);
    static constexpr int TemplateHelpButton = 24;
    // A finger on the board (Form2Touch.cpp): the first touch plays as the
    // mouse does; others while it is down are ignored.
    void SetUpTouch();
    bool TouchFilter(QObject* watched, QEvent* event);
    int touchPoint_ = -1; // the id of the finger that plays, -1 for none
    void PutBackKeyHelp();
    bool mouseHeld_ = false; // a mouse button pressed on the board
    KeyRepeats keyRepeats_;
    QImage tileIcon_;        // the picture behind the dragged letter
    qint64 picture1Key_ = 0; // the picture Picture1 shows scaled
};

} // namespace velmora
