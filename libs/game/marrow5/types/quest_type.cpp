/*
 * Decodes quest records and works out from a player's variables whether a quest is started,
 * finished or open to start. Progress and prerequisites each come in two lists, one for player
 * variables and one for variable bits, which are looked up by different calls but compared alike.
 * Started and finished share one test with different thresholds, and a quest that needs other
 * quests asks each of those records whether it is finished. Nothing here stores a player's
 * progress, so each answer reflects the variables passed in.
 */
#include "game/marrow5/types/quest_type.h"

#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/player/player_game_state.h"
#include "game/marrow5/vars/player_var_domain.h"
#include "game/marrow5/types/record_readers.h"
#include "game/marrow5/vars/player_var_values.h"

namespace tvk::game {

namespace {

std::vector<QuestType::MasterQuestVar> ReadProgress(Packet& packet) {
    std::vector<QuestType::MasterQuestVar> vars;
    const uint8_t count = packet.g1();
    for (uint8_t i = 0; i < count && packet.Ok(); ++i) {
        const int32_t id = packet.g2();
        const int32_t start = packet.g4s();
        const int32_t end = packet.g4s();
        vars.push_back({id, start, end});
    }
    return vars;
}

// Unlike the progress entries, the id here takes four bytes rather than two, and a string follows
// the range, so the two readers can't be swapped.
std::vector<QuestType::PrerequisiteVar> ReadPrerequisites(Packet& packet) {
    std::vector<QuestType::PrerequisiteVar> vars;
    const uint8_t count = packet.g1();
    for (uint8_t i = 0; i < count && packet.Ok(); ++i) {
        const int32_t id = packet.g4s();
        const int32_t min = packet.g4s();
        const int32_t max = packet.g4s();
        vars.push_back({id, min, max, packet.gStringCP1252ToUTF8(false)});
    }
    return vars;
}

}  // namespace

const DataStatus* QuestType::DecodeType(Packet& packet, unsigned int opcode) {
    switch (opcode) {
        case 1: m_name = packet.gStringCP1252ToUTF8(true); break;
        case 2: m_secondName = packet.gStringCP1252ToUTF8(true); break;
        case 3: m_progressVars = ReadProgress(packet); break;
        case 4: m_progressVarBits = ReadProgress(packet); break;
        case 5: m_value5 = packet.g2(); break;
        case 6: m_value6 = packet.g1(); break;
        case 7: m_value7 = packet.g1(); break;
        case 8: m_flag8 = true; break;
        case 9: m_questPoints = packet.g1(); break;
        case 10: {
            const uint8_t count = packet.g1();
            // Cleared first, so that a repeated opcode replaces the list instead of adding to it.
            m_coords.clear();
            for (uint8_t i = 0; i < count && packet.Ok(); ++i) m_coords.emplace_back(packet.g4s());
            break;
        }
        case 12: m_coord = CoordGrid(packet.g4s()); break;
        case 13: m_preReqQuests = ReadCountedList<uint16_t, 2>(packet); break;
        case 14: {
            const uint8_t count = packet.g1();
            m_preReqStats.clear();
            for (uint8_t i = 0; i < count && packet.Ok(); ++i) {
                const int32_t stat = packet.g1();
                // The stat id is the first byte and its required level the second; the id is read
                // on its own line to keep that order.
                m_preReqStats.push_back({stat, packet.g1()});
            }
            break;
        }
        case 15: m_questPointsRequired = packet.g2(); break;
        case 17: m_value17 = packet.gSmart2or4s(); break;
        case 18: m_preReqVars = ReadPrerequisites(packet); break;
        case 19: m_preReqVarBits = ReadPrerequisites(packet); break;
        case 249: DecodeParams(packet); break;
        default: LOG_ERROR("Unrecognised .quest config code: %u in quest %d", opcode, m_id);
            return RejectOpcode();
    }
    return &DataStatus::READY;
}

// The fallback waits until decoding is over, because the two names are separate opcodes and the
// main name may not have been read when the second is handled.
void QuestType::PostDecode() {
    if (m_secondName.empty()) m_secondName = m_name;
}

const ConfigProvider* QuestType::Provider() const {
    const QuestTypeList* list = static_cast<const QuestTypeList*>(m_list);
    return list != nullptr ? list->GetConfigProvider() : nullptr;
}

int32_t QuestType::VarValueOf(const VarDomain& vars, int32_t id) const {
    return GetPlayerVarInt(vars, Provider(), id);
}

int32_t QuestType::VarBitValueOf(const VarDomain& vars, int32_t id) const {
    return GetPlayerVarBitInt(vars, Provider(), id);
}

// One variable at its threshold is enough, in either list. With a start state of 1 and an end
// state of 10, a value of 4 counts as started but not finished. A quest with no progress variables
// is neither.
bool QuestType::Reached(const VarDomain& vars, bool end) const {
    for (const MasterQuestVar& v : m_progressVars) {
        if (VarValueOf(vars, v.id) >= (end ? v.endState : v.startState)) return true;
    }
    for (const MasterQuestVar& v : m_progressVarBits) {
        if (VarBitValueOf(vars, v.id) >= (end ? v.endState : v.startState)) return true;
    }
    return false;
}

bool QuestType::StartedQuest(const VarDomain& vars) const { return Reached(vars, false); }
bool QuestType::FinishedQuest(const VarDomain& vars) const { return Reached(vars, true); }

// Every kind of requirement must hold, and the first failure ends the check. An empty list asks
// for nothing and passes.
bool QuestType::CanStartQuest(PlayerVarDomain& vars, const PlayerGameState& state,
                              const ModeAccountType* account) const {
    if (!CheckPreReqQuestPoints(vars)) return false;
    for (unsigned i = 0; i < m_preReqStats.size(); ++i) {
        if (!CheckPreReqStat(state, i, account)) return false;
    }
    for (unsigned i = 0; i < m_preReqQuests.size(); ++i) {
        if (!CheckPreReqQuest(vars, i)) return false;
    }
    for (unsigned i = 0; i < m_preReqVars.size(); ++i) {
        if (!CheckPreReqVarP(vars, i)) return false;
    }
    for (unsigned i = 0; i < m_preReqVarBits.size(); ++i) {
        if (!CheckPreReqVarBit(vars, i)) return false;
    }
    return true;
}

bool QuestType::CheckPreReqQuestPoints(PlayerVarDomain& vars) const {
    return vars.GetTotalQuestPoints() >= m_questPointsRequired;
}

bool QuestType::CheckPreReqStat(const PlayerGameState& state, unsigned index, const ModeAccountType* account) const {
    if (index >= m_preReqStats.size()) return false;
    const PrerequisiteStat& stat = m_preReqStats[index];
    // Records name stats by id; one the player's state lacks is not met.
    const uint32_t level = stat.id >= 0 && stat.id < state.GetStatCount() ? state.GetStatLevelMax(stat.id, account) : 0;
    // An absent stat counts as level 0, so it fails a requirement of 1 or more.
    return level >= stat.requirement;
}

bool QuestType::CheckPreReqQuest(const VarDomain& vars, unsigned index) const {
    // Other quests are found through the owning list, so a record without one can't confirm the
    // requirement and reports it unmet.
    if (index >= m_preReqQuests.size() || m_list == nullptr) return false;
    const shared_ptr<QuestType>& quest = static_cast<QuestTypeList*>(m_list)->List(m_preReqQuests[index]);
    // Asks only whether the other quest is finished, not whether its own prerequisites hold, so
    // quests that name each other cause no endless recursion. A record the list doesn't give
    // counts as unmet.
    return quest && quest->FinishedQuest(vars);
}

bool QuestType::CheckPreReqVarP(const VarDomain& vars, unsigned index) const {
    if (index >= m_preReqVars.size()) return false;
    const PrerequisiteVar& v = m_preReqVars[index];
    const int32_t value = VarValueOf(vars, v.id);
    // Both ends are included: a range of 3 to 5 accepts 3, 4 and 5, and equal ends demand that
    // exact value.
    return v.min <= value && value <= v.max;
}

bool QuestType::CheckPreReqVarBit(const VarDomain& vars, unsigned index) const {
    if (index >= m_preReqVarBits.size()) return false;
    const PrerequisiteVar& v = m_preReqVarBits[index];
    const int32_t value = VarBitValueOf(vars, v.id);
    return v.min <= value && value <= v.max;
}

}  // namespace tvk::game
