/*
 * Sets up, decodes and styles the parts that the kinds of entry list share. A kind calls
 * DecodeTintAndParts at the end of reading its own definition, or LoadPartStyles with its style
 * prefix; both fill the same margins, sprites, text and scroll bar members that drawing later
 * reads.
 */
#include "ui/components/entry_list_base.h"

#include "ui/stylesheets/style_entries.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

EntryListBase::EntryListBase(InterfaceManager* owner) : m_owningInterfaceManager(owner) {
    TVK_ASSERT_MSG(m_owningInterfaceManager, "m_owningInterfaceManager");
    m_textData.SetTextHAlign(graphics::FontAlign::LEFT_TOP);
    m_textData.SetTextVAlign(graphics::FontAlign::CENTRE);
}

// Types other than 0 and 1 have no slot, so callers must be ready for null.
const Margin* EntryListBase::MarginSlot(MarginType type) const {
    if (uint8_t(type) == 0) return &m_bodyMargin;
    if (uint8_t(type) == 1) return &m_headerMargin;
    return nullptr;
}

// The parts are read in the packet's order and the chain stops at the first failure, leaving later
// parts as they were. Reordering it would make each part read another's bytes.
bool EntryListBase::DecodeTintAndParts(Packet& packet, int32_t version, SpriteData& first, SpriteData& second) {
    DecodeTint(packet);
    return packet.Ok() && first.DecodeSpriteData(packet, version) && second.DecodeSpriteData(packet, version) &&
           m_bodySprite.DecodeSpriteData(packet, version) && m_textData.DecodeTextData(packet, version) &&
           m_scrollBar.Decode(packet, version);
}

void EntryListBase::LoadPartStyles(const StyleSheet& sheet, const std::string& prefix) {
    // The prefix "list" and ".body.sprite" look up "list.body.sprite".
    const auto entry = [&prefix](const char* name) { return FindStyleEntry(prefix + name); };
    m_bodyMargin.LoadFromStylesheet(entry(".body.margin.horizontal"), sheet);
    m_headerMargin.LoadFromStylesheet(entry(".header.margin.horizontal"), sheet);
    m_textData.LoadStyleSheetTextData(entry(".text.font"), sheet);
    m_headerSprite.LoadStyleSheetSpriteData(entry(".header.sprite"), sheet);
    m_bodySprite.LoadStyleSheetSpriteData(entry(".body.sprite"), sheet);
    m_scrollBar.GetButton().LoadStyleSheetSpriteData(entry(".scrollbar.button.sprite"), sheet);
    m_scrollBar.GetHandle().LoadStyleSheetSpriteData(entry(".scrollbar.handle.sprite"), sheet);
    m_scrollBar.GetBackground().LoadStyleSheetSpriteData(entry(".scrollbar.background.sprite"), sheet);
}

}  // namespace tvk::ui
