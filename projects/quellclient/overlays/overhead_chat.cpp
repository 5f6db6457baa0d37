/*
 * Holds the chat lines of a frame in the order they were added and paints them in that order. An
 * entry only ever gives way to earlier ones, so positions must be settled from the first entry
 * upwards, which both StackAll and Draw do. Draw then picks a base colour from the colour index
 * and the time left, adds a per-character pattern for the rainbow, and lets the effect choose the
 * font call. Stacked positions and rainbow patterns are written back into the entries.
 */
#include "quellclient/overlays/overhead_chat.h"

#include "math/colour/marrow_colour.h"
#include "quellmark/torvik3/graphics/canvas/pix2d.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"

namespace tvk::quellmark {

namespace {

constexpr uint32_t COLOUR_TABLE[6] = {0xffff00, 0xff0000, 0x00ff00, 0x00ffff, 0xff00ff, 0xffffff};

// The first colour while the counter is in the first half of its 20 ticks.
uint32_t Flash(int32_t loopCounter, uint32_t first, uint32_t second) {
    // Counter 25 gives 5 and the first colour, counter 35 gives 15 and the second.
    return (loopCounter % 20) < 10 ? first : second;
}

}  // namespace

bool OverheadChat::Add(OverheadChatEntry entry) {
    if (m_entries.size() >= MAX_ENTRIES) return false;
    m_entries.push_back(std::move(entry));
    return true;
}

// Entries before i must already be final. A move can push the entry into one that was checked
// earlier, so the scan repeats until a pass moves nothing.
void OverheadChat::Stack(size_t i) {
    OverheadChatEntry& e = m_entries[i];
    for (bool moved = true; moved;) {
        moved = false;
        for (size_t k = 0; k < i; ++k) {
            const OverheadChatEntry& o = m_entries[k];
            const int32_t topK = o.y - o.height;
            const int32_t topI = e.y - e.height;
            const bool vertical = topK < e.y + 2 && topI < o.y + 2;
            const bool horizontal = e.x - e.halfWidth < o.x + o.halfWidth && o.x - o.halfWidth < e.x + e.halfWidth;
            // The last test makes the loop end. Two lines at y 100 with height 12 leave the later
            // one at 88; the 2 pixels of slack still report an overlap there, but 88 is not above
            // 88, so it stays. Every move therefore lowers y.
            if (vertical && horizontal && topK < e.y) {
                e.y = topK;
                moved = true;
            }
        }
    }
}

void OverheadChat::StackAll() {
    for (size_t i = 0; i < m_entries.size(); ++i) Stack(i);
}

uint32_t OverheadChat::Colour(int32_t colourIndex, int32_t t, int32_t loopCounter) {
    if (colourIndex >= 0 && colourIndex <= 5) return COLOUR_TABLE[colourIndex];
    switch (colourIndex) {
        case 6: return Flash(loopCounter, 0xff0000, 0xffff00);
        case 7: return Flash(loopCounter, 0x0000ff, 0x00ffff);
        case 8: return Flash(loopCounter, 0x00b000, 0x80ff80);
        default: break;
    }
    // Index 12 also ends here: the rainbow has plain yellow as its base colour, and its pattern is
    // made separately.
    if (colourIndex < 9 || colourIndex > 11 || t <= 0) return PLAIN;
    // Within its own span of 50 ticks each difference runs from 0 to 49. Outside it the unsigned
    // value can wrap, so it may only be used behind the matching test on t.
    const uint32_t high = uint32_t(150 - t), mid = uint32_t(100 - t), low = uint32_t(50 - t);
    if (colourIndex == 9) {
        // 1280 is 5 in the green byte. Green climbs from 0 at t 150 to 245 at t 101, and the next
        // span starts at full yellow, then takes red away by 5 a tick.
        if (t >= 101) return 0xff0000 + 1280 * high;
        if (t >= 51) return 0xffff00 - 0x50000 * mid;
        return 0x00ff00 + 5 * low;
    }
    if (colourIndex == 10) {
        if (t >= 101) return 0xff0000 + 5 * high;
        if (t >= 51) return 0xff00ff - 0x50000 * mid;
        // 0x4fffb is 0x50000 - 5, so each tick adds 5 to red and takes 5 from blue.
        return 0x0000ff + 0x4fffb * low;
    }
    // 0x50005 changes red and blue together: white sinks to green, rises back to white, then loses
    // red alone towards cyan.
    if (t >= 101) return 0xffffff - 0x50005 * high;
    if (t >= 51) return 0x00ff00 + 0x50005 * mid;
    return 0xffffff - 0x50000 * low;
}

std::vector<int> OverheadChat::RainbowPattern(size_t characters) {
    std::vector<int> pattern;
    pattern.reserve(characters);
    for (size_t c = 0; c < characters; ++c) {
        // Spreads 64 hues over the text: 16 characters get 0, 4, 8 and so on up to 60. The hue
        // stays below 64, so the packed value is at most 65472 and fits 16 bits.
        const int32_t hue = int32_t(c * 64 / characters);
        pattern.push_back(int(math::MarrowColour::HSLToRGB(uint16_t(hue * 1024 + 960))));
    }
    return pattern;
}

void OverheadChat::Draw(graphics::Pix2D& canvas, const jstring::PixfontGeneric& font, int32_t vx, int32_t vy,
                        int32_t vw, int32_t vh, int32_t loopCounter, bool effectsOff) {
    const int32_t fontHeight = font.m_maxAscent + font.m_maxDescent;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Moves nothing when StackAll has already run, since the entries are settled by then.
        Stack(i);
        OverheadChatEntry& e = m_entries[i];
        if (effectsOff) {
            font.CentreString(e.text, vx + e.x, vy + e.y, int(PLAIN), -1, canvas);
            continue;
        }
        const int colour = int(Colour(e.colour, e.time, loopCounter));
        if (e.colour == 12 && e.pattern.empty()) e.pattern = RainbowPattern(e.text.size());
        // The split fills only the lines it is given room for.
        Array<std::string> lines(MAX_LINES);
        const int count = font.SplitString(e.text, {int(vw)}, lines);
        const int32_t step = fontHeight + 1;
        const int32_t t = e.time;
        switch (e.effect) {
            case 4: {
                // Scrolls through a window 50 pixels either side of the anchor.
                canvas.SetClipping(vx + e.x - 50, vy, vx + e.x + 50, vy + vh);
                const int32_t width = font.StringWid(e.text);
                // The text enters at the window's right edge at t 150 and has left past the left
                // edge at t 0. A width of 60 at t 75 starts at 50 - 160 * 75 / 150 = -30, which is
                // centred.
                font.DrawStringColourPattern(e.text, vx + 50 + e.x - (width + 100) * (150 - t) / 150, vy + e.y, colour,
                                             0, e.pattern, canvas);
                // The full view must be restored, or the following entries would be cut to this
                // window.
                canvas.SetClipping(vx, vy, vx + vw, vy + vh);
                break;
            }
            case 5: {
                canvas.SetClipping(vx, vy + e.y - fontHeight - 1, vx + vw, vy + e.y + 5);
                // The line comes down from 25 pixels above during the first 25 ticks, rests, and
                // sinks up to 25 below during the last 25. The clip band hides it outside its
                // resting row.
                const int32_t o = t < 25 ? 25 - t : t > 125 ? 125 - t : 0;
                font.CentreStringColourPattern(e.text, vx + e.x, vy + e.y + o, colour, 0, e.pattern, canvas);
                canvas.SetClipping(vx, vy, vx + vw, vy + vh);
                break;
            }
            default:
                // Effects other than 4 and 5 are drawn split into lines; an unknown effect gets
                // the still, centred text.
                for (int line = 0; line < count; ++line) {
                    const std::string& text = lines[uint64_t(line)];
                    const int32_t ly = vy + e.y + line * step;
                    if (e.effect == 1)
                        font.CentreStringWave(text, vx + e.x, ly, colour, 0, loopCounter, e.pattern, canvas);
                    else if (e.effect == 2)
                        font.CentreStringWave2(text, vx + e.x, ly, colour, 0, loopCounter, e.pattern, canvas);
                    else if (e.effect == 3)
                        font.CentreStringWave3(text, vx + e.x, ly, colour, 0, loopCounter, 150 - t, e.pattern, canvas);
                    else
                        font.CentreStringColourPattern(text, vx + e.x, ly, colour, 0, e.pattern, canvas);
                }
                break;
        }
    }
}

}  // namespace tvk::quellmark
