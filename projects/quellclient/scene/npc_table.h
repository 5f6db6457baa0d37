#pragma once
// The NPCs the NPC update keeps: the table by NPC index, the list of the
// last update (the NPCs shown and moved each tick), and the update's own
// extended and removal lists. The client owns one; logic thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "quellclient/messages/npc_extended_info.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/npc_update.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/vd2lib/constants/client_trigger_type.h"

namespace tvk::quellmark {

class Client;

class NpcTable {
public:
    static constexpr int32_t MAX_NPCS = 65536;
    // A 3-bit direction code to an angle.
    static constexpr int32_t FACING_MAP[8] = {768, 1024, 1280, 512, 1536, 256, 0, 1792};

    explicit NpcTable(Client& client) : m_client(client) {}
    NpcTable(const NpcTable&) = delete;
    NpcTable& operator=(const NpcTable&) = delete;

    // One NPC update: the known NPCs' moves, the newly visible ones, then the
    // extended information of those flagged, decoded whole into a record and
    // then applied. A protocol error drops the connection (as lost) with one
    // log line; false then, and nothing of the update is applied.
    bool ApplyUpdate(bool largeView, core::SuperPacket& packet);
    // The update read into out against the NPCs the last update left, none of
    // which it changes (a protocol error drops the connection).
    bool DecodeUpdate(bool largeView, core::SuperPacket& packet, NpcUpdate& out);
    // A decoded update applied: moves, additions and extended blocks in the
    // order they were read, with their triggers, then the NPCs gone from
    // the list destroyed.
    bool Apply(const NpcUpdate& update);
    // Trigger 36, the NPC's scripted overlays destroyed, its slot emptied.
    void DestroyNpc(int32_t index);
    // Size, turn speed and the fifteen base animations from the NPC's type.
    static void ResetNpcAnim(ClientNpc& npc);
    // NPCs in the last update's list.
    int32_t GetCount() const { return m_npcCount; }
    // -1 for a position outside the list's storage.
    int32_t GetLastNpcId(int32_t position) const;
    weak_ptr<ClientNpc> GetClientNpcWeakPtr(int32_t index) const;
    // Empty for an index outside the table or a slot without an NPC.
    shared_ptr<ClientNpc> GetNpc(int32_t index) const;
    // A new build area whose origin moved by (dx, dz) tiles: every NPC's
    // route and position move the other way.
    void Shift(int32_t dx, int32_t dz);
    // Per tick: every NPC of the list moved, trigger 50 for a changed route
    // length; their overhead text counts down.
    void GlMoveNpcs();
    void GlTimeoutChat();

private:
    bool DecodeKnown(core::SuperPacket& packet, core::SuperPacket::Bit& bits, NpcUpdate& out);
    bool DecodeNew(bool largeView, core::SuperPacket& packet, core::SuperPacket::Bit& bits, NpcUpdate& out);
    bool DecodeExtended(core::SuperPacket& packet, NpcUpdate& out);
    // The type an NPC has when its extended block is read: the one this
    // update gave it so far, else its own.
    const configdecoder::NpcType* PendingType(int32_t index) const;
    void SetPendingType(int32_t index, const configdecoder::NpcType* type);
    bool ApplyKnown(const NpcUpdate::Known& entry);
    void ApplyAdded(const NpcUpdate::Added& entry, int32_t baseX, int32_t baseZ);
    void ApplyExtended(ClientNpc& npc, int32_t index, const messages::NpcExtendedInfo& info);
    static void ApplyCustomisation(ClientNpc& npc, bool body, const messages::NpcExtendedInfo::Customisation& c);
    bool ProtocolError(const char* text);
    void RunNpcTrigger(vd2lib::ClientTriggerType::ID trigger, int32_t index, const ClientNpc& npc);

    Client& m_client;
    std::vector<shared_ptr<ClientNpc>> m_npcs = std::vector<shared_ptr<ClientNpc>>(MAX_NPCS);
    std::vector<int32_t> m_npcList = std::vector<int32_t>(MAX_NPCS);
    int32_t m_npcCount = 0;
    std::vector<int32_t> m_npcRemovalList = std::vector<int32_t>(MAX_NPCS);
    int32_t m_npcRemovalCount = 0;
    // Counts NPC updates, so that an NPC listed again by the same update is
    // told apart from one listed by an earlier update of the same tick.
    uint32_t m_npcUpdateSerial = 0;
    // The types the update being read gave NPCs, valid where their serial is
    // the update's.
    std::vector<uint32_t> m_pendingTypeSerial = std::vector<uint32_t>(MAX_NPCS);
    std::vector<const configdecoder::NpcType*> m_pendingType = std::vector<const configdecoder::NpcType*>(MAX_NPCS);
    // Reused by every update, so that its lists keep their storage.
    NpcUpdate m_update;
};

}  // namespace tvk::quellmark
