/*
 * Fills one text record from a packet or a style sheet and turns it into drawing properties. A
 * packet overwrites the fields it carries in a fixed byte order, while a sheet changes only the
 * entries it has set. The shadow has two parts, a flag that either source can switch and a colour
 * that comes from the sheet.
 */
#include "ui/components/text_data.h"

#include "graphics/fonts/text_properties.h"
#include "math/colour/packed_colour.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

bool TextData::DecodeTextData(Packet& packet, int32_t version) {
    m_fontID = packet.gSmart2or4s();
    if (version >= 2) SetFlag(Flag::TEXT_FLAG, packet.g1() == 1);
    m_text = packet.gStringCP1252ToUTF8(false);
    m_lineSpacing = packet.g1();
    m_hAlign = packet.g1();
    m_vAlign = packet.g1();
    SetFlag(Flag::SHADOW, packet.g1() == 1);
    m_textRGB = packet.g4() & 0xFFFFFF;
    // A byte of 55 gives an alpha of 200, and 0 is opaque.
    m_textAlpha = uint8_t(255 - packet.g1());  // stored as transparency
    m_maxLines = packet.g1();
    // Checked once after all the reads, so on false the fields have already been overwritten.
    return packet.Ok();
}

void TextData::LoadStyleSheetTextData(StyleEntryID base, const StyleSheet& sheet) {
    const int32_t raw = int32_t(base);
    TVK_ASSERT_MSG(int32_t(STYLE_ENTRY_COUNT) >= raw + int32_t(NUM_TEXTDATA_ENTRIES),
                   "((int)StyleEntryID::COUNT) >= ((int)baseEntryID) + 8");
    const auto at = [raw](int32_t offset) { return StyleEntryID(raw + offset); };
    sheet.LoadPropertyValueIfSet(m_fontID, at(0), true);
    uint32_t rgb = 0;
    if (sheet.LoadPropertyValueIfSet(rgb, at(1), true)) m_textRGB = rgb & 0xFFFFFF;
    sheet.LoadPropertyValueIfSet(m_textAlpha, at(2), true);
    sheet.LoadPropertyValueIfSet(m_hAlign, at(4), true);
    sheet.LoadPropertyValueIfSet(m_vAlign, at(5), true);
    bool shadow = false;
    if (sheet.LoadPropertyValueIfSet(shadow, at(3), true)) {
        SetFlag(Flag::SHADOW, shadow);
        if (shadow) {
            const uint32_t shadowRGB = sheet.GetPropertyValue<uint32_t>(at(6), true).value_or(0);
            const uint8_t shadowAlpha = sheet.GetPropertyValue<uint8_t>(at(7), true).value_or(255);
            // Packed as RGB then alpha: 0x102030 with 128 gives 0x10203080. Unset entries give
            // opaque black.
            m_shadowRGBA = (shadowRGB & 0xFFFFFF) << 8 | shadowAlpha;
        }
    }
}

void TextData::PopulateBasicTextProperties(graphics::TextProperties& props) const {
    props.SetAlignment(GetTextHAlign(), GetTextVAlign());
    props.SetLineSpacing(m_lineSpacing != 0 ? std::optional<int32_t>(m_lineSpacing) : std::nullopt);
}

void TextData::PopulateTextProperties(graphics::TextProperties& props, uint32_t colour, uint8_t shadowAlpha) const {
    PopulateBasicTextProperties(props);
    const uint32_t c = math::Multiply(colour, GetTextRGBA());
    if (IsFlagEnabled(Flag::SHADOW) && shadowAlpha != 0) {
        uint32_t s = shadowAlpha;
        // Scales the sheet's shadow alpha by the caller's: 128 and 128 give 128 * 128 / 255 = 64.
        // Without a sheet colour the bare alpha is black in this packing.
        if (m_shadowRGBA) s = (*m_shadowRGBA & 0xFFFFFF00u) | ((*m_shadowRGBA & 0xFF) * shadowAlpha / 255);
        props.SetColours(c, s);
    } else {
        props.SetColour(c);
    }
}

}  // namespace tvk::ui
