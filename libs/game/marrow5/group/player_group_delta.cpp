/*
 * Reads a numbered batch of group changes into entry objects and later plays them onto a group.
 * Decode turns each kind byte into an entry through MakeEntry and lets the entry read its own
 * body, without touching the group. ApplyToGroup checks the batch's number and then runs the
 * entries in the order they were read, so each one works on the lists as the earlier ones left
 * them. The templates bind a PlayerGroup edit to a body shape, so a kind that fits one of them
 * needs only a line in MakeEntry.
 */
#include "game/marrow5/group/player_group_delta.h"

#include <utility>

#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/group/player_group.h"
#include "game/marrow5/vars/var_type.h"
#include "logger/logger.h"

namespace tvk::game {
namespace {

using Entry = PlayerGroupDelta::PlayerGroupDeltaEntry;
// As a variable id this means no variable, and no value follows it in the packet.
constexpr uint32_t kNoVariable = 65535;
constexpr uint8_t kUserHashNone = 255;

// The add entries carry a user hash that is always "none"; anything else
// puts a record of another shape behind it.
bool ReadUserHash(Packet& packet, const char* entry) {
    const uint8_t hash = packet.g1();
    // Ok() comes first so that a cut packet is not reported as a wrong hash.
    if (packet.Ok() && hash != kUserHashNone) {
        LOG_ERROR("%s got a non- -1 value for userhash", entry);
        return false;
    }
    return packet.Ok();
}

class AddMember final : public Entry {
public:
    bool Decode(Packet& packet, PlayerGroupResourceProvider& resources) override {
        return ReadUserHash(packet, "AddMember") && m_member.Decode(packet, true, resources);
    }
    // Hands over a copy, so the entry keeps its member and the batch can be applied to another
    // group.
    void Apply(PlayerGroup& group, PlayerGroupResourceProvider&) override { group.ApplyAddMember(m_member); }

private:
    PlayerGroupMember m_member;
};

class AddBanned final : public Entry {
public:
    bool Decode(Packet& packet, PlayerGroupResourceProvider&) override {
        if (!ReadUserHash(packet, "AddBanned")) return false;
        m_user.name = packet.gStringCP1252ToUTF8(false);
        return packet.Ok();
    }
    void Apply(PlayerGroup& group, PlayerGroupResourceProvider&) override { group.ApplyAddBanned(m_user); }

private:
    PlayerGroupBannedUser m_user;
};

// An entry of no body, or of a member index alone.
template <auto Edit>
class Plain final : public Entry {
public:
    bool Decode(Packet&, PlayerGroupResourceProvider&) override { return true; }
    void Apply(PlayerGroup& group, PlayerGroupResourceProvider&) override { (group.*Edit)(); }
};

template <auto Edit>
class Indexed final : public Entry {
public:
    bool Decode(Packet& packet, PlayerGroupResourceProvider&) override {
        // Ranges from 0 to 65535 and is not checked here: the list length is known only when the
        // entry is applied, and earlier entries may change it.
        m_index = packet.g2();
        return packet.Ok();
    }
    void Apply(PlayerGroup& group, PlayerGroupResourceProvider&) override { (group.*Edit)(m_index); }

private:
    int32_t m_index = 0;
};

// A member index and one value read by Read.
template <class Value, Value (*Read)(Packet&), auto Edit>
class IndexedValue final : public Entry {
public:
    bool Decode(Packet& packet, PlayerGroupResourceProvider&) override {
        m_index = packet.g2();
        m_value = Read(packet);
        return packet.Ok();
    }
    void Apply(PlayerGroup& group, PlayerGroupResourceProvider&) override { (group.*Edit)(m_index, m_value); }

private:
    int32_t m_index = 0;
    Value m_value{};
};

uint8_t ReadByte(Packet& packet) { return packet.g1(); }
// Only 1 means ready; 0, 7 or any other byte gives false.
bool ReadReady(Packet& packet) { return packet.g1() == 1; }
int16_t ReadNode(Packet& packet) { return packet.g2s(); }

class UpdateMemberBase final : public Entry {
public:
    bool Decode(Packet& packet, PlayerGroupResourceProvider& resources) override {
        m_index = packet.g2();
        // The record carries no name here, so the name flag is false; reading one would shift
        // every field after it.
        return packet.Ok() && m_member.Decode(packet, false, resources);
    }
    void Apply(PlayerGroup& group, PlayerGroupResourceProvider&) override {
        group.ApplyUpdateMemberBase(m_index, m_member);
    }

private:
    int32_t m_index = 0;
    PlayerGroupMember m_member;
};

class SetVarValue final : public Entry {
public:
    bool Decode(Packet& packet, PlayerGroupResourceProvider& resources) override {
        const uint32_t id = packet.g2();
        if (!packet.Ok()) return false;
        // Leaves m_type null, which makes Apply do nothing, and the batch goes on.
        if (id == kNoVariable) return true;
        VarTypeList* list = resources.GetVarPlayerGroupTypeList();
        // A missing list or a variable it cannot decode fails the entry, and with it the whole
        // batch.
        return list != nullptr && list->DecodeVarValue(int32_t(id), packet, m_type, m_value);
    }
    void Apply(PlayerGroup& group, PlayerGroupResourceProvider&) override {
        if (m_type) group.GetVariables().SetVarValue(m_type, m_value);
    }

private:
    shared_ptr<VarType> m_type;
    VarValue m_value;
};

// Unlike in SetVarValue, the value has a fixed size, so the id is looked up only on Apply. An
// unknown id therefore costs this entry alone, with a warning, and the rest of the batch still
// applies.
class SetVarBitValue final : public Entry {
public:
    bool Decode(Packet& packet, PlayerGroupResourceProvider&) override {
        m_id = packet.g2();
        if (m_id != kNoVariable) m_value = packet.g4s();
        return packet.Ok();
    }
    void Apply(PlayerGroup& group, PlayerGroupResourceProvider& resources) override {
        if (m_id == kNoVariable) return;
        VarBitTypeList* list = resources.GetVarBitTypeList();
        const shared_ptr<VarBitType> varbit = list != nullptr ? list->List(int32_t(m_id)) : nullptr;
        if (!varbit) {
            LOG_WARN("PlayerGroupDelta: no variable bit %u to set", m_id);
            return;
        }
        bool ok = true;
        group.GetVariables().SetVarBitValue(varbit, m_value, &ok);
    }

private:
    uint32_t m_id = kNoVariable;
    int32_t m_value = 0;
};

// Null for a kind with no entry class. Kind 0 does not come here, as Decode ends the batch on it.
// The numbers are those in the packet, so they cannot be reordered freely.
std::unique_ptr<Entry> MakeEntry(uint8_t kind) {
    switch (kind) {
        case 1: return std::make_unique<AddMember>();
        case 2: return std::make_unique<Indexed<&PlayerGroup::ApplyDeleteMember>>();
        case 3: return std::make_unique<AddBanned>();
        case 4: return std::make_unique<Indexed<&PlayerGroup::ApplyDeleteBanned>>();
        case 5: return std::make_unique<IndexedValue<uint8_t, ReadByte, &PlayerGroup::ApplySetMemberRank>>();
        case 6: return std::make_unique<IndexedValue<int16_t, ReadNode, &PlayerGroup::ApplySetMemberOnline>>();
        case 7: return std::make_unique<Indexed<&PlayerGroup::ApplySetMemberOffline>>();
        case 8: return std::make_unique<IndexedValue<bool, ReadReady, &PlayerGroup::ApplySetMemberReady>>();
        case 9: return std::make_unique<Plain<&PlayerGroup::ApplySetGameLoading>>();
        case 10: return std::make_unique<Plain<&PlayerGroup::ApplyStartGame>>();
        case 11: return std::make_unique<UpdateMemberBase>();
        case 12: return std::make_unique<SetVarValue>();
        case 13: return std::make_unique<SetVarBitValue>();
        case 14: return std::make_unique<IndexedValue<uint8_t, ReadByte, &PlayerGroup::ApplySetMemberTeam>>();
        default: return nullptr;
    }
}

}  // namespace

bool PlayerGroupDelta::Decode(Packet& packet, PlayerGroupResourceProvider& resources) {
    m_entries.clear();
    m_refused = false;
    // These 8 bytes are read and dropped; the update number starts right after them.
    packet.g8();
    m_updateNumber = packet.g4();
    for (;;) {
        const uint8_t kind = packet.g1();
        // Running out of bytes before kind 0 counts as a cut batch, not as its end.
        if (!packet.Ok()) break;
        if (kind == 0) return true;
        std::unique_ptr<Entry> entry = MakeEntry(kind);
        if (!entry) {
            // The entries before it were read whole and stay; nothing after
            // it can be found.
            LOG_ERROR("Unhandled PlayerGroupDelta %d", int(kind));
            return true;
        }
        if (!entry->Decode(packet, resources)) break;
        m_entries.push_back(std::move(entry));
    }
    LOG_ERROR("PlayerGroupDelta %u could not be read whole (%s); the group waits for a fresh snapshot",
              m_updateNumber, packet.Ok() ? "bad entry" : packet.ErrorText());
    // Drops the entries already read, so a refused batch holds none.
    m_entries.clear();
    m_refused = true;
    return false;
}

bool PlayerGroupDelta::ApplyToGroup(PlayerGroup& group, PlayerGroupResourceProvider& resources) const {
    // Comes before the number check, since a refused batch may carry the group's own number.
    if (m_refused) {
        group.SetNeedsSnapshot();
        return false;
    }
    if (m_updateNumber != group.GetUpdateNumber()) {
        LOG_ERROR("PlayerGroupDelta.ApplyToGroup(): Update numbers do not match.  Got %u, expected %u",
                  group.GetUpdateNumber(), m_updateNumber);
        return false;
    }
    for (const auto& entry : m_entries) entry->Apply(group, resources);
    // One step for the whole batch, however many entries it has. A batch numbered 7 takes the
    // group to 8, so applying it a second time fails the check above.
    group.IncrementUpdateNumber();
    return true;
}

}  // namespace tvk::game
