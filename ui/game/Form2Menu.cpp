// The game window's menus and the maker's logo.

#include <cstdint>
#include <string>

#include "app/QtText.h"
#include "core/Addresses.h"
#include "core/GameGlobals.h"
#include "core/Text.h"
#include "ui/AppContext.h"
#include "ui/Form3.h"
#include "ui/Form4.h"
#include "ui/Form8.h"
#include "ui/game/Form2.h"

namespace velmora {

namespace {
// Fills the menu bar and carries out what its entries ask. BuildMenus creates the actions and ties
// each to a handler of this window; the handlers change global settings, open another window or a
// message, hand a document or address to the desktop, or leave the window or the program. A new
// player name or sound setting is saved as soon as it is taken. The logo shares the home page
// entry's handler, behind a test that the window is enabled.
constexpr std::size_t MaxPlayerNameLength = 10;
// Has to agree with the limit named in the prompt of Difficolt_Click.
constexpr std::int16_t MaxHelpPercent = 60;
} // namespace

void Form2::BuildMenus() {
    File = MenuBar->addMenu("&Opzioni");
    Records = File->addAction("Tabella Records");
    Indietro = File->addAction("Scelta altro &Genere ");
    Indietro->setShortcut(QKeySequence(Qt::Key_F2));
    Nome = File->addAction("&Nome Giocatore");
    Nome->setShortcut(QKeySequence(Qt::Key_F3));
    menusuono = File->addAction("&Effetti Sonori");
    // The mark has to agree with SoundOn before the first click, because menusuono_Click copies
    // the mark into the flag instead of inverting the flag.
    menusuono->setCheckable(true);
    Difficolt = File->addAction("&Percentuale di aiuto  ");
    Difficolt->setShortcut(QKeySequence(Qt::Key_F4));
    File->addSeparator();
    FineGioco = File->addAction("&Fine");
    FineGioco->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    help = MenuBar->addMenu("&Help");
    aiuto = help->addAction("&Aiuto");
    aiuto->setShortcut(QKeySequence(Qt::Key_F1));
    Menudo = help->addAction("&Documentazione");
    Menudo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
    help->addSeparator();
    MenuMWB = help->addAction("&Morvel Word Box ...");
    MenuMWB->setShortcut(QKeySequence(Qt::Key_F5));
    MenuMail = help->addAction("&Scrivi Mail all'autore ...");
    MenuMHP = help->addAction("&Visita Morvel Home Page ...");
    help->addSeparator();
    about = help->addAction("A&bout");
    about->setShortcut(QKeySequence(Qt::Key_F6));
    // Adding the actions to the window as well ties their shortcuts to it, not just to the menus
    // that list them. F4 and Ctrl+F4 differ only by the modifier: the first asks for the
    // percentage, the second ends the program.
    for (QAction* a : {Records, Indietro, Nome, menusuono, Difficolt, FineGioco, aiuto, Menudo, MenuMWB,
                       MenuMail, MenuMHP, about}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(Records, &QAction::triggered, this, [this] { Records_Click(); });
    connect(Indietro, &QAction::triggered, this, [this] { Indietro_Click(); });
    connect(Nome, &QAction::triggered, this, [this] { Nome_Click(); });
    connect(menusuono, &QAction::triggered, this, [this] { menusuono_Click(); });
    connect(Difficolt, &QAction::triggered, this, [this] { Difficolt_Click(); });
    connect(FineGioco, &QAction::triggered, this, [this] { FineGioco_Click(); });
    connect(aiuto, &QAction::triggered, this, [this] { aiuto_Click(); });
    connect(Menudo, &QAction::triggered, this, [this] { Menudo_Click(); });
    connect(MenuMWB, &QAction::triggered, this, [this] { MenuMWB_Click(); });
    connect(MenuMail, &QAction::triggered, this, [this] { MenuMail_Click(); });
    connect(MenuMHP, &QAction::triggered, this, [this] { MenuMHP_Click(); });
    connect(about, &QAction::triggered, this, [this] { about_Click(); });
}

void Form2::Records_Click() {
    // Cleared before the table opens, so a value left by earlier play is not still set while it is
    // shown.
    g().RecordNewResult = False;
    ctx_.form4().ShowModal();
}

void Form2::Indietro_Click() {
    Unload();
}

void Form2::Nome_Click() {
    GameGlobals& gg = g();
    // A name longer than ten characters is asked for again, proposed as typed.
    do {
        // The answer goes straight into the global, which is how a rejected name becomes the next
        // proposal: 11 characters are asked for again, 10 pass. A dialog that returns no value
        // counts as an empty answer, so it gives "Anonimo" and does not keep the former name.
        gg.PlayerName =
            s().dialogs
                .InputBox("Inserisci nome giocatore (Massimo 10 caratteri) : ", "Velmora", gg.PlayerName)
                .value_or(std::string());
        if (gg.PlayerName.empty())
            gg.PlayerName = "Anonimo";
    } while (gg.PlayerName.size() > MaxPlayerNameLength);
    setWindowTitle(ToQt("Velmora (" + gg.PlayerName + ") "));
    ctx_.SaveSettingsOrSay();
}

void Form2::menusuono_Click() {
    // The entry is checkable: choosing it has already inverted its mark.
    g().SoundOn = menusuono->isChecked() ? True : False;
    ctx_.SaveSettingsOrSay();
}

void Form2::Difficolt_Click() {
    GameGlobals& gg = g();
    // Only a number from 0 to 60 ends the loop. An answer of 75 is read but refused and proposed
    // again as a number; 70000 does not fit 16 bits and comes back as the text typed. The globals
    // stay untouched until an answer passes.
    std::string proposed = NumberText(gg.HelpPercent);
    for (;;) {
        const std::string answer =
            s().dialogs
                .InputBox("Inserisci la percentuale lettere di Aiuto : 1=Nessuno, (Max 60)", "Velmora",
                          proposed)
                .value_or(std::string());
        std::int16_t percent = 0;
        if (!ReadNumber16(answer, percent)) {
            // Beyond 16 bits there is no number to propose: the answer comes back.
            proposed = answer;
            continue;
        }
        if (percent < 0 || percent > MaxHelpPercent) {
            proposed = NumberText(percent);
            continue;
        }
        // Zero is stored as 1, the value the prompt gives for no help, so this handler never
        // leaves a percentage below 1.
        gg.HelpPercent = percent == 0 ? std::int16_t{1} : percent;
        gg.HelpPercentChoice = gg.HelpPercent;
        return;
    }
}

void Form2::FineGioco_Click() {
    // Does not go through Unload, unlike Indietro_Click, which leaves only this window.
    s().process.EndNow();
}

void Form2::aiuto_Click() {
    const GameGlobals& gg = g();
    // An index outside the table gives an empty genre between the quotes instead of a read past
    // the names.
    const std::string genre =
        gg.GenreIndex >= 0 && gg.GenreIndex < GenreTableSize ? gg.GenreNames[gg.GenreIndex] : std::string();
    // The leading std::string makes each + join strings, as two bare literals cannot be added. The
    // space after \xE8 also ends the escape: a hex digit directly behind it would be read as part
    // of the number.
    const std::string text =
        std::string("Il gioco consiste nel portare le lettere mischiate ") +
        "(presenti a sinistra dello schermo) nella parte destra trascinandole con il mouse " +
        "dove sono posizionate le caselle relative alle parole " +
        "da formare, in questo caso il genere scelto \xE8 '" + genre +
        "' quindi le parole dovranno appartenere solamente " + "a questa categoria." +
        " Il gioco termina non appena si commette un errore nel posizionare una lettera "
        "sbagliata a destra.";
    ShowMessage(ctx_, "HELP!", "Aiuto", text);
}

void Form2::about_Click() {
    ctx_.form3().Show();
}

void Form2::Menudo_Click() {
    s().desktop.OpenOnDesktop("velmora.htm", 2);
}

void Form2::MenuMWB_Click() {
    // The pack document by its full path; the file lookup takes a backslash
    // as a separator like '/'. An unknown directory leaves the current one.
    std::string dir = s().process.ProgramDirectory();
    // The separator is added only where it is missing: "C:\Games" gives "C:\Games\MWB.htm", while
    // "C:\" gives "C:\MWB.htm".
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/')
        dir += '\\';
    s().desktop.OpenOnDesktop(dir + "MWB.htm", 1);
}

void Form2::MenuMail_Click() {
    s().desktop.OpenOnDesktop("mailto:" + MakerContactEmail(), 2);
}

void Form2::MenuMHP_Click() {
    s().desktop.OpenOnDesktop(MakerSiteAddress(), 2);
}

// The logo's events come through the window's event filter, which sees them
// even while the window is disabled (the about window is open).
void Form2::Picture3_Click() {
    // Keyboard activation, set up in SetUpKeyboard, passes through this same test; the menu entry
    // calls MenuMHP_Click directly.
    if (isEnabled())
        MenuMHP_Click();
}

void Form2::Picture3_MouseMove() {
    if (isEnabled())
        ctx_.SetHandPointer();
}

} // namespace velmora
