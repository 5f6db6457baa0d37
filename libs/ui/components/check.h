#pragma once
// The check box kind: a toggle box with a label, the box at the left or the
// right as its alignment says; its value is the box's state.
#include <cstdint>

#include "tvl/memory/make_shared_pool.h"
#include "ui/components/button.h"

namespace tvk::ui {

class Check : public PressableComponent {
public:
    using Pool = MakeSharedPool<Check, 128>;
    // Box and label: -1 box left, label after it; 0 box right, label from
    // the left; 1 box right, label right-aligned; 2 box left, label after
    // it right-aligned; others as 0.
    enum Alignment : int8_t { BOX_LEFT = -1, BOX_RIGHT = 0, BOX_RIGHT_LABEL_RIGHT = 1, BOX_LEFT_LABEL_RIGHT = 2 };
    static constexpr int32_t LABEL_GAP = 5;

    Check() : PressableComponent(ButtonElement::BEHAVIOUR_TOGGLE, ButtonElement::TRIGGER_PRESS) {}
    ComponentType GetType() const override { return ComponentType::CHECK; }
    bool DecodeTypedComponentProperties(Packet& packet, int32_t version) override;
    void LoadStyleSheetVisuals(const StyleSheet& sheet) override;
    void MainLogic(const ComponentDependencies& dependencies, int32_t x, int32_t y, bool pressed, bool held,
                   bool over, bool) override;
    void MainDraw(const ComponentDependencies& dependencies, int32_t x, int32_t y, float frameStep) override;
    bool NotifyInteracted() override;

    bool IsChecked() const { return m_buttonElement.IsToggled(); }
    void SetChecked(bool checked) {
        m_buttonElement.SetToggled(checked, true);
        m_interactionState = 0;
    }
    int32_t GetCheckBoxVisualSize() const { return m_boxSize != 0 ? m_boxSize : GetCurrentHeight(); }
    bool IsBoxAtLeft() const { return m_alignment == BOX_LEFT || m_alignment == BOX_LEFT_LABEL_RIGHT; }
    // The label's start, width and alignment in a component at x.
    void GetLabelPlacement(int32_t x, int32_t& start, int32_t& width, graphics::FontAlign& align) const;

private:
    int8_t m_alignment = BOX_LEFT;
    uint8_t m_boxSize = 0;
};

}  // namespace tvk::ui
