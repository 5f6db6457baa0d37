#pragma once
// The pressable part of buttons, check boxes, radio options, carousel
// arrows and page headers: the hover, press, release, auto-repeat and
// toggle state of one rectangle, the press and hover animations, and the
// drawing from a sprite sheet whose visual states are horizontal bands.
// A plain member of its owner; UpdateLogic once per logic update,
// UpdateAnimations and Draw once per drawn frame.
#include <cstdint>

#include "math/geometry/rect.h"
#include "math/vector/vector2.h"

namespace tvk::render {
class Texture;
}
namespace tvk::graphics {
class MW7Core;
}

namespace tvk::ui {

class SpriteData;

class ButtonElement {
public:
    // 4 toggles; 2 has a selected state; the rest are plain.
    enum Behaviour : int32_t { BEHAVIOUR_0 = 0, BEHAVIOUR_1 = 1, BEHAVIOUR_SELECTABLE = 2, BEHAVIOUR_3 = 3, BEHAVIOUR_TOGGLE = 4 };
    // 0 activates after the release and the press animation; 1 at the
    // press, even while animating; 2 at a release over it; 3 at the press
    // and repeating while held; 4 at the press without toggling.
    enum Trigger : int32_t { TRIGGER_AFTER_ANIMATION = 0, TRIGGER_PRESS = 1, TRIGGER_RELEASE = 2, TRIGGER_REPEAT = 3, TRIGGER_PRESS_NO_TOGGLE = 4 };
    enum VisualState : uint8_t { NORMAL = 0, MOUSE_OVER = 1, PRESSED = 2, DISABLED = 3, SELECTED = 4 };

    struct UpdateResult {
        enum ResultType : int32_t { ACTIVATED = 0, PRESSED = 1, NOTHING = 2, RELEASED_OUTSIDE = 3 };
        ResultType m_type = NOTHING;
        explicit operator bool() const { return m_type == ACTIVATED; }
    };

    static constexpr float PRESS_DURATION = 0.2f;
    static constexpr int32_t FIRST_REPEAT = 20;
    static constexpr int32_t NEXT_REPEAT = 10;
    // Divides every frame time: larger is slower.
    static inline float m_animationDurationMultiplier = 1.0f;

    ButtonElement(Behaviour behaviour, Trigger trigger) : m_behaviour(behaviour), m_trigger(trigger) {}

    // `pressed`: the button went down in this update; `held`: it is down.
    UpdateResult UpdateLogic(math::Vector2T<float> pointer, int32_t x, int32_t y, int32_t w, int32_t h,
                             bool canInteract, bool pressed, bool held);
    void UpdateAnimations(float frameTime);
    void FinishTransitions();
    // Only a toggle element changes; instant skips the press animation.
    bool SetToggled(bool value, bool instant);
    void SetBehaviour(Behaviour behaviour, Trigger trigger);
    uint8_t GetStateCount() const;
    uint8_t GetCurrentVisualState(VisualState s) const { return uint8_t(s + (m_toggledVisual ? 4 : 0)); }
    math::Rect<float> GetVisualUV(const math::Rect<float>& uv, uint8_t state) const;
    // Every state cross-faded into one rectangle with the sprite's slicing;
    // the colour is the owner's, the sprite adds its tint once.
    void Draw(graphics::MW7Core& core, int32_t x, int32_t y, uint16_t w, uint16_t h, uint32_t colour, bool enabled,
              const render::Texture* texture, const math::Rect<float>& uv, const SpriteData& sprite,
              bool selected);

    // Draw with the sheet of the sprite's atlas entry: nothing until it is
    // loaded; an entry without atlas is logged each frame.
    void DrawFromSprite(graphics::MW7Core& core, SpriteData& sprite, int32_t x, int32_t y, uint16_t w, uint16_t h,
                        uint32_t colour, bool enabled, bool selected);

    bool IsIdle() const { return !m_pressed && !m_releasePending && m_pressTime >= PRESS_DURATION; }
    bool PressedRecently() const { return m_pressTime == 0.0f; }
    bool IsPressed() const { return m_pressed; }
    bool IsMouseOver() const { return m_hovered; }
    bool IsToggled() const { return m_toggled; }
    bool IsToggledVisual() const { return m_toggledVisual; }
    float GetPressTime() const { return m_pressTime; }
    float GetHoverFade() const { return m_hoverFade; }
    Behaviour GetBehaviour() const { return m_behaviour; }
    Trigger GetTrigger() const { return m_trigger; }

private:
    void Flip() {
        if (m_behaviour == BEHAVIOUR_TOGGLE) m_toggled = !m_toggled;
    }

    Behaviour m_behaviour;
    Trigger m_trigger;
    bool m_animStarted = false;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_releasePending = false;
    float m_hoverFade = 0.0f;
    float m_pressTime = PRESS_DURATION;
    int32_t m_repeatCounter = 0;
    bool m_toggledVisual = false;
    bool m_toggled = false;
};

}  // namespace tvk::ui
