/*
 * Decodes group snapshots and member records from a packet and carries out the edits that deltas
 * make to a group. PlayerGroup::Decode fills a scratch group and moves it over the live one only
 * once everything has been read, so a failure leaves the lists, values and update number as they
 * were. Edits of single members go through Member(), whose null result turns a bad index into no
 * change. The owner slot is derived state: it is recomputed after a snapshot and after edits that
 * add or remove list items, but not after a rank change.
 */
#include "game/marrow5/group/player_group.h"

#include <utility>

#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/defaults/skill_defaults.h"
#include "game/marrow5/vars/var_type.h"
#include "logger/logger.h"

namespace tvk::game {
namespace {

constexpr uint32_t kNewestVersion = 1;
constexpr uint8_t kDisplayNamesBit = 0x04;

// Reads `count` variable records of the list into `vars`, by id or by type.
template <class Store>
bool DecodeVars(Packet& packet, VarTypeList* list, Store store) {
    const uint32_t count = packet.g2();
    for (uint32_t i = 0; i < count && packet.Ok(); ++i) {
        shared_ptr<VarType> type;
        VarValue value;
        // A null list matters only once a record has to be read; a count of 0 still succeeds.
        // Values stored before a failure stay in the target, so the caller has to drop it.
        if (list == nullptr || !list->DecodeVarValue(packet, type, value)) return false;
        store(type, std::move(value));
    }
    return packet.Ok();
}

}  // namespace

bool PlayerGroupMember::Decode(Packet& packet, bool withName, PlayerGroupResourceProvider& resources) {
    if (withName) m_name = packet.gStringCP1252ToUTF8(false);
    const uint8_t flags = packet.g1();
    m_flag = (flags & 1) != 0;
    m_online = (flags & 2) != 0;
    const uint32_t sent = packet.g1();
    const SkillDefaults* skills = resources.GetSkillDefaults();
    // Without skill defaults the limit is 0, so only a record that sends no XP values passes the
    // check below.
    const uint32_t expected = skills != nullptr ? uint32_t(skills->GetSkillCount()) : 0;
    if (sent > expected) {
        LOG_ERROR("Got too many skills in PlayerGroupMember: %d but expected %u", int(sent), expected);
        return false;
    }
    // The XP reads are not checked here; if the packet ends among them, DecodeVars finds it failed
    // and returns false.
    std::vector<uint32_t> xp(sent);
    for (uint32_t& x : xp) x = packet.g4();
    m_stats.clear();
    m_stats.reserve(expected);
    // Builds one stat for each known skill, so the list has the same length whatever was sent.
    // With 5 skills and XP {0, 1000, 20000000} sent, stats 3 and 4 get 0.
    for (uint32_t i = 0; i < expected; ++i) {
        PlayerStat stat(skills->GetSkill(int(i)), true);
        stat.SetXP(i < sent ? xp[i] : 0);
        stat.SetGameplayLevel(stat.GetActualXPLevel());
        m_stats.push_back(stat);
    }
    m_vars.Clear();
    const bool varsRead = DecodeVars(packet, resources.GetVarPlayerTypeList(),
                                     [this](const shared_ptr<VarType>& type, VarValue value) {
                                         m_vars.SetVarValueByID(type->GetMyID(), std::move(value));
                                     });
    if (!varsRead) {
        LOG_ERROR("PlayerGroupMember: a member variable could not be read");
        return false;
    }
    // The cast makes the 16 bits signed: 0xFFFE becomes -2.
    m_lastSeenNode = int16_t(packet.g2());
    m_rank = packet.g1();
    m_status = PlayerGroupMemberStatus(packet.g1());
    m_team = packet.g1();
    if (!packet.Ok()) {
        LOG_ERROR("PlayerGroupMember: record cut short: %s", packet.ErrorText());
        return false;
    }
    return true;
}

// Pairs stats by position, which works because Decode builds both lists in the order of the skill
// defaults. XP missing from the other record was filled with 0 there, so it resets this member's
// XP to 0. The variables are replaced as a whole, not merged.
void PlayerGroupMember::UpdateBase(const PlayerGroupMember& other) {
    for (size_t i = 0; i < m_stats.size() && i < other.m_stats.size(); ++i) {
        m_stats[i].SetXP(other.m_stats[i].GetActualXP());
        m_stats[i].SetGameplayLevel(m_stats[i].GetActualXPLevel());
    }
    m_flag = other.m_flag;
    m_vars = other.m_vars;
}

bool PlayerGroup::Decode(Packet& packet, PlayerGroupResourceProvider& resources) {
    PlayerGroup read;
    const uint32_t version = packet.g1();
    // A failed read skips this check and the next one, and is reported by the final check instead.
    if (packet.Ok() && version > kNewestVersion) {
        LOG_ERROR("Unsupported PlayerGroup version: %u (support up to %u)", version, kNewestVersion);
        m_needsSnapshot = true;
        return false;
    }
    const uint8_t flags = packet.g1();
    read.m_flag = (flags & 1) != 0;
    if (packet.Ok() && (flags & kDisplayNamesBit) == 0) {
        // Every member record would be read at the wrong place without names.
        LOG_ERROR("PlayerGroup: snapshot without display names (useDisplayNames) refused");
        m_needsSnapshot = true;
        return false;
    }
    read.m_updateNumber = packet.g4();
    read.m_valueA = packet.g8();
    read.m_text = packet.gStringCP1252ToUTF8(false);
    read.m_value16 = packet.g2s();
    read.m_valueB = packet.g4();
    read.m_valueC = packet.g8();
    bool whole = packet.Ok();
    // Once a read has failed the counts are taken as 0, so the loops below do nothing.
    const uint32_t members = whole ? packet.g2() : 0;
    for (uint32_t i = 0; i < members && whole; ++i) {
        PlayerGroupMember member;
        whole = member.Decode(packet, true, resources);
        if (whole) read.m_members.push_back(std::move(member));
    }
    const uint32_t banned = whole ? packet.g2() : 0;
    for (uint32_t i = 0; i < banned && whole; ++i) {
        read.m_banned.push_back({packet.gStringCP1252ToUTF8(false)});
        whole = packet.Ok();
    }
    whole = whole && DecodeVars(packet, resources.GetVarPlayerGroupTypeList(),
                                [&read](const shared_ptr<VarType>& type, VarValue value) {
                                    read.m_vars.SetVarValue(type, value);
                                });
    if (!whole || !packet.Ok()) {
        LOG_ERROR("PlayerGroup: snapshot could not be read whole (%s); waiting for a fresh one",
                  packet.Ok() ? "bad record" : packet.ErrorText());
        m_needsSnapshot = true;
        return false;
    }
    // The owner is not in the packet, so it is worked out before the move. The move also clears
    // m_needsSnapshot, which was never set on `read`.
    read.UpdateOwnerSlot();
    *this = std::move(read);
    return true;
}

int32_t PlayerGroup::GetOverallStatus() const {
    if (m_members.empty()) return 0;
    const PlayerGroupMemberStatus first = m_members.front().GetStatus();
    if (first == GAME_LOADING || first == GAME_STARTED) return first;
    for (const PlayerGroupMember& m : m_members) {
        // Only NOT_READY holds the group back: statuses {1, 2} give 1, while {2, 0} gives 2
        // through the first member alone.
        if (m.GetStatus() == NOT_READY) return 0;
    }
    return 1;
}

void PlayerGroup::UpdateOwnerSlot() {
    m_ownerSlot = -1;
    for (size_t i = 0; i < m_members.size(); ++i) {
        // The strict comparison keeps the earliest of equal ranks: 1, 7, 2, 7 gives slot 1.
        if (m_ownerSlot == -1 || m_members[i].GetRank() > m_members[size_t(m_ownerSlot)].GetRank()) {
            m_ownerSlot = int16_t(i);
        }
    }
}

// The pointer goes into m_members, so it must not be kept across adding or removing a member.
PlayerGroupMember* PlayerGroup::Member(int32_t index) {
    return index >= 0 && size_t(index) < m_members.size() ? &m_members[size_t(index)] : nullptr;
}

void PlayerGroup::ApplyAddMember(PlayerGroupMember member) {
    m_members.push_back(std::move(member));
    UpdateOwnerSlot();
}

void PlayerGroup::ApplyDeleteMember(int32_t index) {
    if (Member(index) == nullptr) return;
    // Later members move down by one, so the following entries of a batch see the shifted indexes.
    m_members.erase(m_members.begin() + index);
    UpdateOwnerSlot();
}

void PlayerGroup::ApplyAddBanned(PlayerGroupBannedUser user) {
    m_banned.push_back(std::move(user));
    UpdateOwnerSlot();
}

void PlayerGroup::ApplyDeleteBanned(int32_t index) {
    if (index < 0 || size_t(index) >= m_banned.size()) return;
    m_banned.erase(m_banned.begin() + index);
    UpdateOwnerSlot();
}

void PlayerGroup::ApplySetMemberRank(int32_t index, uint8_t rank) {
    if (PlayerGroupMember* m = Member(index)) m->SetRank(rank);
}

void PlayerGroup::ApplySetMemberOnline(int32_t index, int16_t node) {
    if (PlayerGroupMember* m = Member(index)) {
        m->SetOnline(true);
        m->SetLastSeenNodeID(node);
    }
}

void PlayerGroup::ApplySetMemberOffline(int32_t index) {
    if (PlayerGroupMember* m = Member(index)) m->SetOnline(false);
}

void PlayerGroup::ApplySetMemberReady(int32_t index, bool ready) {
    if (PlayerGroupMember* m = Member(index)) m->SetStatus(ready ? READY : NOT_READY);
}

void PlayerGroup::ApplySetMemberTeam(int32_t index, uint8_t team) {
    if (PlayerGroupMember* m = Member(index)) m->SetTeam(team);
}

void PlayerGroup::ApplySetGameLoading() {
    for (PlayerGroupMember& m : m_members) m.SetStatus(GAME_LOADING);
}

void PlayerGroup::ApplyStartGame() {
    for (PlayerGroupMember& m : m_members) m.SetStatus(GAME_STARTED);
}

void PlayerGroup::ApplyUpdateMemberBase(int32_t index, const PlayerGroupMember& member) {
    if (PlayerGroupMember* m = Member(index)) m->UpdateBase(member);
}

}  // namespace tvk::game
