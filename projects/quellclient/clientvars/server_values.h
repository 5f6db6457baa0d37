#pragma once
// The single values the server sets on the player and keeps the client told
// of: the 25 stats (experience, current level, and the base level the
// experience gives), run energy and carried weight, the minimap's toggle
// state, and the count of server ticks ended this session. The misc stamp is
// the interface loop cycle the energy, the weight or the reboot timer last
// changed on, for the scripts' transmit hooks; the rings list the variables,
// inventories, stats and clan variables that changed, for the same hooks.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "quellclient/messages/transmit_ring.h"

namespace tvk::game {
class VarContainerSparse;
}

namespace tvk::quellmark {

class ServerValues {
public:
    static constexpr int32_t STAT_COUNT = 25;

    // A stat 0 to 24 (any other is ignored): its experience and current
    // level, its base level from the experience table.
    void SetStat(int32_t stat, int32_t experience, int32_t level);
    // 0 for a stat outside 0 to 24.
    int32_t GetStatExperience(int32_t stat) const { return StatIndex(stat) ? m_statExperience[size_t(stat)] : 0; }
    int32_t GetStatLevel(int32_t stat) const { return StatIndex(stat) ? m_statLevel[size_t(stat)] : 0; }
    int32_t GetStatBaseLevel(int32_t stat) const { return StatIndex(stat) ? m_statBaseLevel[size_t(stat)] : 0; }
    // Run energy in hundredths of a percent; the carried weight may be negative.
    void SetRunEnergy(int32_t energy) { m_runEnergy = energy; }
    int32_t GetRunEnergy() const { return m_runEnergy; }
    void SetRunWeight(int32_t weight) { m_runWeight = weight; }
    int32_t GetRunWeight() const { return m_runWeight; }
    void StampMiscTransmit(int32_t cycle) { m_miscTransmit = cycle; }
    int32_t GetMiscTransmit() const { return m_miscTransmit; }
    // The minimap's toggle state as the server last set it.
    void SetMinimapToggle(int32_t state) { m_minimapToggle = state; }
    int32_t GetMinimapToggle() const { return m_minimapToggle; }
    int32_t GetServerTickCount() const { return m_serverTickCount; }
    void CountServerTick() { ++m_serverTickCount; }
    // A new session counts from 0.
    void ResetServerTickCount() { m_serverTickCount = 0; }

    // What server messages changed, for the interface scripts' transmit
    // hooks: inventory ids are pushed & 0x7FFF.
    TransmitRing& GetVarpChanges() { return m_varpChanges; }
    TransmitRing& GetInvChanges() { return m_invChanges; }
    TransmitRing& GetStatChanges() { return m_statChanges; }
    TransmitRing& GetClanVarChanges() { return m_clanVarChanges; }
    // The clan variable container: created empty when there is none, an
    // existing one kept with its values; null while disabled.
    void EnableClanVarValues();
    void DisableClanVarValues() { m_clanVarValues.reset(); }
    const std::shared_ptr<game::VarContainerSparse>& GetClanVarValues() const { return m_clanVarValues; }

private:
    static bool StatIndex(int32_t stat) { return stat >= 0 && stat < STAT_COUNT; }

    std::array<int32_t, size_t(STAT_COUNT)> m_statExperience {};
    std::array<int32_t, size_t(STAT_COUNT)> m_statLevel {};
    std::array<int32_t, size_t(STAT_COUNT)> m_statBaseLevel {};
    int32_t m_runEnergy = 0;
    int32_t m_runWeight = 0;
    int32_t m_miscTransmit = 0;
    int32_t m_minimapToggle = 0;
    int32_t m_serverTickCount = 0;
    std::shared_ptr<game::VarContainerSparse> m_clanVarValues;
    TransmitRing m_varpChanges;
    TransmitRing m_invChanges;
    TransmitRing m_statChanges;
    TransmitRing m_clanVarChanges;
};

}  // namespace tvk::quellmark
