#pragma once
// The highlight state the scene manager keeps for its whole world, updated
// once a logic tick before the entities' logic: the ticks entities compare
// their visibility against, the switches, the outline adjustment, the player
// values the NPC type choice reads, and the circle that sweeps out from the
// player in the radius mode. Main logic thread.
#include <cstdint>

namespace tvk::game {

class EntityHighlightGlobalState {
public:
    enum RadialMode : int32_t { RADIAL_IDLE = 0, RADIAL_EXPANDING = 1, RADIAL_CONTRACTING = 2 };

    // Radii in fine units.
    struct RadialHighlightState {
        // Grows (speed above 0) or shrinks the circle by a share of the
        // maximum radius a second, never past the maximum.
        void UpdateRadius(float speed, float dt);

        int32_t mode = RADIAL_IDLE;
        float radius = 0.0f;
        float radiusSquared = 0.0f;
        float innerRadius = 0.0f;
        float innerRadiusSquared = 0.0f;
    };

    static inline float m_radialHighlightMaxRadius = 5000.0f;
    static inline float m_radialHighlightedRange = 1000.0f;
    static inline float m_radialHighlightExpandSpeed = 6.0f;
    static inline float m_radialHighlightContractSpeed = 2.0f;
    // When false, examine-only entities show only after an interaction.
    static inline bool m_allowExamineOnlyHighlights = false;

    // dt in seconds.
    void Update(float dt, uint32_t tick);

    // 0 at the player and outside the circle; 0.6 to 1 inside the inner
    // radius, fading to 0 over the outer range.
    float GetRadialHighlightAlpha(float distanceSquared) const;
    bool GetRadialHighlightVisible(float distanceSquared) const {
        return m_radial.mode == RADIAL_EXPANDING && distanceSquared < m_radial.radiusSquared;
    }
    bool IsRadialHighlightActive() const { return m_radial.mode == RADIAL_EXPANDING; }
    const RadialHighlightState& GetRadialHighlightState() const { return m_radial; }
    // Starts the circle (expanding) or retracts it (contracting).
    void SetRadialHighlightMode(RadialMode mode) { m_radial.mode = mode; }

    bool IsEnabled() const { return m_enabled[0] && m_enabled[1] && m_enabled[2]; }
    void SetEnabled(int which, bool on) { m_enabled[which] = on; }
    bool IsInteractionFadeOutFrozen() const { return m_interactionFadeOutFrozen; }
    void SetInteractionFadeOutFrozen(bool frozen) { m_interactionFadeOutFrozen = frozen; }
    uint32_t GetCurrentUpdateLogicTick() const { return m_currentUpdateLogicTick; }
    uint32_t GetPreviousUpdateLogicTick() const { return m_previousUpdateLogicTick; }
    float GetOutlineRadiusAdjustment() const { return m_outlineRadiusAdjustment; }
    int32_t GetPlayerNPCAttackOpPriority() const { return m_playerNPCAttackOpPriority; }
    void SetPlayerNPCAttackOpPriority(int32_t priority) { m_playerNPCAttackOpPriority = priority; }
    int32_t GetPlayerActiveCombatLevel() const { return m_playerActiveCombatLevel; }
    void SetPlayerActiveCombatLevel(int32_t level) { m_playerActiveCombatLevel = level; }

private:
    bool m_enabled[3] = {true, true, true};
    bool m_interactionFadeOutFrozen = false;
    uint32_t m_currentUpdateLogicTick = 0;
    uint32_t m_previousUpdateLogicTick = 0;
    float m_outlineRadiusAdjustment = 2.0f;
    int32_t m_playerNPCAttackOpPriority = 1;
    int32_t m_playerActiveCombatLevel = -1;
    [[maybe_unused]] int32_t m_reserved = 0;  // kept in the layout, read by nothing here
    RadialHighlightState m_radial;
};

}  // namespace tvk::game
