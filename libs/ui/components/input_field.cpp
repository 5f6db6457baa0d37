/*
 * Edits a run of text from keys, mouse and clipboard and draws it with its caret, selection and
 * scroll bar. The text run is the master copy; the UTF-8 string is rebuilt from it on demand, so
 * an edit has to mark that string dirty. Caret and selection anchor are character indices, equal
 * when nothing is selected. An insertion removes the selection, passes the filter and length
 * limit, brings the caret into view and checks quantities. Measuring and drawing need the font
 * metrics that UpdateTextRunSettings gives the run, and m_inputState keeps the outcome of the
 * latest action.
 */
#include "ui/components/input_field.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/clipboard/clipboard.h"
#include "logger/logger.h"
#include "math/colour/packed_colour.h"
#include "ui/components/component_collection_base.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

namespace {

// Zero stands for "not given" and takes the default; larger values are cut to the maximum.
uint64_t ClampLength(uint64_t length) {
    if (length == 0) return InputField::DEFAULT_LENGTH;
    return std::min(length, InputField::MAX_LENGTH);
}

bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }

}  // namespace

// Modes other than ANY and ALPHANUMERIC take digits only. The K and M of UNIT_QUANTITY are refused
// here too: they get in through HandleQuantityInput, which inserts them with force.
bool InputField::IsCodepointAllowed(FilterMode mode, uint32_t c) {
    if (!graphics::FontHelpers::IsDrawableCodepoint(c)) return false;
    switch (mode) {
        case ANY: return true;
        case ALPHANUMERIC: return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        default: return IsDigit(c);
    }
}

InputField::InputField(InterfaceManager* owner) : m_owningInterfaceManager(owner) {
    TVK_ASSERT_MSG(m_owningInterfaceManager, "m_owningInterfaceManager");
    SetEnabled(true);
}

void InputField::SetEnabled(bool enabled) {
    Component::SetEnabled(enabled);
    // A disabled field must not go on holding the keyboard, so the focus is given back at once.
    if (!enabled) CancelFocus();
}

void InputField::Init(graphics::TextContentVisibility visibility, FilterMode mode, uint64_t maxLength) {
    m_contentVisibility = visibility;
    m_filterMode = mode;
    m_maxLength = ClampLength(maxLength);
    m_textRun.SetContentVisibility(visibility);
}

bool InputField::DecodeTypedComponentProperties(Packet& packet, int32_t version) {
    SetEnabled(packet.g1() == 1);
    m_filterMode = FilterMode(packet.g1());
    m_contentVisibility = graphics::TextContentVisibility(packet.g1());
    m_maxLength = packet.g2();
    // The margin comes before the arrow key mode in the packet although it needs the higher
    // version: version 8 has the mode but no margin. Swapping the two reads would misread version
    // 9 onwards.
    if (version >= 9) m_contentMargin = Margin(packet);
    if (version >= 7) m_arrowKeyMode = packet.g1();
    DecodeTint(packet);
    const bool ok = packet.Ok() && m_sprite.DecodeSpriteData(packet, version) &&
                    m_textData.DecodeTextData(packet, version) && m_scrollBar.Decode(packet, version);
    m_maxLength = ClampLength(m_maxLength);
    return ok;
}

void InputField::LoadStyleSheetVisuals(const StyleSheet& sheet) {
    LoadStyleSheetTint(sheet, "input.tint.rgb", "input.tint.alpha");
    m_contentMargin.LoadFromStylesheet(FindStyleEntry("input.content.margin.horizontal"), sheet);
    m_textData.LoadStyleSheetTextData(FindStyleEntry("input.text.font"), sheet);
    m_sprite.LoadStyleSheetSpriteData(FindStyleEntry("input.sprite"), sheet);
    const std::pair<uint32_t*, const char*> colours[] = {{&m_caretColour, "input.caret.rgb"},
                                                         {&m_errorCaretColour, "input.errorcaret.rgb"},
                                                         {&m_selectionColour, "input.selection.rgb"}};
    // Style colours carry no alpha, so 0x112233 is stored as the opaque 0x112233FF. A colour the
    // sheet lacks keeps its present value.
    for (const auto& [field, name] : colours)
        if (const auto rgb = sheet.GetPropertyValue<uint32_t>(FindStyleEntry(name), true)) *field = *rgb << 8 | 0xFF;
    m_scrollBar.GetButton().LoadStyleSheetSpriteData(FindStyleEntry("input.scrollbar.button.sprite"), sheet);
    m_scrollBar.GetBackground().LoadStyleSheetSpriteData(FindStyleEntry("input.scrollbar.background.sprite"), sheet);
    m_scrollBar.GetHandle().LoadStyleSheetSpriteData(FindStyleEntry("input.scrollbar.handle.sprite"), sheet);
}

// Brings the text run in line with the field's settings and returns the font, or nullptr while
// there is none. SetContents, NotifyFocusGain and MainLogic call it first and give up on nullptr,
// because the run cannot be measured without metrics.
graphics::Font* InputField::UpdateTextRunSettings(graphics::FontManager* fonts) {
    if (m_textData.GetTextMaxLines() == 0) m_textData.SetTextMaxLines(1);
    const shared_ptr<graphics::Font>* font = fonts != nullptr ? &fonts->GetFont(m_textData.GetTextFontID()) : nullptr;
    if (font == nullptr || !*font) {
        LOG_INFO("Font %d not available yet (invalid/loading)", m_textData.GetTextFontID());
        m_caret = m_textData.GetTextString().size();
        return nullptr;
    }
    m_textRun.SetContentVisibility(m_contentVisibility);
    m_textRun.SetShowLastChar(m_showLastCharCounter != 0);
    // Metrics are handed over only when they differ from those the run already has.
    if (m_textRun.GetFontMetrics().get() != &(*font)->GetFontMetrics())
        m_textRun.SetFontMetrics((*font)->GetFontMetricsShared());
    m_textRun.SetMaxLineCount(m_textData.GetTextMaxLines());
    return font->get();
}

// The returned reference is to the cached string, which later edits rewrite; copy it to keep it.
const std::string& InputField::GetContents() {
    if (m_contentsDirty) {
        m_contents.clear();
        m_textRun.ConvertToUTF8(m_contents);
        m_contentsDirty = false;
    }
    return m_contents;
}

// Run and string are emptied together, so the string is not dirty afterwards.
void InputField::ClearInternal() {
    m_textRun.Clear();
    m_contents.clear();
    m_contentsDirty = false;
    m_caret = 0;
    m_firstVisibleIndex = 0;
    m_selectionAnchor = 0;
    m_inputState = NONE;
}

void InputField::Clear() {
    // The focus goes first: losing it can write a "0" into an empty quantity field, and the
    // clearing below has to remove that as well.
    if (m_hasFocus) CancelFocus();
    ClearInternal();
}

// The anchor may lie on either side of the caret. The caller marks the contents dirty, as this
// only changes the run and the two indices.
bool InputField::RemoveSelection() {
    if (m_selectionAnchor == m_caret) return false;
    m_caret = m_textRun.Remove(m_selectionAnchor, m_caret);
    m_selectionAnchor = m_caret;
    return true;
}

// With force the filter and the suffix handling are skipped, though not the length limit.
// HandleQuantityInput relies on this to insert a suffix without calling itself again.
void InputField::AddCharacter(uint32_t c, bool force) {
    RemoveSelection();
    if (force || m_filterMode != UNIT_QUANTITY || !HandleQuantityInput(c)) {
        const uint64_t before = m_caret;
        const graphics::TextRunFilter filter = [this, force](int32_t code) {
            return force || IsCodepointAllowed(m_filterMode, graphics::FontHelpers::FromCodeMap(uint32_t(code)));
        };
        const graphics::TextRunInsertResult r = m_textRun.InsertCodepointsFiltered(&c, 1, m_caret, filter, m_maxLength);
        m_caret = r.index;
        // Only a character added at the very end starts the counter that keeps the last character
        // shown; MainLogic counts it down by one a call.
        if (m_caret != before && m_caret == m_textRun.GetCodepointCount()) m_showLastCharCounter = 100;
        m_contentsDirty = true;
        m_inputState = r.limitReached || r.rejected != 0 ? REFUSED : CHANGED;
    }
    m_selectionAnchor = m_caret;
    EnsureCaretVisible();
    // Checked last, so that a number out of range turns CHANGED into REFUSED.
    ValidateQuantityInput();
}

// Returns how many characters the filter rejected. The range must be valid UTF-8 bytes from begin
// up to, not including, end; an empty one changes nothing, not even the selection.
uint16_t InputField::AddContents(const char* begin, const char* end, bool filterFlag, bool quantity) {
    if (begin == end) return 0;
    RemoveSelection();
    // The suffix is taken off the end and placed first, then the digits go in before it. In a
    // focused, empty field "5K" places K, returns the caret to 0 and inserts 5 there.
    if (quantity && m_filterMode == UNIT_QUANTITY && HandleQuantityInput(uint8_t(end[-1]))) {
        --end;
        // Keeps the caret in front of the suffix. With "5K", the caret at 2 and "7K" pasted, the
        // caret drops to 1 and the result is "57K".
        m_caret = std::min<uint64_t>(m_caret, m_textRun.GetCodepointCount() ? m_textRun.GetCodepointCount() - 1 : 0);
    }
    const uint64_t before = m_caret;
    const graphics::TextRunFilter filter = [this](int32_t code) {
        return IsCodepointAllowed(m_filterMode, graphics::FontHelpers::FromCodeMap(uint32_t(code)));
    };
    const graphics::TextRunInsertResult r =
        m_textRun.InsertFiltered(begin, size_t(end - begin), m_caret, filter, filterFlag, m_maxLength);
    m_caret = r.index;
    if (m_caret != before && m_caret == m_textRun.GetCodepointCount()) m_showLastCharCounter = 100;
    m_contentsDirty = true;
    m_selectionAnchor = m_caret;
    EnsureCaretVisible();
    m_inputState = r.limitReached || r.rejected != 0 ? REFUSED : CHANGED;
    if (quantity) ValidateQuantityInput();
    return r.rejected;
}

// Zero is also returned when no font is available, in which case the text is not set, and when the
// text is already the same, which leaves caret, selection and state alone.
uint16_t InputField::SetContents(const std::string& text) {
    if (UpdateTextRunSettings(m_owningInterfaceManager->GetDependencies().m_fontManager) == nullptr) return 0;
    if (text == GetContents()) return 0;
    ClearInternal();
    return AddContents(text.data(), text.data() + text.size(), true, true);
}

bool InputField::CopySelection() {
    // A masked field's content stays out of the clipboard.
    if (IsMasked() || m_selectionAnchor == m_caret) return false;
    std::string text;
    m_textRun.Slice(m_selectionAnchor, m_caret).ConvertToUTF8(text);
    // At most 511 bytes of a selection are copied.
    if (text.size() > 511) text.resize(511);
    return Clipboard::SetText(text.c_str(), int(text.size()));
}

void InputField::PasteFromClipboard() {
    std::string text;
    if (Clipboard::GetText(text) && !text.empty()) AddContents(text.data(), text.data() + text.size(), true, true);
}

// Returns true when the character has been dealt with here, so that AddCharacter must not insert
// it. The text holds at most one suffix, at its end, wherever the caret was when K or M was typed.
bool InputField::HandleQuantityInput(uint32_t c) {
    if (m_filterMode != UNIT_QUANTITY) return false;
    // Clearing this bit turns a lower-case letter into its capital: 'k' (0x6B) becomes 'K' (0x4B).
    const uint32_t C = c & ~0x20u;
    const size_t n = m_textRun.GetCodepointCount();
    const auto last = [&] { return uint32_t(graphics::FontHelpers::FromCodeMap(uint32_t(m_textRun.GetLastChar().code))); };
    if (C != 'K' && C != 'M') {
        if (c < 255 && IsDigit(c) && n != 0 && m_caret == n && IsUnitQuantityCodepoint(last())) {
            m_inputState = REFUSED;  // no digit after a suffix
            return true;
        }
        return false;
    }
    // Kept because AddCharacter moves the caret behind the suffix. Putting it back lets typing go
    // on among the digits: "5" with the caret at 1 becomes "5K", and a following 2 makes "52K".
    const uint64_t caret = m_caret;
    if (n == 0) {
        AddCharacter(C, true);
        m_caret = 0;
    } else if (IsUnitQuantityCodepoint(last()) && (last() & ~0x20u) != C) {
        // Another suffix is replaced by selecting the last character and typing over it, so M
        // turns "5K" into "5M". The same suffix again matches neither branch and changes nothing.
        m_caret = n;
        m_selectionAnchor = n - 1;
        AddCharacter(C, true);
        m_caret = caret;
    } else if ((last() & ~0x20u) != C) {
        m_caret = n;
        m_selectionAnchor = n;
        AddCharacter(C, true);
        m_caret = caret;
    }
    m_selectionAnchor = m_caret;
    return true;
}

// No value means the mode holds no quantity or the number does not fit 32 bits; an empty field
// counts as 0.
std::optional<int32_t> InputField::GetQuantityInput() {
    if (m_filterMode != QUANTITY && m_filterMode != UNIT_QUANTITY) return std::nullopt;
    const std::string& text = GetContents();
    if (text.empty()) return 0;
    // strtol reports overflow only through errno and does not clear it, so an old ERANGE would
    // otherwise be taken for a new one.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno == ERANGE || value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    if (m_filterMode == UNIT_QUANTITY && end != nullptr && *end != '\0') {
        const char u = char(*end & ~0x20);
        // The limits keep the product within 2147483647: 2147M gives 2147000000 and 2148M is
        // refused; 2147483K gives 2147483000 and 2147484K is refused.
        if (u == 'M') return value < 2148 ? std::optional<int32_t>(int32_t(value * 1000000)) : std::nullopt;
        if (u == 'K') return value < 2147484 ? std::optional<int32_t>(int32_t(value * 1000)) : std::nullopt;
    }
    return int32_t(value);
}

// Without the focus the text is first tidied, then its value is checked. While the user is typing
// only the check runs, so an empty field or leading zeros may stand until the focus is lost.
bool InputField::ValidateQuantityInput() {
    if (m_filterMode != QUANTITY && m_filterMode != UNIT_QUANTITY) return false;
    if (!m_hasFocus) {
        const size_t n = m_textRun.GetCodepointCount();
        const bool leadingUnit =
            n != 0 && IsUnitQuantityCodepoint(graphics::FontHelpers::FromCodeMap(uint32_t(m_textRun.GetCharacter(0).code)));
        // A missing number becomes zero: an empty field turns into "0" and "K" into "0K".
        if (n == 0 || leadingUnit) {
            const uint32_t zero = '0';
            const graphics::TextRunInsertResult r =
                m_textRun.InsertCodepoints(&zero, 1, 0, m_maxLength);
            if (r.limitReached || r.index == 0) {
                m_inputState = REFUSED;
            } else {
                m_showLastCharCounter = 60100;
                m_contentsDirty = true;
            }
        } else if (n >= 2) {
            size_t zeros = 0;
            // The bound leaves the last character out, so "007" becomes "7" and "000" keeps one
            // zero.
            while (zeros + 1 < n && graphics::FontHelpers::FromCodeMap(uint32_t(m_textRun.GetCharacter(zeros).code)) == '0')
                ++zeros;
            // One zero is spared in front of a suffix: for "00K" two zeros are counted, one is
            // removed and "0K" remains.
            if (zeros > 0 &&
                IsUnitQuantityCodepoint(graphics::FontHelpers::FromCodeMap(uint32_t(m_textRun.GetCharacter(zeros).code))))
                --zeros;
            if (zeros > 0) {
                m_textRun.Remove(0, zeros);
                m_contentsDirty = true;
            }
            m_caret = m_selectionAnchor = m_firstVisibleIndex = 0;
        }
    }
    const bool valid = GetQuantityInput().has_value();
    if (!valid) m_inputState = REFUSED;
    return valid;
}

// The range test relies on the four arrow keys having consecutive values, up first and right last.
bool InputField::ShouldIgnoreInput(int key, uint32_t modifiers) const {
    return m_arrowKeyMode == 1 && key >= KEY_UP && key <= KEY_RIGHT && (modifiers & MODIFIER_ARROWS) == 0;
}

// Masking is tested first, so a masked field that takes only digits still gives 2. UNIT_QUANTITY
// is not among the digit modes, as it takes letters too.
int32_t InputField::GetSoftKeyboardType() const {
    if (IsMasked()) return 2;
    if (m_filterMode == QUANTITY || m_filterMode == NUMERIC) return 1;
    return IsMultiline() ? 7 : 0;
}

// With shift the anchor stays behind, which extends the selection; without it the selection
// collapses to the new caret.
void InputField::MoveCaret(uint64_t to, bool shift) {
    m_caret = to;
    if (!shift) m_selectionAnchor = m_caret;
    EnsureCaretVisible();
}

// The last step shared by the deleting keys and cut. The selection collapses even when nothing was
// removed, but contents and state change only after a real removal.
void InputField::AfterRemoval(bool removed) {
    m_selectionAnchor = m_caret;
    if (!removed) return;
    m_contentsDirty = true;
    m_inputState = CHANGED;
    EnsureCaretVisible();
    ValidateQuantityInput();
}

// False tells the caller that the key was not consumed: an ignored arrow, escape, or return in a
// single-line field. Keys that reach the end restart the blink, so the caret is visible right
// after them.
bool InputField::HandleKeyInput(int key, int codePoint, uint32_t modifiers) {
    if (ShouldIgnoreInput(key, modifiers)) return false;
    // Some keys are followed by a character event of their own. Their cases set the flag, and the
    // one character that comes next is dropped here instead of being typed.
    if (key == KEY_CHARACTER && m_swallowNextCharacter) {
        m_swallowNextCharacter = false;
        return true;
    }
    const bool shift = (modifiers & MODIFIER_SHIFT) != 0;
    const bool shortcut = modifiers == MODIFIER_SHORTCUT;  // exactly: shift with it is no shortcut
    const uint64_t end = m_textRun.GetCodepointCount();
    switch (key) {
        case KEY_UP:
            if (m_caret > 0) MoveCaret(m_textRun.GetIndexAtLineOffset(m_caret, -1), shift);
            break;
        case KEY_DOWN:
            if (m_caret < end) MoveCaret(m_textRun.GetIndexAtLineOffset(m_caret, 1), shift);
            break;
        case KEY_LEFT:
            if (m_caret > 0) MoveCaret(m_caret - 1, shift);
            break;
        case KEY_RIGHT:
            if (m_caret < end) MoveCaret(m_caret + 1, shift);
            break;
        case KEY_HOME:
            m_selectionAnchor = shift ? m_caret : 0;
            m_caret = 0;
            EnsureCaretVisible();
            break;
        case KEY_END:
            m_selectionAnchor = shift ? m_caret : end;
            m_caret = end;
            EnsureCaretVisible();
            break;
        case KEY_ESCAPE:
            // The state is set after CancelFocus, which would overwrite it with FOCUS_LOST.
            // Submitting with return keeps the same order.
            CancelFocus();
            m_inputState = CANCELLED;
            return false;
        case KEY_FORWARD_DELETE: {
            bool removed = RemoveSelection();
            if (!removed && m_caret < end) {
                m_caret = m_textRun.Remove(m_caret);
                removed = true;
            }
            AfterRemoval(removed);
            break;
        }
        // KEY_DELETE removes the character before the caret, KEY_FORWARD_DELETE the one after it;
        // with a selection both remove just that.
        case KEY_DELETE: {
            bool removed = RemoveSelection();
            if (!removed && m_caret > 0) {
                m_caret = m_textRun.Remove(m_caret - 1);
                removed = true;
            }
            m_swallowNextCharacter = true;
            AfterRemoval(removed);
            break;
        }
        case KEY_TAB:
            if (!IsMultiline() && !shift) {
                const shared_ptr<Component> parent = GetParent();
                shared_ptr<Component> next;
                if (parent && parent->IsComponentCollection())
                    next = static_cast<ComponentCollectionBase&>(*parent).FindNext(shared_from_this());
                // The type is tested before the cast. Finding itself, another kind of component or
                // nothing counts as refused and keeps the focus here.
                if (next && next.get() != this && next->GetType() == ComponentType::INPUTFIELD) {
                    InputField& field = static_cast<InputField&>(*next);
                    m_owningInterfaceManager->RequestFocus(&field);
                    // The tab's character arrives once the focus has moved, so the next field has
                    // to drop it.
                    field.m_swallowNextCharacter = true;
                    field.m_hasFocus = true;
                } else {
                    m_inputState = REFUSED;
                    return true;
                }
            } else {
                AddCharacter(9);
                m_swallowNextCharacter = true;
            }
            break;
        case KEY_RETURN:
            if (!IsMultiline()) {
                CancelFocus();
                m_inputState = SUBMITTED;
                return false;
            }
            // A line break is taken only while the text has fewer lines than its maximum.
            if (m_textRun.GetNumLines() < m_textData.GetTextMaxLines()) {
                AddCharacter(10);
            } else {
                m_inputState = REFUSED;
            }
            m_swallowNextCharacter = true;
            break;
        case KEY_CHARACTER: AddCharacter(uint32_t(codePoint)); break;
        case KEY_A:
            // A plain letter returns without setting the swallow flag, because its character event
            // follows and has to be typed.
            if (!shortcut) return true;
            m_selectionAnchor = 0;
            m_caret = end;
            m_swallowNextCharacter = true;
            EnsureCaretVisible();
            break;
        case KEY_C:
            if (!shortcut) return true;
            CopySelection();
            m_swallowNextCharacter = true;
            break;
        case KEY_V:
            if (!shortcut) return true;
            PasteFromClipboard();
            m_swallowNextCharacter = true;
            break;
        case KEY_X:
            if (!shortcut) return true;
            // Set before the masked test, so a refused cut does not type an x either.
            m_swallowNextCharacter = true;
            // Cut is copy then remove: off, like copy, while masked.
            if (IsMasked()) break;
            CopySelection();
            AfterRemoval(RemoveSelection());
            m_contentsDirty = true;
            m_inputState = CHANGED;
            break;
        default: return true;
    }
    m_caretBlink = 0.0f;
    return true;
}

// Gaining the focus again is harmless to caret and selection. A disabled field, or one whose font
// is missing, declines it; otherwise the caret starts behind the last character.
bool InputField::NotifyFocusGain() {
    if (m_hasFocus) return true;
    if (!IsEnabled() || UpdateTextRunSettings(m_owningInterfaceManager->GetDependencies().m_fontManager) == nullptr)
        return false;
    m_hasFocus = true;
    m_caretBlink = 0.0f;
    m_inputState = NONE;
    m_caret = m_selectionAnchor = m_textRun.GetCodepointCount();
    EnsureCaretVisible();
    return true;
}

void InputField::CancelFocus() {
    if (!m_hasFocus) return;
    // Cleared before the two calls below: a nested CancelFocus then returns at once, and
    // ValidateQuantityInput tidies the text only without the focus.
    m_hasFocus = false;
    m_owningInterfaceManager->ReleaseFocus();
    m_caret = m_selectionAnchor = 0;
    ValidateQuantityInput();
    // Set last, over any REFUSED left by the check.
    m_inputState = FOCUS_LOST;
}

// The area for text: the component less its margin, then 2 pixels more on each side, so 100 x 20
// without a margin leaves 96 x 16. Logic, drawing and caret scrolling all use it and so agree.
math::Rect<int> InputField::TextBox(int32_t x, int32_t y) const {
    int32_t bx = x, by = y, bw = GetCurrentWidth(), bh = GetCurrentHeight();
    m_contentMargin.GetValidOr(m_sprite.GetVisualMargin()).GetValidOr(0).ApplyTo(bx, by, bw, bh);
    return {bx + 2, by + 2, bw - 4, bh - 4};
}

// Shifts a single line by the room left over: text 40 wide in a box 96 wide moves 56 when
// right-aligned and 28 when centred. MainLogic and MainDraw both apply it, which keeps clicks on
// the characters as drawn.
void InputField::AlignOrigin(const math::Rect<int>& box, int32_t spacing, int32_t& x, int32_t& y) const {
    const int32_t slackX = box.width - m_textRun.GetWidth(), slackY = box.height - spacing;
    if (m_textData.GetTextHAlign() == graphics::FontAlign::RIGHT_BOTTOM) x += slackX;
    if (m_textData.GetTextHAlign() == graphics::FontAlign::CENTRE) x += slackX / 2;
    if (m_textData.GetTextVAlign() == graphics::FontAlign::RIGHT_BOTTOM) y += slackY;
    if (m_textData.GetTextVAlign() == graphics::FontAlign::CENTRE) y += slackY / 2;
}

int32_t InputField::ApplyScroll(int32_t delta) {
    if (delta == 0 || !m_textRun.GetFontMetrics()) return 0;
    const int32_t T = m_textRun.GetHeight(), L = m_textRun.GetLineHeight();
    if (T <= L) {
        m_scrollOffset = 0;
        return 0;
    }
    m_scrollOffset = std::clamp(m_scrollOffset + delta, 0, T - L);
    return delta;
}

// Scrolls by the least that shows the caret: by pixels in a multi-line field, by first visible
// character in a single-line one. Without metrics nothing can be measured and it does nothing.
void InputField::EnsureCaretVisible() {
    if (!m_textRun.GetFontMetrics()) return;
    if (IsMultiline()) {
        const int32_t H = TextBox(0, 0).height, L = m_textRun.GetLineHeight();
        if (m_caret == 0) {
            ApplyScroll(-m_scrollOffset);
            return;
        }
        const int32_t cy = m_textRun.GetCharacter(m_caret - 1).y;
        // In a box 40 high at offset 0, a caret line at 36 and 12 high ends at 48, so the text
        // scrolls by 8.
        if (cy < m_scrollOffset) {
            ApplyScroll(cy - m_scrollOffset);
        } else if (m_scrollOffset + H < cy + L) {
            ApplyScroll(cy + L - H - m_scrollOffset);
        }
        return;
    }
    if (m_textRun.IsEmpty()) {
        m_firstVisibleIndex = 0;
        return;
    }
    // At the left edge the view steps back by one, so the character before the caret can be seen.
    if (m_caret == m_firstVisibleIndex && m_caret > 0) {
        m_firstVisibleIndex = m_caret - 1;
        return;
    }
    const int32_t cx = m_textRun.Slice(0, m_caret).GetLastCursorPosition().first;
    const int32_t W = TextBox(0, 0).width;
    // A caret behind the first visible character searches on from there, which keeps the view
    // still if it already fits; one before it searches from the start. In a box 96 wide a caret at
    // 120 needs a first character at 24 or more.
    const uint64_t from = m_firstVisibleIndex < m_caret ? m_firstVisibleIndex : 0;
    // The caret may stand behind the last character, where there is none to look up, hence the
    // limit.
    const uint64_t to = std::min<uint64_t>(m_caret, m_textRun.GetCodepointCount() - 1);
    for (uint64_t i = from; i <= to; ++i)
        if (cx - m_textRun.GetCharacter(i).x <= W) {
            m_firstVisibleIndex = i;
            return;
        }
    m_firstVisibleIndex = 0;
}

void InputField::MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool pressed, bool held,
                           bool mouseOver, bool) {
    graphics::Font* font = UpdateTextRunSettings(dependencies.m_fontManager);
    if (font == nullptr) return;
    // Counted before the enabled test, so a disabled field also hides its last character in time.
    if (m_showLastCharCounter > 0) --m_showLastCharCounter;
    if (!IsEnabled()) return;
    const math::Rect<int> box = TextBox(x, y);
    const int32_t spacing = font->GetFontMetrics().GetVerticalSpacing();
    int32_t ox = box.x, oy = box.y;
    if (IsMultiline()) {
        // When everything fits and the bar hides itself, leftover scrolling is dropped; a stale
        // offset would otherwise come back once the text grows.
        if (m_scrollBar.GetAutoHide() && box.height >= m_textRun.GetHeight()) {
            m_scrollBar.ClearInteractionState();
            m_scrollOffset = m_pendingScroll = 0;
            m_firstVisibleIndex = 0;
        } else {
            // Spreads a wheel scroll over frames: 12 pending scrolls 12, then 6, then 3, and the
            // remaining 1 becomes 0.
            if (m_pendingScroll != 0) {
                ApplyScroll(m_pendingScroll);
                m_pendingScroll /= 2;
                if (m_pendingScroll >= -1 && m_pendingScroll <= 1) m_pendingScroll = 0;
            }
            if (mouseOver) m_pendingScroll += ApplyScroll(int32_t(float(spacing) * 0.25f) * dependencies.m_mouse.m_wheel);
            m_firstVisibleIndex = m_textRun.GetIndexAtPos(0, m_scrollOffset);
            const int32_t size = m_scrollBar.GetSize();
            // Input used by the bar ends the frame here, so dragging it neither moves the caret
            // nor takes the focus. The content height passed, less the box height, is the largest
            // offset ApplyScroll allows.
            if (m_scrollBar.ProcessInput(dependencies.m_mouse, box.Right() - size, box.y, size, box.height, box,
                                         m_scrollOffset, m_textRun.GetHeight() + box.height - m_textRun.GetLineHeight(),
                                         spacing, [this](int32_t to) { ApplyScroll(to - m_scrollOffset); }))
                return;
        }
    } else {
        AlignOrigin(box, spacing, ox, oy);
    }
    if (!pressed && !held) return;
    m_owningInterfaceManager->RequestFocus(this);
    m_hasFocus = true;
    m_caretBlink = 0.0f;
    const float px = dependencies.m_mouse.m_x - float(ox), py = dependencies.m_mouse.m_y - float(oy);
    // A pointer beyond the right or lower edge puts the caret at the end of the text.
    if (px > float(box.width) || py > float(box.height)) {
        m_caret = m_textRun.GetCodepointCount();
    } else {
        // Drawing moves the text left by the first visible character's position, so the same
        // amount is added back to find the character under the pointer.
        const int32_t first = m_textRun.IsEmpty() || m_firstVisibleIndex >= m_textRun.GetCodepointCount()
                                  ? 0
                                  : m_textRun.GetCharacter(m_firstVisibleIndex).x;
        m_caret = m_textRun.GetIndexAtPos(int32_t(px) + first, m_scrollOffset + int32_t(py));
    }
    EnsureCaretVisible();
    // Only the press sets the anchor. While the button is held the caret alone follows the
    // pointer, which is how dragging selects.
    if (pressed) m_selectionAnchor = m_caret;
}

// Nothing is drawn, not even the background, until sprite, atlas and font are all there. The order
// after that is background, selection, text and caret, then the scroll bar on top.
void InputField::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) {
    if (GetAlpha() == 0 || dependencies.m_core == nullptr || dependencies.m_fontHelpers == nullptr) return;
    graphics::MW7Core& core = *dependencies.m_core;
    if (&m_sprite.LoadSpriteAtlasReference(core.GetTextureManager().GetSpriteAtlasManager(), false) != &DataStatus::READY)
        return;
    const shared_ptr<graphics::SpriteAtlasReference>& reference = m_sprite.GetSpriteAtlasReference();
    if (!reference) {
        LOG_ERROR("Invalid sprite atlas reference!");
        return;
    }
    const shared_ptr<graphics::Font>* font =
        dependencies.m_fontManager != nullptr ? &dependencies.m_fontManager->GetFont(m_textData.GetTextFontID()) : nullptr;
    if (font == nullptr || !*font) {
        LOG_ERROR("Invalid font!");
        return;
    }
    if (!reference->GetSpriteAtlas()) {
        LOG_ERROR("Invalid header sprite atlas reference!");
        return;
    }
    graphics::GUIManager& gui = core.GetGUIManager();
    if (const render::Texture* texture = reference->GetSpriteAtlas()->GetHALTexture().get()) {
        math::Rect<float> uv = reference->GetSpriteAtlas()->GetSpriteRenderMapping(reference->GetSpriteIndex()).m_uvRect;
        // The sprite stacks the enabled look over the disabled one: a slice from 0.2 of height 0.4
        // is drawn from 0.2 or, when disabled, from 0.4, each 0.2 high.
        uv.height /= 2;
        if (!IsEnabled()) uv.y += uv.height;
        m_sprite.DrawSpriteSlice(core, x, y, GetCurrentWidth(), GetCurrentHeight(), GetRGBA(), uv, texture, 0.0f);
    }
    if (!m_textRun.GetFontMetrics()) return;
    const math::Rect<int> box = TextBox(x, y);
    const int32_t spacing = (*font)->GetFontMetrics().GetVerticalSpacing();
    // The opposite of MainLogic's test for resetting the scroll, so the bar is drawn just when it
    // also takes input.
    const bool barShown = IsMultiline() && !(m_scrollBar.GetAutoHide() && box.height >= m_textRun.GetHeight());
    int32_t ox = box.x, oy = box.y;
    if (IsMultiline()) {
        if (barShown) oy -= m_scrollOffset;
    } else {
        AlignOrigin(box, spacing, ox, oy);
        if (!m_textRun.IsEmpty() && m_firstVisibleIndex < m_textRun.GetCodepointCount())
            ox -= m_textRun.GetCharacter(m_firstVisibleIndex).x;
    }
    const int32_t u = IsMultiline() ? spacing : std::min(box.height, spacing);
    const int32_t caretHeight = int32_t(0.9f * float(u));
    const uint32_t caretColour = m_inputState == REFUSED ? m_errorCaretColour : m_caretColour;
    graphics::TextProperties props(*font);
    m_textData.PopulateTextProperties(props, GetRGBA(), GetAlpha());
    const size_t n = m_textRun.GetCodepointCount();
    if (n == 0) {
        if (m_hasFocus) {
            UpdateCaretBlink(frameStep);
            if (m_caretBlink <= 0.6f)
                gui.AddColouredRectangle(ox, oy, 1, caretHeight, caretColour, graphics::GUIManager::BLEND_ALPHA);
        }
    } else {
        // Clipping is needed because the text may be wider or higher than the box. The guard's
        // scope ends before the scroll bar is drawn.
        graphics::ClippingState guard(&core);
        core.SetClippingRectangle(box.x, box.y, box.width, box.height, true);
        if (m_hasFocus) {
            UpdateCaretBlink(frameStep);
            const uint64_t a = std::min(m_selectionAnchor, m_caret), b = std::max(m_selectionAnchor, m_caret);
            if (a != b && b > m_firstVisibleIndex) {
                // One band per line of the selection.
                const uint64_t from = std::max<uint64_t>(a, m_firstVisibleIndex);
                for (uint64_t i = from; i < b;) {
                    const int32_t lineY = m_textRun.GetCharacter(i).y;
                    uint64_t j = i;
                    while (j < b && m_textRun.GetCharacter(j).y == lineY) ++j;
                    // A band ends where the next character on the line starts. At the end of a
                    // line or of the text there is none, and the end of the slice is measured
                    // instead. The character at i matches its own line, so each round moves on by
                    // at least one.
                    const int32_t x1 = m_textRun.GetCharacter(i).x;
                    const int32_t x2 = j < n && m_textRun.GetCharacter(j).y == lineY
                                           ? m_textRun.GetCharacter(j).x
                                           : m_textRun.Slice(i, j).GetLastCursorPosition().first;
                    gui.AddColouredRectangle(ox + x1, oy + lineY, x2 - x1, u, math::Multiply(GetRGBA(), m_selectionColour),
                                             graphics::GUIManager::BLEND_ALPHA);
                    i = j;
                }
            }
            int32_t cx = ox, cy = oy;
            if (m_caret != m_firstVisibleIndex && m_caret > m_firstVisibleIndex) {
                // The text is drawn in two parts split at the caret, as the end of the first part
                // gives the caret's position.
                const std::pair<int, int> at = dependencies.m_fontHelpers->DrawTextRunSlice(
                    m_textRun.Slice(m_firstVisibleIndex, m_caret), ox, oy, props, -1);
                // Held inside the last pixel column, where clipping would otherwise hide a caret
                // standing right at the edge.
                cx = std::min(ox + at.first, box.x + box.width - 1);
                cy = oy + at.second;
            }
            if (m_caretBlink <= 0.6f)
                gui.AddColouredRectangle(cx, cy, 1, caretHeight, caretColour, graphics::GUIManager::BLEND_ALPHA);
            // The start is never before the first visible character, even when the caret has been
            // scrolled out of view above it.
            dependencies.m_fontHelpers->DrawTextRunSlice(m_textRun.Slice(std::max(m_caret, m_firstVisibleIndex), n), ox,
                                                         oy, props, box.height + m_scrollOffset);
        } else {
            dependencies.m_fontHelpers->DrawTextRunSlice(m_textRun.Slice(m_firstVisibleIndex, n), ox, oy, props, -1);
        }
    }
    if (barShown)
        m_scrollBar.Draw(core, box.Right() - m_scrollBar.GetSize(), box.y, m_scrollBar.GetSize(), box.height,
                         m_scrollOffset, m_textRun.GetHeight() + box.height - spacing, IsEnabled(), GetAlpha());
}

}  // namespace tvk::ui
