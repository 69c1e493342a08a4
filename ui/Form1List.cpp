// The start window with an opened vocabulary: its genres in the frames.

#include "app/QtText.h"
#include "core/GameGlobals.h"
#include "ui/AppContext.h"
#include "ui/Form1.h"

namespace velmora {

// Call this with a list open, as ctx_.List is dereferenced at once. With four genres, frames 0 to
// 3 are filled and frames 4 and up are hidden with their labels.
void Form1::ShowListGenres() {
    const PlayList& list = *ctx_.List;
    for (int gi = 0; gi < GenreCount; ++gi) {
        const bool used = gi < static_cast<int>(list.Genres.size());
        pittura[gi]->setVisible(used);
        Label3[gi]->setVisible(used);
        if (!used)
            continue;
        // The shared name table is filled first because the tooltip and the label read from it.
        g().GenreNames[gi] = list.Genres[static_cast<std::size_t>(gi)].Name;
        pittura[gi]->setToolTip(ToQt(g().GenreNames[gi]));
        Label3[gi]->setText(ToQt(g().GenreNames[gi]));
    }
    const QString prompt = "Scegli il gruppo di parole a fianco con cui giocare:";
    Label5->setText(prompt);
    Label9->setText(prompt);
    setWindowTitle(ToQt("Velmora - " + list.Title));
}

} // namespace velmora
