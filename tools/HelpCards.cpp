/*
 * Draws the help cards as lists of shapes: a portrait made up from a character's name, or a grey
 * silhouette when there is no picture. Shapes are appended from back to front, so the order of the
 * calls decides what covers what: ground, figure, emblem, border. CharacterCard hashes the name
 * into a Features generator and passes it by reference through the drawing functions, which take
 * sizes, colours and styles from it. Because that state is shared, an added or removed draw
 * changes the features drawn after it for existing names.
 */
#include "tools/HelpCards.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "tools/GenrePictures.h"

namespace velmora::tools {

namespace {

constexpr double Pi = std::numbers::pi;
// Only the picture size, the ground's card and the border follow W and H. The figures use plain
// numbers, with x = 600 as their middle line, so another card size means moving them as well.
constexpr int W = CardWidth * CardUnitsPerPixel, H = CardHeight * CardUnitsPerPixel;
// Card units straight, without scaling.
const Placement Card{0, 0, 1000};

// Channels are cut to eight bits, not clamped: 300 would become 44.
Rgb C(int r, int g, int b) {
    return Rgb{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
}
const Rgb Black = C(20, 20, 30), White = C(255, 255, 255);

// The features of a face, drawn from the name: the same name always gives
// the same face.
class Features {
public:
    // An FNV-1a hash of the name's bytes. Reading them as unsigned char keeps bytes above 127 from
    // being sign-extended, which would make the result depend on the platform's char.
    explicit Features(const std::string& name) {
        std::uint32_t h = 2166136261u;
        for (unsigned char c : name)
            h = (h ^ c) * 16777619u;
        state_ = h;
    }
    // Uniform in [0, n).
    int Pick(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
    // Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * (Next() % 10000) / 10000.0; }

private:
    std::uint32_t Next() {
        // xorshift32 stirred by a multiply: well spread for short names.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The product is taken before the shift, so the upper 24 of its 32 bits are returned. The
        // state itself keeps the unmultiplied value.
        return state_ * 2654435761u >> 8;
    }
    std::uint32_t state_;
};

Shape Oval(double cx, double cy, double rx, double ry, Rgb fill, Rgb pen = {}, double penWidth = 0) {
    return Ellipse(Card, cx, cy, rx, ry, fill, pen, penWidth);
}

Shape Poly(const std::vector<std::pair<double, double>>& pts, Rgb fill, Rgb pen = {}, double penWidth = 0) {
    return PolygonShape(Card, pts, fill, pen, penWidth);
}

// Gives steps + 1 points with both ends included. As y grows downwards, angles from 0 to Pi trace
// the lower half and Pi to 2 Pi the upper half. With a1 below a0 the arc runs backwards, which
// Mouth uses to close its smile.
std::vector<std::pair<double, double>> ArcPoints(double cx, double cy, double rx, double ry, double a0,
                                                 double a1, int steps) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i <= steps; ++i) {
        const double a = a0 + (a1 - a0) * i / steps;
        pts.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    return pts;
}

// t is the share of black: at the default 0.45 a channel of 200 becomes 110.
Rgb Darker(const Rgb& c, double t = 0.45) {
    return Mix(c, C(0, 0, 0), t);
}

// The card's ground, the backdrop behind the portrait, and its frame.
void Ground(std::vector<Shape>& s, const Rgb& light, const Rgb& halo, const Rgb& rays, int rayCount) {
    Shape card;
    card.Kind = ShapeKind::RoundRect;
    // The same rectangle and corners as in Border, so the frame later runs exactly along the edge
    // of this ground.
    card.Left = 15, card.Top = 15, card.Right = W - 15, card.Bottom = H - 15;
    card.CornerWidth = card.CornerHeight = 200;
    card.Fill = light;
    s.push_back(card);
    // The star's inner corners lie at 390, inside the halo's radius of 410, so only the rays from
    // there out to 560 remain visible.
    s.push_back(Star(Card, 600, 700, rayCount, 560, 390, rays));
    s.push_back(Oval(600, 700, 410, 410, halo));
}

void Border(std::vector<Shape>& s, const Rgb& colour) {
    Shape frame;
    frame.Kind = ShapeKind::RoundRect;
    frame.Left = 15, frame.Top = 15, frame.Right = W - 15, frame.Bottom = H - 15;
    frame.CornerWidth = frame.CornerHeight = 200;
    // The frame is added last; filled, it would hide the whole card.
    frame.Filled = false;
    frame.Pen = colour;
    frame.PenWidth = 30;
    s.push_back(frame);
}

// Big round eyes with an iris, a pupil and a shine; slant tilts them.
void Eyes(std::vector<Shape>& s, double y, double gap, double rx, double ry, const Rgb& iris, double slant,
          bool fierce) {
    // Side is -1 for the left eye and 1 for the right, which mirrors offsets about x = 600. White,
    // iris, pupil and shine must go on in this order, as each lies on the one before.
    for (int side : {-1, 1}) {
        const double x = 600 + side * gap;
        s.push_back(Oval(x, y, rx, ry, White, Black, 14));
        s.push_back(Oval(x + side * rx * 0.1, y + ry * 0.12, rx * 0.62, ry * 0.68, iris));
        s.push_back(Oval(x + side * rx * 0.1, y + ry * 0.15, rx * 0.32, ry * 0.36, Black));
        // This offset leaves out side, so the shine sits at the upper left of both eyes, as if lit
        // from one place.
        s.push_back(Oval(x - rx * 0.22, y - ry * 0.25, rx * 0.2, ry * 0.18, White));
        if (fierce) {
            // A brow across the top of the eye, lower towards the nose.
            const double inner = x - side * rx * 1.1, outer = x + side * rx * 1.1;
            // Slant is used only for the brows, lowering the inner end and raising the outer one.
            // With ry 80 and slant 10 the upper edge runs from y - 54 at the nose to y - 110
            // outside. Even slant -10 with ry 60 keeps the inner end lower, at y - 58 against y -
            // 65.
            s.push_back(Poly({{inner, y - ry * 0.8 + slant},
                              {outer, y - ry * 1.25 - slant},
                              {outer, y - ry * 1.05 - slant},
                              {inner, y - ry * 0.55 + slant}},
                             Black));
        }
    }
}

// Width is a radius for the curved mouths but the full width of the small one: 100 gives a
// laughing mouth 200 wide and a closed one 100 wide. Kinds other than 0 to 2 draw the closed
// mouth.
void Mouth(std::vector<Shape>& s, double y, double width, int kind) {
    switch (kind) {
    case 0: { // a smile
        // The outer arc runs from right to left and the inner one back from left to right, so
        // joined they outline a crescent. Two arcs in the same direction would make the outline
        // cross itself. In the middle the lips reach from y + 5 to y + 40.
        auto outer = ArcPoints(600, y - 40, width, 80, 0.1 * Pi, 0.9 * Pi, 12);
        auto inner = ArcPoints(600, y - 40, width * 0.8, 45, 0.9 * Pi, 0.1 * Pi, 12);
        outer.insert(outer.end(), inner.begin(), inner.end());
        s.push_back(Poly(outer, Black));
        break;
    }
    case 1: // an open, laughing mouth
        // The arc's open ends are joined by the polygon's closing edge, which forms the flat upper
        // lip at y - 30.
        s.push_back(Poly(ArcPoints(600, y - 30, width, 110, 0, Pi, 14), C(178, 34, 34), Black, 12));
        s.push_back(Oval(600, y + 40, width * 0.45, 28, C(255, 140, 150)));
        break;
    case 2: // a grin with a fang
        s.push_back(Poly(ArcPoints(600, y - 20, width, 70, 0, Pi, 12), Black));
        s.push_back(
            Poly({{600 + width * 0.35, y - 20}, {600 + width * 0.55, y - 20}, {600 + width * 0.45, y + 30}},
                 White));
        break;
    default: // a small, closed mouth
        s.push_back(Poly({{600 - width * 0.5, y},
                          {600 + width * 0.5, y},
                          {600 + width * 0.4, y + 22},
                          {600 - width * 0.4, y + 22}},
                         Black));
    }
}

// The lengths of these five tables (5, 8, 8, 6 and 10) are repeated as numbers in the Pick calls.
// A colour added here is not chosen until its Pick is raised, and one removed without lowering it
// would be read past the end. Changing a length or the order also recolours existing characters.
const Rgb Skins[] = {C(255, 224, 189), C(241, 194, 150), C(224, 172, 120), C(198, 134, 86), C(255, 236, 210)};
const Rgb Hairs[] = {C(25, 25, 35),  C(255, 215, 0),  C(139, 69, 19), C(106, 90, 205),
                     C(220, 20, 60), C(65, 105, 225), C(46, 139, 87), C(245, 245, 245)};
const Rgb Clothes[] = {C(255, 140, 0),  C(30, 90, 200), C(220, 20, 60), C(46, 139, 87),
                       C(153, 50, 204), C(255, 215, 0), C(70, 70, 80),  C(0, 160, 170)};
const Rgb Eyes_[] = {C(40, 40, 40),  C(30, 100, 200), C(46, 139, 87),
                     C(139, 69, 19), C(153, 50, 204), C(220, 20, 60)};
const Rgb Furs[] = {C(255, 221, 51),  C(255, 140, 60),  C(110, 190, 255), C(120, 200, 110), C(255, 160, 200),
                    C(190, 150, 230), C(200, 200, 210), C(250, 240, 220), C(230, 90, 80),   C(90, 200, 190)};

// A person: shoulders in clothes, head, ears, hair.
void Person(std::vector<Shape>& s, Features& f, bool spiky) {
    const Rgb skin = Skins[f.Pick(5)], hair = Hairs[f.Pick(8)], cloth = Clothes[f.Pick(8)];
    const double headRx = f.Range(230, 285), headRy = f.Range(285, 330), headY = f.Range(680, 730);
    // The body comes first, so that collar, neck and head can overlap it.
    s.push_back(Oval(600, 1470, 470, 300, cloth, Darker(cloth), 16));
    s.push_back(Poly({{520, 1180}, {680, 1180}, {600, 1330}}, Mix(cloth, White, 0.55)));
    s.push_back(
        Poly({{520, headY + headRy - 60}, {680, headY + headRy - 60}, {670, 1200}, {530, 1200}}, skin));
    // The ears are centred on the head's edge and drawn before it, so the head hides their inner
    // halves.
    for (int side : {-1, 1})
        s.push_back(Oval(600 + side * headRx, headY + 20, 55, 80, skin, Darker(skin, 0.3), 10));
    // Hair behind the head for long styles.
    const int style = spiky ? f.Pick(2) : f.Pick(4);
    // Has to come before the head, otherwise this oval would cover the face. Its fringe is added
    // later, in the default case below.
    if (!spiky && style == 3)
        s.push_back(Oval(600, headY + 80, headRx + 70, headRy + 60, hair));
    s.push_back(Oval(600, headY, headRx, headRy, skin, Darker(skin, 0.35), 14));
    const double top = headY - headRy;
    if (spiky) {
        // Spikes all round the top of the head.
        const int spikes = 5 + f.Pick(4);
        const double reach = f.Range(180, 300);
        std::vector<std::pair<double, double>> pts;
        pts.emplace_back(600 - headRx - 20, headY - 20);
        for (int i = 0; i <= 2 * spikes; ++i) {
            const double a = Pi + Pi * i / (2 * spikes);
            // The sine varies the tips between 0.4 and 1.0 of reach without another draw. With 5
            // spikes, point 5 points straight up; for headRy 300 and reach 200 its r is about 488,
            // so the tip lies about 528 above headY.
            const double r = i % 2 == 1 ? headRy + reach * (0.7 + 0.3 * std::sin(i * 1.7)) : headRy * 0.92;
            pts.emplace_back(600 + (headRx + 20) * std::cos(a) * (i % 2 == 1 ? 1.15 : 1.0),
                             headY - 40 + r * std::sin(a));
        }
        // From the right temple the outline returns to the left across the forehead, highest in
        // the middle. This hairline keeps the face outside the polygon.
        pts.emplace_back(600 + headRx + 20, headY - 20);
        pts.emplace_back(600 + headRx * 0.6, headY - headRy * 0.45);
        pts.emplace_back(600, headY - headRy * 0.62);
        pts.emplace_back(600 - headRx * 0.6, headY - headRy * 0.45);
        s.push_back(Poly(pts, hair, Darker(hair, 0.5), 12));
        if (style == 1) // a headband across the forehead
            s.push_back(Poly({{600 - headRx, headY - headRy * 0.45},
                              {600 + headRx, headY - headRy * 0.45},
                              {600 + headRx, headY - headRy * 0.3},
                              {600 - headRx, headY - headRy * 0.3}},
                             Clothes[f.Pick(8)]));
    } else {
        switch (style) {
        case 0: { // a cap with a peak
            const Rgb cap = Clothes[f.Pick(8)];
            // The dome's flat lower edge lies 0.35 headRy above the head's centre and its top 1.1
            // headRy above it, just clear of the skull.
            s.push_back(
                Poly(ArcPoints(600, headY - headRy * 0.35, headRx + 15, headRy * 0.75, Pi, 2 * Pi, 16), cap,
                     Darker(cap), 12));
            s.push_back(
                Oval(600 + headRx * 0.55, headY - headRy * 0.36, headRx * 0.75, 55, Darker(cap, 0.2)));
            break;
        }
        case 1: // a round fringe
            // The arc goes a little past a half circle at both ends, so the hair comes slightly
            // down the temples.
            s.push_back(Poly(
                ArcPoints(600, headY - headRy * 0.3, headRx + 25, headRy * 0.8, Pi * 0.97, Pi * 2.03, 16),
                hair));
            break;
        case 2: // a bun on top
            // The bun reaches 60 below the top of the head; the hair drawn next covers that root.
            s.push_back(Oval(600, top - 40, 110, 100, hair));
            s.push_back(
                Poly(ArcPoints(600, headY - headRy * 0.4, headRx + 10, headRy * 0.65, Pi, 2 * Pi, 16), hair));
            break;
        default: // long hair: the fringe over the hair behind
            s.push_back(Poly(
                ArcPoints(600, headY - headRy * 0.35, headRx + 30, headRy * 0.75, Pi * 0.95, Pi * 2.05, 16),
                hair));
        }
    }
    // Drawn after the hair so that no fringe hides the eyes. The factor 0.42 keeps them apart: the
    // narrowest head, 230, puts their centres 96.6 from the middle, more than the largest rx of
    // 75. Spiky figures always get brows.
    Eyes(s, headY + 10, headRx * 0.42, f.Range(55, 75), f.Range(60, 85), Eyes_[f.Pick(6)], f.Range(-10, 25),
         spiky || f.Pick(2) == 0);
    s.push_back(Poly({{600, headY + 90}, {625, headY + 140}, {585, headY + 145}}, Darker(skin, 0.2)));
    Mouth(s, headY + headRy * 0.62, f.Range(70, 120), f.Pick(4));
}

// A creature: a round body, a head with ears, horns or fins, cheeks or
// markings; digital ones have sharper features.
void Creature(std::vector<Shape>& s, Features& f, bool digital) {
    const Rgb fur = Furs[f.Pick(10)], dark = Darker(fur, 0.5), belly = Mix(fur, White, 0.55);
    const double headR = f.Range(260, 320), headY = f.Range(700, 760);
    s.push_back(Oval(600, 1380, f.Range(330, 420), 330, fur, dark, 14));
    s.push_back(Oval(600, 1400, 210, 220, belly));
    // Ears or horns first, so the head overlaps their roots.
    const int ears = f.Pick(4);
    // Digital creatures get pale ear tips, the others dark ones. Only the long pointed ears use
    // this colour.
    const Rgb tip = digital ? Mix(fur, C(255, 255, 255), 0.7) : Darker(fur, 0.7);
    for (int side : {-1, 1}) {
        const double x = 600 + side * headR * 0.62;
        switch (ears) {
        case 0: // long pointed ears with dark tips
            // The tallest ears still fit: the highest head centre, 700, with the largest headR,
            // 320, puts the tip at y = 50, below the card's upper edge at 15.
            s.push_back(Poly({{x - 70, headY - headR * 0.6},
                              {x + side * 150, headY - headR - 330},
                              {x + 90, headY - headR * 0.5}},
                             fur, dark, 12));
            s.push_back(Poly({{x + side * 100, headY - headR - 210},
                              {x + side * 150, headY - headR - 330},
                              {x + side * 40, headY - headR - 190}},
                             tip));
            break;
        case 1: // round ears
            s.push_back(Oval(x + side * 60, headY - headR * 0.85, 120, 120, fur, dark, 12));
            s.push_back(Oval(x + side * 60, headY - headR * 0.85, 65, 65, belly));
            break;
        case 2: // horns
            s.push_back(Poly({{x - 50, headY - headR * 0.7},
                              {x + side * 200, headY - headR - 240},
                              {x + 60, headY - headR * 0.75}},
                             digital ? C(245, 245, 245) : C(210, 180, 140), Darker(C(210, 180, 140)), 12));
            break;
        default: // floppy ears hanging at the sides
            // Centred 40 outside headR, so the head, 1.08 headR wide, covers the inner part. With
            // headR 300 the ear spans 250 to 430 from the middle and the head ends at 324.
            s.push_back(Oval(600 + side * (headR + 40), headY + 40, 90, 210, Darker(fur, 0.15), dark, 12));
        }
    }
    // One creature in three gets this. It is drawn before the head, which hides its lower part.
    if (f.Pick(3) == 0) // a leaf or a flame on top
        s.push_back(
            Star(Card, 600, headY - headR - 60, 3, 150, 50, digital ? C(255, 140, 0) : C(60, 179, 113)));
    s.push_back(Oval(600, headY, headR * 1.08, headR, fur, dark, 14));
    if (digital) {
        // Markings: stripes on the brow and a diamond on the forehead.
        const Rgb mark = Mix(Darker(fur, 0.6), C(0, 0, 120), 0.3);
        for (int side : {-1, 1})
            s.push_back(Poly({{600 + side * headR * 0.95, headY - 60},
                              {600 + side * headR * 0.6, headY - 30},
                              {600 + side * headR * 0.98, headY + 10}},
                             mark));
        // On the forehead, from 0.85 to 0.35 headR above the centre. The markings follow the head,
        // which would otherwise cover them, and precede the eyes.
        s.push_back(Poly({{600, headY - headR * 0.85},
                          {645, headY - headR * 0.6},
                          {600, headY - headR * 0.35},
                          {555, headY - headR * 0.6}},
                         mark));
    } else {
        for (int side : {-1, 1}) // cheeks
            s.push_back(Oval(600 + side * headR * 0.68, headY + headR * 0.35, 65, 55,
                             f.Pick(2) == 0 ? C(230, 40, 40) : C(255, 160, 180)));
    }
    Eyes(s, headY - 10, headR * 0.4, f.Range(60, 85), f.Range(70, 100),
         digital ? C(200, 30, 30) : Eyes_[f.Pick(6)], f.Range(0, 30), digital);
    s.push_back(Oval(600, headY + 90, 28, 18, Black));
    Mouth(s, headY + headR * 0.5, f.Range(60, 110), f.Pick(4));
}

} // namespace

// The features come from the name alone, while the genre sets colours, emblem and kind of figure,
// so one name gives different cards in different genres.
HelpCard CharacterCard(int genre, const std::string& name) {
    const GenreColours colours = ColoursOfGenre(genre);
    Features f(name);
    const Rgb pastels[] = {C(255, 255, 224), C(255, 228, 225), C(230, 230, 250),
                           C(240, 255, 240), C(240, 248, 255), C(255, 239, 213)};
    HelpCard card;
    card.Picture.Width = W;
    card.Picture.Height = H;
    std::vector<Shape>& s = card.Picture.Shapes;
    // The backdrop takes its choices from the same generator as the figure. The ray count is 8,
    // 10, 12 or 14.
    Ground(s, colours.Light, pastels[f.Pick(6)], colours.Soft[f.Pick(2)], 8 + 2 * f.Pick(4));
    switch (genre) {
    case 0:
        Person(s, f, true);
        break;
    case 1:
    case 2:
        Creature(s, f, false);
        break;
    case 3:
    case 4:
        Creature(s, f, true);
        break;
    default:
        // Here the name also decides whether a person or a creature is drawn.
        if (f.Pick(2) == 0)
            Person(s, f, false);
        else
            Creature(s, f, false);
    }
    // The genre's emblem in the lower right corner, on a white disc.
    s.push_back(Oval(1000, 1300, 160, 160, White, Darker(colours.Main, 0.3), 14));
    // Shares the disc's centre but has size 135 against its radius of 160, which leaves white
    // around the emblem.
    const std::vector<Shape> emblem = GenreEmblem(genre, Placement{1000, 1300, 135});
    s.insert(s.end(), emblem.begin(), emblem.end());
    Border(s, Darker(colours.Main, 0.4));
    return card;
}

// Uses no Features, so the card is the same each time.
HelpCard NoPictureCard() {
    HelpCard card;
    card.Picture.Width = W;
    card.Picture.Height = H;
    std::vector<Shape>& s = card.Picture.Shapes;
    const Rgb grey = C(119, 136, 153);
    Ground(s, C(240, 242, 246), C(255, 255, 255), C(225, 230, 238), 10);
    // A silhouette: head and shoulders of nobody in particular.
    s.push_back(Oval(600, 1470, 460, 300, grey));
    s.push_back(Oval(600, 740, 250, 290, grey));
    Border(s, Darker(grey, 0.3));
    return card;
}

} // namespace velmora::tools
