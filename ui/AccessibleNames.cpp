// The Italian names, descriptions and roles screen readers give each
// window's controls. A control whose own text says it (a button's caption,
// a label's words) keeps that text as its name.

#include <QMenuBar>
#include <cmath>

#include "app/QtText.h"
#include "ui/Accessibility.h"
#include "ui/Form1.h"
#include "ui/Form3.h"
#include "ui/Form4.h"
#include "ui/Form8.h"
#include "ui/game/Form2.h"

namespace velmora {

namespace {

// An empty description leaves any earlier one in place rather than clearing it.
void Name(QWidget* w, const QString& name, const QString& description = QString()) {
    w->setAccessibleName(name);
    if (!description.isEmpty())
        w->setAccessibleDescription(description);
}

void Named(QWidget* w, QAccessible::Role role, const QString& name, const QString& description = QString()) {
    // The role is stored on the widget and its cached interface dropped, so the next question is
    // answered with the new role.
    SetAccessibleRole(w, role);
    Name(w, name, description);
}

// Only 1 takes the singular: Count(0, "minuto", "minuti") gives "0 minuti".
QString Count(long n, const char* one, const char* many) {
    return QString("%1 %2").arg(n).arg(n == 1 ? one : many);
}

} // namespace

QString SpokenClock(double elapsedSeconds) {
    // Part seconds are dropped and negative times count as 0. 125.9 becomes 125, then 125 / 60 = 2
    // and 125 % 60 = 5: "Tempo: 2 minuti e 5 secondi".
    const auto whole = static_cast<long>(std::floor(std::max(0.0, elapsedSeconds)));
    return "Tempo: " + Count(whole / 60, "minuto", "minuti") + " e " +
           Count(whole % 60, "secondo", "secondi");
}

QString SpokenScore(std::int32_t score) {
    return QString("Punti: %1").arg(score);
}

void DescribeControls(Form1& f) {
    InstallAccessibility();
    SetAccessibleRole(&f, QAccessible::Window);
    // The genre is copied from the label now, so Label3 must already hold its text; a later change
    // of the label does not reach this name.
    for (int gi = 0; gi < 6; ++gi)
        Named(f.pittura[gi], QAccessible::Button, "Genere: " + f.Label3[gi]->text(),
              "Invio o Spazio per giocare con questo genere");
    Name(f.Text1, "Nome del giocatore", f.Text1->toolTip());
    Named(f.Picture2, QAccessible::Link, "Sito dell'autore", f.Picture2->toolTip());
    Named(f.Picture1, QAccessible::Graphic, "Puntatore a mano");
    Named(f.Surface, QAccessible::Client, "Scelta del genere");
}

void DescribeControls(Form2& f) {
    InstallAccessibility();
    SetAccessibleRole(&f, QAccessible::Window);
    Named(f.Surface, QAccessible::Client, "Tabellone",
          "Frecce per muoversi sulle caselle, Spazio o Invio per prendere e posare una lettera, Esc per "
          "rimetterla a posto, N per passare dalle lettere ai nomi e tornare, H e il numero del nome per "
          "l'aiuto");
    // The lambda keeps a reference to f and runs at each later question about Surface, so f must
    // still be alive whenever Surface can be asked.
    SetAccessibleItems(f.Surface, [&f] { return f.BoardItems(); });
    // Starts with the zero clock, "Tempo: 0 minuti e 0 secondi", in the wording SpokenClock gives
    // for any other time.
    Name(f.Label2, SpokenClock(0), "Tempo passato sul tabellone");
    Name(f.Label3, SpokenScore(0), "Punteggio della partita");
    Name(f.Text1, "Descrizione del personaggio");
    Named(f.Picture1, QAccessible::Graphic, "Figura del genere");
    Named(f.Picture2, QAccessible::Graphic, "Lettera presa");
    Named(f.Picture3, QAccessible::Link, "Sito dell'autore", f.Picture3->toolTip());
    for (int i = 0; i < static_cast<int>(f.Image1.size()); ++i) {
        // The spoken number is the index itself, counted from 0, the same value that the press
        // below hands to PressHelpByKeys.
        Named(f.Image1[i], QAccessible::Button, QString("Aiuto per il nome %1, costa 100 punti").arg(i),
              QString("H e poi %1, o Tab fin qui e Invio, per vedere la figura del personaggio").arg(i));
        // i is captured by value, since each picture needs its own number after the loop has
        // ended; f is captured by reference and must outlive the press. The Button role set above
        // is kept and used for the pressable interface.
        SetAccessiblePress(f.Image1[i], [&f, i] { f.PressHelpByKeys(i); });
    }
    Name(f.MenuBar, "Menu del gioco");
}

void DescribeControls(Form3& f) {
    InstallAccessibility();
    SetAccessibleRole(&f, QAccessible::Dialog);
    Named(f.Frame1, QAccessible::Grouping, "Velmora");
    Named(f.Frame2, QAccessible::Grouping, "Informazioni sul programma");
    Named(f.Picture1, QAccessible::Graphic, "Figura di Velmora");
    Named(f.Picture2, QAccessible::Graphic, "Figura dell'autore");
    // The tooltip is read once, here, so it must be set before this runs.
    Named(f.Picture3, QAccessible::Link, "Sito dell'autore", f.Picture3->toolTip());
    Name(f.Text1, "Avvertenze");
}

void DescribeControls(Form4& f) {
    InstallAccessibility();
    SetAccessibleRole(&f, QAccessible::Dialog);
    Name(f.List1, "Tabella dei migliori punteggi");
    SetAccessibleRole(f.Label2, QAccessible::Link);
    // The label's own text is set as its name explicitly, so it stays as it is now even if the
    // label's text changes later.
    Name(f.Label2, f.Label2->text(), "Clicca per chiudere la tabella");
    Name(f.Text2, "Mia E-Mail");
    Name(f.Text1, "Note sul punteggio");
    Named(f.Label7, QAccessible::Link, f.Label7->text(), f.Label7->toolTip());
}

void DescribeControls(Form8& f) {
    InstallAccessibility();
    SetAccessibleRole(&f, QAccessible::Dialog);
    QString headline;
    // The headline is spread over several labels. Their texts are joined in order with nothing
    // between them, so that the frame can be read as one heading.
    for (QLabel* l : f.Label1)
        headline += l->text();
    Named(f.Frame1, QAccessible::Heading, headline);
    Name(f.Text1, "Messaggio");
    // The dialog's description carries headline and message together, so both must be filled in
    // before this call.
    f.setAccessibleDescription(headline + " " + f.Text1->toPlainText());
}

} // namespace velmora
