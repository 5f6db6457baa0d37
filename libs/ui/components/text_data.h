#pragma once
// One text of a component: the string, font, colour, alignment, line
// spacing, line limit and an optional shadow. Filled from a definition
// packet or a style sheet's group of eight entries; fills the properties
// the text drawer takes.
#include <cstdint>
#include <optional>
#include <string>

#include "bytepacking/packet.h"
#include "graphics/fonts/font_helpers.h"
#include "ui/stylesheets/style_entries.h"

namespace tvk::graphics {
class TextProperties;
}

namespace tvk::ui {

class StyleSheet;

class TextData {
public:
    enum class Flag : uint8_t { TEXT_FLAG = 0, SHADOW = 1 };
    static constexpr uint32_t NUM_TEXTDATA_ENTRIES = STYLE_TEXT_GROUP;

    TextData() = default;
    TextData(const TextData&) = default;
    TextData& operator=(const TextData&) = default;
    virtual ~TextData() = default;

    // The flag byte from version 2, the line limit always. False when the
    // packet ran short.
    bool DecodeTextData(Packet& packet, int32_t version);
    void LoadStyleSheetTextData(StyleEntryID base, const StyleSheet& sheet);

    void SetFlag(Flag f, bool on) { m_flags = on ? uint8_t(m_flags | Bit(f)) : uint8_t(m_flags & ~Bit(f)); }
    bool IsFlagEnabled(Flag f) const { return (m_flags & Bit(f)) != 0; }

    const std::string& GetTextString() const { return m_text; }
    void SetTextString(std::string text) { m_text = std::move(text); }
    int32_t GetTextFontID() const { return m_fontID; }
    void SetTextFontID(int32_t id) { m_fontID = id; }
    uint32_t GetTextColour() const { return m_textRGB; }
    void SetTextColour(uint32_t rgb) { m_textRGB = rgb & 0xFFFFFF; }
    uint8_t GetTextAlpha() const { return m_textAlpha; }
    void SetTextAlpha(uint8_t alpha) { m_textAlpha = alpha; }
    uint32_t GetTextRGBA() const { return m_textRGB << 8 | m_textAlpha; }
    graphics::FontAlign GetTextHAlign() const { return graphics::FontAlign(m_hAlign); }
    void SetTextHAlign(graphics::FontAlign a) { m_hAlign = uint8_t(a); }
    graphics::FontAlign GetTextVAlign() const { return graphics::FontAlign(m_vAlign); }
    void SetTextVAlign(graphics::FontAlign a) { m_vAlign = uint8_t(a); }
    uint8_t GetTextMaxLines() const { return m_maxLines; }
    void SetTextMaxLines(uint8_t lines) { m_maxLines = lines; }
    uint8_t GetLineSpacing() const { return m_lineSpacing; }
    std::optional<uint32_t> GetShadowRGBA() const { return m_shadowRGBA; }

    // Alignment and line spacing (0: the font's own).
    void PopulateBasicTextProperties(graphics::TextProperties& props) const;
    // Also the colour times the text's, and a shadow of shadowAlpha when
    // the shadow is on (black, or the sheet's shadow colour scaled).
    void PopulateTextProperties(graphics::TextProperties& props, uint32_t colour, uint8_t shadowAlpha) const;

private:
    static uint8_t Bit(Flag f) { return uint8_t(1u << uint8_t(f)); }

    uint8_t m_flags = 0;
    std::string m_text;
    int32_t m_fontID = -1;
    uint8_t m_lineSpacing = 0;
    uint8_t m_maxLines = 0;
    uint8_t m_hAlign = 0;
    uint8_t m_vAlign = 0;
    uint32_t m_textRGB = 0xFFFFFF;
    uint8_t m_textAlpha = 255;
    std::optional<uint32_t> m_shadowRGBA;
};

}  // namespace tvk::ui
