/*
 * Draws a single flame graph bar in layers, border first, then fill, label background and text,
 * each over the last. The caller supplies position, width and nesting level; the font and text
 * helper are optional, and without them only the bar appears.
 */
#include "graphics/marrow7/gui/debugoverlay/flame_graph.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/gui/gui_manager.h"

namespace tvk {

StringView FlameGraph::SkipTopLevelNamespaces(const char* name) {
    const std::string_view text(name);
    const size_t last = text.rfind("::");
    // A name that merely starts with "::" is returned whole.
    if (last == std::string_view::npos || last == 0) return StringView(name, text.size());
    // For "a::b::C::M" the last separator is at 7 and the previous one at 4, so the result starts
    // at 6. It points into the given name and must not outlive it.
    const size_t previous = text.rfind("::", last - 1);
    if (previous == std::string_view::npos) return StringView(name, text.size());
    return StringView(name + previous + 2, text.size() - previous - 2);
}

void FlameGraph::DrawEntry(OverlayDraw gui, int x, int y, int width, uint32_t colour, const char* name,
                           uint32_t extraColourBits, uint32_t level) {
    constexpr auto blend = graphics::GUIManager::BLEND_ALPHA;
    // The fill covers all but the edge of this rectangle. With a border of 1, a bar 100 by 16
    // keeps an inner area of 98 by 14.
    if (m_border > 0) gui.AddColouredRectangle(x, y, width, m_entryHeight, colour | 0xFFFFFF00u, blend);
    const uint32_t fill = level < 2 ? colour | extraColourBits : m_deepFillColour;
    gui.AddColouredRectangle(x + m_border, y + m_border, width - 2 * m_border, m_entryHeight - 2 * m_border, fill,
                             blend);
    // The null test on the name must come before the shortening, which reads it as a C string.
    if (m_text == nullptr || m_font == nullptr || name == nullptr || width <= MIN_LABELLED_WIDTH) return;
    const StringView label = SkipTopLevelNamespaces(name);
    const std::string_view view(label.data(), label.size());
    // Tags are ignored so that angle brackets in a template name are printed as they are.
    graphics::TextProperties properties(*m_font, graphics::TextFlags(graphics::TextFlags::IGNORE_TAGS));
    const int labelWidth = graphics::FontHelpers::GetStringWidth(view, m_font->GetFontMetrics(), true);
    if (level < 2)
        gui.AddColouredRectangle(x + m_border, y + m_border, std::min(width, labelWidth), m_entryHeight - 2 * m_border,
                                 LABEL_BACKGROUND, blend);
    properties.SetAlignment(graphics::FontAlign::LEFT_TOP, graphics::FontAlign::CENTRE);
    properties.SetColour(level < 2 ? 0xFFFFFFFFu : m_deepTextColour);
    m_text->DrawStringMultiline(view, x + m_border, y + m_border, width, m_entryHeight, nullptr, properties);
}

}  // namespace tvk
