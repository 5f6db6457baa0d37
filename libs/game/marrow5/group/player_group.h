#pragma once
// The engine's model of a group of players kept in step with a server: its
// members with their skills, online state, rank, readiness and team, the
// banned users and the group's variables. A whole group arrives once as a
// snapshot (Decode); after that each change arrives as a numbered delta
// (PlayerGroupDelta), applied only when its number is the group's update
// number. A snapshot that cannot be read whole changes nothing and leaves
// the group asking for a fresh one.
#include <cstdint>
#include <string>
#include <vector>

#include "bytepacking/packet.h"
#include "game/marrow5/player/player_stat.h"
#include "game/marrow5/vars/var_domain.h"

namespace tvk::game {

class PlayerGroupResourceProvider;

enum PlayerGroupMemberStatus : int32_t {
    NOT_READY = 0,
    READY = 1,
    GAME_LOADING = 2,
    GAME_STARTED = 3,
};

class PlayerGroupMember {
public:
    PlayerGroupMember() = default;

    // Reads one member record, with the name first when it carries one.
    // False (logged) for a record that cannot be read whole: more skills
    // than the skill defaults know, an unknown variable or a cut record.
    bool Decode(Packet& packet, bool withName, PlayerGroupResourceProvider& resources);

    // Takes the other's experience (levels follow), flag and member
    // variables; keeps name, online state, node, rank, status and team.
    void UpdateBase(const PlayerGroupMember& other);

    const std::vector<PlayerStat>& GetStats() const { return m_stats; }
    const std::string& GetName() const { return m_name; }
    bool GetFlag() const { return m_flag; }
    int16_t GetLastSeenNodeID() const { return m_lastSeenNode; }
    void SetLastSeenNodeID(int16_t node) { m_lastSeenNode = node; }
    bool IsOnline() const { return m_online; }
    void SetOnline(bool online) { m_online = online; }
    uint8_t GetRank() const { return m_rank; }
    void SetRank(uint8_t rank) { m_rank = rank; }
    PlayerGroupMemberStatus GetStatus() const { return m_status; }
    void SetStatus(PlayerGroupMemberStatus status) { m_status = status; }
    uint8_t GetTeam() const { return m_team; }
    void SetTeam(uint8_t team) { m_team = team; }
    const VarContainerSparse& GetVariables() const { return m_vars; }

private:
    std::vector<PlayerStat> m_stats;
    std::string m_name;
    bool m_flag = false;
    int16_t m_lastSeenNode = 0;
    bool m_online = false;
    uint8_t m_rank = 0;
    PlayerGroupMemberStatus m_status = NOT_READY;
    uint8_t m_team = 0;
    VarContainerSparse m_secondVars;  // carried with the member; nothing here fills it
    VarContainerSparse m_vars;
};

struct PlayerGroupBannedUser {
    std::string name;
};

class PlayerGroup {
public:
    // Replaces the group with the snapshot when it reads whole; otherwise
    // (logged) the group stays as it was and NeedsSnapshot turns true.
    bool Decode(Packet& packet, PlayerGroupResourceProvider& resources);

    // 0 with no members; the first member's status when the game loads or
    // runs; else 1 when every member is ready, 0 otherwise.
    int32_t GetOverallStatus() const;
    // The first member of the highest rank; -1 without members.
    void UpdateOwnerSlot();
    int16_t GetOwnerSlot() const { return m_ownerSlot; }

    uint32_t GetUpdateNumber() const { return m_updateNumber; }
    void IncrementUpdateNumber() { ++m_updateNumber; }
    // Set when a snapshot or delta could not be read: the group has missed
    // changes and only a fresh snapshot brings it back in step.
    bool NeedsSnapshot() const { return m_needsSnapshot; }
    void SetNeedsSnapshot() { m_needsSnapshot = true; }

    // The edits of the delta entries. Indexes outside the lists change nothing.
    void ApplyAddMember(PlayerGroupMember member);
    void ApplyDeleteMember(int32_t index);
    void ApplyAddBanned(PlayerGroupBannedUser user);
    void ApplyDeleteBanned(int32_t index);
    void ApplySetMemberRank(int32_t index, uint8_t rank);
    void ApplySetMemberOnline(int32_t index, int16_t node);
    void ApplySetMemberOffline(int32_t index);
    void ApplySetMemberReady(int32_t index, bool ready);
    void ApplySetMemberTeam(int32_t index, uint8_t team);
    void ApplySetGameLoading();
    void ApplyStartGame();
    void ApplyUpdateMemberBase(int32_t index, const PlayerGroupMember& member);

    const std::vector<PlayerGroupMember>& GetMembers() const { return m_members; }
    const std::vector<PlayerGroupBannedUser>& GetBanned() const { return m_banned; }
    VarContainerSparse& GetVariables() { return m_vars; }
    const VarContainerSparse& GetVariables() const { return m_vars; }
    uint64_t GetValueA() const { return m_valueA; }
    const std::string& GetText() const { return m_text; }
    bool GetFlag() const { return m_flag; }
    int16_t GetValue16() const { return m_value16; }
    uint32_t GetValueB() const { return m_valueB; }
    uint64_t GetValueC() const { return m_valueC; }

private:
    PlayerGroupMember* Member(int32_t index);

    uint64_t m_valueA = 0;
    std::string m_text;
    bool m_flag = false;
    int16_t m_value16 = 0;
    VarContainerSparse m_vars;
    std::vector<PlayerGroupMember> m_members;
    std::vector<PlayerGroupBannedUser> m_banned;
    int16_t m_ownerSlot = -1;
    uint32_t m_updateNumber = 0;
    uint32_t m_valueB = 0;
    uint64_t m_valueC = 0;
    bool m_needsSnapshot = false;
};

}  // namespace tvk::game
