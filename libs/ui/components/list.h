/*
 * Declares the selectable list: its entries with their state bits, the lookups by identifier and
 * by index, the row geometry, and the entry points for plain and dropdown use. Callers name an
 * entry by identifier, while selection and hover work on 16-bit positions in m_entries;
 * GetEntryIndexById leads from one to the other, with NO_ENTRY for a miss. Heights are counted
 * from visible entries alone, so m_numHiddenEntries has to agree with the entries' HIDDEN bits.
 * The row height, the identifier map and the queue of value changes are inherited.
 */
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
#include "ui/components/entry_list_base.h"

namespace tvk::graphics {
class SpriteAtlasManager;
class SpriteAtlasReference;
}  // namespace tvk::graphics

namespace tvk::ui {

// GetAssociatedComponent calls shared_from_this, so a List must already be owned by a shared_ptr
// when it is asked for; one still inside its constructor does not qualify.
class List : public EntryListBase, public enable_shared_from_this<List> {
public:
    using Pool = MakeSharedPool<List, 64>;
    // Writable and common to all lists: a change made for one list applies to the others too.
    static inline int32_t m_entryPadding = 3;
    static inline float m_dropdownExpandTimeMultiplier = 1.0f;

    class Entry {
    public:
        Entry() = default;
        Entry(std::string label, int32_t id) : m_label(std::move(label)), m_id(id) {}
        bool IsVisible() const { return (m_flags & HIDDEN) == 0; }
        bool IsEnabled() const { return (m_flags & DISABLED) == 0; }
        bool IsSelected() const { return (m_flags & SELECTED) != 0; }
        // Changes this entry's bit alone. The count in List::m_numHiddenEntries has to be changed
        // along with it, or row counts and heights no longer match.
        void SetVisible(bool on) { Set(HIDDEN, !on); }
        void SetEnabled(bool on) { Set(DISABLED, !on); }
        void SetSelected(bool on) { Set(SELECTED, on); }
        std::string m_label;
        int32_t m_id = -1;

    private:
        // HIDDEN and DISABLED are negative bits, so zeroed flags mean a visible, enabled and
        // unselected entry; their setters therefore pass !on.
        enum : uint8_t { HIDDEN = 1, DISABLED = 2, SELECTED = 4 };
        // The casts bring the int made by the bitwise operators back to 8 bits. The other bits
        // survive: flags 5 (hidden and selected) with HIDDEN cleared become 4, still selected.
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
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override;

    shared_ptr<Component> GetAssociatedComponent() override { return shared_from_this(); }
    // Compares addresses, so a null pointer gives false.
    bool IsAssociatedComponent(const shared_ptr<Component>& c) override { return c.get() == this; }
    void DrawFocus(const ComponentDependencies& dependencies) override;
    void LogicFocus(const ComponentDependencies& dependencies, bool active) override;
    void CancelFocus() override;
    bool ShouldBlockInput(int x, int y) const override;
    bool NotifyFocusGain() override;

    bool AddEntry(const std::string& label, int32_t id);
    bool HasEntry(int32_t id) const { return GetEntryIndexById(id) != NO_ENTRY; }
    const Entry* GetEntryById(int32_t id) const;
    uint16_t GetEntryIndexById(int32_t id) const;
    bool SetEntryVisible(int32_t id, bool visible);
    bool GetEntryVisible(int32_t id) const;
    bool SetEntryEnabled(int32_t id, bool enabled);
    bool GetEntryEnabled(int32_t id) const;
    // An unknown identifier is passed on as NO_ENTRY widened to 32 bits, so the index handed over
    // is not necessarily a valid position.
    bool SetEntrySelected(int32_t id, bool selected, bool notify) {
        return SetEntrySelectedByIndex(GetEntryIndexById(id), selected, notify);
    }
    bool SetEntrySelectedByIndex(uint32_t index, bool selected, bool notify);
    bool GetEntrySelected(int32_t id) const;
    bool SetEntryIcon(int32_t id, int32_t spriteID);
    void SetSelectionLimit(uint8_t limit);
    void ClearEntries();
    void ReserveEntries(size_t count) { m_entries.reserve(count); }

    // A row count of 0 is what marks a plain list; there is no separate flag.
    bool IsDropdown() const { return m_dropdownNumEntries != 0; }
    bool IsDropdownOpen() const { return m_isDropdownOpen; }
    float GetDropdownOpenProgress() const { return m_dropdownOpenProgress; }
    int32_t GetNumVisibleEntries() const { return int32_t(m_entries.size()) - m_numHiddenEntries; }
    // Hidden entries take no height: 10 entries with 3 hidden and rows of 20 pixels give 140.
    int32_t GetContentLength() const { return GetNumVisibleEntries() * m_entryHeight; }
    bool IsScrollBarNeeded() const;
    int32_t GetEntryAreaHeight() const;
    // The opened part shrinks to fit a short list: with rows of 20 pixels and room for 5, 7
    // visible entries give 100 and 2 give 40. The explicit int32_t lets std::min take the 8-bit
    // row limit.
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

    // This is the live vector, so adding or clearing entries can invalidate iterators and
    // references taken from it.
    const std::vector<Entry>& GetEntries() const { return m_entries; }
    const fixed_vector<uint16_t, 1>& GetSelectedIndices() const { return m_selectedIndices; }
    uint8_t GetSelectionLimit() const { return m_selectionLimit; }
    uint16_t GetHoveredEntryIndex() const { return m_hoveredEntryIndex; }
    // An empty map counts as no map, which is also the answer for a list without entries.
    bool HasIdentifierMap() const { return !m_entryIndexById.empty(); }
    void SetDropdownNumEntries(uint8_t count) { m_dropdownNumEntries = count; }

private:
    // Appends without merging: selecting and then deselecting an entry leaves two records in that
    // order.
    void AddEvent(int32_t id, ValueChangeEvent::Type type) { m_recentValueChanges.push_back({id, type}); }
    void FillIdentifierMap(size_t count);
    void ApplyPendingScroll();
    // The scroll bar's turn over the bounds; true when it took the mouse.
    bool ScrollBarInput(const MouseState& mouse, const math::Rect<int>& bounds);
    // One row's text (and icon) into (tx, ty, tw, th).
    void DrawEntryText(const ComponentDependencies& dependencies, const graphics::Font& font, uint32_t index,
                       int32_t tx, int32_t ty, int32_t tw, int32_t th, uint32_t textColour, bool populate);

    InteractionVisualData m_interactionVisuals;
    uint8_t m_dropdownNumEntries = 0;
    uint8_t m_selectionLimit = 1;
    uint8_t m_entryIconScale = 100;
    uint8_t m_dropdownButtonSize = 0;
    uint8_t m_dropdownButtonOffset = 0;
    std::vector<Entry> m_entries;
    std::vector<EntryIconData> m_entryIcons;
    // Holds positions in m_entries, not identifiers, so whatever empties or reorders m_entries
    // must update this as well.
    fixed_vector<uint16_t, 1> m_selectedIndices;
    uint16_t m_numHiddenEntries = 0;
    // Also a position in m_entries; NO_ENTRY means that no entry is hovered.
    uint16_t m_hoveredEntryIndex = NO_ENTRY;
    bool m_isDropdownOpen = false;
    bool m_pressLatched = false;
};

}  // namespace tvk::ui
