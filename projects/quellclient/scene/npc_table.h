#pragma once
// The NPCs the NPC update keeps: the table by NPC index, the list of the
// last update (the NPCs shown and moved each tick), and the update's own
// extended and removal lists. The client owns one; logic thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "quellclient/messages/npc_extended_info.h"
#include "quellclient/scene/client_npc.h"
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
    // extended information of those flagged. Its bit-packed moves are coded
    // against the table, so they are read and applied in one pass; each
    // extended block is decoded into a record, then applied. A protocol
    // error drops the connection (as lost) with one log line; false then.
    bool ApplyUpdate(bool largeView, core::SuperPacket& packet);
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
    bool ReadKnown(core::SuperPacket& packet, core::SuperPacket::Bit& bits);
    bool ReadNew(bool largeView, core::SuperPacket& packet, core::SuperPacket::Bit& bits);
    bool ReadExtended(core::SuperPacket& packet);
    // One NPC's block decoded into the scratch record, then applied.
    bool ReadExtendedOne(ClientNpc& npc, int32_t index, core::SuperPacket& packet);
    void ApplyExtended(ClientNpc& npc, int32_t index, const messages::NpcExtendedInfo& info);
    static void ApplyCustomisation(ClientNpc& npc, bool body, const messages::NpcExtendedInfo::Customisation& c);
    bool ProtocolError(const char* text);
    void RunNpcTrigger(vd2lib::ClientTriggerType::ID trigger, int32_t index, const ClientNpc& npc);

    Client& m_client;
    std::vector<shared_ptr<ClientNpc>> m_npcs = std::vector<shared_ptr<ClientNpc>>(MAX_NPCS);
    std::vector<int32_t> m_npcList = std::vector<int32_t>(MAX_NPCS);
    int32_t m_npcCount = 0;
    std::vector<int32_t> m_npcExtendedList = std::vector<int32_t>(MAX_NPCS);
    int32_t m_npcExtendedCount = 0;
    std::vector<int32_t> m_npcRemovalList = std::vector<int32_t>(MAX_NPCS);
    int32_t m_npcRemovalCount = 0;
    // Counts NPC updates, so that an NPC listed again by the same update is
    // told apart from one listed by an earlier update of the same tick.
    uint32_t m_npcUpdateSerial = 0;
    // Reused by every block, so that its lists keep their storage.
    messages::NpcExtendedInfo m_extended;
};

}  // namespace tvk::quellmark
