#pragma once
// The overhead chat of one frame: the lines the per-entity overlays hand in
// (at most 50), stacked so that lines of different entities do not overlap,
// coloured by their colour index (plain, flashing, glowing with the time
// left, rainbow) and moved by their effect (waves, shake, scroll, slide).
// Logic thread, during the redraw.
#include <cstdint>
#include <string>
#include <vector>

namespace tvk::quellmark {

namespace graphics {
class Pix2D;
}
namespace jstring {
class PixfontGeneric;
}

struct OverheadChatEntry {
    int32_t x = 0;  // anchor, relative to the viewport
    int32_t y = 0;
    int32_t halfWidth = 0;
    int32_t height = 0;
    std::string text;
    int32_t colour = 0;
    int32_t effect = 0;
    int32_t time = 0;  // ticks left, 150 down to 0
    std::vector<int> pattern;  // per-character 0xRRGGBB, filled for the rainbow
};

class OverheadChat {
public:
    static constexpr size_t MAX_ENTRIES = 50;
    // The most lines one entry is split into at the view's width.
    static constexpr size_t MAX_LINES = 100;
    static constexpr uint32_t PLAIN = 0xffff00;

    void Clear() { m_entries.clear(); }
    // False when the frame already holds its 50 lines.
    bool Add(OverheadChatEntry entry);
    std::vector<OverheadChatEntry>& GetEntries() { return m_entries; }

    // Pushes entry i up until no earlier entry overlaps it (2 pixels of
    // slack vertically); its final y is stored back.
    void Stack(size_t i);
    // Every entry in order.
    void StackAll();
    // The colour of an entry at a game-loop counter.
    static uint32_t Colour(int32_t colourIndex, int32_t time, int32_t loopCounter);
    // One rainbow colour per character, from the packed HSL hue ring.
    static std::vector<int> RainbowPattern(size_t characters);

    // Stacks and draws every entry into the viewport (vx, vy, vw, vh) of the
    // canvas. With effects off every line is plain yellow and unmoving.
    void Draw(graphics::Pix2D& canvas, const jstring::PixfontGeneric& font, int32_t vx, int32_t vy, int32_t vw,
              int32_t vh, int32_t loopCounter, bool effectsOff);

private:
    std::vector<OverheadChatEntry> m_entries;
};

}  // namespace tvk::quellmark
