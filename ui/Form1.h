#pragma once
// The start window: the player's name, the six genres, the documents.

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <array>

#include "ui/DrawingSurface.h"
#include "ui/FocusFrame.h"
#include "ui/FormWindow.h"

namespace velmora {

class Form1 : public FormWindow {
    Q_OBJECT
public:
    explicit Form1(AppContext& ctx);

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Paint() override;
    void Form_Unload() override;
    void Form_MouseMove();
    void pittura_Click(int index);
    void pittura_MouseMove(int index);
    void Label3_Click(int index);
    void Label3_MouseMove(int index);
    void Picture2_Click();
    void Picture2_MouseMove();
    void Text1_Change();
    void Text1_LostFocus();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void ChooseGenre(int index);
    // An opened vocabulary's genres in the frames, in reading order, the
    // frames beyond them hidden, and the list named in the caption
    // (Form1List.cpp).
    void ShowListGenres();
    // What pointing at a genre does, also when the keyboard focus reaches
    // it: that genre's picture behind everything and its sound, once.
    void HoverGenre(int index);

    // The pointing hand held by Picture1: the application's link pointer.
    QPixmap HandPicture() const { return hand_; }

    DrawingSurface* Surface; // the window's background
    QLabel* Label4;
    QLabel* Label8;
    QLabel* Label5;
    QLabel* Label9;
    QLabel* Label1;
    QLabel* Label2;
    std::array<QLabel*, 6> pittura;
    std::array<QLabel*, 6> Label3;
    QLineEdit* Text1;
    QLabel* Picture2;
    QLabel* Label7;
    QLabel* Label6;
    QLabel* Picture1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command1;

    int LastHoveredGenre = 0;
    // The frame around the genre picture that has the keyboard focus.
    FocusFrame* GenreFocus = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Keyboard (Form1Keys.cpp): Tab order and focus frame; Enter or Space
    // on a focused genre picture chooses it.
    void SetUpKeyboard();
    bool GenreKeys(QObject* watched, QEvent* event);
    // The inside of a genre picture's box, in pixels.
    QSize GenreFrame() const;
    QPixmap hand_;
    // The game window's part of the first genre's picture, drawn in the
    // background once this window has first been painted.
    bool gameBackgroundWanted_ = false;
};

} // namespace velmora
