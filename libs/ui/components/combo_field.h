#pragma once
// The combo box kind: a header showing the selected entry's label in an
// editable one-line text box, and a dropdown of labelled entries kept sorted
// by label. A press opens it and takes the focus; typing then narrows the
// entries to those whose label starts with the text (ASCII letters compared
// without case), the arrow keys move a highlight, Return or a click selects,
// and closing with text that equals a label selects that entry. Selection
// changes are value-change events; a frame keeps at most the first
// deselection and the last selection.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "graphics/fonts/text_run.h"
#include "tvl/memory/make_shared_pool.h"
#include "ui/components/data_mapping_provider.h"
#include "ui/components/dropdown_header.h"
#include "ui/components/entry_list_base.h"

namespace tvk::graphics {
class Font;
}

namespace tvk::ui {

class ComboField : public EntryListBase, public enable_shared_from_this<ComboField> {
public:
    using Pool = MakeSharedPool<ComboField, 16>;
    static constexpr size_t MAX_TEXT_LENGTH = 100;
    static inline int32_t m_entryPadding = 3;
    static inline float m_dropdownExpandTimeMultiplier = 1.0f;
    enum FilterUpdateType : int32_t { REBUILD = 1, NARROW = 2 };

    struct Entry {
        std::string m_label;
        int32_t m_id = -1;
    };
    struct InteractionVisualData {
        uint32_t m_mouseOverText = 0xCC7744FFu;
        uint32_t m_mouseOverBackground = 0xFFFFFF66u;
        uint32_t m_selectedText = 0xFFEE88FFu;
        uint32_t m_selectedBackground = 0xFFFFFF33u;
        uint32_t m_disabledText = 0x777777FFu;
        uint32_t m_caret = 0xFFFFFFFFu;
        uint32_t m_errorCaret = 0xFF0000FFu;
        uint32_t m_selectionHighlight = 0x77777777u;
    };

    // Values 65 to 90 lowered by 32, everything else as it is.
    static int32_t SafeToLowerASCII(int32_t c) { return c >= 65 && c <= 90 ? c + 32 : c; }
    static bool IsCodepointAllowed(uint32_t c);

    explicit ComboField(InterfaceManager* owner);
    ~ComboField() override;

    ComponentType GetType() const override { return ComponentType::COMBOFIELD; }
    void SetEnabled(bool enabled) override;
    void MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool pressed, bool held,
                   bool mouseOver, bool) override;
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;
    // A label count that differs from the identifier count, a selection past
    // the entries or zero row sizes refuse the field.
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override;

    shared_ptr<Component> GetAssociatedComponent() override { return shared_from_this(); }
    bool IsAssociatedComponent(const shared_ptr<Component>& c) override { return c.get() == this; }
    void DrawFocus(const ComponentDependencies& dependencies) override;
    void LogicFocus(const ComponentDependencies& dependencies, bool active) override;
    void CancelFocus() override;
    bool ShouldBlockInput(int x, int y) const override;
    bool HandleKeyInput(int key, int codePoint, uint32_t modifiers) override;
    bool IsKeyReceiver() const override { return true; }

    // Selection.
    bool SelectEntry(int32_t id, bool notify);
    void SelectEntryByIndex(uint16_t index, bool notify);
    void ClearSelection(bool notify);
    bool HasValidSelection() const { return m_selectedIndex < m_entries.size(); }
    int32_t GetSelectedValue() const { return HasValidSelection() ? m_entries[m_selectedIndex].m_id : -1; }
    const std::string& GetSelectedLabel() const;
    uint16_t GetSelectedIndex() const { return m_selectedIndex; }
    // Keeps only the first deselection recorded this frame; true when there was one.
    bool FlushSelectEvents();

    // Entries.
    bool SetEntries(const UIValueLabelProvider& provider);
    bool AddEntry(const std::string& label, int32_t id);
    bool RemoveEntry(int32_t id);
    bool HasEntry(int32_t id) const { return GetEntryIndexById(id) != NO_ENTRY; }
    const Entry* GetEntryById(int32_t id) const;
    uint16_t GetEntryIndexById(int32_t id) const;
    void ReserveEntries(size_t count) { m_entries.reserve(count); }
    void ClearEntries();
    void BuildIndexMap();
    const std::vector<Entry>& GetEntries() const { return m_entries; }

    // Filtering and text. The header's run takes the font's metrics (each
    // update does this with the text data's font); it edits nothing before.
    void UpdateTextRunSettings(const graphics::Font& font);
    void UpdateFilteredEntries(int32_t type);
    void AddCodepoint(uint32_t c);
    void CopySelection();
    void PasteFromClipboard();
    const std::vector<uint16_t>& GetVisibleEntryIndices() const { return m_visibleEntryIndices; }
    std::string GetText() const;
    const graphics::TextRun& GetTextRun() const { return m_textRun; }
    uint64_t GetCaret() const { return m_caret; }
    uint64_t GetSelectionAnchor() const { return m_selectionAnchor; }
    bool IsInputRejected() const { return m_inputRejected; }
    bool IsTextEdited() const { return m_textEdited; }

    // Dropdown.
    bool HasFocus() const { return m_hasFocus; }
    int32_t GetNumVisibleEntries() const;
    uint16_t ConvertVisibleIndex(uint32_t visibleIndex) const;
    int32_t GetDropdownHeight() const;
    bool ScrollbarNeeded() const;
    math::Rect<int> GetDropdownAreaBounds() const;
    int32_t GetDropdownWidth() const { return GetCurrentWidth(); }
    int32_t GetTextAreaWidth() const { return GetCurrentWidth(); }
    int32_t ScrollComboField(int32_t delta);
    int32_t ScrollComboFieldWithScaling(int32_t steps);
    bool GetEntryIndexAtPos(int32_t x, int32_t y, math::Vector2T<float> pointer, uint16_t& out) const;
    EntryVisualState GetHeaderVisualState() const;
    uint8_t GetEntryHeight() const { return m_entryHeight; }
    uint8_t GetDropdownMaxVisibleEntries() const { return m_dropdownMaxVisibleEntries; }
    void SetDropdownMaxVisibleEntries(uint8_t count) { m_dropdownMaxVisibleEntries = count; }
    uint16_t GetHighlightedIndex() const { return m_highlightedIndex; }
    int32_t GetDropdownX() const { return m_dropdownX; }

    // Drawing steps.
    void DrawInputBox(const ComponentDependencies& dependencies, int32_t x, int32_t y);
    void DrawInputBoxContents(const ComponentDependencies& dependencies, int32_t x, int32_t y, int32_t w, int32_t h);
    void DrawEntries(const ComponentDependencies& dependencies, int32_t x, int32_t y);

    InteractionVisualData& GetInteractionVisuals() { return m_interactionVisuals; }

private:
    DropdownHeader Header() {
        return {m_headerSprite, m_buttonSprite, m_headerMargin, m_buttonSize, m_buttonOffset};
    }
    void AddEvent(int32_t id, ValueChangeEvent::Type type) {
        if (m_recentValueChanges.size() < m_recentValueChanges.capacity()) m_recentValueChanges.push_back({id, type});
    }
    // The label starts with the typed text, lowered code points against lowered label bytes.
    static bool Matches(const Entry& entry, const std::vector<int32_t>& typed);
    // The origin at which the header's text is drawn in its content box.
    math::Vector2T<int> TextOrigin(const math::Rect<int>& content, int32_t spacing) const;
    // The text selection removed; true when there was one.
    bool RemoveSelection();
    // Code points before the caret dropped until the text is narrower than the field.
    void TrimToWidth();
    void SetTextToSelectedLabel();
    void MoveHighlight(bool down);
    void ApplyPendingScroll();

    InteractionVisualData m_interactionVisuals;
    uint8_t m_dropdownMaxVisibleEntries = 4;
    uint8_t m_buttonSize = 0;
    uint8_t m_buttonOffset = 0;
    std::vector<Entry> m_entries;
    uint16_t m_selectedIndex = NO_ENTRY;
    uint16_t m_highlightedIndex = NO_ENTRY;
    graphics::TextRun m_textRun;
    uint64_t m_caret = 0;
    bool m_swallowNextCharacter = false;
    bool m_hasFocus = false;
    bool m_inputRejected = false;
    uint64_t m_selectionAnchor = 0;
    bool m_textEdited = false;
    std::vector<uint16_t> m_visibleEntryIndices;
};

}  // namespace tvk::ui
