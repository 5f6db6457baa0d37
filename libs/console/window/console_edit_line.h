#pragma once
// The engine console window's command line: the console's editable line
// with the keys that drive it, and its drawing: scrolled so that the cursor
// stays in view, the selection highlighted, the part that matched during a
// history recall in its own colour and a blinking cursor. What is drawn may
// go through a formatter, which is expected to keep the text's length.
#include <cstdint>
#include <functional>

#include "console/command_line.h"
#include "tvl/fixed_string.h"
#include "tvl/shared_ptr.h"
#include "tvl/string/string_view.h"

namespace tvk::graphics {
class Font;
class FontHelpers;
class MW7Core;
}  // namespace tvk::graphics

namespace tvk::ui {

class ConsoleEditLine : public game::console::CommandLine {
public:
    using DisplayText = fixed_string<256>;
    using Formatter = std::function<void(StringView text, DisplayText& out)>;

    static constexpr uint32_t TEXT_COLOUR = 0xffffffff;
    static constexpr uint32_t SHADOW_COLOUR = 0x000000ff;
    static constexpr uint32_t SELECTED_TEXT_COLOUR = 0x000000ff;
    static constexpr uint32_t SELECTION_COLOUR = 0x8080ffa0;
    static constexpr uint32_t MATCH_COLOUR = 0xff8080ff;

    // 32 to 191 but 128: the bytes a typed character can become.
    static bool SupportsKeyChar(int c) { return c >= 32 && c < 192 && c != 128; }

    // Inserts a supported character; every character counts as used.
    bool HandleChar(int c);
    // The editing keys (Control for word moves, select all and the
    // clipboard); whether the key was used.
    bool HandleKeyDown(int key);
    bool HandleKeyUp(int key);
    bool GetSelectionRange(int& lo, int& hi) const { return GetSelection(lo, hi); }

    // Into (x1, y1)-(x2, y2), clipped to it; `matchLength` leading
    // characters in the match colour.
    void Draw(int x1, int y1, int x2, int y2, const shared_ptr<graphics::Font>& font, graphics::MW7Core* core,
              graphics::FontHelpers* fontHelpers, int matchLength, const Formatter* formatter);

    int GetScrollX() const { return m_scrollX; }

private:
    // A Shift selection starts where the cursor is when it first moves.
    void AnchorWhileExtending();
    // Left and Right for the arrow keys: anchored first while extending.
    void ExtendLeft();
    void ExtendRight();

    int32_t m_scrollX = 0;
    uint32_t m_textColour = TEXT_COLOUR;
    uint32_t m_shadowColour = SHADOW_COLOUR;
    uint32_t m_selectedTextColour = SELECTED_TEXT_COLOUR;
    uint32_t m_selectionColour = SELECTION_COLOUR;
    uint32_t m_matchColour = MATCH_COLOUR;
};

}  // namespace tvk::ui
