/*
 * Moves one entity's opacity and interaction timer forward by a frame delta. A timer from -1 to 0
 * is the rise, 0 to 1 the hold and 1 to 2 the fade-out, while NO_INTERACTION leaves the opacity to
 * the visibility ticks, which are judged against the global state's last two update ticks.
 */
#include "game/marrow5/scene/entities/components/visual/entity_highlight_state.h"

#include <algorithm>

#include "game/marrow5/scene/entities/components/visual/entity_highlight_global_state.h"

namespace tvk::game {

void EntityHighlightState::TryKeepVisible(const EntityHighlightGlobalState& global, uint32_t tick) {
    if (m_visibleTick == global.GetPreviousUpdateLogicTick()) m_visibleTick = tick;
}

bool EntityHighlightState::CheckVisibleLogicTick(uint32_t tick, const EntityHighlightGlobalState& global) const {
    // The previous tick counts only when the question is about the current update tick, which
    // gives an entity one tick of grace.
    return m_visibleTick == tick ||
           (tick == global.GetCurrentUpdateLogicTick() && m_visibleTick == global.GetPreviousUpdateLogicTick());
}

float EntityHighlightState::GetInterpolationFactor() const {
    return m_interactionTimer < 1.0f ? std::max(m_interactionTimer, 0.0f) : 2.0f - m_interactionTimer;
}

float EntityHighlightState::GetInterpolationRuntime() const { return std::max(m_interactionTimer * 0.5f, 0.0f); }

void EntityHighlightState::Update(const EntityHighlightGlobalState& global, float dt, uint32_t tick) {
    // Full opacity in a twentieth of a second, gone in an eighth.
    constexpr float RISE = 20.0f, FALL = -8.0f;
    float& t = m_interactionTimer;
    if (t == NO_INTERACTION) {
        m_alpha += dt * (CheckVisibleLogicTick(tick, global) ? RISE : FALL);
        m_alpha = std::clamp(m_alpha, 0.0f, 1.0f);
    } else if (t < 0.0f) {
        t = std::min(0.0f, t + dt * 10.0f);
        m_alpha = t + 1.0f;
    } else if (t < 1.0f) {
        t = std::min(1.0f, t + dt * 10.0f);
    } else {
        if (global.IsInteractionFadeOutFrozen()) return;
        t += dt * 4.0f;
        if (t > 2.0f) t = NO_INTERACTION;
        if (t >= 1.0f) {
            m_alpha = CheckVisibleLogicTick(tick, global) ? std::min(1.0f, m_alpha + dt * RISE) : m_alpha + dt * FALL;
        }
        // The timer has already advanced here: at 1.2 the opacity cannot drop below 0.8, and after
        // the reset the factor is 0, which stops it going negative.
        m_alpha = std::max(m_alpha, GetInterpolationFactor());
    }
}

}  // namespace tvk::game
