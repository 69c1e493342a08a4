#pragma once
// The help cards: one picture per name line of the word list, shown when a
// help button is pressed. A card tells nothing in words: it is a portrait of
// the character drawn in its genre's style (a fighter for genre 0, pocket
// creatures for 1 and 2, digital creatures for 3 and 4, a cartoon figure for
// 5), its features chosen from the name so that every character has a face
// of its own, on the genre's colours with the genre's emblem in a corner.
// The card for a character without a picture is a grey silhouette.

#include <string>
#include <vector>

#include "tools/Shapes.h"

namespace velmora::tools {

// A card is 120 x 150 pixels; its drawing is in tenths of a pixel.
inline constexpr int CardWidth = 120, CardHeight = 150, CardUnitsPerPixel = 10;
// Colours a card's GIF keeps.
inline constexpr int CardColours = 128;

// Words on a card, drawn by the painter over the shapes. Help cards carry
// none: a card that named its character would give the answer away.
struct CardText {
    std::string Text; // UTF-8
    int X = 0, Y = 0, PixelSize = 0;
};

struct HelpCard {
    Drawing Picture; // CardWidth x CardHeight pixels in card units
    std::vector<CardText> Texts;
};

// The card of a character of the genre, named as in the word list
// (Windows-1252).
HelpCard CharacterCard(int genre, const std::string& name);
// The card for a character without a picture of its own.
HelpCard NoPictureCard();

} // namespace velmora::tools
