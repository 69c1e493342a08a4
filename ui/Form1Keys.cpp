// The start window by keyboard: Tab goes through the genre pictures in
// reading order, then the buttons and the name box; a frame shows the
// focused picture with its name; Enter or Space chooses it as a click does,
// and the focus brings its picture and sound as pointing at it does.

#include <QKeyEvent>

#include "ui/FocusFrame.h"
#include "ui/Form1.h"
#include "ui/HeldKey.h"
#include "ui/Palette.h"

namespace velmora {

void Form1::SetUpKeyboard() {
    GenreFocus = new FocusFrame(Surface, KeyFocusColour, KeyFocusThickness);
    std::vector<QWidget*> order;
    for (int gi = 0; gi < 6; ++gi) {
        // By Tab only: a click still leaves the focus where it was.
        pittura[gi]->setFocusPolicy(Qt::TabFocus);
        GenreFocus->Watch(pittura[gi], Label3[gi]);
        order.push_back(pittura[gi]);
    }
    // The buttons, the name box and the banner link are framed too when
    // focused; the banner opens the site by Enter or Space.
    for (QWidget* w : {static_cast<QWidget*>(Command2), static_cast<QWidget*>(Command3),
                       static_cast<QWidget*>(Command1), static_cast<QWidget*>(Text1)})
        MarkFocus(w);
    FollowByKeys(Picture2, [this] { Picture2_Click(); });
    order.insert(order.end(), {Command2, Command3, Command1, Picture2, Text1});
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

bool Form1::GenreKeys(QObject* watched, QEvent* event) {
    for (int gi = 0; gi < 6; ++gi) {
        if (watched != pittura[gi])
            continue;
        if (event->type() == QEvent::FocusIn) {
            HoverGenre(gi);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(event);
        const bool choose = k->key() == Qt::Key_Space || k->key() == Qt::Key_Return ||
                            k->key() == Qt::Key_Enter || k->key() == Qt::Key_Select;
        if (!choose || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        if (!k->isAutoRepeat()) {
            // A message the choice opens (a word list that cannot be read)
            // gets neither this key's repeats nor its release.
            HeldKeyGuard guard(k->key());
            pittura_Click(gi);
        }
        return true;
    }
    return false;
}

} // namespace velmora
