/*
 * Ties a button element, which decides what a press does, to the component and single-value
 * interfaces. The element holds the toggle, and both value getters derive from it, so there is no
 * second copy to keep in step. The interaction state beside it tells whether a press is under way
 * or a change is waiting. A caller can poll HasRecentValueChange, read the value through
 * GetValueRepresentation, then call NotifyRecentValueChangeHandled; the next UpdateState of an
 * enabled component makes it idle again.
 */
#pragma once
// The button kind: a pressable sprite sheet with a label, optionally a
// toggle, carrying one value (its toggle). Interaction states: 0 idle, 1
// pressed, 2 value changed, 3 change handled (back to 0 at the next update).
#include <cstdint>

#include "tvl/string/fixed_string.h"
#include "ui/components/button_element.h"
#include "ui/components/component.h"
#include "ui/components/sprite_data.h"
#include "ui/components/text_data.h"
#include "ui/components/value_mixins.h"

namespace tvk::ui {

// What Button and Check share: the element, the interaction state and
// the single value it gives.
class PressableComponent : public Component, public ComponentSingleValueMixin {
public:
    PressableComponent(ButtonElement::Behaviour behaviour, ButtonElement::Trigger trigger)
        : m_buttonElement(behaviour, trigger) {
        // Runs this class's own SetEnabled, since overrides in derived classes are not reached
        // during base construction.
        SetEnabled(true);
    }
    void SetEnabled(bool enabled) override;
    // True only for a release outside, which the host is told of.
    bool UpdateState(bool pressed, bool held, bool over);
    bool HasInteractionInProgress() const override {
        // A press the element still counts as recent is not yet reported as in progress.
        return m_interactionState == 1 && !m_buttonElement.PressedRecently();
    }
    bool HasRecentValueChange() const override { return m_interactionState == 2; }
    // Moves to 3 and not straight to 0, so NotifyInteracted still answers true until the next
    // update and does not simulate a second press.
    void NotifyRecentValueChangeHandled() override { m_interactionState = 3; }
    // No history is kept: the previous value is the opposite of the current one, so toggled on
    // gives 1 now and 0 before. It means something only just after a flip.
    int32_t GetPreviousValue() const override { return m_buttonElement.IsToggled() ? 0 : 1; }
    int32_t GetCurrentValue() const override { return m_buttonElement.IsToggled() ? 1 : 0; }
    ComponentValueMixin& GetValueRepresentation() override { return *this; }
    int32_t GetInteractionState() const { return m_interactionState; }
    ButtonElement& GetButtonElement() { return m_buttonElement; }
    SpriteData& GetSpriteData() { return m_spriteData; }
    TextData& GetTextData() { return m_textData; }

protected:
    ButtonElement m_buttonElement;
    TextData m_textData;
    SpriteData m_spriteData;
    int32_t m_interactionState = 0;
};

class Button : public PressableComponent {
public:
    Button();
    ComponentType GetType() const override { return ComponentType::BUTTON; }
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override;
    void MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool pressed, bool held,
                   bool over, bool) override;
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;
    void MainDrawClipped(const ComponentDependencies& dependencies) override;
    bool NotifyInteracted() override;
    // Slot 0 is the only margin a button has; other types give null.
    const Margin* MarginSlot(MarginType type) const override { return uint8_t(type) == 0 ? &m_contentMargin : nullptr; }
    int32_t GetLinkObjType() const override { return m_linkObjType; }
    void SetLinkObjType(int32_t type) override { m_linkObjType = type; }
    uint64_t GetLinkObjCount() const override { return m_linkObjCount; }
    void SetLinkObjCount(uint64_t count) override { m_linkObjCount = count; }

    virtual void DrawModelSprite(graphics::MW7Core*, int32_t, int32_t, uint8_t) {}
    virtual void GenerateModelSprite(graphics::MW7Core*) {}
    virtual bool GetLinkObjText(fixed_string<256>* out) const;

    bool IsToggled() const { return m_buttonElement.IsToggled(); }
    void SetCanToggle(bool toggle) {
        m_buttonElement.SetBehaviour(toggle ? ButtonElement::BEHAVIOUR_TOGGLE : ButtonElement::BEHAVIOUR_1,
                                     m_buttonElement.GetTrigger());
    }

private:
    void DrawLabel(const ComponentDependencies& dependencies, int32_t x, int32_t y, uint8_t alpha);

    bool m_drawLinkObjModel = false;
    // On by default, yet the label stays the button's own text unless an override of
    // GetLinkObjText returns true.
    bool m_useLinkObjText = true;
    Margin m_contentMargin = Margin(Margin::UNSET);
    int32_t m_linkObjType = -1;
    uint64_t m_linkObjCount = 0;
};

}  // namespace tvk::ui
