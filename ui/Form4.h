#pragma once
// The records window: the 50 best results, the current game's rank, and for a
// rank of 1 or 2 the link that sends the result to the score page.

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <string>

#include "ui/FormWindow.h"

namespace velmora {

class Form4 : public FormWindow {
    Q_OBJECT
public:
    explicit Form4(AppContext& ctx);

    void Form_Load() override;
    void Form_Unload() override;
    // Reads the records file, enters and saves this game's result when
    // RecordNewResult is set, fills the list and finds the player's rank.
    void UpdateRecords();
    void Command1_Click();
    void Label2_Click();
    // Sends the result to the score page; does nothing while Label7 is disabled.
    void Label7_Click();
    void Form_MouseMove();
    void Label7_MouseMove();
    void Text1_MouseMove();
    void Text2_MouseMove();

    QLabel* Label3;
    QLabel* Label1;
    QLabel* Label2;
    QListWidget* List1;
    QPushButton* Command1;
    QLabel* Label5;
    QLabel* Label4;
    QLineEdit* Text2;
    QLabel* Label6;
    QLineEdit* Text1;
    QLabel* Label7;
    // Shown in Label5's place when the records file could not be read or the
    // result could not be saved; hidden otherwise.
    QLabel* Notice;

    // The rank found at load: 1 when none was found.
    int RankNumber = 1;
    bool RankFound = false;

    // The notice texts (UTF-8).
    static const char* const SaveFailedNotice;
    static const char* const ReadFailedNotice;
    static const char* const ReadFailedNotSavedNotice;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The thousands separator of the default locale (the system's unless a
// default has been set) as Windows-1252 bytes; a blank when the code page
// has no such character.
std::string LocaleThousandsSeparator();

} // namespace velmora
