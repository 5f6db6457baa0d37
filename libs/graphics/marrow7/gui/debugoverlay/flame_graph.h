#pragma once
// One labelled bar of a flame graph: a white border in the entry's alpha, a
// fill (the entry's colour for the two top levels, a shared colour deeper
// down) and, for bars wider than 50 pixels, the function's name without its
// top-level namespaces.
#include <cstdint>

#include "graphics/marrow7/gui/debugoverlay/overlay_draw.h"
#include "tvl/shared_ptr.h"
#include "tvl/string/string_view.h"

namespace tvk::graphics {
class Font;
class FontHelpers;
}  // namespace tvk::graphics

namespace tvk {

class FlameGraph {
public:
    static constexpr int MIN_LABELLED_WIDTH = 50;
    static constexpr uint32_t LABEL_BACKGROUND = 0x66u;

    void DrawEntry(OverlayDraw gui, int x, int y, int width, uint32_t colour, const char* name,
                   uint32_t extraColourBits, uint32_t level);
    // The last two "::"-separated parts ("a::b::C::M" gives "C::M"); a name
    // with one "::" or none comes back whole.
    static StringView SkipTopLevelNamespaces(const char* name);

    int32_t m_border = 1;
    int32_t m_entryHeight = 16;
    uint32_t m_deepTextColour = 0xC0C0C0FFu;
    uint32_t m_deepFillColour = 0x404040FFu;
    graphics::FontHelpers* m_text = nullptr;
    shared_ptr<graphics::Font> m_font;
};

}  // namespace tvk
