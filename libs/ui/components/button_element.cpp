/*
 * Turns pointer and button input for one rectangle into press, repeat and release results, and
 * draws the matching looks as blended layers. UpdateLogic restarts the clock m_pressTime at a
 * press, UpdateAnimations moves it on to PRESS_DURATION, and Draw turns it into layer strengths.
 * The flow also runs back: TRIGGER_AFTER_ANIMATION activates in UpdateLogic only once the clock
 * has run out, and Draw brings m_toggledVisual up to m_toggled.
 */
#include "ui/components/button_element.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "logger/logger.h"
#include "math/colour/packed_colour.h"
#include "ui/components/sprite_data.h"

namespace tvk::ui {

ButtonElement::UpdateResult ButtonElement::UpdateLogic(math::Vector2T<float> pointer, int32_t x, int32_t y,
                                                       int32_t w, int32_t h, bool canInteract, bool pressed,
                                                       bool held) {
    const float dx = pointer.x - float(x);
    const float dy = pointer.y - float(y);
    m_hovered = canInteract && dx >= 0.0f && dx < float(w) && dy >= 0.0f && dy < float(h);
    using R = UpdateResult;
    // The two press triggers may restart in mid-animation; the others need IsIdle, so a second
    // press before the animation has ended is ignored.
    if (m_hovered && pressed && (m_trigger == TRIGGER_PRESS || m_trigger == TRIGGER_PRESS_NO_TOGGLE || IsIdle())) {
        m_pressTime = 0.0f;
        m_animStarted = false;
        switch (m_trigger) {
            case TRIGGER_AFTER_ANIMATION:
            case TRIGGER_RELEASE: m_pressed = true; return {R::PRESSED};
            case TRIGGER_REPEAT:
                Flip();
                m_repeatCounter = FIRST_REPEAT;
                m_pressed = true;
                return {R::ACTIVATED};
            case TRIGGER_PRESS_NO_TOGGLE: return {R::ACTIVATED};
            default: Flip(); return {R::ACTIVATED};
        }
    }
    switch (m_trigger) {
        case TRIGGER_AFTER_ANIMATION:
            if (m_pressed && !held && !pressed) {
                m_pressed = false;
                m_releasePending = true;
                return {R::PRESSED};
            }
            // While the button is held UpdateAnimations stops the clock at half, so this comes
            // true only after the release. Hover is not tested: it activates even if the pointer
            // has left.
            if (m_releasePending && m_pressTime >= PRESS_DURATION) {
                Flip();
                m_releasePending = false;
                return {R::ACTIVATED};
            }
            return {R::NOTHING};
        case TRIGGER_REPEAT:
            m_pressed = m_pressed && held;
            if (m_pressed) {
                // The counter counts logic updates, not time: the 20th held update after the press
                // fires, then every 10th. Hover is not tested, so repeating goes on when the
                // pointer slides off.
                if (m_repeatCounter-- <= 1) {
                    Flip();
                    m_repeatCounter = NEXT_REPEAT;
                    return {R::ACTIVATED};
                }
                return {R::PRESSED};
            }
            return {R::NOTHING};
        case TRIGGER_RELEASE:
            if (m_pressed && !held && !pressed) {
                m_pressed = false;
                if (!m_hovered) return {R::RELEASED_OUTSIDE};
                Flip();
                return {R::ACTIVATED};
            }
            return {R::NOTHING};
        default: return {R::NOTHING};
    }
}

void ButtonElement::UpdateAnimations(float frameTime) {
    const float d = frameTime / m_animationDurationMultiplier;
    if (m_pressTime < PRESS_DURATION) {
        const bool holds = m_pressed && (m_trigger == TRIGGER_AFTER_ANIMATION || m_trigger == TRIGGER_RELEASE);
        // A held button rests at the middle of the animation, where Draw shows the pressed look at
        // full strength.
        const float cap = holds ? PRESS_DURATION / 2 : PRESS_DURATION;
        float t = std::min(m_pressTime + d, cap);
        // The first step after a press shows the fully pressed look once.
        if (!m_animStarted && t == PRESS_DURATION) t = PRESS_DURATION / 2;
        m_pressTime = t;
        m_animStarted = true;
    }
    m_hoverFade = std::clamp(m_hoverFade + (m_hovered ? 10.0f : -10.0f) * d, 0.0f, 1.0f);
}

void ButtonElement::FinishTransitions() {
    m_toggledVisual = m_toggled;
    m_animStarted = true;
    m_hovered = false;
    m_pressed = false;
    m_releasePending = false;
    m_repeatCounter = 0;
    m_hoverFade = 0.0f;
    m_pressTime = PRESS_DURATION;
}

bool ButtonElement::SetToggled(bool value, bool instant) {
    if (m_behaviour != BEHAVIOUR_TOGGLE || value == m_toggled) return false;
    m_toggled = value;
    if (instant) {
        FinishTransitions();
    } else {
        m_pressTime = 0.0f;
        m_animStarted = false;
    }
    return true;
}

void ButtonElement::SetBehaviour(Behaviour behaviour, Trigger trigger) {
    if (behaviour == m_behaviour && trigger == m_trigger) return;
    // Cleared before FinishTransitions, which copies m_toggled into m_toggledVisual; the other way
    // round a plain element would keep drawing the toggled bands.
    if (behaviour != BEHAVIOUR_TOGGLE) m_toggled = false;
    FinishTransitions();
    m_behaviour = behaviour;
    m_trigger = trigger;
}

uint8_t ButtonElement::GetStateCount() const {
    // Eight bands are four looks and the same four toggled; five adds SELECTED. BEHAVIOUR_1 and
    // BEHAVIOUR_3 do not toggle here, so Draw uses only their first four bands, yet the sheet
    // height is still divided by eight.
    switch (m_behaviour) {
        case BEHAVIOUR_1:
        case BEHAVIOUR_3:
        case BEHAVIOUR_TOGGLE: return 8;
        case BEHAVIOUR_SELECTABLE: return 5;
        default: return 4;
    }
}

math::Rect<float> ButtonElement::GetVisualUV(const math::Rect<float>& uv, uint8_t state) const {
    const float band = uv.height / float(GetStateCount());
    return {uv.x, uv.y + float(state) * band, uv.width, band};
}

void ButtonElement::Draw(graphics::MW7Core& core, int32_t x, int32_t y, uint16_t w, uint16_t h, uint32_t colour,
                         bool enabled, const render::Texture* texture, const math::Rect<float>& uv,
                         const SpriteData& sprite, bool selected) {
    TVK_ASSERT_MSG(texture != nullptr, "texture != nullptr");
    // DrawSpriteSlice tints by the sprite; the owner's colour goes in as it is.
    const uint32_t c = colour;
    const VisualState base = selected && m_behaviour == BEHAVIOUR_SELECTABLE ? SELECTED : (enabled ? NORMAL : DISABLED);
    sprite.DrawSpriteSlice(core, x, y, w, h, c, GetVisualUV(uv, GetCurrentVisualState(base)), texture, 0.0f);
    if (!enabled) return;
    float p = 0.0f;
    float s = 0.0f;
    if (m_pressTime != PRESS_DURATION) {
        // s runs from 0 to 1 over the press, while p rises to 1 at the middle and falls again:
        // m_pressTime 0.05 gives s 0.25 and p 0.5, and 0.1 gives p 1.
        s = 5.0f * m_pressTime;
        p = 1.0f - 2.0f * std::fabs(s - 0.5f);
    }
    if (m_hoverFade > 0.0f && p < 1.0f)
        sprite.DrawSpriteSlice(core, x, y, w, h, math::MultiplyAlpha(c, std::min(m_hoverFade, 1.0f - p)),
                               GetVisualUV(uv, GetCurrentVisualState(MOUSE_OVER)), texture, 0.0f);
    if (p > 0.0f) {
        // The pressed layer below takes the new m_toggled at once, while the base layer keeps the
        // old look until the second half, when p has passed its peak.
        if (s > 0.5f) m_toggledVisual = m_toggled;
        sprite.DrawSpriteSlice(core, x, y, w, h, math::MultiplyAlpha(c, p),
                               GetVisualUV(uv, uint8_t((m_toggled ? 4 : 0) + PRESSED)), texture, 0.0f);
    }
}

void ButtonElement::DrawFromSprite(graphics::MW7Core& core, SpriteData& sprite, int32_t x, int32_t y, uint16_t w,
                                   uint16_t h, uint32_t colour, bool enabled, bool selected) {
    math::Rect<float> uv;
    const render::Texture* texture = sprite.GetReadyTexture(core, uv);
    // Draw asserts that it has a texture, so a sheet that is not ready must stop here.
    if (texture == nullptr) return;
    Draw(core, x, y, w, h, colour, enabled, texture, uv, sprite, selected);
}

}  // namespace tvk::ui
