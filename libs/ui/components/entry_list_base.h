#pragma once
// What the list and the combo field are both made of: rows of entries,
// each row a number of pixels high, in a body sprite with a scroll bar; a
// header and a button sprite above them when they drop down; the body and
// header margins; the text the rows are written in; the scroll state and,
// for a dropdown, where it opened and how far it has unrolled. Selection
// changes are value-change events. Which entries there are, how they are
// chosen and drawn is each kind's own.
#include <cstdint>
#include <map>

#include "ui/components/component.h"
#include "ui/components/focus_component.h"
#include "ui/components/scroll_bar.h"
#include "ui/components/sprite_data.h"
#include "ui/components/text_data.h"
#include "ui/components/value_mixins.h"

namespace tvk::ui {

class InterfaceManager;

class EntryListBase : public Component, public FocusComponent, public ComponentMultiValueMixin {
public:
    static constexpr uint32_t MAX_ENTRY_COUNT = 65534;
    static constexpr uint16_t NO_ENTRY = 0xFFFF;
    using EntryVisualState = ScrollBar::VisualState;

    // Margin 0 is the body's, 1 the header's.
    const Margin* MarginSlot(MarginType type) const override;
    ComponentValueMixin& GetValueRepresentation() override { return *this; }
    const Events& GetRecentValueChanges() const override { return m_recentValueChanges; }
    void ClearRecentValueChanges() override { m_recentValueChanges.clear(); }

    void SetEntryHeight(uint8_t height) { m_entryHeight = height; }
    uint16_t GetFirstVisibleIndex() const { return m_firstVisibleIndex; }
    int32_t GetScrollOffset() const { return m_scrollOffset; }
    int32_t GetPendingScroll() const { return m_pendingScroll; }
    float GetDropdownOpenProgress() const { return m_dropdownOpenProgress; }
    int32_t GetDropdownY() const { return m_dropdownY; }
    ScrollBar& GetScrollBar() { return m_scrollBar; }
    SpriteData& GetHeaderSprite() { return m_headerSprite; }
    SpriteData& GetButtonSprite() { return m_buttonSprite; }
    SpriteData& GetBodySprite() { return m_bodySprite; }
    TextData& GetTextData() { return m_textData; }

protected:
    // Rows written left-aligned and centred in their height.
    explicit EntryListBase(InterfaceManager* owner);

    Margin BodyMargin() const { return m_bodyMargin.GetValidOr(m_bodySprite.GetVisualMargin()).GetValidOr(0); }
    // The end of a definition: the tint, the header and button sprites in
    // the order the kind stores them, the body sprite, the text and the
    // scroll bar.
    bool DecodeTintAndParts(Packet& packet, int32_t version, SpriteData& first, SpriteData& second);
    // The style sheet's margins, text, header and body sprites and scroll
    // bar sprites under the kind's prefix ("list", "combo").
    void LoadPartStyles(const StyleSheet& sheet, const std::string& prefix);

    SpriteData m_headerSprite;
    SpriteData m_buttonSprite;
    SpriteData m_bodySprite;
    TextData m_textData;
    ScrollBar m_scrollBar;
    uint8_t m_entryHeight = 10;
    std::map<int32_t, uint16_t> m_entryIndexById;
    Margin m_bodyMargin = Margin(Margin::UNSET);
    Margin m_headerMargin = Margin(Margin::UNSET);
    Events m_recentValueChanges;
    uint16_t m_firstVisibleIndex = 0;
    int32_t m_scrollOffset = 0;
    int32_t m_pendingScroll = 0;
    float m_dropdownOpenProgress = 0.0f;
    int32_t m_dropdownX = 0;
    int32_t m_dropdownY = 0;
    InterfaceManager* m_owningInterfaceManager;
};

}  // namespace tvk::ui
