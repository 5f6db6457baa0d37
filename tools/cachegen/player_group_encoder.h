#pragma once
// The engine's player-group messages: a whole group (snapshot) and a
// numbered batch of changes (delta), with their member records. Variables are
// written as integers (an id, then four bytes).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tvk::cachegen {

struct PlayerGroupVar {
    uint16_t id = 0;
    int32_t value = 0;
};

struct PlayerGroupMemberRecord {
    std::string name;      // written only where the record carries a name
    uint8_t flags = 0;     // bit 0 the member flag, bit 1 online
    std::vector<uint32_t> xp;  // one per skill sent
    std::vector<PlayerGroupVar> vars;
    uint16_t node = 0;
    uint8_t rank = 0;
    uint8_t status = 0;
    uint8_t team = 0;
};

struct PlayerGroupSnapshotRecord {
    uint8_t version = 1;
    uint8_t flags = 4;  // bit 2, the display-names bit, is set in every sent group
    uint32_t updateNumber = 0;
    uint64_t valueA = 0;
    std::string text;
    int16_t value16 = 0;
    uint32_t valueB = 0;
    uint64_t valueC = 0;
    std::vector<PlayerGroupMemberRecord> members;
    std::vector<std::string> banned;
    std::vector<PlayerGroupVar> vars;
};

std::vector<uint8_t> EncodePlayerGroupMember(const PlayerGroupMemberRecord& member, bool withName);
std::vector<uint8_t> EncodePlayerGroupSnapshot(const PlayerGroupSnapshotRecord& group);

// A delta's entries in order, each a kind byte and its body; Finish closes
// the batch with kind 0.
class PlayerGroupDeltaWriter {
public:
    explicit PlayerGroupDeltaWriter(uint32_t updateNumber, uint64_t leading = 0);

    PlayerGroupDeltaWriter& AddMember(const PlayerGroupMemberRecord& member, uint8_t userHash = 255);
    PlayerGroupDeltaWriter& DeleteMember(uint16_t index) { return Indexed(2, index); }
    PlayerGroupDeltaWriter& AddBanned(const std::string& name, uint8_t userHash = 255);
    PlayerGroupDeltaWriter& DeleteBanned(uint16_t index) { return Indexed(4, index); }
    PlayerGroupDeltaWriter& SetMemberRank(uint16_t index, uint8_t rank) { return Indexed(5, index, {rank}); }
    PlayerGroupDeltaWriter& SetMemberOnline(uint16_t index, uint16_t node) {
        return Indexed(6, index, {uint8_t(node >> 8), uint8_t(node)});
    }
    PlayerGroupDeltaWriter& SetMemberOffline(uint16_t index) { return Indexed(7, index); }
    PlayerGroupDeltaWriter& SetMemberReady(uint16_t index, uint8_t ready) { return Indexed(8, index, {ready}); }
    PlayerGroupDeltaWriter& SetGameLoading() { return Kind(9); }
    PlayerGroupDeltaWriter& StartGame() { return Kind(10); }
    PlayerGroupDeltaWriter& UpdateMemberBase(uint16_t index, const PlayerGroupMemberRecord& member);
    // No variable: id 65535 and nothing after it.
    PlayerGroupDeltaWriter& SetVarValue(std::optional<PlayerGroupVar> var);
    PlayerGroupDeltaWriter& SetVarBitValue(std::optional<std::pair<uint16_t, int32_t>> varbit);
    PlayerGroupDeltaWriter& SetMemberTeam(uint16_t index, uint8_t team) { return Indexed(14, index, {team}); }
    // Bytes as they are, for kinds and bodies no reader knows.
    PlayerGroupDeltaWriter& Raw(const std::vector<uint8_t>& bytes);

    std::vector<uint8_t> Finish() const;

private:
    PlayerGroupDeltaWriter& Kind(uint8_t kind);
    PlayerGroupDeltaWriter& Indexed(uint8_t kind, uint16_t index, const std::vector<uint8_t>& rest = {});

    std::vector<uint8_t> m_bytes;
};

}  // namespace tvk::cachegen
