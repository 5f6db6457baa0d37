/*
 * Moves a highlight radius over time according to the current mode, and turns a squared distance
 * into a highlight strength. Update drives the radius, and GetRadialHighlightAlpha works from the
 * squares stored along with it, so it needs a root just for points inside.
 */
#include "game/marrow5/scene/entities/components/visual/entity_highlight_global_state.h"

#include <algorithm>
#include <cmath>

namespace tvk::game {

void EntityHighlightGlobalState::RadialHighlightState::UpdateRadius(float speed, float dt) {
    const float maxRadius = m_radialHighlightMaxRadius;
    // Speed counts maximum radii per unit of dt: at 0.5 a full expansion takes 2 units. A negative
    // speed shrinks the radius.
    const float r = std::min(maxRadius, radius + dt * speed * maxRadius);
    if (r == radius) return;
    radius = r;
    radiusSquared = r * r;
    innerRadius = std::max(0.0f, r - m_radialHighlightedRange);
    innerRadiusSquared = innerRadius * innerRadius;
}

void EntityHighlightGlobalState::Update(float dt, uint32_t tick) {
    m_previousUpdateLogicTick = m_currentUpdateLogicTick;
    m_currentUpdateLogicTick = tick;
    if (m_radial.mode == RADIAL_EXPANDING) {
        m_radial.UpdateRadius(m_radialHighlightExpandSpeed, dt);
    } else if (m_radial.mode == RADIAL_CONTRACTING) {
        m_radial.UpdateRadius(-m_radialHighlightContractSpeed, dt);
        if (m_radial.radius <= 0.0f) {
            m_radial.mode = RADIAL_IDLE;
            m_radial.radius = 0.0f;
        }
    }
}

// Strength rises from 0.6 near the centre to 1.0 at the inner radius, then falls to 0 across the
// highlighted range. With an inner radius of 10, a distance of 5 gives 0.8.
float EntityHighlightGlobalState::GetRadialHighlightAlpha(float d2) const {
    if (d2 == 0.0f || d2 >= m_radial.radiusSquared) return 0.0f;
    const float d = std::sqrt(d2);
    if (d2 > m_radial.innerRadiusSquared) {
        return 1.0f - std::min(1.0f, (d - m_radial.innerRadius) / m_radialHighlightedRange);
    }
    // A distance above 0 but within the inner radius means that the divisor is not zero here.
    return d * 0.4f / m_radial.innerRadius + 0.6f;
}

}  // namespace tvk::game
