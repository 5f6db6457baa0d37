#pragma once
// The player's skills as the defaults archive defines them: per skill its
// level cap, members-only free-world cap, experience table and level offset,
// with the experience tables that convert between experience and levels (a
// built-in formula table and any custom tables the file carries).
#include <cstdint>
#include <vector>

#include "bytepacking/packet.h"

namespace tvk::game {

// Experience thresholds: entry i is the experience at which table position
// i + 1 is reached; below entry 0 is position 0.
class PlayerSkillXPTable {
public:
    // The formula table of 120 positions.
    PlayerSkillXPTable();
    explicit PlayerSkillXPTable(const std::vector<uint32_t>& thresholds) : m_thresholds(thresholds) {}

    static const PlayerSkillXPTable DEFAULT;

    uint32_t GetXPFromLevel(uint32_t position) const;
    uint32_t GetLevelFromXP(uint32_t xp) const;
    // Fine experience is counted in tenths.
    uint32_t GetFineXPFromLevel(uint32_t position) const { return GetXPFromLevel(position) * 10u; }
    uint32_t GetLevelFromFineXP(uint32_t fineXp) const { return GetLevelFromXP(fineXp / 10u); }
    const std::vector<uint32_t>& GetThresholds() const { return m_thresholds; }

private:
    std::vector<uint32_t> m_thresholds;
};

class PlayerSkill {
public:
    static constexpr uint32_t NO_CAP = 0xFFFFFFFFu;

    PlayerSkill() = default;
    PlayerSkill(uint32_t id, uint32_t maximumLevel, bool membersOnly, bool flagB, uint32_t freeCapLevel,
                const PlayerSkillXPTable* table, int32_t levelOffset);

    uint32_t GetID() const { return m_id; }
    uint32_t GetMaximumLevel() const { return m_maximumLevel; }
    bool IsMembersOnly() const { return m_membersOnly; }
    bool GetFlagB() const { return m_flagB; }
    uint32_t GetCappedFreeXP() const { return m_cappedFreeXp; }
    uint32_t GetCappedFreeLevel() const { return m_cappedFreeLevel; }
    int32_t GetLevelOffset() const { return m_levelOffset; }
    const PlayerSkillXPTable* GetTable() const { return m_table; }
    bool HasFreeWorldCap() const { return m_cappedFreeXp != NO_CAP; }

    uint32_t GetXPFromLevel(uint32_t level) const;
    uint32_t GetFineXPFromLevel(uint32_t level) const { return GetXPFromLevel(level) * 10u; }
    uint32_t GetLevelFromXP(uint32_t xp) const;
    uint32_t GetLevelFromFineXP(uint32_t fineXp) const { return GetLevelFromXP(fineXp / 10u); }

private:
    uint32_t m_id = 0;
    uint32_t m_maximumLevel = 0;
    bool m_membersOnly = false;
    bool m_flagB = false;
    uint32_t m_cappedFreeXp = NO_CAP;
    uint32_t m_cappedFreeLevel = NO_CAP;
    const PlayerSkillXPTable* m_table = &PlayerSkillXPTable::DEFAULT;
    int32_t m_levelOffset = 1;
};

class SkillDefaults {
public:
    explicit SkillDefaults(Packet& packet);
    // Skills point into the record's own tables.
    SkillDefaults(const SkillDefaults&) = delete;
    SkillDefaults& operator=(const SkillDefaults&) = delete;

    const PlayerSkill& GetSkill(int index) const { return m_skills.at(size_t(index)); }
    int GetSkillCount() const { return int(m_skills.size()); }
    const std::vector<PlayerSkillXPTable>& GetTables() const { return m_tables; }

private:
    bool DecodeOne(Packet& packet, unsigned int opcode);
    void DecodeSkill(Packet& packet);

    std::vector<PlayerSkill> m_skills;
    std::vector<PlayerSkillXPTable> m_tables;
};

}  // namespace tvk::game
