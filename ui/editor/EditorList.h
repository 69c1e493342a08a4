#pragma once
// The list the word editor holds: its title, up to six genres and their
// words, each with a description and a help card made from a picture. It is
// saved as KVTML 2.0 with the cards in a folder of its own beside the file.

#include <QImage>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/Vocabulary.h"

namespace velmora {

// A help card: the game's size, and twice that for dense screens.
inline constexpr int CardWidth = 120, CardHeight = 150;

struct EditorWord {
    QString Text;
    QString Description;
    QImage Card;   // CardWidth x CardHeight, or null for no picture
    QImage Card2x; // twice as large
};

struct EditorGenre {
    QString Name;
    std::vector<EditorWord> Words;
};

struct EditorList {
    QString Title;
    std::vector<EditorGenre> Genres;
};

struct CardPictures {
    QImage Card, Card2x;
    QString Error; // Italian, when the file is no picture the editor takes
};

// A picture file (PNG, JPEG or GIF, within bounds) fitted into a card,
// centred on white, once at the card's size and once at twice that.
CardPictures MakeCardPictures(const QString& file);

struct EditorOpened {
    std::optional<EditorList> List;
    QString Error;     // Italian, when the file cannot be opened
    QStringList Notes; // what was found amiss and left as it was
};

// Opens a vocabulary for editing: its lessons as genres (a file without
// lessons is one genre named by its title); pictures are taken only from
// inside the file's folder. What it cannot hold (lessons beyond the sixth,
// entries in no lesson) is named in Notes, since saving would lose it.
EditorOpened OpenEditorList(const std::filesystem::path& file);

// Saves the cards into "<name>-immagini" beside the file, each whole or not
// at all, and then the list, which names them by relative paths. An empty
// text when all went well, otherwise what failed (Italian); the list in
// memory is unchanged either way.
QString SaveEditorList(const EditorList& list, const std::filesystem::path& file);

// The vocabulary the list saves as; pictureNames receives, for each word
// with a card, the card's file name inside the picture folder.
Vocabulary ToVocabulary(const EditorList& list, const QString& pictureFolder,
                        std::vector<std::pair<QString, const EditorWord*>>* pictureNames = nullptr);

} // namespace velmora
