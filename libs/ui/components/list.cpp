/*
 * Implements a selectable list of labelled entries that is either shown in place or unrolled from
 * a dropdown header. Both forms share the entries, the selection and the scroll state. In place,
 * MainLogic handles scrolling, hover and clicks, and MainDraw draws the rows. As a dropdown,
 * MainLogic only opens or closes the list and asks for focus; LogicFocus and DrawFocus then serve
 * the open list until CancelFocus. MainDraw records where the open list belongs, and the focus
 * methods rely on that position. Entries are held by index, with an identifier map built only when
 * identifiers differ from positions.
 */
#include "ui/components/list.h"

#include <algorithm>
#include <cmath>

#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/gui/scale_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "logger/logger.h"
#include "math/colour/packed_colour.h"
#include "ui/components/dropdown_body.h"
#include "ui/components/dropdown_header.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

using graphics::GUIManager;

List::List(InterfaceManager* owner) : EntryListBase(owner) { SetEnabled(true); }

List::~List() = default;

// Disabling also ends any interaction in progress, so a half-finished press cannot select an entry
// once the list is enabled again, and an open dropdown closes.
void List::SetEnabled(bool enabled) {
    Component::SetEnabled(enabled);
    if (enabled) return;
    m_pressLatched = false;
    m_hoveredEntryIndex = NO_ENTRY;
    if (IsDropdown()) CancelFocus();
}

// Enters the first count entries in the map when an identifier first departs from its position.
// For identifiers 0, 1, 2, 7 the map stays empty until the fourth, then 0, 1 and 2 are filled in
// and the caller adds 7 at index 3.
void List::FillIdentifierMap(size_t count) {
    for (size_t i = 0; i < count; ++i) m_entryIndexById[m_entries[i].m_id] = uint16_t(i);
}

// Reads the entries, their identifiers, the initial selection and the visual parts, in packet
// order. The old entries are dropped only after the leading fields have been read without error,
// so a packet that ends there leaves them in place. Later failures return false with the new
// content partly filled in.
bool List::DecodeTypedComponentProperties(Packet& packet, int32_t version) {
    SetEnabled(packet.g1() == 1);
    m_dropdownNumEntries = packet.g1();
    m_selectionLimit = packet.g1();
    m_entryHeight = packet.g1();
    if (version >= 9) m_entryIconScale = packet.g1();
    m_dropdownButtonSize = packet.g1();
    m_dropdownButtonOffset = packet.g1();
    const uint32_t n = packet.g2();
    if (!packet.Ok()) return false;
    m_entries.clear();
    m_entryIndexById.clear();
    m_selectedIndices.clear();
    m_numHiddenEntries = 0;
    if (n >= MAX_ENTRY_COUNT) {
        // 0xFFFF is the index of no entry.
        LOG_ERROR("List with %u entries; the definition is refused", n);
        return false;
    }
    m_entries.resize(n);
    for (Entry& e : m_entries) e.m_label = packet.gStringCP1252ToUTF8(false);
    const uint32_t m = packet.g2();
    if (!packet.Ok()) return false;
    if (m != n) {
        // Reading on would take the rest of the record for identifiers.
        LOG_ERROR("List entry encoding mismatch - expected %u values but got %u", n, m);
        m_entries.clear();
        return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
        m_entries[i].m_id = packet.g4s();
        if (m_entryIndexById.empty() && m_entries[i].m_id != int32_t(i)) FillIdentifierMap(i);
        if (!m_entryIndexById.empty()) m_entryIndexById[m_entries[i].m_id] = uint16_t(i);
    }
    const uint32_t numSelected = packet.g2();
    if (!packet.Ok()) return false;
    if (numSelected > m_selectionLimit) {
        LOG_ERROR("List: %u entries selected over a limit of %u; the definition is refused", numSelected,
                  uint32_t(m_selectionLimit));
        return false;
    }
    // Selected entries are given by index and not by identifier. An index past the end refuses the
    // definition, while a repeated one is taken once, since the entry is already marked as
    // selected.
    for (uint32_t i = 0; i < numSelected; ++i) {
        const uint16_t index = packet.g2();
        if (!packet.Ok()) return false;
        if (index >= m_entries.size()) {
            LOG_ERROR("List: selected entry %u of %zu; the definition is refused", uint32_t(index), m_entries.size());
            return false;
        }
        if (m_selectedIndices.size() < m_selectionLimit && !m_entries[index].IsSelected()) {
            m_selectedIndices.push_back(index);
            m_entries[index].SetSelected(true);
        }
    }
    // A single-choice list with entries must have one selected, which SetEntrySelectedByIndex
    // asserts. The first entry is chosen when the packet names none.
    if (m_selectedIndices.empty() && !m_entries.empty() && m_selectionLimit == 1) {
        m_selectedIndices.push_back(0);
        m_entries[0].SetSelected(true);
    }
    // Records before version 9 hold no margins, just as they hold no icon scale above, and the
    // members keep their values.
    if (version >= 9) {
        m_bodyMargin = Margin(packet);
        m_headerMargin = Margin(packet);
    }
    return DecodeTintAndParts(packet, version, m_buttonSprite, m_headerSprite);
}

void List::LoadStyleSheetVisuals(const StyleSheet& sheet) {
    LoadStyleSheetTint(sheet, "list.tint.rgb", "list.tint.alpha");
    sheet.LoadPropertyValueIfSet(m_dropdownNumEntries, FindStyleEntry("list.dropdown.numentries"), true);
    sheet.LoadPropertyValueIfSet(m_entryHeight, FindStyleEntry("list.entryheight"), true);
    sheet.LoadPropertyValueIfSet(m_entryIconScale, FindStyleEntry("list.entryiconscale"), true);
    sheet.LoadPropertyValueIfSet(m_dropdownButtonSize, FindStyleEntry("list.dropdown.buttonsize"), true);
    sheet.LoadPropertyValueIfSet(m_dropdownButtonOffset, FindStyleEntry("list.dropdown.buttonoffset"), true);
    LoadPartStyles(sheet, "list");
    if (const auto id = sheet.GetPropertyValue<int32_t>(FindStyleEntry("list.button.sprite"), true))
        m_buttonSprite.SetSpriteID(*id);
    if (const auto rgb = sheet.GetPropertyValue<uint32_t>(FindStyleEntry("list.button.sprite.rgb"), true))
        m_buttonSprite.SetSpriteRGB(*rgb);
    if (const auto a = sheet.GetPropertyValue<uint8_t>(FindStyleEntry("list.button.sprite.alpha"), true))
        m_buttonSprite.SetSpriteAlpha(*a);
    // Pairs each colour field with its entry name so that one loop can load them all. A colour the
    // sheet does not set keeps its present value.
    const std::pair<uint32_t*, const char*> colours[] = {
        {&m_interactionVisuals.m_disabledBackground, "list.interaction.disabled.bg"},
        {&m_interactionVisuals.m_mouseOverBackground, "list.interaction.mouseover.bg"},
        {&m_interactionVisuals.m_selectedBackground, "list.interaction.selected.bg"},
        {&m_interactionVisuals.m_disabledText, "list.interaction.disabled.text"},
        {&m_interactionVisuals.m_mouseOverText, "list.interaction.mouseover.text"},
        {&m_interactionVisuals.m_selectedText, "list.interaction.selected.text"},
    };
    for (const auto& [field, name] : colours) sheet.LoadPropertyValueIfSet(*field, FindStyleEntry(name), true);
}

uint16_t List::GetEntryIndexById(int32_t id) const {
    // While the map is empty the identifier itself is used as the index, and the lookup is a plain
    // range check.
    if (m_entryIndexById.empty()) return id >= 0 && uint32_t(id) < m_entries.size() ? uint16_t(id) : NO_ENTRY;
    const auto it = m_entryIndexById.find(id);
    return it == m_entryIndexById.end() ? NO_ENTRY : it->second;
}

// The pointer refers into m_entries, so it should not be kept across calls that add or clear
// entries.
const List::Entry* List::GetEntryById(int32_t id) const {
    const uint16_t index = GetEntryIndexById(id);
    return index == NO_ENTRY ? nullptr : &m_entries[index];
}

// Refuses an identifier already present and a list that would reach MAX_ENTRY_COUNT, the same
// bound the decoder applies. This keeps each index within 16 bits and distinct from NO_ENTRY.
bool List::AddEntry(const std::string& label, int32_t id) {
    if (HasEntry(id) || m_entries.size() + 1 >= MAX_ENTRY_COUNT) return false;
    const size_t index = m_entries.size();
    m_entries.emplace_back(label, id);
    if (m_entryIndexById.empty() && id != int32_t(index)) FillIdentifierMap(index);
    if (!m_entryIndexById.empty()) m_entryIndexById[id] = uint16_t(index);
    // The icon array stays empty until the first icon is set. From then on it has to grow with the
    // entries, because both are indexed alike.
    if (!m_entryIcons.empty()) m_entryIcons.resize(m_entries.size());
    // The first entry added to a single-choice list becomes its selection, without an event.
    if (m_selectionLimit == 1 && m_selectedIndices.empty()) {
        m_selectedIndices.push_back(0);
        m_entries[0].SetSelected(true);
    }
    return true;
}

// The return value tells whether the entry exists, not whether anything changed. The hidden count
// moves only on a real change, since ConvertVisibleIndexToEntryIndex skips its search when the
// count is zero; hiding an entry twice must not count twice.
bool List::SetEntryVisible(int32_t id, bool visible) {
    const uint16_t index = GetEntryIndexById(id);
    if (index == NO_ENTRY) return false;
    Entry& e = m_entries[index];
    if (e.IsVisible() != visible) {
        if (visible) {
            TVK_ASSERT_MSG(m_numHiddenEntries > 0, "m_numHiddenEntries > 0");
            --m_numHiddenEntries;
        } else {
            ++m_numHiddenEntries;
        }
        e.SetVisible(visible);
    }
    return true;
}

bool List::GetEntryVisible(int32_t id) const {
    const Entry* e = GetEntryById(id);
    return e != nullptr && e->IsVisible();
}

bool List::SetEntryEnabled(int32_t id, bool enabled) {
    const uint16_t index = GetEntryIndexById(id);
    if (index == NO_ENTRY) return false;
    m_entries[index].SetEnabled(enabled);
    return true;
}

bool List::GetEntryEnabled(int32_t id) const {
    const Entry* e = GetEntryById(id);
    return e != nullptr && e->IsEnabled();
}

// Searches the list of selected indices. Each entry also has a selected flag for drawing, so code
// that changes one has to change the other.
bool List::GetEntrySelected(int32_t id) const {
    const uint16_t index = GetEntryIndexById(id);
    return index != NO_ENTRY &&
           std::find(m_selectedIndices.begin(), m_selectedIndices.end(), index) != m_selectedIndices.end();
}

bool List::SetEntryIcon(int32_t id, int32_t spriteID) {
    const uint16_t index = GetEntryIndexById(id);
    if (index == NO_ENTRY) return false;
    // Brings the icon array to the length of the entries, so that the same index works in both;
    // entries without an icon get a default element.
    m_entryIcons.resize(m_entries.size());
    EntryIconData& icon = m_entryIcons[index];
    if (icon.m_spriteID != spriteID) {
        icon.m_spriteID = spriteID;
        // A hash of -1 marks the icon as out of date. For a real sprite, the next
        // PrepareEntryIcons then computes a new hash, drops the old reference and requests the new
        // one.
        icon.m_spriteHash = -1;
    }
    return true;
}

// The single place where clicks change the selection. It keeps m_selectedIndices and the entries'
// flags in step and reports changes only when notify is set. Without notify a disabled entry can
// be selected too. A true return means the request was handled, not that the selection changed: a
// choice turned down by the limit also returns true.
bool List::SetEntrySelectedByIndex(uint32_t index, bool selected, bool notify) {
    if (index >= m_entries.size()) return false;
    Entry& entry = m_entries[index];
    if (notify && !entry.IsEnabled()) {
        AddEvent(entry.m_id, ValueChangeEvent::REFUSED_DISABLED);
        return false;
    }
    const auto at = std::find(m_selectedIndices.begin(), m_selectedIndices.end(), uint16_t(index));
    const bool isSelected = at != m_selectedIndices.end();
    // With a limit of 1 the selection can be moved but not emptied, so deselecting does nothing.
    // Moving from entry 2 to entry 4 reports 2 as deselected before 4 as selected.
    if (m_selectionLimit == 1) {
        TVK_ASSERT_MSG(m_selectedIndices.size() == 1, "m_selectedIndices.size() == 1");
        if (!selected || isSelected) return true;
        Entry& old = m_entries[m_selectedIndices[0]];
        old.SetSelected(false);
        entry.SetSelected(true);
        m_selectedIndices[0] = uint16_t(index);
        if (notify) {
            AddEvent(old.m_id, ValueChangeEvent::DESELECTED);
            AddEvent(entry.m_id, ValueChangeEvent::SELECTED);
        }
        return true;
    }
    if (!selected) {
        if (isSelected) {
            // The last index is moved into the gap, which avoids shifting the rest but loses the
            // order: removing 1 from 1, 4, 6 leaves 6, 4.
            entry.SetSelected(false);
            *at = m_selectedIndices.back();
            m_selectedIndices.pop_back();
            if (notify) AddEvent(entry.m_id, ValueChangeEvent::DESELECTED);
        }
        return true;
    }
    if (isSelected) return true;
    if (m_selectedIndices.size() < m_selectionLimit) {
        entry.SetSelected(true);
        m_selectedIndices.push_back(uint16_t(index));
        if (notify) AddEvent(entry.m_id, ValueChangeEvent::SELECTED);
    } else if (notify) {
        AddEvent(entry.m_id, ValueChangeEvent::REFUSED_LIMIT);
    }
    return true;
}

// Has no effect on dropdowns or for a limit of 0. Lowering the limit drops indices from the front,
// so 3, 5, 8 under a limit of 2 becomes 5, 8. A change to single choice first makes sure that
// something is selected. None of this raises events.
void List::SetSelectionLimit(uint8_t limit) {
    if (IsDropdown() || limit == 0) return;
    if (limit == 1 && m_selectedIndices.empty() && !m_entries.empty()) {
        m_selectedIndices.push_back(0);
        m_entries[0].SetSelected(true);
    }
    while (m_selectedIndices.size() > limit) {
        m_entries[m_selectedIndices[0]].SetSelected(false);
        m_selectedIndices.erase(m_selectedIndices.begin());
    }
    m_selectionLimit = limit;
}

// Selection, icons, the identifier map and recorded value changes all refer to entries, so they
// are cleared together with them. An open dropdown is closed, as it has nothing left to show.
void List::ClearEntries() {
    m_entries.clear();
    m_entryIcons.clear();
    m_entryIndexById.clear();
    m_selectedIndices.clear();
    m_recentValueChanges.clear();
    m_numHiddenEntries = 0;
    if (IsDropdown()) CancelFocus();
    m_firstVisibleIndex = 0;
    m_scrollOffset = 0;
    m_pendingScroll = 0;
}

// Turns a row number, counted over visible entries, into an index into m_entries. If entry 1 of
// four is hidden, rows 0, 1, 2 become 0, 2, 3, and row 3 is logged and fails. With nothing hidden
// the value passes through without a range check, so pointer code compares it with
// m_entries.size() afterwards.
bool List::ConvertVisibleIndexToEntryIndex(uint32_t& index) const {
    if (m_numHiddenEntries == 0) return true;
    uint32_t shown = 0;
    for (uint32_t i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i].IsVisible()) continue;
        if (shown == index) {
            index = i;
            return true;
        }
        ++shown;
    }
    LOG_WARN("Could not convert visible index to entry index (visible index = %u | num entries = %u)", index,
             uint32_t(m_entries.size()));
    return false;
}

int32_t List::GetEntryAreaHeight() const {
    if (IsDropdown()) return GetDropdownListHeight();
    return std::min(GetCurrentHeight() - BodyMargin().GetHeight(), GetContentLength());
}

// With auto-hide on, a non-zero offset keeps the bar even if the content now fits. DrawEntries
// relies on this: without a bar it draws the first row flush with the top.
bool List::IsScrollBarNeeded() const {
    if (!m_scrollBar.GetAutoHide() || m_scrollOffset != 0) return true;
    return GetEntryAreaHeight() < GetContentLength();
}

math::Rect<int> List::GetScrollAreaBounds(int32_t x, int32_t y) const {
    const Margin m = BodyMargin();
    // The open list is not drawn at the component's own place, so x and y are ignored and the
    // position recorded by MainDraw is used.
    if (IsDropdown())
        return {m_dropdownX + m.Left(), m_dropdownY + m.Top(), GetCurrentWidth() - m.GetWidth(),
                GetDropdownListHeight() - m.GetHeight()};
    return {x + m.Left(), y + m.Top(), GetCurrentWidth() - m.GetWidth(), GetCurrentHeight() - m.GetHeight()};
}

// Moves the offset at once and works out the first entry to draw. With rows of 20, an area of 100
// and content of 400, an offset of 290 plus 30 is held at 300, and the first row is 15. Content
// that fits resets the offset and returns 0; otherwise the result is the requested delta, even
// where the movement was cut short.
int32_t List::ScrollList(int32_t delta) {
    if (delta == 0) return 0;
    const int32_t area = GetEntryAreaHeight(), content = GetContentLength();
    if (area >= content) {
        m_scrollOffset = 0;
        m_firstVisibleIndex = 0;
        return 0;
    }
    if (m_scrollOffset + delta < 0) {
        m_scrollOffset = 0;
        m_firstVisibleIndex = 0;
        return delta;
    }
    m_scrollOffset = std::clamp(m_scrollOffset + delta, 0, content - area);
    uint32_t first = m_entryHeight != 0 ? uint32_t(m_scrollOffset / m_entryHeight) : 0;
    if (ConvertVisibleIndexToEntryIndex(first)) {
        // m_firstVisibleIndex is an index into m_entries and not a row number, so hidden entries
        // are already accounted for. If the conversion fails the list goes back to the top.
        m_firstVisibleIndex = uint16_t(first);
    } else {
        m_scrollOffset = 0;
        m_firstVisibleIndex = 0;
    }
    return delta;
}

int32_t List::ScrollListWithScaling(int32_t wheelSteps) {
    return ScrollList(DropdownBody::WheelDistance(wheelSteps, m_entryHeight));
}

void List::ApplyPendingScroll() {
    DropdownBody::EasePendingScroll(m_pendingScroll, [this](int32_t delta) { ScrollList(delta); });
}

// Makes the pointer relative to the inner corner of the body and divides by the row height. With
// rows of 20, an offset of 30 and the pointer 15 below the corner, floor(45 / 20) gives row 2. out
// is written only on success, and a row height of zero is rejected before the division.
bool List::GetEntryIndexAtPos(int32_t x, int32_t y, math::Vector2T<float> pointer, uint16_t& out) const {
    const Margin m = BodyMargin();
    const float dx = pointer.x - float(m.Left() + x), dy = pointer.y - float(m.Top() + y);
    if (!(dx > 0.0f && dx < float(GetCurrentWidth()) && dy > 0.0f && dy < float(GetEntryAreaHeight())) ||
        m_entryHeight == 0)
        return false;
    uint32_t index = uint32_t(std::floor((dy + float(m_scrollOffset)) / float(m_entryHeight)));
    if (!ConvertVisibleIndexToEntryIndex(index) || index >= m_entries.size()) return false;
    out = uint16_t(index);
    return true;
}

bool List::ScrollBarInput(const MouseState& mouse, const math::Rect<int>& b) {
    const int32_t size = m_scrollBar.GetSize();
    // The bar occupies a strip along the right edge of b. Its callback supplies an absolute
    // offset, while ScrollList expects a difference: going from 40 to 100 calls ScrollList(60).
    return m_scrollBar.ProcessInput(mouse, b.Right() - size, b.y, size, b.height, b, m_scrollOffset,
                                    GetContentLength(), m_entryHeight,
                                    [this](int32_t to) { ScrollList(to - m_scrollOffset); });
}

// For a dropdown only a press matters, and it toggles the list. For a list in place the scroll bar
// gets the input first; if it takes it, hover and clicks are skipped for that call, so dragging
// the bar cannot select a row.
void List::MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool pressed, bool held,
                     bool mouseOver, bool) {
    if (!IsEnabled()) return;
    ApplyPendingScroll();
    if (IsDropdown()) {
        if (!pressed) return;
        if (m_isDropdownOpen || m_entries.empty()) {
            CancelFocus();
            return;
        }
        // The open state is complete before focus is requested, because LogicFocus and DrawFocus
        // assert that the list is open. Progress starts at 0 so that MainDraw can unroll it.
        m_hoveredEntryIndex = NO_ENTRY;
        m_isDropdownOpen = true;
        m_dropdownOpenProgress = 0.0f;
        m_owningInterfaceManager->RequestFocus(this);
        return;
    }
    const MouseState& mouse = dependencies.m_mouse;
    if (IsScrollBarNeeded() && ScrollBarInput(mouse, GetScrollAreaBounds(x, y))) {
        m_hoveredEntryIndex = NO_ENTRY;
        return;
    }
    if (mouseOver) m_pendingScroll += ScrollListWithScaling(mouse.m_wheel);
    // The press is remembered until the button is released. Leaving the list clears it below, so a
    // press dragged outside and released there selects nothing.
    if (pressed) m_pressLatched = true;
    m_hoveredEntryIndex = NO_ENTRY;
    if (!mouseOver) {
        m_pressLatched = false;
        return;
    }
    uint16_t hovered = NO_ENTRY;
    // Disabled entries are never recorded as hovered, so a release over one has no effect.
    if (GetEntryIndexAtPos(x, y, {mouse.m_x, mouse.m_y}, hovered) && m_entries[hovered].IsEnabled())
        m_hoveredEntryIndex = hovered;
    if (!m_pressLatched || pressed || held) return;
    // A release over the list after a press on it.
    if (m_hoveredEntryIndex != NO_ENTRY) {
        SetEntrySelectedByIndex(m_hoveredEntryIndex, !m_entries[m_hoveredEntryIndex].IsSelected(), true);
        m_hoveredEntryIndex = NO_ENTRY;
    }
    m_pressLatched = false;
}

// Opens the list in the same way as a press does, but without requesting focus, as this is the
// answer to being given it. Returning false declines: the list is disabled, not a dropdown, or
// empty.
bool List::NotifyFocusGain() {
    if (!IsEnabled() || !IsDropdown() || m_entries.empty()) return false;
    m_hoveredEntryIndex = NO_ENTRY;
    m_isDropdownOpen = true;
    m_dropdownOpenProgress = 0.0f;
    return true;
}

void List::LogicFocus(const ComponentDependencies& dependencies, bool active) {
    TVK_ASSERT_MSG(IsDropdown() && m_isDropdownOpen, "IsDropdown() && m_isDropdownOpen");
    if (!active) return;
    const MouseState& mouse = dependencies.m_mouse;
    if (IsScrollBarNeeded()) {
        math::Rect<int> b = GetScrollAreaBounds();
        // DrawEntries adds the margins on top of the list height, so the rows cover the full list
        // height. The bar's input area is set to match.
        b.height = GetDropdownListHeight();
        if (ScrollBarInput(mouse, b)) {
            m_hoveredEntryIndex = NO_ENTRY;
            return;
        }
    }
    m_hoveredEntryIndex = NO_ENTRY;
    const Margin m = BodyMargin();
    // The same test as in GetEntryIndexAtPos, measured from the recorded position of the open
    // list.
    const float dx = mouse.m_x - float(m.Left() + m_dropdownX), dy = mouse.m_y - float(m.Top() + m_dropdownY);
    if (dx > 0.0f && dx < float(GetCurrentWidth()) && dy > 0.0f && dy < float(GetEntryAreaHeight()) && m_entryHeight) {
        uint32_t index = uint32_t(std::floor((dy + float(m_scrollOffset)) / float(m_entryHeight)));
        if (ConvertVisibleIndexToEntryIndex(index) && index < m_entries.size() && m_entries[index].IsEnabled())
            m_hoveredEntryIndex = uint16_t(index);
        // The open list selects on the press itself, whereas a list in place waits for the
        // release. Choosing the entry already selected changes nothing but still closes the list.
        if (m_hoveredEntryIndex != NO_ENTRY && mouse.m_pressed != 0) {
            TVK_ASSERT_MSG(m_selectionLimit == 1, "m_selectionLimit == 1");
            SetEntrySelectedByIndex(m_hoveredEntryIndex, !m_entries[m_hoveredEntryIndex].IsSelected(), true);
            CancelFocus();
        }
    }
    m_pendingScroll += ScrollListWithScaling(mouse.m_wheel);
}

// May be called on a closed dropdown, where it does nothing. The open flag is cleared before focus
// is released, so a call back into this method from ReleaseFocus would return at the check.
void List::CancelFocus() {
    TVK_ASSERT_MSG(IsDropdown(), "IsDropdown()");
    if (!m_isDropdownOpen) return;
    m_isDropdownOpen = false;
    m_pressLatched = false;
    m_scrollBar.ClearInteractionState();
    m_owningInterfaceManager->ReleaseFocus();
}

// The blocked area grows with the unrolling list. At a list height of 200, margins of 8 and half
// progress it reaches 108 below the top, the height DrawEntries gives the body at that moment.
bool List::ShouldBlockInput(int x, int y) const {
    TVK_ASSERT_MSG(IsDropdown(), "IsDropdown()");
    const Margin m = BodyMargin();
    return x >= m_dropdownX && y >= m_dropdownY && x <= m_dropdownX + GetCurrentWidth() + m.GetWidth() &&
           y <= m_dropdownY + m.GetHeight() + int32_t(float(GetDropdownListHeight()) * m_dropdownOpenProgress);
}

void List::DrawFocus(const ComponentDependencies& dependencies) {
    TVK_ASSERT_MSG(IsDropdown() && m_isDropdownOpen, "IsDropdown() && m_isDropdownOpen");
    DrawEntries(dependencies, m_dropdownX, m_dropdownY);
}

List::EntryVisualState List::GetDropdownHeaderVisualState() const {
    if (!IsEnabled()) return ScrollBar::DISABLED;
    if (m_isDropdownOpen) return ScrollBar::PRESSED;
    return IsCurrentlyMouseOver() ? ScrollBar::MOUSE_OVER : ScrollBar::NORMAL;
}

// Requests a sprite reference for each entry that has an icon and returns false while any
// reference it holds is still loading. A request that gave no reference is repeated on the next
// call. MainDraw ignores the result, since DrawEntryText checks each icon itself and draws the
// label alone until the icon is ready.
bool List::PrepareEntryIcons(graphics::SpriteAtlasManager& manager) {
    bool ready = true;
    for (EntryIconData& icon : m_entryIcons) {
        if (icon.m_spriteID == -1) {
            if (icon.m_spriteHash != -1) {
                icon.m_spriteHash = -1;
                icon.m_reference.reset();
            }
            continue;
        }
        if (icon.m_spriteHash == -1) {
            icon.m_spriteHash = int64_t(icon.m_spriteID) | int64_t(1) << SpriteData::HASH_ALPHA_SHIFT;
            icon.m_reference.reset();
        }
        if (!icon.m_reference)
            icon.m_reference = manager.GetSpriteReference(icon.m_spriteHash, graphics::SpriteAtlasManager::NullSpriteAtlas,
                                                          graphics::SpriteLoadMode::DONT_CARE);
        if (icon.m_reference && !icon.m_reference->IsReady()) ready = false;
    }
    return ready;
}

// Also advances the unrolling and records the position of the open list, so both stand still while
// the component is fully transparent.
void List::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) {
    if (GetAlpha() == 0 || dependencies.m_core == nullptr) return;
    PrepareEntryIcons(dependencies.m_core->GetTextureManager().GetSpriteAtlasManager());
    if (!IsDropdown()) {
        DrawEntries(dependencies, x, y);
        return;
    }
    if (m_isDropdownOpen)
        m_dropdownOpenProgress =
            DropdownBody::Unroll(m_dropdownOpenProgress, frameStep, m_dropdownExpandTimeMultiplier);
    DrawDropdown(dependencies, x, y);
    // DrawFocus, LogicFocus and ShouldBlockInput all read this position, so the list is drawn and
    // hit at the same place. The height passed on includes the margins, to cover the whole body.
    m_dropdownX = x;
    m_dropdownY = DropdownBody::Place(dependencies, y, GetCurrentHeight(),
                                      GetDropdownListHeight() + BodyMargin().GetHeight());
}

// Draws the icon, if it is ready, and then the label in the space left. With populate set the text
// data supplies its own colours and textColour is ignored; otherwise textColour is multiplied by
// the component's tint.
void List::DrawEntryText(const ComponentDependencies& dependencies, const graphics::Font& font, uint32_t index,
                         int32_t tx, int32_t ty, int32_t tw, int32_t th, uint32_t textColour, bool populate) {
    if (index < m_entryIcons.size() && m_entryIcons[index].m_reference && m_entryIcons[index].m_reference->IsReady() &&
        m_entryIcons[index].m_reference->GetSpriteAtlas()) {
        const graphics::SpriteAtlasReference& ref = *m_entryIcons[index].m_reference;
        // The icon is square, with a side given as a percentage of the row height: a row of 20 at
        // 80 gives 16, centred vertically with 2 above and below.
        const int32_t s = th * m_entryIconScale / 100;
        tw -= m_entryPadding + s;
        int32_t ix = tx;
        switch (m_textData.GetTextHAlign()) {
            case graphics::FontAlign::LEFT_TOP: tx += s + m_entryPadding; break;
            case graphics::FontAlign::RIGHT_BOTTOM: ix = tx + tw - m_entryPadding - s; break;
            default:
                ix = tx + (tw - graphics::FontHelpers::GetStringWidth(m_entries[index].m_label, font.GetFontMetrics(),
                                                                      false)) / 2 - s;
                break;
        }
        const int32_t iy = ty + (th - s) / 2;
        dependencies.m_core->GetGUIManager().AddElement(
            ix, iy, ix + s, iy + s, GetRGBA(), ref.GetSpriteAtlas()->GetSpriteRenderMapping(ref.GetSpriteIndex()).m_uvRect,
            ref.GetSpriteAtlas()->GetHALTexture().get(), GUIManager::BLEND_ALPHA);
    }
    graphics::TextProperties props(const_cast<graphics::Font&>(font));
    if (populate) {
        m_textData.PopulateTextProperties(props, GetRGBA(), GetAlpha());
    } else {
        m_textData.PopulateBasicTextProperties(props);
        props.SetColours(math::Multiply(GetRGBA(), textColour), GetAlpha());
    }
    dependencies.m_fontHelpers->DrawStringMultiline(m_entries[index].m_label, tx, ty, tw, th, nullptr, props);
}

void List::DrawEntries(const ComponentDependencies& dependencies, int32_t x, int32_t y) {
    graphics::MW7Core& core = *dependencies.m_core;
    graphics::ClippingState guard(&core);
    const Margin m = BodyMargin();
    int32_t bx = x, by = y, bw = GetCurrentWidth();
    // The margins are present at full size from the start and only the rows unroll. A list of 200
    // with margins of 8 is 108 high at half progress, which leaves 100 for rows.
    int32_t bh = IsDropdown() ? int32_t(m_dropdownOpenProgress * float(GetDropdownListHeight()) + float(m.GetHeight()))
                              : GetCurrentHeight();
    graphics::Font* font =
        DropdownBody::Draw(dependencies, m_bodySprite, m_textData.GetTextFontID(), bx, by, bw, bh, GetRGBA());
    if (font == nullptr) return;
    m.ApplyTo(bx, by, bw, bh);
    core.SetClippingRectangle(bx, by, bw, bh, true);
    const bool bar = IsScrollBarNeeded();
    // Starts above the edge by the hidden part of the first row. An offset of 50 with rows of 20
    // makes entry 2 the first, when none are hidden, and raises it by 10; the clip set above cuts
    // off that part.
    int32_t rowY = by - (bar && m_entryHeight ? int32_t(std::fmod(float(m_scrollOffset), float(m_entryHeight))) : 0);
    // Single choice replaces the selection, so another entry can always be picked. With multiple
    // choice, reaching the limit gives the unselected rows the disabled text colour and no hover
    // effect.
    const bool canSelectMore = m_selectionLimit == 1 || m_selectedIndices.size() < m_selectionLimit;
    const int32_t rw = bw - (bar ? m_scrollBar.GetSize() : 0);
    GUIManager& gui = core.GetGUIManager();
    const InteractionVisualData& v = m_interactionVisuals;
    // Hidden entries are skipped without moving rowY, so no gap appears, and the loop ends at the
    // first row that starts below the area.
    for (uint32_t i = m_firstVisibleIndex; i < m_entries.size() && rowY < by + bh; ++i) {
        const Entry& e = m_entries[i];
        if (!e.IsVisible()) continue;
        const bool hovered = i == m_hoveredEntryIndex;
        uint32_t text = m_textData.GetTextRGBA();
        uint32_t background = 0;
        if (!e.IsEnabled()) {
            text = v.m_disabledText;
            background = v.m_disabledBackground;
        } else if (e.IsSelected()) {
            text = v.m_selectedText;
            // In a multiple-choice list a click on a selected row deselects it, so the row reacts
            // to hover. In a single-choice list the click would change nothing, and the selected
            // colour stays.
            background = hovered && m_selectionLimit != 1 ? v.m_mouseOverBackground : v.m_selectedBackground;
        } else if (canSelectMore && hovered) {
            text = v.m_mouseOverText;
            background = v.m_mouseOverBackground;
        } else if (!canSelectMore) {
            text = v.m_disabledText;
        }
        if (background != 0)
            gui.AddColouredRectangle(bx, rowY, rw, m_entryHeight, math::Multiply(background, GetRGBA()),
                                     GUIManager::BLEND_ALPHA);
        DrawEntryText(dependencies, *font, i, bx + m_entryPadding, rowY, rw - 2 * m_entryPadding, m_entryHeight, text,
                      false);
        rowY += m_entryHeight;
    }
    if (bar) {
        // In a dropdown the bar fades in as the list unrolls: alpha 255 at half progress becomes
        // 127.
        const uint8_t alpha = IsDropdown() ? uint8_t(float(GetAlpha()) * m_dropdownOpenProgress) : GetAlpha();
        m_scrollBar.Draw(core, bx + bw - m_scrollBar.GetSize(), by, m_scrollBar.GetSize(), bh, m_scrollOffset,
                         GetContentLength(), IsEnabled(), alpha);
    }
}

void List::DrawDropdown(const ComponentDependencies& dependencies, int32_t x, int32_t y) {
    const DropdownHeader face{m_headerSprite, m_buttonSprite, m_headerMargin, m_dropdownButtonSize,
                              m_dropdownButtonOffset};
    math::Rect<int> content;
    if (!face.Draw(*dependencies.m_core, GetDropdownHeaderVisualState(), x, y, GetCurrentWidth(), GetCurrentHeight(),
                   GetRGBA(), content))
        return;
    const int32_t cx = content.x, cy = content.y, cw = content.width, ch = content.height;
    // A dropdown with entries is expected to have one selected, so an empty selection is accepted
    // only when there are no entries; the header face is then drawn without text.
    if (m_selectedIndices.empty()) {
        TVK_ASSERT_MSG(m_entries.empty(), "m_entries.empty()");
        return;
    }
    if (dependencies.m_fontManager == nullptr || dependencies.m_fontHelpers == nullptr) return;
    const shared_ptr<graphics::Font>& font = dependencies.m_fontManager->GetFont(m_textData.GetTextFontID());
    if (!font) return;
    const int32_t p = m_entryPadding;
    // Shows the first selected entry with the padding on all four sides. The colour argument is 0
    // because populate is true and it is not used.
    DrawEntryText(dependencies, *font, m_selectedIndices[0], cx + p, cy + p, cw - 2 * p, ch - 2 * p, 0, true);
}

}  // namespace tvk::ui
