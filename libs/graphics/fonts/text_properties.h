/*
 * Bundles the settings for drawing one text into a small value that can be copied and varied.
 * Copies share the same font through a plain pointer, and the getters for the font, its metrics
 * and the default line spacing dereference it without a check. The colour and shadow colour are
 * linked: SetColour drops the shadow, so a shadow has to be set after it or together with it
 * through SetColours.
 */
#pragma once
// How one text is drawn: the font (not owned; it must outlive the
// properties), the horizontal and vertical alignment, the colour
// (0xRRGGBBAA), an optional shadow colour, the markup and wrap flags and an
// optional line spacing (the font's vertical spacing when unset).
#include <cstdint>
#include <optional>

#include "core/assert.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/font_metrics.h"

namespace tvk::graphics {

class TextProperties {
public:
    explicit TextProperties(Font& font, TextFlags flags = TextFlags()) : m_font(&font), m_flags(flags) {}
    // Takes only the raw pointer out of the shared one, so these properties do not keep the font
    // alive.
    explicit TextProperties(const shared_ptr<Font>& font, TextFlags flags = TextFlags())
        : m_font(font.get()), m_flags(flags) {
        TVK_ASSERT_MSG(m_font != nullptr, "m_font");
    }
    // Copies everything and replaces the colour only. Unlike SetColour, it keeps the other's
    // shadow colour.
    TextProperties(const TextProperties& other, uint32_t colour) : TextProperties(other) { m_colour = colour; }
    TextProperties(const TextProperties& other, uint32_t colour, uint32_t shadowColour) : TextProperties(other) {
        m_colour = colour;
        m_shadowColour = shadowColour;
    }
    TextProperties(const TextProperties&) = default;
    TextProperties& operator=(const TextProperties&) = default;

    // Clears the shadow colour too.
    void SetColour(uint32_t colour) {
        m_colour = colour;
        m_shadowColour.reset();
    }
    // Passing an empty optional as the shadow colour removes the shadow.
    void SetColours(uint32_t colour, std::optional<uint32_t> shadowColour) {
        m_colour = colour;
        m_shadowColour = shadowColour;
    }
    void SetShadowColour(uint32_t shadowColour) { m_shadowColour = shadowColour; }
    // Leaves the vertical alignment as it was.
    void SetAlignment(FontAlign horizontal) { m_horizontalAlignment = horizontal; }
    void SetAlignment(FontAlign horizontal, FontAlign vertical) {
        m_horizontalAlignment = horizontal;
        m_verticalAlignment = vertical;
    }
    void SetLineSpacing(std::optional<int32_t> lineSpacing) { m_lineSpacing = lineSpacing; }
    void SetFlag(uint32_t flag, bool on) {
        if (on) {
            m_flags.SetFlag(flag);
        } else {
            m_flags.ClearFlag(flag);
        }
    }
    void ClearFlag(uint32_t flag) { m_flags.ClearFlag(flag); }
    bool HasFlag(uint32_t flag) const { return m_flags.HasFlag(flag); }

    Font& GetFont() const { return *m_font; }
    const FontMetrics& GetFontMetrics() const { return m_font->GetFontMetrics(); }
    uint32_t GetColour() const { return m_colour; }
    std::optional<uint32_t> GetShadowColour() const { return m_shadowColour; }
    TextFlags GetFlags() const { return m_flags; }
    FontAlign GetHorizontalAlignment() const { return m_horizontalAlignment; }
    FontAlign GetVerticalAlignment() const { return m_verticalAlignment; }
    // An explicit 0 counts as set and is returned as 0. When unset, the font is asked at each
    // call, so a change of its metrics shows at once.
    int32_t GetLineSpacing() const {
        return m_lineSpacing ? *m_lineSpacing : m_font->GetFontMetrics().GetVerticalSpacing();
    }

private:
    Font* m_font;
    FontAlign m_horizontalAlignment = FontAlign::LEFT_TOP;
    FontAlign m_verticalAlignment = FontAlign::LEFT_TOP;
    // Opaque white, with the alpha in the lowest byte.
    uint32_t m_colour = 0xFFFFFFFFu;
    std::optional<uint32_t> m_shadowColour;
    TextFlags m_flags;
    std::optional<int32_t> m_lineSpacing;
};

}  // namespace tvk::graphics
