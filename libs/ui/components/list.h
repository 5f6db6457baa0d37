#pragma once
// The list kind: a column of text entries, each with an identifier and an
// optional icon, from which the user selects one entry or several up to a
// limit. A plain list shows its entries in its rectangle with a scroll bar
// when they do not fit; a dropdown list shows a header and, once opened
// (asking the host for the focus), its entries below or above it. Every
// change of selection is recorded as a value-change event.
#include <cstdint>
#include <map>
#include <string>

#include "tvl/containers/fixed_vector.h"
#include "tvl/memory/make_shared_pool.h"
#include "ui/components/component.h"
#include "ui/components/focus_component.h"
#include "ui/components/scroll_bar.h"
#include "ui/components/sprite_data.h"
#include "ui/components/text_data.h"
#include "ui/components/value_mixins.h"

namespace tvk::graphics {
class SpriteAtlasManager;
class SpriteAtlasReference;
}  // namespace tvk::graphics

namespace tvk::ui {

class List : public Component,
             public FocusComponent,
             public ComponentMultiValueMixin,
             public enable_shared_from_this<List> {
public:
    using Pool = MakeSharedPool<List, 64>;
    static constexpr uint32_t MAX_ENTRY_COUNT = 65534;
    static constexpr uint16_t NO_ENTRY = 0xFFFF;
    static inline int32_t m_entryPadding = 3;
    static inline float m_dropdownExpandTimeMultiplier = 1.0f;
    using EntryVisualState = ScrollBar::VisualState;

    class Entry {
    public:
        Entry() = default;
        Entry(std::string label, int32_t id) : m_label(std::move(label)), m_id(id) {}
        bool IsVisible() const { return (m_flags & HIDDEN) == 0; }
        bool IsEnabled() const { return (m_flags & DISABLED) == 0; }
        bool IsSelected() const { return (m_flags & SELECTED) != 0; }
        void SetVisible(bool on) { Set(HIDDEN, !on); }
        void SetEnabled(bool on) { Set(DISABLED, !on); }
        void SetSelected(bool on) { Set(SELECTED, on); }
        std::string m_label;
        int32_t m_id = -1;

    private:
        enum : uint8_t { HIDDEN = 1, DISABLED = 2, SELECTED = 4 };
        void Set(uint8_t bit, bool on) { m_flags = on ? uint8_t(m_flags | bit) : uint8_t(m_flags & ~bit); }
        uint8_t m_flags = 0;
    };
    struct EntryIconData {
        int32_t m_spriteID = -1;
        int64_t m_spriteHash = -1;
        shared_ptr<graphics::SpriteAtlasReference> m_reference;
    };
    struct InteractionVisualData {
        uint32_t m_disabledText = 0x333333FFu;
        uint32_t m_disabledBackground = 0x00000000u;
        uint32_t m_mouseOverText = 0xCC7744FFu;
        uint32_t m_mouseOverBackground = 0xFFFFFF66u;
        uint32_t m_selectedText = 0xFFEE88FFu;
        uint32_t m_selectedBackground = 0xFFFFFF33u;
    };

    explicit List(InterfaceManager* owner);
    ~List() override;

    ComponentType GetType() const override { return ComponentType::LIST; }
    void SetEnabled(bool enabled) override;
    void MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool pressed, bool held,
                   bool mouseOver, bool) override;
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;
    // A label count that differs from the identifier count refuses the list.
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    void SetMargin(MarginType type, Margin margin) override;
    Margin GetMargin(MarginType type) const override;
    bool SupportsMargin(MarginType type) const override { return uint8_t(type) <= 1; }
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override;
    ComponentValueMixin& GetValueRepresentation() override { return *this; }

    shared_ptr<Component> GetAssociatedComponent() override { return shared_from_this(); }
    bool IsAssociatedComponent(const shared_ptr<Component>& c) override { return c.get() == this; }
    void DrawFocus(const ComponentDependencies& dependencies) override;
    void LogicFocus(const ComponentDependencies& dependencies, bool active) override;
    void CancelFocus() override;
    bool ShouldBlockInput(int x, int y) const override;
    bool NotifyFocusGain() override;

    const Events& GetRecentValueChanges() const override { return m_recentValueChanges; }
    void ClearRecentValueChanges() override { m_recentValueChanges.clear(); }

    bool AddEntry(const std::string& label, int32_t id);
    bool HasEntry(int32_t id) const { return GetEntryIndexById(id) != NO_ENTRY; }
    const Entry* GetEntryById(int32_t id) const;
    uint16_t GetEntryIndexById(int32_t id) const;
    bool SetEntryVisible(int32_t id, bool visible);
    bool GetEntryVisible(int32_t id) const;
    bool SetEntryEnabled(int32_t id, bool enabled);
    bool GetEntryEnabled(int32_t id) const;
    bool SetEntrySelected(int32_t id, bool selected, bool notify) {
        return SetEntrySelectedByIndex(GetEntryIndexById(id), selected, notify);
    }
    bool SetEntrySelectedByIndex(uint32_t index, bool selected, bool notify);
    bool GetEntrySelected(int32_t id) const;
    bool SetEntryIcon(int32_t id, int32_t spriteID);
    void SetSelectionLimit(uint8_t limit);
    void ClearEntries();
    void ReserveEntries(size_t count) { m_entries.reserve(count); }

    bool IsDropdown() const { return m_dropdownNumEntries != 0; }
    bool IsDropdownOpen() const { return m_isDropdownOpen; }
    float GetDropdownOpenProgress() const { return m_dropdownOpenProgress; }
    int32_t GetNumVisibleEntries() const { return int32_t(m_entries.size()) - m_numHiddenEntries; }
    int32_t GetContentLength() const { return GetNumVisibleEntries() * m_entryHeight; }
    bool IsScrollBarNeeded() const;
    int32_t GetEntryAreaHeight() const;
    int32_t GetDropdownListHeight() const {
        return std::min<int32_t>(GetNumVisibleEntries(), m_dropdownNumEntries) * m_entryHeight;
    }
    math::Rect<int> GetScrollAreaBounds(int32_t x, int32_t y) const;
    math::Rect<int> GetScrollAreaBounds() const { return GetScrollAreaBounds(0, 0); }
    bool GetEntryIndexAtPos(int32_t x, int32_t y, math::Vector2T<float> pointer, uint16_t& out) const;
    bool ConvertVisibleIndexToEntryIndex(uint32_t& index) const;
    EntryVisualState GetDropdownHeaderVisualState() const;
    int32_t ScrollList(int32_t delta);
    int32_t ScrollListWithScaling(int32_t wheelSteps);
    bool PrepareEntryIcons(graphics::SpriteAtlasManager& manager);
    void DrawEntries(const ComponentDependencies& dependencies, int32_t x, int32_t y);
    void DrawDropdown(const ComponentDependencies& dependencies, int32_t x, int32_t y);

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    const fixed_vector<uint16_t, 1>& GetSelectedIndices() const { return m_selectedIndices; }
    uint8_t GetSelectionLimit() const { return m_selectionLimit; }
    int32_t GetScrollOffset() const { return m_scrollOffset; }
    int32_t GetPendingScroll() const { return m_pendingScroll; }
    uint16_t GetFirstVisibleIndex() const { return m_firstVisibleIndex; }
    uint16_t GetHoveredEntryIndex() const { return m_hoveredEntryIndex; }
    bool HasIdentifierMap() const { return !m_entryIndexById.empty(); }
    void SetEntryHeight(uint8_t height) { m_entryHeight = height; }
    void SetDropdownNumEntries(uint8_t count) { m_dropdownNumEntries = count; }
    int32_t GetDropdownY() const { return m_dropdownY; }
    ScrollBar& GetScrollBar() { return m_scrollBar; }
    SpriteData& GetBodySprite() { return m_bodySprite; }
    SpriteData& GetHeaderSprite() { return m_headerSprite; }
    SpriteData& GetButtonSprite() { return m_buttonSprite; }
    TextData& GetTextData() { return m_textData; }

private:
    Margin BodyMargin() const { return m_bodyMargin.GetValidOr(m_bodySprite.GetVisualMargin()).GetValidOr(0); }
    void AddEvent(int32_t id, ValueChangeEvent::Type type) { m_recentValueChanges.push_back({id, type}); }
    void FillIdentifierMap(size_t count);
    void ApplyPendingScroll();
    // The scroll bar's turn over the bounds; true when it took the mouse.
    bool ScrollBarInput(const MouseState& mouse, const math::Rect<int>& bounds);
    // One row's text (and icon) into (tx, ty, tw, th).
    void DrawEntryText(const ComponentDependencies& dependencies, const graphics::Font& font, uint32_t index,
                       int32_t tx, int32_t ty, int32_t tw, int32_t th, uint32_t textColour, bool populate);

    SpriteData m_buttonSprite;
    SpriteData m_headerSprite;
    SpriteData m_bodySprite;
    TextData m_textData;
    InteractionVisualData m_interactionVisuals;
    uint8_t m_dropdownNumEntries = 0;
    uint8_t m_selectionLimit = 1;
    uint8_t m_entryHeight = 10;
    uint8_t m_entryIconScale = 100;
    uint8_t m_dropdownButtonSize = 0;
    uint8_t m_dropdownButtonOffset = 0;
    std::vector<Entry> m_entries;
    std::vector<EntryIconData> m_entryIcons;
    std::map<int32_t, uint16_t> m_entryIndexById;
    Events m_recentValueChanges;
    fixed_vector<uint16_t, 1> m_selectedIndices;
    uint16_t m_numHiddenEntries = 0;
    ScrollBar m_scrollBar;
    Margin m_bodyMargin = Margin(Margin::UNSET);
    Margin m_headerMargin = Margin(Margin::UNSET);
    uint16_t m_hoveredEntryIndex = NO_ENTRY;
    uint16_t m_firstVisibleIndex = 0;
    int32_t m_scrollOffset = 0;
    int32_t m_pendingScroll = 0;
    bool m_isDropdownOpen = false;
    float m_dropdownOpenProgress = 0.0f;
    int32_t m_dropdownX = 0;
    int32_t m_dropdownY = 0;
    bool m_pressLatched = false;
    InterfaceManager* m_owningInterfaceManager;
};

}  // namespace tvk::ui
