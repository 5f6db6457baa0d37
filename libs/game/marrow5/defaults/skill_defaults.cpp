/*
 * Decodes a packet into a list of skills and turns experience into levels and back. The
 * SkillDefaults constructor hands DecodeOne to DecodeDefaults as a callback; opcode 1 fills the
 * skills and opcode 2 the experience tables. A skill keeps a bare pointer to its table, so custom
 * tables must be listed before the skills that name them and must not move afterwards. A skill's
 * level is its table position plus its level offset.
 */
#include "game/marrow5/defaults/skill_defaults.h"

#include <algorithm>
#include <cmath>

#include "game/marrow5/defaults/defaults_reader.h"
#include "logger/logger.h"

namespace tvk::game {

const PlayerSkillXPTable PlayerSkillXPTable::DEFAULT;

PlayerSkillXPTable::PlayerSkillXPTable() {
    m_thresholds.reserve(120);
    uint32_t sum = 0;
    for (int level = 1; level <= 120; ++level) {
        // The floor is taken per level and the quarter from the running sum, so what the shift
        // drops is not lost to later entries. Level 1 adds 332 and stores 83; level 2 adds 367,
        // and 699 >> 2 stores 174.
        sum += uint32_t(std::floor(double(level) + 300.0 * std::exp2(double(level) / 7.0)));
        m_thresholds.push_back(sum >> 2);
    }
}

uint32_t PlayerSkillXPTable::GetXPFromLevel(uint32_t position) const {
    if (position == 0 || m_thresholds.empty()) return 0;
    return m_thresholds[std::min<size_t>(position, m_thresholds.size()) - 1];
}

uint32_t PlayerSkillXPTable::GetLevelFromXP(uint32_t xp) const {
    // Counts the thresholds not above xp, which needs them in ascending order: in the formula
    // table 82 gives 0 and 83 gives 1.
    const auto first = std::upper_bound(m_thresholds.begin(), m_thresholds.end(), xp);
    return uint32_t(first - m_thresholds.begin());
}

PlayerSkill::PlayerSkill(uint32_t id, uint32_t maximumLevel, bool membersOnly, bool flagB, uint32_t freeCapLevel,
                         const PlayerSkillXPTable* table, int32_t levelOffset)
    : m_id(id),
      m_maximumLevel(maximumLevel),
      m_membersOnly(membersOnly),
      m_flagB(flagB),
      m_table(table),
      m_levelOffset(levelOffset) {
    if (membersOnly) {
        m_cappedFreeLevel = freeCapLevel;
        // Runs in the body because it reads the level limit, table and offset set above.
        m_cappedFreeXp = GetFineXPFromLevel(freeCapLevel);
    }
}

uint32_t PlayerSkill::GetXPFromLevel(uint32_t level) const {
    // The cap comes first, then the offset: with maximum 99 and offset 1, level 150 asks for
    // position 98.
    return m_table->GetXPFromLevel(std::min(m_maximumLevel, level) - uint32_t(m_levelOffset));
}

uint32_t PlayerSkill::GetLevelFromXP(uint32_t xp) const {
    return std::min(m_maximumLevel, m_table->GetLevelFromXP(xp) + uint32_t(m_levelOffset));
}

SkillDefaults::SkillDefaults(Packet& packet) {
    DecodeDefaults(packet, "SkillDefaults", [&](unsigned int opcode) { return DecodeOne(packet, opcode); });
}

bool SkillDefaults::DecodeOne(Packet& packet, unsigned int opcode) {
    if (opcode == 1) {
        const uint8_t count = packet.g1();
        m_skills.assign(count, PlayerSkill());
        for (uint8_t i = 0; i < count && packet.Ok(); ++i) DecodeSkill(packet);
        return true;
    }
    if (opcode == 2) {
        // The list is sized once: skills already decoded hold the addresses
        // of its tables, so a repeated opcode replaces tables in place.
        const uint8_t count = packet.g1();
        if (m_tables.empty()) {
            m_tables.assign(count, PlayerSkillXPTable(std::vector<uint32_t>()));
        } else if (count != m_tables.size()) {
            LOG_WARN("SkillDefaults: %u experience tables listed again as %u; the first count is kept",
                     unsigned(m_tables.size()), unsigned(count));
        }
        for (uint8_t index = packet.g1(); index != 255 && packet.Ok(); index = packet.g1()) {
            const uint16_t n = packet.g2();
            std::vector<uint32_t> thresholds;
            for (uint16_t k = 0; k < n && packet.Ok(); ++k) thresholds.push_back(packet.g4());
            if (index >= m_tables.size()) {
                LOG_WARN("SkillDefaults: experience table %u is outside the %u listed; dropped", index,
                         unsigned(m_tables.size()));
                // The thresholds have been read by now, so the next index is taken from the right
                // byte.
                continue;
            }
            m_tables[index] = PlayerSkillXPTable(thresholds);
        }
        return true;
    }
    return false;
}

void SkillDefaults::DecodeSkill(Packet& packet) {
    const uint8_t id = packet.g1();
    const uint16_t maximumLevel = packet.g2();
    const uint8_t flags = packet.g1();
    // An optional field is in the packet just when its flag is set, so the order of reads here is
    // the format.
    const uint32_t freeCapLevel = (flags & 2) != 0 ? packet.g1() : 0;
    const PlayerSkillXPTable* table = &PlayerSkillXPTable::DEFAULT;
    if ((flags & 4) != 0) {
        const uint8_t index = packet.g1();
        if (index >= m_tables.size()) {
            LOG_WARN("SkillDefaults: skill %u names experience table %u of %u; it keeps the default table", id,
                     index, unsigned(m_tables.size()));
        } else {
            table = &m_tables[index];
        }
    }
    const int32_t levelOffset = (flags & 8) != 0 ? packet.g1s() : 1;
    const bool flagB = packet.g1() == 1;
    // A record cut short leaves its slot as it was.
    if (!packet.Ok()) return;
    if (id >= m_skills.size()) {
        LOG_WARN("SkillDefaults: skill %u is outside the %u listed; dropped", id, unsigned(m_skills.size()));
        return;
    }
    m_skills[id] = PlayerSkill(id, maximumLevel, (flags & 1) != 0, flagB, freeCapLevel, table, levelOffset);
}

}  // namespace tvk::game
