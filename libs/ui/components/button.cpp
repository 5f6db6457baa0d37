/*
 * Implements two pressable components, a button and a check box, on one shared press state.
 * MainLogic feeds the pointer flags through UpdateState to the button element, whose answer
 * becomes interaction state 1 or 2. NotifyInteracted reads that state, or simulates a press when
 * idle, to tell whether the interaction took effect. Drawing first advances the element's
 * animations, then draws the sprite, then puts the label over or beside it. The look and the
 * initial state come from a packet, and a style sheet can set the look too.
 */
#include "ui/components/button.h"

#include "graphics/fonts/font_helpers.h"
#include "graphics/fonts/text_properties.h"
#include "graphics/marrow7/fontmanager/font_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "ui/components/check.h"
#include "ui/components/drag_state.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {

void PressableComponent::SetEnabled(bool enabled) {
    Component::SetEnabled(enabled);
    if (!enabled) {
        // Disabling drops a press in progress as well as a value change nobody has picked up yet,
        // since UpdateState does nothing while disabled and could not clear them later.
        m_buttonElement.FinishTransitions();
        m_interactionState = 0;
    }
}

bool PressableComponent::UpdateState(bool pressed, bool held, bool over) {
    if (!IsEnabled()) return false;
    // A handled change lasts until this point, so the state must be cleared before the element
    // reports anything new.
    if (m_interactionState == 3) m_interactionState = 0;
    const ButtonElement::UpdateResult r = m_buttonElement.UpdateLogic({0.0f, 0.0f}, 0, 0, GetCurrentWidth(),
                                                                      GetCurrentHeight(), over, pressed, held);
    switch (r.m_type) {
        case ButtonElement::UpdateResult::ACTIVATED: m_interactionState = 2; return false;
        case ButtonElement::UpdateResult::PRESSED: m_interactionState = 1; return false;
        // The state is left as it was; only the return value carries this result.
        case ButtonElement::UpdateResult::RELEASED_OUTSIDE: return true;
        default: return false;
    }
}

Button::Button() : PressableComponent(ButtonElement::BEHAVIOUR_1, ButtonElement::TRIGGER_PRESS) {
    m_textData.SetTextHAlign(graphics::FontAlign::CENTRE);
    m_textData.SetTextVAlign(graphics::FontAlign::CENTRE);
}

// The reads must stay in packet order. A failure returns false with the earlier fields already
// overwritten, but the element keeps its old behaviour because that is set last.
bool Button::DecodeTypedComponentProperties(Packet& packet, int32_t version) {
    SetEnabled(packet.g1() == 1);
    const bool toggle = packet.g1() == 1;
    const auto trigger = ButtonElement::Trigger(packet.g1());
    m_drawLinkObjModel = packet.g1() == 1;
    m_useLinkObjText = packet.g1() == 1;
    m_contentMargin = Margin(packet);
    DecodeTint(packet);
    if (!packet.Ok() || !m_spriteData.DecodeSpriteData(packet, version) || !m_textData.DecodeTextData(packet, version))
        return false;
    m_buttonElement.SetBehaviour(toggle ? ButtonElement::BEHAVIOUR_TOGGLE : ButtonElement::BEHAVIOUR_1, trigger);
    return true;
}

void Button::LoadStyleSheetVisuals(const StyleSheet& sheet) {
    LoadStyleSheetTint(sheet, "button.tint.rgb", "button.tint.alpha");
    m_contentMargin.LoadFromStylesheet(FindStyleEntry("button.content.margin.horizontal"), sheet);
    m_textData.LoadStyleSheetTextData(FindStyleEntry("button.text.font"), sheet);
    m_spriteData.LoadStyleSheetSpriteData(FindStyleEntry("button.sprite"), sheet);
}

void Button::MainLogic(const ComponentDependencies& dependencies, int32_t, int32_t, bool pressed, bool held, bool over,
                       bool) {
    // With a release trigger, a press that has begun counts as held for as long as the mouse
    // button is down, even if the caller's own flag has dropped.
    if (m_buttonElement.GetTrigger() == ButtonElement::TRIGGER_RELEASE)
        held = held || (m_buttonElement.IsPressed() && dependencies.m_mouse.m_held != 0);
    if (UpdateState(pressed, held, over) && dependencies.m_interfaceManager != nullptr)
        dependencies.m_interfaceManager->NotifyReleasedOutside(*this);
}

// A state of 2 or 3 answers true and 1 answers false without touching the element. An idle button
// gets a simulated press with the pointer over it, and the answer is true only if that press
// activates the element at once. A disabled button stays at 0 and answers false.
bool Button::NotifyInteracted() {
    if (m_interactionState != 0) return m_interactionState != 1;
    UpdateState(true, true, true);
    return m_interactionState == 2;
}

bool Button::GetLinkObjText(fixed_string<256>* out) const {
    // Clears the buffer even though there is no text to give, so a caller never sees stale
    // characters; false makes DrawLabel keep the button's own text.
    if (out != nullptr) out->clear();
    return false;
}

void Button::MainDrawClipped(const ComponentDependencies& dependencies) {
    if (m_drawLinkObjModel && m_linkObjType != -1) GenerateModelSprite(dependencies.m_core);
}

void Button::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) {
    uint32_t a = GetAlpha();
    // A fully transparent button leaves before UpdateAnimations, so its animations stand still
    // until it is drawn again.
    if (a == 0 || dependencies.m_core == nullptr) return;
    const DragState* drag =
        dependencies.m_interfaceManager != nullptr ? dependencies.m_interfaceManager->GetDragState() : nullptr;
    // Halves the alpha of the button being dragged, for example 255 to 127. Sprite, model and
    // label all take their alpha from this variable.
    if (drag != nullptr && drag->IsDraggedComponent(this) && GetDragConfig().GetRenderBehaviour() == 0) a = a / 2;
    m_buttonElement.UpdateAnimations(frameStep);
    // The colour is packed as RGB in the upper 24 bits and alpha in the low byte, so the halved
    // alpha replaces the component's own.
    m_buttonElement.DrawFromSprite(*dependencies.m_core, m_spriteData, x, y, uint16_t(GetCurrentWidth()),
                                   uint16_t(GetCurrentHeight()), a | GetRGB() << 8, IsEnabled(), false);
    DrawModelSprite(dependencies.m_core, x, y, uint8_t(a));
    DrawLabel(dependencies, x, y, uint8_t(a));
}

void Button::DrawLabel(const ComponentDependencies& dependencies, int32_t x, int32_t y, uint8_t alpha) {
    if (m_textData.GetTextFontID() == -1 || dependencies.m_fontManager == nullptr ||
        dependencies.m_fontHelpers == nullptr)
        return;
    const shared_ptr<graphics::Font>& font = dependencies.m_fontManager->GetFont(m_textData.GetTextFontID());
    if (!font) return;
    // The label may become a view into this buffer, so the buffer has to live until the text is
    // drawn.
    fixed_string<256> linked;
    std::string_view label = m_textData.GetTextString();
    if (m_useLinkObjText && GetLinkObjText(&linked)) label = std::string_view(linked.data(), linked.size());
    if (label.empty()) return;
    int32_t w = GetCurrentWidth(), h = GetCurrentHeight();
    // An unset content margin falls back to the sprite's visual margin, then to 0. Without a
    // sprite the label gets the whole component and even a set margin is ignored.
    if (m_spriteData.GetSpriteID() != -1) m_contentMargin.GetValidOr(m_spriteData.GetVisualMargin()).GetValidOr(0).ApplyTo(x, y, w, h);
    graphics::TextProperties props(font);
    // Multiplies the two alphas on a 0 to 255 scale, rounding down: 128 and 128 give 16384 / 255,
    // so 64.
    m_textData.PopulateTextProperties(props, GetRGBA(), uint8_t(m_textData.GetTextAlpha() * alpha / 255));
    dependencies.m_fontHelpers->DrawStringMultiline(label, x, y, w, h, nullptr, props);
}

bool Check::DecodeTypedComponentProperties(Packet& packet, int32_t version) {
    SetEnabled(packet.g1() == 1);
    const bool checked = packet.g1() == 1;
    m_alignment = packet.g1s();
    m_boxSize = packet.g1();
    DecodeTint(packet);
    if (!packet.Ok() || !m_spriteData.DecodeSpriteData(packet, version) || !m_textData.DecodeTextData(packet, version))
        return false;
    // Applied only once the sprite and text have decoded, so a bad packet leaves the checked state
    // alone.
    SetChecked(checked);
    return true;
}

void Check::LoadStyleSheetVisuals(const StyleSheet& sheet) {
    LoadStyleSheetTint(sheet, "check.tint.rgb", "check.tint.alpha");
    sheet.LoadPropertyValueIfSet(m_boxSize, FindStyleEntry("check.buttonsize"), true);
    sheet.LoadPropertyValueIfSet(m_alignment, FindStyleEntry("check.alignment"), true);
    m_textData.LoadStyleSheetTextData(FindStyleEntry("check.text.font"), sheet);
    m_spriteData.LoadStyleSheetSpriteData(FindStyleEntry("check.sprite"), sheet);
}

void Check::MainLogic(const ComponentDependencies&, int32_t, int32_t, bool pressed, bool held, bool over, bool) {
    // The result is dropped: unlike a button, a check box does not report a release outside to the
    // interface manager.
    UpdateState(pressed, held, over);
}

bool Check::NotifyInteracted() {
    switch (m_interactionState) {
        case 1: return false;
        case 2:
        case 3: return true;
        default:
            // A press the pointer is not over: the element cannot take it, so
            // an idle box does not toggle here.
            UpdateState(true, false, false);
            return m_interactionState == 2;
    }
}

// The label takes the width left after the box and the gap. With x 10, width 100, a box of 20 and
// a gap of 4, the label is 76 wide and starts at 34 when the box is at the left, or at 10 when it
// is at the right.
void Check::GetLabelPlacement(int32_t x, int32_t& start, int32_t& width, graphics::FontAlign& align) const {
    const int32_t s = GetCheckBoxVisualSize();
    width = GetCurrentWidth() - s - LABEL_GAP;
    start = IsBoxAtLeft() ? x + s + LABEL_GAP : x;
    align = m_alignment == BOX_RIGHT_LABEL_RIGHT || m_alignment == BOX_LEFT_LABEL_RIGHT ? graphics::FontAlign::RIGHT_BOTTOM
                                                                                        : graphics::FontAlign::LEFT_TOP;
}

void Check::MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) {
    if (GetAlpha() == 0 || dependencies.m_core == nullptr) return;
    m_buttonElement.UpdateAnimations(frameStep);
    const int32_t s = GetCheckBoxVisualSize();
    const int32_t boxX = IsBoxAtLeft() ? x : x + GetCurrentWidth() - s;
    // Centres the box vertically: a box of 20 in a height of 30 is drawn 5 below the top.
    m_buttonElement.DrawFromSprite(*dependencies.m_core, m_spriteData, boxX, y + (GetCurrentHeight() - s) / 2,
                                   uint16_t(s), uint16_t(s), GetRGBA(), IsEnabled(), false);
    if (m_textData.GetTextFontID() == -1 || dependencies.m_fontManager == nullptr ||
        dependencies.m_fontHelpers == nullptr)
        return;
    const shared_ptr<graphics::Font>& font = dependencies.m_fontManager->GetFont(m_textData.GetTextFontID());
    if (!font) return;
    int32_t start = 0, width = 0;
    graphics::FontAlign align = graphics::FontAlign::LEFT_TOP;
    GetLabelPlacement(x, start, width, align);
    // The alignment is written into the text data on every draw, so it follows m_alignment and
    // overrides what was loaded. It must happen before PopulateTextProperties reads it.
    m_textData.SetTextHAlign(align);
    m_textData.SetTextVAlign(graphics::FontAlign::CENTRE);
    graphics::TextProperties props(font);
    m_textData.PopulateTextProperties(props, GetRGBA(), GetAlpha());
    dependencies.m_fontHelpers->DrawStringMultiline(m_textData.GetTextString(), start, y, width, GetCurrentHeight(),
                                                    nullptr, props);
}

}  // namespace tvk::ui
