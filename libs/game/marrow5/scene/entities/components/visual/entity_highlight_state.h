#pragma once
// One highlightable entity's highlight: how opaque it is now, the last tick
// it was seen under the mouse, and the timer of a recent interaction, which
// rises, holds and fades out. Updated once a tick with the frame delta;
// nothing allocates. Main logic thread.
#include <cstdint>

namespace tvk::game {

class EntityHighlightGlobalState;

class EntityHighlightState {
public:
    static constexpr float NO_INTERACTION = -2.0f;

    void NotifyVisible(uint32_t tick) { m_visibleTick = tick; }
    // Keeps an entity seen in the previous update tick visible.
    void TryKeepVisible(const EntityHighlightGlobalState& global, uint32_t tick);
    // The rise continues from the current opacity.
    void NotifyInteracted(uint32_t tick) {
        m_interactionTimer = m_alpha - 1.0f;
        m_visibleTick = tick;
    }
    // A squared distance of -1 means none and is not stored.
    void SetDistance(float distanceSquared) {
        if (distanceSquared != -1.0f) m_distance = distanceSquared;
    }
    bool CheckVisibleLogicTick(uint32_t tick, const EntityHighlightGlobalState& global) const;
    bool WasInteractedWithRecently() const { return m_interactionTimer != NO_INTERACTION; }
    // Rises 0 to 1, holds at 1, falls 1 to 0 over the interaction.
    float GetInterpolationFactor() const;
    // Smaller is more recent.
    float GetInterpolationRuntime() const;
    // dt in seconds.
    void Update(const EntityHighlightGlobalState& global, float dt, uint32_t tick);

    float GetAlpha() const { return m_alpha; }
    float GetDistance() const { return m_distance; }
    float GetInteractionTimer() const { return m_interactionTimer; }
    uint32_t GetVisibleTick() const { return m_visibleTick; }

private:
    float m_distance = 0.0f;
    float m_alpha = 0.0f;
    uint32_t m_visibleTick = 0;
    float m_interactionTimer = NO_INTERACTION;
};

}  // namespace tvk::game
