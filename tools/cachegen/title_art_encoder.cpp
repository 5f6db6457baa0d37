/*
 * Draws each title-screen picture in memory and turns it into file bytes. DrawTitleArt finds the
 * name in the table from Pieces and runs its painter. A painter fills one or more Canvas pictures
 * with shapes and text, then hands them to Encode, which cuts their colours to one shared palette
 * and packs them as sprites in the order given. Only the background goes another way, as RGB
 * samples to the PNG encoder. Painters with lettering first fetch a font from the cache in
 * Typeface, and a font that cannot be made is the only way a known name fails.
 */
#include "cachegen/title_art_encoder.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "cachegen/png_fixture_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "cachegen/typeface_font_encoder.h"
#include "math/random/gradient_noise.h"

namespace tvk::cachegen {
namespace {

using Bytes = std::vector<uint8_t>;

// Doubles as the "no outline" value for Text. Rgb sets full alpha, so even black differs from it.
constexpr uint32_t kClear = 0;

// Clamping keeps a channel from spilling into its neighbour: Rgb(300, -5, 16) gives 0xFFFF0010.
uint32_t Rgb(int r, int g, int b) {
    return 0xFF000000u | uint32_t(std::clamp(r, 0, 255)) << 16 | uint32_t(std::clamp(g, 0, 255)) << 8 |
           uint32_t(std::clamp(b, 0, 255));
}

// Linear blend of two opaque colours, t in 0..1.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
    // Blends one channel and rounds to nearest, so 0 and 255 at t = 0.5 give 128. t is clamped
    // because some callers run past 1, such as the sky in TitleWide below row 300.
    auto channel = [&](int shift) {
        const double x = double((a >> shift) & 0xFF), y = double((b >> shift) & 0xFF);
        return int(std::lround(x + (y - x) * std::clamp(t, 0.0, 1.0)));
    };
    // The alpha of both inputs is ignored and the result is opaque, so blending with kClear would
    // act as blending with black.
    return Rgb(channel(16), channel(8), channel(0));
}

// An ARGB picture; alpha 0 is transparent, anything else opaque.
struct Canvas {
    // Pixels are stored row by row from the top left and all start clear, so whatever a painter
    // leaves alone stays transparent.
    Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), kClear) {}
    int width;
    int height;
    std::vector<uint32_t> pixels;

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint32_t Get(int x, int y) const { return Inside(x, y) ? pixels[size_t(y) * size_t(width) + size_t(x)] : kClear; }
    // Writes outside the picture are dropped. Shapes, glyphs and outlines may therefore run over
    // an edge without checks of their own.
    void Set(int x, int y, uint32_t c) {
        if (Inside(x, y)) pixels[size_t(y) * size_t(width) + size_t(x)] = c;
    }
    // A zero or negative width or height draws nothing.
    void Fill(int x, int y, int w, int h, uint32_t c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Set(i, j, c);
    }
    // Rows from top to bottom blended in steps, so a gradient costs few colours.
    void Gradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom, int steps) {
        for (int j = 0; j < h; ++j) {
            // The row's position is rounded down to a multiple of 1/steps, which gives at most
            // steps + 1 colours. With h = 12 and steps = 4, row 5 gives 5/11 * 4 = 1.8, so t =
            // 0.25, and row 11 reaches exactly 1. A single row would divide by zero and takes the
            // top colour instead.
            const double t = h <= 1 ? 0.0 : std::floor(double(j) / double(h - 1) * steps) / steps;
            Fill(x, y + j, w, 1, Mix(top, bottom, t));
        }
    }
    // The border lies inside the rectangle: its last column is x + w - 1 and its last row y + h -
    // 1.
    void Frame(int x, int y, int w, int h, uint32_t c) {
        Fill(x, y, w, 1, c);
        Fill(x, y + h - 1, w, 1, c);
        Fill(x, y, 1, h, c);
        Fill(x + w - 1, y, 1, h, c);
    }
    // A pixel belongs to the disc when its centre, half a pixel in from its corner, lies within
    // the radius. Edges are hard, with no blended pixels that would add palette colours.
    void Disc(double cx, double cy, double radius, uint32_t c) {
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i)
                if (std::hypot(i + 0.5 - cx, j + 0.5 - cy) <= radius) Set(i, j, c);
    }
    // A straight stroke of the given thickness.
    void Line(double x0, double y0, double x1, double y1, double thickness, uint32_t c) {
        // The squared length is enough to project a point onto the stroke, and saves a square
        // root.
        const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                const double px = i + 0.5, py = j + 0.5;
                // t is the place on the stroke nearest to the pixel's centre, 0 at the start and 1
                // at the end. The clamp gives the stroke round ends, and a stroke of no length
                // becomes a dot instead of dividing by zero.
                const double t = length2 == 0 ? 0 : std::clamp(((px - x0) * dx + (py - y0) * dy) / length2, 0.0, 1.0);
                if (std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) <= thickness / 2) Set(i, j, c);
            }
    }
};

// Rasterised typefaces by (bold, size), made once a run.
const TypefaceFont* Typeface(bool bold, int size, std::string& error) {
    static std::map<std::pair<bool, int>, std::unique_ptr<TypefaceFont>> fonts;
    // Looking up a new key inserts an empty slot. If rasterising fails the slot stays empty, so a
    // later call tries again; a finished font is stored only once it is complete.
    auto& slot = fonts[{bold, size}];
    if (!slot) {
        auto font = std::make_unique<TypefaceFont>();
        if (!RasteriseTypeface(bold ? kBoldSansTypeface : kSansTypeface, size, *font, error)) return nullptr;
        slot = std::move(font);
    }
    // The map owns the font until the program ends, and later insertions do not move it, so
    // callers may hold several of these pointers at once, as Logo does.
    return slot.get();
}

// Adds up the pen advances, not the ink, so blank space at either end of the text counts. Reading
// the characters as unsigned keeps codes from 128 up as valid indexes.
int TextWidth(const TypefaceFont& font, const std::string& text) {
    int w = 0;
    for (unsigned char c : text) w += font.advances[c];
    return w;
}

// Text with its baseline at y; colour(row from the cell's top) picks each
// row's colour, an outline (when not clear) rings the ink by one pixel.
void Text(Canvas& canvas, const TypefaceFont& font, const std::string& text, int x, int y,
          const std::function<uint32_t(int)>& colour, uint32_t outline = kClear) {
    // Glyph offsets count from the top of the cell, so the baseline is turned into a cell top
    // first.
    const int top = y - font.baseline;
    // Pass 0 draws the outlines of the whole text and pass 1 the ink. Doing both letter by letter
    // would let one letter's outline cover the ink of the letter before it. Without an outline,
    // pass 0 is skipped.
    for (int pass = outline == kClear ? 1 : 0; pass < 2; ++pass) {
        int pen = x;
        for (unsigned char c : text) {
            const FontGlyph& g = font.glyphs[c];
            for (int j = 0; j < g.height; ++j)
                for (int i = 0; i < g.width; ++i) {
                    // A glyph without a mask, such as the space, draws nothing and only moves the
                    // pen.
                    if (g.mask.empty() || !g.mask[size_t(j) * size_t(g.width) + size_t(i)]) continue;
                    const int px = pen + g.offsetX + i, py = top + g.offsetY + j;
                    if (pass == 0) {
                        // Stamps a 3 by 3 block round every ink pixel; pass 1 later covers the
                        // parts that lie under ink.
                        for (int oy = -1; oy <= 1; ++oy)
                            for (int ox = -1; ox <= 1; ++ox) canvas.Set(px + ox, py + oy, outline);
                    } else {
                        // The row is counted from the cell's top, not the glyph's, so a gradient
                        // lines up across letters of different heights.
                        canvas.Set(px, py, colour(g.offsetY + j));
                    }
                }
            pen += font.advances[c];
        }
    }
}

void CentredText(Canvas& canvas, const TypefaceFont& font, const std::string& text, int centreX, int y,
                 const std::function<uint32_t(int)>& colour, uint32_t outline = kClear) {
    // The half width is rounded down: a text 61 wide starts 30 columns left of centreX and ends 30
    // to the right of it.
    Text(canvas, font, text, centreX - TextWidth(font, text) / 2, y, colour, outline);
}

// A raised panel: a dark rim, a light upper-left and a shaded lower-right
// edge of the given depth, the face a vertical gradient.
void Bevel(Canvas& canvas, int x, int y, int w, int h, uint32_t faceTop, uint32_t faceBottom, int depth) {
    // The order matters: the face goes first, the lit and shaded edges over it, and the dark rim
    // last.
    canvas.Gradient(x, y, w, h, faceTop, faceBottom, 12);
    const uint32_t light = Mix(faceTop, Rgb(255, 240, 200), 0.45);
    const uint32_t shade = Mix(faceBottom, Rgb(0, 0, 0), 0.55);
    // Rings start at 1 because ring 0 belongs to the rim. The shaded edges are drawn after the
    // light ones, so shade wins the two corners where they meet, upper right and lower left.
    for (int d = 1; d <= depth; ++d) {
        canvas.Fill(x + d, y + d, w - 2 * d, 1, light);
        canvas.Fill(x + d, y + d, 1, h - 2 * d, light);
        canvas.Fill(x + d, y + h - 1 - d, w - 2 * d, 1, shade);
        canvas.Fill(x + w - 1 - d, y + d, 1, h - 2 * d, shade);
    }
    canvas.Frame(x, y, w, h, Rgb(12, 8, 4));
}

// Colours beyond a palette's 255 entries are rounded until they fit.
void Quantise(std::vector<Canvas>& canvases) {
    // Each round clears one more low bit in every channel: at shift 2 the mask is 0xFC and 0x57
    // becomes 0x54. The first round changes no opaque colour, so a set that already fits keeps its
    // exact colours. By shift 6 a channel has four values left, 64 colours in all, so the loop
    // always ends with a fit.
    for (int shift = 0; shift < 8; ++shift) {
        std::set<uint32_t> colours;
        const uint32_t mask = (0xFFu << shift) & 0xFFu;
        // The colours of all pictures are counted together because they share one palette. Clear
        // pixels are passed over and stay 0.
        for (Canvas& c : canvases)
            for (uint32_t& p : c.pixels)
                if (p >> 24) {
                    p = 0xFF000000u | (p & (mask << 16 | mask << 8 | mask));
                    colours.insert(p & 0xFFFFFF);
                }
        if (colours.size() <= 255) return;
    }
}

// The pictures as one sprite file with a shared palette.
Bytes Encode(std::vector<Canvas> canvases) {
    // This must come before the pixels are moved out of the canvases below.
    Quantise(canvases);
    std::vector<PixelSprite> sprites;
    // A canvas's place in the vector becomes its sprite's place in the file, so painters must push
    // their pictures in the order the reader indexes them.
    for (Canvas& c : canvases) sprites.push_back({c.width, c.height, std::move(c.pixels)});
    return EncodeSpriteFile(SpriteFileFromPixelSprites(sprites));
}

const uint32_t kGoldTop = Rgb(255, 228, 130);
const uint32_t kGoldBottom = Rgb(196, 120, 28);
// The face colours of every button, also used behind the sound icons.
const uint32_t kButtonTop = Rgb(110, 82, 46);
const uint32_t kButtonBottom = Rgb(58, 38, 18);

Canvas Button(int w, int h) {
    Canvas c(w, h);
    Bevel(c, 0, 0, w, h, kButtonTop, kButtonBottom, 2);
    return c;
}

// Both sizes are fetched before anything is drawn, so the plain logo also fails when the small
// typeface cannot be made, though it has no subtitle.
bool Logo(const std::string& subtitle, uint32_t subtitleColour, Bytes& out, std::string& error) {
    const TypefaceFont* big = Typeface(true, 46, error);
    const TypefaceFont* small = Typeface(true, 14, error);
    if (big == nullptr || small == nullptr) return false;
    Canvas c(340, 100);
    const int baseline = 60;
    const int top = baseline - big->baseline;
    // At least 1, since the gradient below divides by it.
    const int rows = std::max(1, big->cellHeight);
    // The gold runs down the cell in 16 steps to save colours. In a cell of 48 rows, rows 0 to 2
    // share the top colour and row 24 is the even mix of both.
    CentredText(c, *big, "QUELLMARK", 170, baseline,
                [&](int row) { return Mix(kGoldTop, kGoldBottom, std::floor(double(row) / rows * 16) / 16); },
                Rgb(40, 20, 6));
    (void)top;
    // With an empty subtitle its colour is never read, which is why the plain logo can pass 0.
    if (!subtitle.empty())
        CentredText(c, *small, subtitle, 170, 88, [&](int) { return subtitleColour; }, Rgb(20, 10, 4));
    out = Encode({c});
    return true;
}

Bytes TitleBox() {
    Canvas c(360, 200);
    // Each frame below is inset by k on every side and so measures 360 - 2k by 200 - 2k. No frame
    // is drawn at inset 3, where the gradient shows through as a thin gap.
    c.Gradient(0, 0, 360, 200, Rgb(44, 48, 62), Rgb(18, 20, 28), 20);
    c.Frame(0, 0, 360, 200, Rgb(8, 6, 4));
    c.Frame(1, 1, 358, 198, Rgb(170, 120, 40));
    c.Frame(2, 2, 356, 196, Rgb(90, 62, 22));
    c.Frame(4, 4, 352, 192, Rgb(60, 66, 84));
    return Encode({c});
}

bool PlayNow(Bytes& out, std::string& error) {
    const TypefaceFont* font = Typeface(true, 17, error);
    if (font == nullptr) return false;
    Canvas c(96, 30);
    CentredText(c, *font, "PLAY NOW", 48, 21, [](int) { return Rgb(255, 214, 90); }, Rgb(30, 16, 4));
    out = Encode({c});
    return true;
}

bool Vosks(Bytes& out, std::string& error) {
    const TypefaceFont* font = Typeface(true, 72, error);
    if (font == nullptr) return false;
    std::vector<Canvas> glyphs;
    // The position in this string is the sprite index: Q is 0, V is 8 and N is 11. Reordering it
    // renumbers the glyphs. Each letter gets the same cell and baseline, so they line up when
    // placed side by side.
    for (char letter : std::string("QUELMARKVOSN")) {
        Canvas c(96, 96);
        CentredText(c, *font, std::string(1, letter), 48, 80, [](int) { return Rgb(255, 255, 255); });
        glyphs.push_back(std::move(c));
    }
    out = Encode(std::move(glyphs));
    return true;
}

Bytes TitleMute() {
    std::vector<Canvas> icons;
    // Sprite 0 is the sound on, sprite 1 muted.
    for (int muted = 0; muted < 2; ++muted) {
        Canvas c(32, 32);
        Bevel(c, 0, 0, 32, 32, kButtonTop, kButtonBottom, 1);
        const uint32_t ink = Rgb(240, 220, 160);
        c.Fill(7, 12, 5, 8, ink);
        for (int i = 0; i < 7; ++i) c.Fill(12, 12 - i, 1 + i / 2 + 1, 8 + 2 * i, ink);
        if (muted) {
            c.Line(19, 11, 27, 21, 2.2, Rgb(220, 40, 30));
            c.Line(27, 11, 19, 21, 2.2, Rgb(220, 40, 30));
        } else {
            // Two arcs about (16, 16), plotted as points from -50 to 50 degrees. A step of 4
            // degrees moves about 0.63 pixels at radius 9, so the points leave no gaps; a larger
            // radius would need a finer step.
            for (double r : {5.0, 9.0})
                for (int a = -50; a <= 50; a += 4) {
                    const double t = a * M_PI / 180;
                    c.Set(int(16 + r * std::cos(t)), int(16 + r * std::sin(t)), ink);
                }
        }
        icons.push_back(std::move(c));
    }
    return Encode(std::move(icons));
}

Bytes VolumeSlider() {
    std::vector<Canvas> parts;
    // The knob is sprite 0 and the four track pieces follow as 1 to 4. Its discs go from largest
    // to smallest, each covering the middle of the one before, which leaves a rim, a face and a
    // glint.
    Canvas knob(14, 18);
    knob.Disc(7, 9, 6.5, Rgb(60, 36, 10));
    knob.Disc(7, 9, 5, Rgb(236, 190, 80));
    knob.Disc(5.5, 7, 1.8, Rgb(255, 240, 190));
    parts.push_back(std::move(knob));
    for (int i = 1; i <= 4; ++i) {
        Canvas track(26, 18);
        track.Fill(0, 7, 26, 4, Rgb(24, 16, 8));
        // The groove brightens from piece to piece: the blend is 0.25 for the first and 1 for the
        // fourth.
        track.Fill(0, 8, 26, 2, Mix(Rgb(90, 70, 40), Rgb(200, 150, 60), i / 4.0));
        track.Fill(6, 5, 1, 8, Rgb(24, 16, 8));
        parts.push_back(std::move(track));
    }
    return Encode(std::move(parts));
}

Bytes CheckBox(bool ticked, bool highlighted) {
    Canvas c(16, 16);
    c.Fill(0, 0, 16, 16, Rgb(10, 8, 6));
    c.Frame(1, 1, 14, 14, highlighted ? Rgb(255, 220, 120) : Rgb(150, 110, 40));
    c.Gradient(2, 2, 12, 12, Rgb(40, 36, 30), Rgb(20, 18, 14), 4);
    if (ticked) {
        const uint32_t tick = highlighted ? Rgb(255, 240, 150) : Rgb(230, 190, 60);
        // The two strokes share the point (7, 11.5), where their round ends make a closed corner.
        c.Line(4, 8, 7, 11.5, 2.2, tick);
        c.Line(7, 11.5, 12.5, 4, 2.2, tick);
    }
    return Encode({c});
}

bool LoginIcons(Bytes& out, std::string& error) {
    const TypefaceFont* font = Typeface(true, 16, error);
    // Checked before any drawing, so a failure leaves out as it was.
    if (font == nullptr) return false;
    std::vector<Canvas> icons;
    // 0 e-mail, 1 Game Center, 2 Google, 3 Steam.
    Canvas mail(28, 28);
    mail.Fill(3, 7, 22, 15, Rgb(230, 226, 214));
    mail.Frame(3, 7, 22, 15, Rgb(60, 56, 50));
    mail.Line(4, 8, 14, 16, 1.4, Rgb(60, 56, 50));
    mail.Line(24, 8, 14, 16, 1.4, Rgb(60, 56, 50));
    icons.push_back(std::move(mail));
    // The discs follow the envelope, so entry 0 here becomes sprite 1.
    const std::pair<uint32_t, const char*> discs[] = {
        {Rgb(90, 160, 90), "G"}, {Rgb(66, 133, 244), "G"}, {Rgb(24, 40, 70), "S"}};
    for (const auto& [colour, letter] : discs) {
        Canvas c(28, 28);
        // The coloured disc is 1.5 pixels smaller in radius, which leaves the pale one showing as
        // a ring.
        c.Disc(14, 14, 13, Rgb(240, 240, 240));
        c.Disc(14, 14, 11.5, colour);
        CentredText(c, *font, letter, 14, 20, [](int) { return Rgb(255, 255, 255); });
        icons.push_back(std::move(c));
    }
    out = Encode(std::move(icons));
    return true;
}

Bytes WorldBackgrounds() {
    // Indexed by world kind (even free, odd members): plain, PvP, Lastlight,
    // no-save, seasonal, speed-running, fresh start, beta.
    const uint32_t kinds[] = {Rgb(70, 80, 96), Rgb(150, 40, 36), Rgb(110, 60, 150), Rgb(90, 90, 90),
                              Rgb(40, 120, 70), Rgb(40, 110, 150), Rgb(160, 120, 40), Rgb(60, 140, 140)};
    std::vector<Canvas> boxes;
    // Two sprites for each entry of kinds, so the bound must grow with that table. Sprite 5 takes
    // kinds[5 / 2], the third colour, and being odd gets the lighter top and the gold frame.
    for (int i = 0; i < 16; ++i) {
        const uint32_t base = kinds[i / 2];
        Canvas c(88, 19);
        c.Gradient(0, 0, 88, 19, Mix(base, Rgb(255, 255, 255), i % 2 ? 0.35 : 0.15), Mix(base, Rgb(0, 0, 0), 0.3), 6);
        c.Frame(0, 0, 88, 19, i % 2 ? Rgb(230, 180, 60) : Rgb(20, 20, 24));
        boxes.push_back(std::move(c));
    }
    return Encode(std::move(boxes));
}

Bytes WorldFlags() {
    const uint32_t stripes[][3] = {
        {Rgb(200, 30, 40), Rgb(250, 250, 250), Rgb(30, 60, 160)}, {Rgb(30, 60, 160), Rgb(250, 250, 250), Rgb(200, 30, 40)},
        {Rgb(20, 20, 20), Rgb(220, 30, 30), Rgb(250, 200, 30)},  {Rgb(30, 130, 60), Rgb(250, 250, 250), Rgb(220, 40, 40)},
        {Rgb(40, 90, 200), Rgb(250, 220, 40), Rgb(40, 90, 200)}, {Rgb(250, 250, 250), Rgb(200, 30, 40), Rgb(250, 250, 250)},
        {Rgb(230, 120, 30), Rgb(250, 250, 250), Rgb(30, 140, 70)}, {Rgb(20, 60, 130), Rgb(20, 60, 130), Rgb(250, 210, 40)}};
    std::vector<Canvas> flags;
    for (const auto& s : stripes) {
        Canvas c(20, 13);
        // The stripes cover rows 1 to 4, 5 to 8 and 9 to 12. The frame, drawn afterwards, takes
        // row 12, so the bottom stripe shows one row less than the others.
        for (int k = 0; k < 3; ++k) c.Fill(0, 1 + 4 * k, 20, 4, s[k]);
        c.Frame(0, 0, 20, 13, Rgb(16, 16, 16));
        flags.push_back(std::move(c));
    }
    return Encode(std::move(flags));
}

Bytes WorldArrows() {
    // Up, down, and each highlighted.
    std::vector<Canvas> arrows;
    // The nesting fixes the sprite index as 2 * lit + down.
    for (int lit = 0; lit < 2; ++lit)
        for (int down = 0; down < 2; ++down) {
            Canvas c(13, 13);
            const uint32_t ink = lit ? Rgb(255, 220, 90) : Rgb(170, 150, 110);
            // Row 0 is the arrow's base, 11 pixels wide in columns 1 to 11, and row 5 its tip, one
            // pixel in column 6. An up arrow runs from y = 9 to 4, a down arrow from y = 3 to 8.
            for (int row = 0; row < 6; ++row) {
                const int y = down ? 3 + row : 9 - row;
                c.Fill(6 - (5 - row), y, 2 * (5 - row) + 1, 1, ink);
            }
            arrows.push_back(std::move(c));
        }
    // The order the switcher reads: 0 up, 1 down, 2 up lit, 3 down lit.
    return Encode(std::move(arrows));
}

Bytes WorldStars() {
    std::vector<Canvas> stars;
    for (uint32_t colour : {Rgb(170, 170, 180), Rgb(250, 200, 40)}) {
        Canvas c(12, 11);
        for (int j = 0; j < 11; ++j)
            for (int i = 0; i < 12; ++i) {
                const double x = i + 0.5 - 6, y = j + 0.5 - 5.8;
                const double angle = std::atan2(y, x), r = std::hypot(x, y);
                // The star's outline as a distance from the centre for each angle. The absolute
                // cosine of 2.5 times the angle peaks five times a turn, which gives five points;
                // the distance runs from 2.6 in the notches to 5.4 at the tips, and the cube makes
                // the points narrower.
                const double edge = 2.6 + 2.8 * std::pow(std::fabs(std::cos(2.5 * angle + M_PI / 2)), 3);
                if (r <= edge) c.Set(i, j, colour);
            }
        stars.push_back(std::move(c));
    }
    return Encode(std::move(stars));
}

// The background's left half: sky, sun glow and three ridges of hills whose
// outlines follow summed gradient noise; the title screen mirrors it.
Bytes TitleWide() {
    constexpr int kWidth = 383;
    constexpr int kHeight = 503;
    PngFixture png;
    png.width = kWidth;
    png.height = kHeight;
    // Colour type 2 is PNG truecolour without alpha, so each pixel needs exactly three samples.
    png.colourType = 2;
    png.samples.reserve(size_t(kWidth) * kHeight * 3);
    struct Ridge {
        double base, amplitude, scale, z;
        uint32_t near, far;
    };
    // Listed from farthest to nearest, which is also the painting order. A larger base puts the
    // ridge lower in the picture, and a different z gives each ridge its own slice of the noise.
    const Ridge ridges[] = {{250, 70, 0.006, 0.3, Rgb(66, 58, 96), Rgb(96, 80, 120)},
                            {320, 60, 0.010, 1.7, Rgb(34, 52, 58), Rgb(52, 70, 74)},
                            {395, 45, 0.016, 3.1, Rgb(18, 32, 24), Rgb(30, 46, 32)}};
    std::vector<double> heights[3];
    // Each outline needs one height per column, so the noise is worked out here once and not again
    // for every pixel. Rows count downwards, so positive noise is subtracted to raise the hill.
    for (int k = 0; k < 3; ++k)
        for (int x = 0; x < kWidth; ++x)
            heights[k].push_back(ridges[k].base -
                                 ridges[k].amplitude * math::GetSummedGradientNoise3d(x * ridges[k].scale + 10.0,
                                                                                      ridges[k].z, 0.5, 1.0, 0.5, 256,
                                                                                      4, 0));
    const uint32_t skyTop = Rgb(14, 18, 48), skyLow = Rgb(150, 84, 70), glow = Rgb(250, 180, 90);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The sky reaches its low colour at row 300 and keeps it below. At row 150 the blend
            // is 0.5 to the power 1.4, about 0.38.
            uint32_t c = Mix(skyTop, skyLow, std::pow(double(y) / 300.0, 1.4));
            // The sun sets where the two halves meet.
            const double sun = std::hypot(double(kWidth - x), double(y - 250)) / 160.0;
            // The glow fades with the square of the distance and ends 160 pixels from the sun: at
            // 80 pixels it still mixes in a quarter. It is laid on before the ridges, so the hills
            // hide it.
            if (sun < 1) c = Mix(c, glow, (1 - sun) * (1 - sun));
            for (int k = 0; k < 3; ++k) {
                const double h = heights[k][size_t(x)];
                // Each ridge covers what was painted before it. Its colour starts as far at the
                // outline and turns into near over 120 rows, so 60 rows down it is halfway.
                if (y >= h) c = Mix(ridges[k].far, ridges[k].near, std::min(1.0, (y - h) / 120.0));
            }
            // Samples go red, green, blue, row after row from the top; EncodePngFixture receives
            // no other position data.
            png.samples.push_back(uint16_t((c >> 16) & 0xFF));
            png.samples.push_back(uint16_t((c >> 8) & 0xFF));
            png.samples.push_back(uint16_t(c & 0xFF));
        }
    return EncodePngFixture(png);
}

using Painter = std::function<bool(Bytes&, std::string&)>;

// Wraps a drawing that cannot fail as a Painter. The function is captured by copy because the
// wrapper stays in the static table long after this call returns.
Painter Plain(std::function<Bytes()> draw) {
    return [draw](Bytes& out, std::string&) {
        out = draw();
        return true;
    };
}

const std::vector<std::pair<std::string, Painter>>& Pieces() {
    // Built on the first call. Its order is the order TitleArtNames reports, and the names are
    // matched whole, commas and file endings included.
    static const std::vector<std::pair<std::string, Painter>> pieces = {
        {"titlewide.png", Plain(TitleWide)},
        {"logo_qmrk", [](Bytes& out, std::string& e) { return Logo("", 0, out, e); }},
        {"logo_lastlight_mode", [](Bytes& out, std::string& e) { return Logo("LASTLIGHT", Rgb(200, 160, 255), out, e); }},
        {"logo_seasonal_mode", [](Bytes& out, std::string& e) { return Logo("SEASONAL", Rgb(150, 230, 160), out, e); }},
        {"titlebox", Plain(TitleBox)},
        {"titlebutton", Plain([] { return Encode({Button(144, 40)}); })},
        {"titlebutton_large", Plain([] { return Encode({Button(218, 60)}); })},
        {"titlebutton_wide42,1", Plain([] { return Encode({Button(286, 40)}); })},
        {"play_now_text", PlayNow},
        {"vosks", Vosks},
        {"title_mute", Plain(TitleMute)},
        {"volume_options_bobble_slider", Plain(VolumeSlider)},
        {"options_radio_buttons,0", Plain([] { return CheckBox(false, false); })},
        {"options_radio_buttons,2", Plain([] { return CheckBox(true, false); })},
        {"options_radio_buttons,4", Plain([] { return CheckBox(false, true); })},
        {"options_radio_buttons,6", Plain([] { return CheckBox(true, true); })},
        {"login_icons", LoginIcons},
        {"sl_back", Plain(WorldBackgrounds)},
        {"sl_flags", Plain(WorldFlags)},
        {"sl_arrows", Plain(WorldArrows)},
        {"sl_stars", Plain(WorldStars)},
        {"sl_button", Plain([] { return Encode({Button(100, 35)}); })},
    };
    return pieces;
}

}  // namespace

const std::vector<std::string>& TitleArtNames() {
    // Filled once from the table, so a new entry in Pieces shows up here by itself. Listing the
    // names draws nothing.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& piece : Pieces()) out.push_back(piece.first);
        return out;
    }();
    return names;
}

bool DrawTitleArt(const std::string& name, std::vector<uint8_t>& out, std::string& error) {
    // Painters set out only once they have succeeded, so after a false return it still holds what
    // the caller had in it.
    for (const auto& [pieceName, paint] : Pieces())
        if (pieceName == name) return paint(out, error);
    error = "no title-screen picture \"" + name + "\"";
    return false;
}

}  // namespace tvk::cachegen
