#pragma once
// The text entry kind: a sprite-framed box holding an editable text run of
// one line or several, with a blinking caret, a selection, clipboard copy,
// cut and paste, a character filter, a length limit, optional masking and
// two quantity modes (a whole number, optionally with a K or M suffix). A
// click asks the host for the focus; the host then hands it keys. Copy and
// cut are off while the content is masked.
#include <cstdint>
#include <optional>
#include <string>

#include "graphics/fonts/text_run.h"
#include "tvl/memory/make_shared_pool.h"
#include "ui/components/component.h"
#include "ui/components/focus_component.h"
#include "ui/components/scroll_bar.h"
#include "ui/components/sprite_data.h"
#include "ui/components/text_data.h"

namespace tvk::graphics {
class Font;
class FontManager;
}  // namespace tvk::graphics

namespace tvk::ui {

class InputField : public Component, public FocusComponent, public enable_shared_from_this<InputField> {
public:
    using Pool = MakeSharedPool<InputField, 128>;
    enum FilterMode : int32_t { ANY = 0, ALPHANUMERIC = 1, QUANTITY = 2, UNIT_QUANTITY = 3, NUMERIC = 4 };
    enum InputState : int32_t { NONE = -1, CHANGED = 0, REFUSED = 1, SUBMITTED = 2, CANCELLED = 3, FOCUS_LOST = 4 };
    static constexpr uint32_t MODIFIER_ARROWS = 2;
    static constexpr uint64_t DEFAULT_LENGTH = 255;
    static constexpr uint64_t MAX_LENGTH = 2500;

    static bool IsCodepointAllowed(FilterMode mode, uint32_t c);
    static bool IsUnitQuantityCodepoint(uint32_t c) { return c == 'K' || c == 'M' || c == 'k' || c == 'm'; }

    explicit InputField(InterfaceManager* owner);
    ComponentType GetType() const override { return ComponentType::INPUTFIELD; }
    void SetEnabled(bool enabled) override;
    void MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool pressed, bool held,
                   bool mouseOver, bool) override;
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    const Margin* MarginSlot(MarginType type) const override { return uint8_t(type) == 0 ? &m_contentMargin : nullptr; }
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override;

    shared_ptr<Component> GetAssociatedComponent() override { return shared_from_this(); }
    bool IsAssociatedComponent(const shared_ptr<Component>& c) override { return c.get() == this; }
    void DrawFocus(const ComponentDependencies&) override {}
    void LogicFocus(const ComponentDependencies&, bool) override { m_inputState = NONE; }
    void CancelFocus() override;
    bool ShouldBlockInput(int, int) const override { return false; }
    bool HandleKeyInput(int key, int codePoint, uint32_t modifiers) override;
    bool IsKeyReceiver() const override { return true; }
    bool NotifyFocusGain() override;

    // Lengths of 0 become 255, of 2500 and more 2500.
    void Init(graphics::TextContentVisibility visibility, FilterMode mode, uint64_t maxLength);
    // 0 when nothing changed or the font is not there yet; else the refused count.
    uint16_t SetContents(const std::string& text);
    const std::string& GetContents();
    uint16_t AddContents(const char* begin, const char* end, bool filterFlag, bool quantity);
    void Clear();
    void ClearInternal();
    void AddCharacter(uint32_t codePoint, bool force = false);
    // False (nothing copied) while the content is masked.
    bool CopySelection();
    void PasteFromClipboard();
    std::optional<int32_t> GetQuantityInput();
    bool ValidateQuantityInput();
    bool HandleQuantityInput(uint32_t codePoint);
    bool ShouldIgnoreInput(int key, uint32_t modifiers) const;
    int32_t GetSoftKeyboardType() const;
    // The font, with the run's settings brought up to date; null while missing.
    graphics::Font* UpdateTextRunSettings(graphics::FontManager* fonts);
    int32_t ApplyScroll(int32_t delta);
    void EnsureCaretVisible();
    void UpdateCaretBlink(float seconds) { m_caretBlink = std::fmod(m_caretBlink + seconds, 1.2f); }

    bool IsMultiline() const { return m_textData.GetTextMaxLines() > 1; }
    bool HasFocus() const { return m_hasFocus; }
    bool IsMasked() const { return m_contentVisibility != graphics::TextContentVisibility::VISIBLE; }
    uint64_t GetMaxLength() const { return m_maxLength; }
    uint64_t GetCaret() const { return m_caret; }
    uint64_t GetSelectionAnchor() const { return m_selectionAnchor; }
    void SetSelection(uint64_t anchor, uint64_t caret) {
        m_selectionAnchor = std::min<uint64_t>(anchor, m_textRun.GetCodepointCount());
        m_caret = std::min<uint64_t>(caret, m_textRun.GetCodepointCount());
    }
    int32_t GetInputState() const { return m_inputState; }
    uint16_t GetShowLastCharCounter() const { return m_showLastCharCounter; }
    FilterMode GetFilterMode() const { return m_filterMode; }
    TextData& GetTextData() { return m_textData; }
    SpriteData& GetSprite() { return m_sprite; }
    const graphics::TextRun& GetTextRun() const { return m_textRun; }

private:
    math::Rect<int> TextBox(int32_t x, int32_t y) const;
    // A single line's text origin in the box by the text's alignment.
    void AlignOrigin(const math::Rect<int>& box, int32_t spacing, int32_t& x, int32_t& y) const;
    void MoveCaret(uint64_t to, bool shift);
    // The selection removed; true when there was one.
    bool RemoveSelection();
    void AfterRemoval(bool removed);

    SpriteData m_sprite;
    TextData m_textData;
    int32_t m_arrowKeyMode = 0;
    FilterMode m_filterMode = ANY;
    graphics::TextContentVisibility m_contentVisibility = graphics::TextContentVisibility::VISIBLE;
    uint64_t m_maxLength = DEFAULT_LENGTH;
    uint64_t m_caret = 0;
    uint32_t m_caretColour = 0xFFFFFFFFu;
    uint32_t m_errorCaretColour = 0xFF0000FFu;
    uint32_t m_selectionColour = 0x77777777u;
    ScrollBar m_scrollBar;
    Margin m_contentMargin = Margin(Margin::UNSET);
    graphics::TextRun m_textRun;
    std::string m_contents;
    bool m_contentsDirty = false;
    bool m_swallowNextCharacter = false;
    bool m_hasFocus = false;
    uint16_t m_showLastCharCounter = 0;
    uint64_t m_firstVisibleIndex = 0;
    uint64_t m_selectionAnchor = 0;
    int32_t m_inputState = NONE;
    float m_caretBlink = 0.0f;
    int32_t m_scrollOffset = 0;
    int32_t m_pendingScroll = 0;
    InterfaceManager* m_owningInterfaceManager;
};

}  // namespace tvk::ui
