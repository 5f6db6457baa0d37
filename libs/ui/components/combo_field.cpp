/*
 * Implements an editable drop-down: a header box that takes typed text and a list below it that
 * shows the entries whose labels begin with that text. Entries are kept sorted by label, and the
 * selection, the highlight and the filter all hold indices into that sorted vector, so a change to
 * it must also refresh the id map. A press in MainLogic opens the list and requests focus; while
 * focus lasts, HandleKeyInput edits the text and refilters, and LogicFocus handles the pointer
 * over the rows. CancelFocus is the common way out: it settles the selection and puts the selected
 * label back in the box. MainDraw stores the list position that the focus and input-blocking code
 * reads, so those work from the last drawn frame.
 */
#include "ui/components/combo_field.h"

#include <algorithm>
#include <cmath>

#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/gui/scale_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/clipboard/clipboard.h"
#include "logger/logger.h"
#include "math/colour/packed_colour.h"
#include "tvl/string/text_conversion.h"
#include "ui/components/dropdown_body.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

using graphics::GUIManager;

namespace {

// Compares raw UTF-8 bytes, so case counts and "Zoo" sorts before "apple". The binary search in
// AddEntry relies on this same order; changing one without the other would insert entries in the
// wrong place.
bool ByLabel(const ComboField::Entry& a, const ComboField::Entry& b) { return a.m_label < b.m_label; }

}  // namespace

// Shared by typing and pasting, so both accept the same characters. Space is let in explicitly,
// whatever the drawable test says of it, and a newline is refused even if it counts as drawable.
bool ComboField::IsCodepointAllowed(uint32_t c) {
    return (graphics::FontHelpers::IsDrawableCodepoint(c) || c == ' ') && c != '\n';
}

ComboField::ComboField(InterfaceManager* owner) : EntryListBase(owner) { SetEnabled(true); }

// RequestFocus gave the manager a pointer to this object, so a field destroyed while open must
// hand the focus back first.
ComboField::~ComboField() { CancelFocus(); }

// Closes an open list whichever value is passed, so enabling a field that is already enabled also
// ends an edit in progress.
void ComboField::SetEnabled(bool enabled) {
    Component::SetEnabled(enabled);
    CancelFocus();
}

// The order of the reads is the record's format: flag and sizes, label count, labels, a second
// count, ids, selection, margins, then tint and parts. The flag and sizes go straight into the
// members, so they stay changed if a later check refuses the record; the entries are stored only
// once the whole list and its selection have passed.
bool ComboField::DecodeTypedComponentProperties(Packet& packet, int32_t version) {
    SetEnabled(packet.g1() == 1);
    m_dropdownMaxVisibleEntries = packet.g1();
    m_entryHeight = packet.g1();
    m_buttonSize = packet.g1();
    m_buttonOffset = packet.g1();
    const uint32_t n = packet.g2();
    if (!packet.Ok()) return false;
    // Rows of no height or a list of no rows cannot be laid out or hit.
    if (m_dropdownMaxVisibleEntries == 0 || m_entryHeight == 0) {
        LOG_ERROR("ComboField with %u visible entries of height %u; the definition is refused",
                  uint32_t(m_dropdownMaxVisibleEntries), uint32_t(m_entryHeight));
        return false;
    }
    // Also resets the selection to NO_ENTRY and empties the queued value changes, so the silent
    // SelectEntry further down starts from a clean state with nothing to flush.
    ClearEntries();
    if (n >= MAX_ENTRY_COUNT) {
        // 0xFFFF is the index of no entry.
        LOG_ERROR("ComboField with %u entries; the definition is refused", n);
        return false;
    }
    // Read aside: a record cut short leaves no half-read entries behind.
    std::vector<Entry> entries(n);
    for (Entry& e : entries) e.m_label = packet.gStringCP1252ToUTF8(false);
    const uint32_t m = packet.g2();
    if (!packet.Ok()) return false;
    if (m != n) {
        // Reading on would take the rest of the record for identifiers.
        LOG_ERROR("ComboField entry encoding mismatch - expected %u values but got %u", n, m);
        return false;
    }
    for (Entry& e : entries) e.m_id = packet.g4s();
    // Read even when there are no entries, because the margins follow it in the record and would
    // otherwise be read from the wrong place.
    const uint32_t selection = packet.g2();
    if (!packet.Ok()) return false;
    if (!entries.empty()) {
        if (selection >= entries.size()) {
            LOG_ERROR("ComboField: selected entry %u of %zu; the definition is refused", selection, entries.size());
            return false;
        }
        // The recorded selection counts in record order, which the sort destroys, so the id is
        // taken first. With labels "Pear", "Apple" and selection 0, the id of "Pear" is kept;
        // after sorting it sits at index 1, and SelectEntry finds it there through the map. The
        // stable sort leaves equal labels in record order.
        const int32_t selectedId = entries[selection].m_id;
        std::stable_sort(entries.begin(), entries.end(), ByLabel);
        m_entries = std::move(entries);
        BuildIndexMap();
        SelectEntry(selectedId, false);
    }
    m_bodyMargin = Margin(packet);
    m_headerMargin = Margin(packet);
    return DecodeTintAndParts(packet, version, m_headerSprite, m_buttonSprite);
}

// Values from the style sheet are not range-checked as those in the decoder are, which is why the
// scrolling and hit-testing code guards against an entry height of 0.
void ComboField::LoadStyleSheetVisuals(const StyleSheet& sheet) {
    LoadStyleSheetTint(sheet, "combo.tint.rgb", "combo.tint.alpha");
    sheet.LoadPropertyValueIfSet(m_dropdownMaxVisibleEntries, FindStyleEntry("combo.numentries"), true);
    sheet.LoadPropertyValueIfSet(m_entryHeight, FindStyleEntry("combo.entryheight"), true);
    sheet.LoadPropertyValueIfSet(m_buttonSize, FindStyleEntry("combo.button.size"), true);
    sheet.LoadPropertyValueIfSet(m_buttonOffset, FindStyleEntry("combo.button.offset"), true);
    InteractionVisualData& v = m_interactionVisuals;
    // Pairs the address of each colour with its style name so that one loop loads them all; a
    // further colour needs only another row here.
    const std::pair<uint32_t*, const char*> colours[] = {
        {&v.m_mouseOverText, "combo.interaction.mouseover.text"},
        {&v.m_mouseOverBackground, "combo.interaction.mouseover.bg"},
        {&v.m_selectedText, "combo.interaction.selected.text"},
        {&v.m_selectedBackground, "combo.interaction.selected.bg"},
        {&v.m_disabledText, "combo.interaction.disabled.text"},
        {&v.m_caret, "combo.interaction.caret"},
        {&v.m_errorCaret, "combo.interaction.errorcaret"},
        {&v.m_selectionHighlight, "combo.interaction.selected.highlight"},
    };
    for (const auto& [field, name] : colours) sheet.LoadPropertyValueIfSet(*field, FindStyleEntry(name), true);
    m_buttonSprite.LoadStyleSheetSpriteData(FindStyleEntry("combo.button.sprite"), sheet);
    LoadPartStyles(sheet, "combo");
}

// ---- entries and selection ----

void ComboField::BuildIndexMap() {
    // Rebuilt whole because an insert, erase or sort moves the indices of other entries. If two
    // entries share an id, the later one overwrites the earlier, so lookups find the last.
    m_entryIndexById.clear();
    for (size_t i = 0; i < m_entries.size(); ++i) m_entryIndexById[m_entries[i].m_id] = uint16_t(i);
}

uint16_t ComboField::GetEntryIndexById(int32_t id) const {
    const auto it = m_entryIndexById.find(id);
    return it == m_entryIndexById.end() ? NO_ENTRY : it->second;
}

const ComboField::Entry* ComboField::GetEntryById(int32_t id) const {
    const uint16_t index = GetEntryIndexById(id);
    return index == NO_ENTRY ? nullptr : &m_entries[index];
}

// Returns a reference, so with no valid selection it needs a string that outlives the call, hence
// the static. A reference to a real label holds only until the entries next change.
const std::string& ComboField::GetSelectedLabel() const {
    static const std::string empty;
    return HasValidSelection() ? m_entries[m_selectedIndex].m_label : empty;
}

// Refuses an id already present or a full list, leaving everything as it was. The new entry goes
// in front of any entries with an equal label, which keeps the vector sorted without another sort.
bool ComboField::AddEntry(const std::string& label, int32_t id) {
    if (HasEntry(id) || m_entries.size() + 1 >= MAX_ENTRY_COUNT) return false;
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), label,
                                     [](const Entry& e, const std::string& l) { return e.m_label < l; });
    const uint16_t place = uint16_t(at - m_entries.begin());
    // Keeps the same entry selected while it moves up by one. With index 2 selected and an insert
    // at 1, the selection becomes 3; an insert at 3 leaves it at 2.
    if (m_selectedIndex != NO_ENTRY && m_selectedIndex >= place) ++m_selectedIndex;
    m_entries.insert(at, Entry{label, id});
    BuildIndexMap();
    return true;
}

bool ComboField::RemoveEntry(int32_t id) {
    const uint16_t index = GetEntryIndexById(id);
    if (index == NO_ENTRY) return false;
    m_entries.erase(m_entries.begin() + index);
    BuildIndexMap();
    // Indices after the removed entry drop by one. With index 3 selected, removing entry 1 gives
    // 2, which is still the same entry, while removing entry 4 changes nothing. No event is raised
    // for a selection moved or lost here.
    if (m_entries.empty()) {
        m_selectedIndex = NO_ENTRY;
        m_recentValueChanges.clear();
    } else if (m_selectedIndex != NO_ENTRY && m_selectedIndex >= index) {
        // The one before a removed selection; none before the first.
        m_selectedIndex = m_selectedIndex == 0 ? NO_ENTRY : uint16_t(m_selectedIndex - 1);
    }
    return true;
}

// A provider that is not ready leaves the old entries in place and returns false. A ready provider
// with nothing to offer counts as success and leaves the list empty. The selection changes without
// events.
bool ComboField::SetEntries(const UIValueLabelProvider& provider) {
    if (!provider.IsReady()) return false;
    m_selectedIndex = NO_ENTRY;
    m_recentValueChanges.clear();
    m_entries.clear();
    m_entryIndexById.clear();
    provider.ForEach([this](int id, StringView label) {
        // Entries past the limit are dropped without a message, so that an index always fits below
        // NO_ENTRY.
        if (m_entries.size() + 1 < MAX_ENTRY_COUNT) m_entries.push_back(Entry{std::string(label.data(), label.size()), id});
    });
    if (m_entries.empty()) return true;
    std::stable_sort(m_entries.begin(), m_entries.end(), ByLabel);
    BuildIndexMap();
    // The provider names its current value by label, not by id, so the match must follow the sort
    // for the index to be final. The first of several equal labels wins, and with no match the
    // selection stays NO_ENTRY.
    const StringView current = provider.GetCurrentLabel();
    const std::string_view wanted(current.data(), current.size());
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].m_label == wanted) {
            m_selectedIndex = uint16_t(i);
            break;
        }
    return true;
}

void ComboField::ClearEntries() {
    m_entries.clear();
    m_entryIndexById.clear();
    m_recentValueChanges.clear();
    m_selectedIndex = NO_ENTRY;
    CancelFocus();
    m_visibleEntryIndices.clear();
    // Scroll positions are measured in rows and pixels of the old list and mean nothing for the
    // next one.
    m_firstVisibleIndex = 0;
    m_scrollOffset = 0;
    m_pendingScroll = 0;
}

// Merges quick successive changes into one. If the queue holds DESELECTED 5 and SELECTED 7 when 9
// is chosen with notify, the queue is emptied, DESELECTED 5 is added back and the caller adds
// SELECTED 9; the passing choice of 7 is never reported. The result tells the caller that a
// deselection is already queued, so it must not add its own.
bool ComboField::FlushSelectEvents() {
    int32_t deselected = 0;
    bool found = false;
    for (const ValueChangeEvent& e : m_recentValueChanges)
        if (e.m_type == ValueChangeEvent::DESELECTED) {
            deselected = e.m_value;
            found = true;
            break;
        }
    m_recentValueChanges.clear();
    if (found) AddEvent(deselected, ValueChangeEvent::DESELECTED);
    return found;
}

void ComboField::SelectEntryByIndex(uint16_t index, bool notify) {
    // Choosing the current entry again raises no event and leaves the queue untouched.
    if (index == m_selectedIndex) return;
    // The flush stands first in the condition so that it runs even without notify; a silent change
    // still drops a queued SELECTED that no longer holds. The old id has to be read before the
    // index is overwritten below.
    if (!FlushSelectEvents() && notify && HasValidSelection())
        AddEvent(m_entries[m_selectedIndex].m_id, ValueChangeEvent::DESELECTED);
    m_selectedIndex = index;
    if (notify && HasValidSelection()) AddEvent(m_entries[m_selectedIndex].m_id, ValueChangeEvent::SELECTED);
}

void ComboField::ClearSelection(bool notify) {
    if (!FlushSelectEvents() && notify && HasValidSelection())
        AddEvent(m_entries[m_selectedIndex].m_id, ValueChangeEvent::DESELECTED);
    m_selectedIndex = NO_ENTRY;
}

// Returns true if the id exists, even when it was already selected; an unknown id leaves the
// selection alone.
bool ComboField::SelectEntry(int32_t id, bool notify) {
    const uint16_t index = GetEntryIndexById(id);
    if (index == NO_ENTRY) return false;
    SelectEntryByIndex(index, notify);
    return true;
}

// ---- filtering and text ----

bool ComboField::Matches(const Entry& entry, const std::vector<int32_t>& typed) {
    // Prefix test, ignoring ASCII case; the typed side is already lowered. Typed "ap" is {97, 112}
    // and matches "Apple", whose 'A' (65) is lowered to 97. The length check keeps the loop inside
    // the label. Empty text matches every label, which is how a freshly opened list shows them
    // all.
    if (entry.m_label.size() < typed.size()) return false;
    for (size_t i = 0; i < typed.size(); ++i)
        if (typed[i] != SafeToLowerASCII(int32_t(int8_t(entry.m_label[i])))) return false;
    return true;
}

// NARROW can only drop entries from the current list, never bring one back, so a deletion needs
// REBUILD, which tests every entry again. Any other type does nothing.
void ComboField::UpdateFilteredEntries(int32_t type) {
    if (type != REBUILD && type != NARROW) return;
    // The typed code points lowered once; one past 127 never equals a label
    // byte read as signed, so only ASCII matches beyond the first such.
    std::vector<int32_t> typed;
    typed.reserve(m_textRun.GetCodepointCount());
    for (const graphics::TextRunCharacter& c : m_textRun.GetContents())
        typed.push_back(SafeToLowerASCII(int32_t(graphics::FontHelpers::FromCodeMap(uint32_t(c.code)))));
    if (type == REBUILD) {
        m_visibleEntryIndices.clear();
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (Matches(m_entries[i], typed)) m_visibleEntryIndices.push_back(uint16_t(i));
    } else {
        std::erase_if(m_visibleEntryIndices, [&](uint16_t i) { return !Matches(m_entries[i], typed); });
    }
    // Highlight and scrolling matter only for an open list. The first match is highlighted so that
    // Return picks it straight away, and the scroll goes back to the top because the old offset
    // may lie past the end of a shorter list.
    if (!m_hasFocus) return;
    m_firstVisibleIndex = 0;
    m_scrollOffset = 0;
    m_pendingScroll = 0;
    m_highlightedIndex = m_visibleEntryIndices.empty() ? NO_ENTRY : m_visibleEntryIndices[0];
}

std::string ComboField::GetText() const {
    std::string text;
    m_textRun.ConvertToUTF8(text);
    return text;
}

// An anchor equal to the caret means nothing is selected; the false result lets the delete keys
// fall back to removing one code point. The filter is not updated here, so each caller has to do
// that itself.
bool ComboField::RemoveSelection() {
    if (m_selectionAnchor == m_caret) return false;
    m_caret = m_textRun.Remove(m_selectionAnchor, m_caret);
    m_selectionAnchor = m_caret;
    return true;
}

// Removes code points just before the caret until the text is narrower than the whole component;
// an equal width is still trimmed. It stops when the caret reaches 0, so text behind the caret is
// never touched.
void ComboField::TrimToWidth() {
    while (m_caret > 0 && m_textRun.GetWidth() >= GetCurrentWidth()) m_caret = m_textRun.Remove(m_caret - 1);
}

void ComboField::AddCodepoint(uint32_t c) {
    int32_t type = NARROW;
    const bool removed = RemoveSelection();
    if (removed) type = REBUILD;
    if (IsCodepointAllowed(c) && m_textRun.GetFontMetrics()) {
        const uint64_t before = m_caret;
        m_caret = m_textRun.InsertCodepoints(&c, 1, m_caret, MAX_TEXT_LENGTH).index;
        TrimToWidth();
        // No gain in caret position means the character did not stay: the length limit refused it
        // or the width trim took it out again. The caret then turns to the error colour. The
        // starting point is taken after the selection is removed, so that removal does not count
        // as a rejection.
        m_inputRejected = m_caret <= before;
        if (m_caret != before) {
            UpdateFilteredEntries(type);
        } else if (removed) {
            UpdateFilteredEntries(REBUILD);
        }
    } else {
        m_inputRejected = true;
        // The selection was already deleted before the character was judged, so the list must be
        // rebuilt even though nothing was inserted.
        if (removed) UpdateFilteredEntries(REBUILD);
    }
    m_selectionAnchor = m_caret;
}

void ComboField::CopySelection() {
    std::string text;
    m_textRun.Slice(m_selectionAnchor, m_caret).ConvertToUTF8(text);
    if (text.size() > 511) text.resize(511);
    Clipboard::SetText(text.c_str(), int(text.size()));
}

void ComboField::PasteFromClipboard() {
    std::string text;
    if (!Clipboard::GetText(text) || !m_textRun.GetFontMetrics()) return;
    RemoveSelection();
    int pos = 0, allowed = 0;
    // The decoder moves the position past each character, and the end of the last accepted one is
    // remembered in bytes. For "ab\ncd" the count reaches 2, the newline stops the loop, and only
    // "ab" is inserted; as 2 is less than 5, the paste is marked as rejected in part.
    while (pos < int(text.size())) {
        if (!IsCodepointAllowed(stringtools::GetUTF8NextChar(text.data(), pos, int(text.size())))) break;
        allowed = pos;
    }
    const uint64_t before = m_caret;
    const graphics::TextRunInsertResult r = m_textRun.Insert(text.data(), size_t(allowed), m_caret, MAX_TEXT_LENGTH);
    m_caret = r.index;
    TrimToWidth();
    m_inputRejected = size_t(allowed) < text.size() || r.limitReached || m_caret <= before;
    m_selectionAnchor = m_caret;
    // A paste may have replaced a selection, so narrowing the old list would not be enough.
    UpdateFilteredEntries(REBUILD);
}

// ---- keys ----

void ComboField::MoveHighlight(bool down) {
    // The caller must make sure that the list is not empty. The highlight is an entry index, so it
    // is first turned into a row of the filtered list and turned back after the move. With no
    // highlight yet, either direction lands on the first row.
    const std::vector<uint16_t>& shown = m_visibleEntryIndices;
    const auto it = std::find(shown.begin(), shown.end(), m_highlightedIndex);
    bool wrapped = false;
    size_t k = 0;
    if (m_highlightedIndex != NO_ENTRY) {
        TVK_ASSERT_MSG(it != shown.end(), "visibleIndexIt != m_visibleEntryIndices.end()");
        k = size_t(it - shown.begin());
        if (down) {
            wrapped = k + 1 == shown.size();
            k = wrapped ? 0 : k + 1;
        } else {
            wrapped = k == 0;
            k = wrapped ? shown.size() - 1 : k - 1;
        }
    }
    m_highlightedIndex = shown[k];
    if (!ScrollbarNeeded()) return;
    const int32_t rows = m_dropdownMaxVisibleEntries;
    if (down) {
        if (wrapped) {
            m_firstVisibleIndex = 0;
            m_scrollOffset = 0;
        } else if (int32_t(k) >= m_firstVisibleIndex + rows) {
            // Scrolls by one row when the highlight leaves the bottom. With 3 rows shown from row
            // 0, moving to row 3 makes row 1 the first and the offset at least one entry height.
            // The maximum keeps an offset that is already further down.
            ++m_firstVisibleIndex;
            m_scrollOffset = std::max(m_scrollOffset, m_firstVisibleIndex * int32_t(m_entryHeight));
        }
    } else if (wrapped) {
        // Wrapping upward shows the last page: with 5 matches and 3 rows, the highlight goes to
        // row 4 and the first visible row becomes 2.
        m_firstVisibleIndex = uint16_t(std::max<int32_t>(int32_t(shown.size()) - rows, 0));
        m_scrollOffset = std::max(m_scrollOffset, m_firstVisibleIndex * int32_t(m_entryHeight));
    } else if (int32_t(k) < m_firstVisibleIndex) {
        --m_firstVisibleIndex;
        m_scrollOffset = std::min(m_scrollOffset, m_firstVisibleIndex * int32_t(m_entryHeight));
    }
    // Drops any scrolling still to come, which would otherwise carry the list away from the row
    // just highlighted.
    m_pendingScroll = 0;
}

// Returns false only for Return and Escape, the two keys that close the list; all other input
// returns true, even when it changes nothing.
bool ComboField::HandleKeyInput(int key, int codePoint, uint32_t modifiers) {
    // A shortcut such as the one on V is followed by a character event, which would type a "v"
    // over the result. Returning before the reset below also keeps the error caret that a rejected
    // paste has just set.
    if (key == KEY_CHARACTER && m_swallowNextCharacter) {
        m_swallowNextCharacter = false;
        return true;
    }
    m_inputRejected = false;
    // Set for any key, even an arrow. It makes CancelFocus compare the text with the labels, and
    // DrawEntries stops marking the selected row while it holds.
    m_textEdited = true;
    const bool shift = (modifiers & MODIFIER_SHIFT) != 0;
    const bool shortcut = (modifiers & MODIFIER_SHORTCUT) != 0;  // whatever else is held
    const uint64_t end = m_textRun.GetCodepointCount();
    switch (key) {
        case KEY_A:
            if (!shortcut) break;
            m_selectionAnchor = 0;
            m_caret = end;
            m_swallowNextCharacter = true;
            break;
        case KEY_C:
            if (!shortcut) break;
            CopySelection();
            m_swallowNextCharacter = true;
            break;
        case KEY_V:
            if (!shortcut) break;
            PasteFromClipboard();
            m_swallowNextCharacter = true;
            break;
        case KEY_X:
            if (!shortcut) break;
            CopySelection();
            RemoveSelection();
            m_swallowNextCharacter = true;
            UpdateFilteredEntries(REBUILD);
            break;
        // This key removes the code point before the caret, as backspace does: with the caret at 3
        // it removes index 2. KEY_FORWARD_DELETE removes the one at the caret instead. With a
        // selection, both remove just that.
        case KEY_DELETE:
            if (RemoveSelection()) {
                UpdateFilteredEntries(REBUILD);
            } else if (m_caret > 0) {
                m_caret = m_textRun.Remove(m_caret - 1);
                UpdateFilteredEntries(REBUILD);
            }
            m_selectionAnchor = m_caret;
            m_swallowNextCharacter = true;
            break;
        case KEY_FORWARD_DELETE:
            if (RemoveSelection()) {
                UpdateFilteredEntries(REBUILD);
            } else if (m_caret < end) {
                m_caret = m_textRun.Remove(m_caret);
                UpdateFilteredEntries(REBUILD);
            }
            m_selectionAnchor = m_caret;
            break;
        case KEY_RETURN:
            if (m_highlightedIndex != NO_ENTRY) {
                // Cleared before closing so that CancelFocus does not look for a text match and
                // override the highlighted row. When nothing matches there is no highlight, and
                // the old selection comes back.
                m_textEdited = false;
                SelectEntryByIndex(m_highlightedIndex, true);
            }
            CancelFocus();
            return false;
        case KEY_ESCAPE: CancelFocus(); return false;
        case KEY_UP:
        case KEY_DOWN:
            if (!m_visibleEntryIndices.empty()) MoveHighlight(key == KEY_DOWN);
            break;
        // Without shift the anchor follows the caret, which drops the selection. With shift it
        // stays: from caret 4, one step left gives anchor 4 and caret 3, selecting one code point.
        case KEY_LEFT:
            if (m_caret == 0) break;
            --m_caret;
            if (!shift) m_selectionAnchor = m_caret;
            break;
        case KEY_RIGHT:
            if (m_caret >= end) break;
            ++m_caret;
            if (!shift) m_selectionAnchor = m_caret;
            break;
        case KEY_CHARACTER: AddCodepoint(uint32_t(codePoint)); break;
        default: break;
    }
    return true;
}

// ---- the dropped list ----

int32_t ComboField::GetNumVisibleEntries() const {
    // Empty text means the full list, without consulting the filter. ConvertVisibleIndex must
    // branch on the same condition, since a row is then itself the entry index.
    return m_textRun.IsEmpty() ? int32_t(m_entries.size()) : int32_t(m_visibleEntryIndices.size());
}

uint16_t ComboField::ConvertVisibleIndex(uint32_t v) const {
    if (m_textRun.IsEmpty()) return uint16_t(v);
    return v < m_visibleEntryIndices.size() ? m_visibleEntryIndices[v] : NO_ENTRY;
}

int32_t ComboField::GetDropdownHeight() const {
    // Shrinks with the matches: with at most 5 rows of height 20, 3 matches give 60 and 10 matches
    // give 100.
    return std::min<int32_t>(m_dropdownMaxVisibleEntries, GetNumVisibleEntries()) * m_entryHeight;
}

bool ComboField::ScrollbarNeeded() const {
    // A list that is still scrolled keeps its bar even if its rows would now fit.
    return m_scrollOffset != 0 || GetNumVisibleEntries() > m_dropdownMaxVisibleEntries;
}

math::Rect<int> ComboField::GetDropdownAreaBounds() const {
    const Margin m = BodyMargin();
    return {m_dropdownX + m.Left(), m_dropdownY + m.Top(), GetCurrentWidth() - m.GetWidth(),
            GetDropdownHeight() - m.GetHeight()};
}

// Returns 0 if the content fits or there is nothing to move, otherwise the full distance asked
// for, even if the move was cut short at an end.
int32_t ComboField::ScrollComboField(int32_t delta) {
    if (delta == 0) return 0;
    const int32_t area = GetDropdownHeight(), content = GetNumVisibleEntries() * m_entryHeight;
    if (area >= content || m_scrollOffset + delta < 0) {
        m_scrollOffset = 0;
        m_firstVisibleIndex = 0;
        return area >= content ? 0 : delta;
    }
    // With 10 rows of height 20 in an area of 100, the offset ends at 200 - 100 = 100. From 90, a
    // step of 30 stops at 100, and the first visible row becomes 100 / 20 = 5.
    m_scrollOffset = std::clamp(m_scrollOffset + delta, 0, content - area);
    m_firstVisibleIndex = m_entryHeight != 0 ? uint16_t(m_scrollOffset / m_entryHeight) : 0;
    return delta;
}

int32_t ComboField::ScrollComboFieldWithScaling(int32_t steps) {
    return ScrollComboField(DropdownBody::WheelDistance(steps, m_entryHeight));
}

void ComboField::ApplyPendingScroll() {
    DropdownBody::EasePendingScroll(m_pendingScroll, [this](int32_t delta) { ScrollComboField(delta); });
}

// Gives a row of the filtered list, not an entry index, and leaves the output untouched on false.
bool ComboField::GetEntryIndexAtPos(int32_t x, int32_t y, math::Vector2T<float> pointer, uint16_t& out) const {
    if (m_visibleEntryIndices.empty() || m_entryHeight == 0) return false;
    const Margin m = BodyMargin();
    const float dx = pointer.x - float(m.Left() + x), dy = pointer.y - float(m.Top() + y);
    if (!(dx > 0.0f && dx < float(GetCurrentWidth()) && dy > 0.0f && dy < float(GetDropdownHeight()))) return false;
    // With a height of 20, an offset of 20 and the pointer 30 below the top, floor(50 / 20) gives
    // row 2.
    const uint32_t v = uint32_t(std::floor((dy + float(m_scrollOffset)) / float(m_entryHeight)));
    if (v >= m_visibleEntryIndices.size()) return false;
    out = uint16_t(v);
    return true;
}

// The order of the tests sets the priority: disabled wins over open, and open wins over hovered.
ComboField::EntryVisualState ComboField::GetHeaderVisualState() const {
    if (!IsEnabled()) return ScrollBar::DISABLED;
    if (m_hasFocus) return ScrollBar::PRESSED;
    return IsCurrentlyMouseOver() ? ScrollBar::MOUSE_OVER : ScrollBar::NORMAL;
}

// ---- update and focus ----

math::Vector2T<int> ComboField::TextOrigin(const math::Rect<int>& content, int32_t spacing) const {
    // Used by both the drawing and the click handling, so that a click lands on the character
    // drawn there. With a content width of 100, padding 5 and text 40 wide, the slack is 50:
    // centring adds 25 and right alignment adds 50. Vertically, only one line of text is allowed
    // for.
    const int32_t p = m_entryPadding;
    const int32_t slackX = content.width - 2 * p - m_textRun.GetWidth(), slackY = content.height - 2 * p - spacing;
    int32_t ox = content.x + p, oy = content.y + p;
    if (m_textData.GetTextHAlign() == graphics::FontAlign::RIGHT_BOTTOM) ox += slackX;
    if (m_textData.GetTextHAlign() == graphics::FontAlign::CENTRE) ox += slackX / 2;
    if (m_textData.GetTextVAlign() == graphics::FontAlign::RIGHT_BOTTOM) oy += slackY;
    if (m_textData.GetTextVAlign() == graphics::FontAlign::CENTRE) oy += slackY / 2;
    return {ox, oy};
}

void ComboField::UpdateTextRunSettings(const graphics::Font& font) {
    // MainLogic comes here on each enabled update with a valid font, so the metrics are compared
    // by address and replaced only when the font differs. Until they are first set, typing,
    // pasting and setting the label do nothing to the text.
    if (m_textRun.GetFontMetrics().get() != &font.GetFontMetrics()) m_textRun.SetFontMetrics(font.GetFontMetricsShared());
}

void ComboField::SetTextToSelectedLabel() {
    const std::string& label = GetSelectedLabel();
    if (!m_textRun.GetFontMetrics()) return;
    // Without a valid selection the label is empty, and this clears the text. The caret goes to
    // the end with nothing selected.
    m_textRun.Set(label.data(), label.size());
    m_caret = m_selectionAnchor = m_textRun.GetCodepointCount();
}

void ComboField::MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool pressed, bool held,
                           bool, bool) {
    if (!IsEnabled()) return;
    // The rows shown stay as the definition or the style sheet set them.
    const shared_ptr<graphics::Font>* font =
        dependencies.m_fontManager != nullptr ? &dependencies.m_fontManager->GetFont(m_textData.GetTextFontID()) : nullptr;
    if (font == nullptr || !*font) {
        LOG_ERROR("Invalid font id - %d", m_textData.GetTextFontID());
        m_caret = m_textData.GetTextString().size();
        return;
    }
    UpdateTextRunSettings(**font);
    // Catches up on a selection made before there were font metrics, such as one set by the
    // decoder, when the label could not be put in the box.
    if (m_textRun.IsEmpty() && !m_hasFocus && HasValidSelection() && !GetSelectedLabel().empty()) {
        SetTextToSelectedLabel();
        UpdateFilteredEntries(REBUILD);
    }
    ApplyPendingScroll();
    bool opening = false;
    // Opening empties the box so that the whole list appears; CancelFocus later restores the
    // label. A field without entries does not open.
    if (pressed && !m_hasFocus && !m_entries.empty()) {
        m_textRun.Clear();
        m_caret = m_selectionAnchor = 0;
        m_hasFocus = true;
        m_dropdownOpenProgress = 0.0f;
        m_owningInterfaceManager->RequestFocus(this);
        UpdateFilteredEntries(REBUILD);
        opening = true;
    }
    if (!m_hasFocus || (!pressed && !held)) return;
    m_inputRejected = false;
    DropdownHeader header = Header();
    const math::Rect<int> content = header.Content(x, y, GetCurrentWidth(), GetCurrentHeight());
    const MouseState& mouse = dependencies.m_mouse;
    // The press that opened the list must not be tested against the button, or a click on the
    // button would open and close it in the same update.
    if (pressed && !opening) {
        const math::Rect<int> button = header.Button(x, GetCurrentWidth(), content);
        if (mouse.m_x >= float(button.x) && mouse.m_x < float(button.Right()) && mouse.m_y >= float(button.y) &&
            mouse.m_y < float(button.Bottom())) {
            CancelFocus();
            return;
        }
    }
    const float px = mouse.m_x - float(content.x), py = mouse.m_y - float(content.y);
    // A pointer right of or below the content puts the caret at the end of the text.
    if (px > float(content.width) || py > float(content.height)) {
        m_caret = m_textRun.GetCodepointCount();
    } else {
        const math::Vector2T<int> origin = TextOrigin(content, (*font)->GetFontMetrics().GetVerticalSpacing());
        m_caret = m_textRun.GetIndexAtPos(int32_t(mouse.m_x) - origin.x, int32_t(mouse.m_y) - origin.y);
    }
    // Only the press moves the anchor. While the button is held just the caret follows the
    // pointer, so dragging stretches a selection.
    if (pressed) m_selectionAnchor = m_caret;
}

void ComboField::LogicFocus(const ComponentDependencies& dependencies, bool) {
    TVK_ASSERT_MSG(m_hasFocus, "m_hasFocus");
    const MouseState& mouse = dependencies.m_mouse;
    if (ScrollbarNeeded()) {
        const math::Rect<int> b = GetDropdownAreaBounds();
        const int32_t size = m_scrollBar.GetSize();
        // The scroll bar lies over the rows and gets the pointer first; once it takes the input, a
        // press on it must not also select the row beneath.
        if (m_scrollBar.ProcessInput(mouse, b.Right() - size, b.y, size, GetDropdownHeight(), b, m_scrollOffset,
                                     GetNumVisibleEntries() * m_entryHeight, m_entryHeight,
                                     [this](int32_t to) { ScrollComboField(to - m_scrollOffset); }))
            return;
    }
    if (m_highlightedIndex != NO_ENTRY) m_pendingScroll += ScrollComboFieldWithScaling(mouse.m_wheel);
    const Margin m = BodyMargin();
    const float dx = mouse.m_x - float(m.Left() + m_dropdownX), dy = mouse.m_y - float(m.Top() + m_dropdownY);
    // A style sheet may give rows of no height: nothing to point at then.
    if (m_entryHeight == 0 ||
        !(dx > 0.0f && dx < float(GetCurrentWidth()) && dy > 0.0f && dy < float(GetDropdownHeight() - m.Bottom())))
        return;
    m_highlightedIndex = ConvertVisibleIndex(uint32_t(std::floor((dy + float(m_scrollOffset)) / float(m_entryHeight))));
    if (mouse.m_pressed == 0) return;
    // The selection is made and the edit flag cleared before closing, as for Return, so that
    // leftover typed text cannot replace the clicked entry.
    SelectEntryByIndex(m_highlightedIndex, true);
    m_textEdited = false;
    CancelFocus();
}

void ComboField::CancelFocus() {
    if (!m_hasFocus) return;
    // Cleared first, so that a nested call returns at once.
    m_hasFocus = false;
    m_owningInterfaceManager->ReleaseFocus();
    m_highlightedIndex = NO_ENTRY;
    if (m_textEdited) {
        const std::string text = GetText();
        // Accepts typed text only on an exact match, case included, although the filter ignores
        // ASCII case: "apple" lists "Apple" but does not select it. With equal labels the last one
        // listed wins. This must run before the box is refilled below, which discards the typed
        // text.
        for (uint16_t index : m_visibleEntryIndices) {
            TVK_ASSERT_MSG(index < m_entries.size(), "entryIndex < m_entries.size()");
            if (m_entries[index].m_label == text) SelectEntryByIndex(index, true);
        }
        m_textEdited = false;
    }
    m_scrollBar.ClearInteractionState();
    if (m_textRun.GetFontMetrics()) {
        SetTextToSelectedLabel();
    } else {
        m_textRun.Clear();
    }
}

bool ComboField::ShouldBlockInput(int x, int y) const {
    const Margin vm = m_bodySprite.GetVisualMargin();
    const int32_t w = GetCurrentWidth(), h = GetCurrentHeight();
    if (x < m_dropdownX || x >= m_dropdownX + w + vm.GetWidth()) return false;
    // Only the part already unrolled blocks input: at progress 0.5 a list of height 100 blocks 50
    // pixels plus the body's visual margins. The last line covers the header above the list.
    const int32_t unrolled = int32_t(m_dropdownOpenProgress * float(GetDropdownHeight()));
    if (y >= m_dropdownY && y < m_dropdownY + unrolled + vm.GetHeight()) return true;
    return y >= m_dropdownY - h - 2 && y < m_dropdownY - 2;
}

void ComboField::DrawFocus(const ComponentDependencies& dependencies) {
    TVK_ASSERT_MSG(m_hasFocus, "m_hasFocus");
    DrawEntries(dependencies, m_dropdownX, m_dropdownY);
}

// ---- drawing ----

void ComboField::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) {
    if (GetAlpha() == 0 || dependencies.m_core == nullptr) return;
    // MainLogic sets the progress to 0 on opening, and it advances only here, while the list has
    // focus.
    if (m_hasFocus)
        m_dropdownOpenProgress =
            DropdownBody::Unroll(m_dropdownOpenProgress, frameStep, m_dropdownExpandTimeMultiplier);
    DrawInputBox(dependencies, x, y);
    m_dropdownX = x;
    // Placed by its full height rather than the unrolled part, so the list does not shift while it
    // opens.
    m_dropdownY = DropdownBody::Place(dependencies, y, GetCurrentHeight(),
                                      GetDropdownHeight() + m_bodySprite.GetVisualMargin().GetHeight());
}

void ComboField::DrawInputBox(const ComponentDependencies& dependencies, int32_t x, int32_t y) {
    math::Rect<int> content;
    if (Header().Draw(*dependencies.m_core, GetHeaderVisualState(), x, y, GetCurrentWidth(), GetCurrentHeight(),
                      GetRGBA(), content))
        DrawInputBoxContents(dependencies, content.x, content.y, content.width, content.height);
}

void ComboField::DrawInputBoxContents(const ComponentDependencies& dependencies, int32_t x, int32_t y, int32_t w,
                                      int32_t h) {
    const shared_ptr<graphics::Font>* font =
        dependencies.m_fontManager != nullptr ? &dependencies.m_fontManager->GetFont(m_textData.GetTextFontID()) : nullptr;
    if (font == nullptr || !*font || dependencies.m_fontHelpers == nullptr) {
        LOG_ERROR("Invalid font!");
        return;
    }
    if (!m_textRun.GetFontMetrics()) return;
    graphics::FontHelpers& helpers = *dependencies.m_fontHelpers;
    GUIManager& gui = dependencies.m_core->GetGUIManager();
    const int32_t p = m_entryPadding, boxW = w - 2 * p, boxH = h - 2 * p;
    const int32_t spacing = (*font)->GetFontMetrics().GetVerticalSpacing();
    const math::Vector2T<int> origin = TextOrigin({x, y, w, h}, spacing);
    const int32_t caretHeight = int32_t(0.9f * float(std::min(boxH, spacing)));
    // The error colour lasts until the next key that is not swallowed, or a click, resets the
    // flag.
    const uint32_t caretColour = m_inputRejected ? m_interactionVisuals.m_errorCaret : m_interactionVisuals.m_caret;
    const uint32_t textColour = IsEnabled() ? GetRGBA() : m_interactionVisuals.m_disabledText;
    graphics::TextProperties props(*font);
    m_textData.PopulateTextProperties(props, textColour, GetAlpha());
    if (m_textRun.IsEmpty()) {
        if (m_hasFocus) gui.AddColouredRectangle(origin.x, origin.y, 1, caretHeight, caretColour, GUIManager::BLEND_ALPHA);
        return;
    }
    if (!m_hasFocus) {
        helpers.DrawTextRunSlice(m_textRun, origin.x, origin.y, props, boxH + m_scrollOffset);
        return;
    }
    const uint64_t n = m_textRun.GetCodepointCount();
    // The anchor may lie on either side of the caret. Capping the end at the text length keeps the
    // character lookups below within the run.
    const uint64_t a = std::min(m_selectionAnchor, m_caret), b = std::min<uint64_t>(std::max(m_selectionAnchor, m_caret), n);
    if (a < b) {
        // One band a line of the selection: to the box's right edge but on its last line.
        const uint32_t band = math::Multiply(GetRGBA(), m_interactionVisuals.m_selectionHighlight);
        // Characters with the same y form one line. If 2 to 6 are selected and the line breaks
        // before 5, the first band runs from character 2 to the box's right edge, and the second
        // from 5 to the end of the selected text.
        for (uint64_t i = a; i < b;) {
            const int32_t lineY = m_textRun.GetCharacter(i).y;
            uint64_t j = i;
            while (j < b && m_textRun.GetCharacter(j).y == lineY) ++j;
            const int32_t x1 = origin.x + m_textRun.GetCharacter(i).x;
            const int32_t x2 = j < b ? x + p + boxW : origin.x + m_textRun.Slice(i, j).GetLastCursorPosition().first;
            gui.AddColouredRectangle(x1, origin.y + lineY, x2 - x1, caretHeight, band, GUIManager::BLEND_ALPHA);
            i = j;
        }
    }
    int32_t cx = origin.x, cy = origin.y;
    // The text is drawn in two parts split at the caret, because drawing the first part returns
    // where the caret belongs. At caret 0 there is no first part and the caret stays at the
    // origin.
    if (m_caret > 0) {
        const std::pair<int, int> at = helpers.DrawTextRunSlice(m_textRun.Slice(0, m_caret), origin.x, origin.y, props, -1);
        cx = origin.x + at.first;
        cy = origin.y + at.second;
    }
    gui.AddColouredRectangle(cx, cy, 1, caretHeight, caretColour, GUIManager::BLEND_ALPHA);
    helpers.DrawTextRunSlice(m_textRun.Slice(m_caret, n), origin.x, origin.y, props, boxH + m_scrollOffset);
}

void ComboField::DrawEntries(const ComponentDependencies& dependencies, int32_t x, int32_t y) {
    graphics::MW7Core& core = *dependencies.m_core;
    graphics::ClippingState guard(&core);
    int32_t bx = x, by = y, bw = GetCurrentWidth();
    int32_t bh = int32_t(m_dropdownOpenProgress * float(GetDropdownHeight())) + m_bodySprite.GetVisualMargin().GetHeight();
    graphics::Font* font =
        DropdownBody::Draw(dependencies, m_bodySprite, m_textData.GetTextFontID(), bx, by, bw, bh, GetRGBA());
    if (font == nullptr) return;
    BodyMargin().ApplyTo(bx, by, bw, bh);
    core.SetClippingRectangle(bx, by, bw, bh, true);
    const bool bar = ScrollbarNeeded();
    // Starts a partly scrolled row above the area, where the clipping cuts it. With an offset of
    // 50 and a height of 20, row 2 is the first visible and begins 50 mod 20 = 10 pixels higher.
    int32_t rowY = by - (bar && m_entryHeight ? int32_t(std::fmod(float(m_scrollOffset), float(m_entryHeight))) : 0);
    graphics::TextProperties props(*font);
    m_textData.PopulateTextProperties(props, GetRGBA(), GetAlpha());
    GUIManager& gui = core.GetGUIManager();
    const InteractionVisualData& v = m_interactionVisuals;
    const int32_t shown = GetNumVisibleEntries();
    // Ends at the bottom of the unrolled part, so rows appear only as the list opens.
    for (int32_t row = m_firstVisibleIndex; row < shown && rowY < by + bh; ++row, rowY += m_entryHeight) {
        const uint16_t index = ConvertVisibleIndex(uint32_t(row));
        if (index >= m_entries.size()) break;
        uint32_t background = 0;
        // The highlight colour wins over the selection colour, and while text is being edited the
        // selected row has no mark of its own. A background of 0 draws no rectangle.
        if (!m_textEdited && index == m_selectedIndex) {
            background = index == m_highlightedIndex ? v.m_mouseOverBackground : v.m_selectedBackground;
        } else if (index == m_highlightedIndex) {
            background = v.m_mouseOverBackground;
        }
        if (background != 0)
            gui.AddColouredRectangle(bx, rowY, bw, m_entryHeight, math::Multiply(background, GetRGBA()),
                                     GUIManager::BLEND_ALPHA);
        dependencies.m_fontHelpers->DrawStringMultiline(m_entries[index].m_label, bx + m_entryPadding, rowY,
                                                        bw - 2 * m_entryPadding, m_entryHeight, nullptr, props);
    }
    // Drawn after the rows so that it lies on top of them, and faded in along with the unrolling.
    if (bar)
        m_scrollBar.Draw(core, bx + bw - m_scrollBar.GetSize(), by, m_scrollBar.GetSize(), bh, m_scrollOffset,
                         m_entryHeight * shown, IsEnabled(), uint8_t(m_dropdownOpenProgress * float(GetAlpha())));
}

}  // namespace tvk::ui
