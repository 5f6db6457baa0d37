#pragma once
// The server's variable, stat and inventory messages: player variables
// (large and small), the reset and the resync of the variable cache, clan
// variables, stats, inventories (whole, in part, forgotten), run energy,
// carried weight and the reboot timer. A decoder reads with the packet's
// fail-soft readers and returns false when they failed; the handler then
// applies the fields and pushes what changed into the transmit rings and
// stamps that interface hooks watch. Logic thread only.
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/core/bytepacking/super_packet.h"

namespace tvk::quellmark {

class Client;

namespace messages {

// Types 25 and 43.
struct VarpSet {
    int32_t id = 0;
    int32_t value = 0;
};
bool DecodeVarpLarge(core::SuperPacket& p, VarpSet& out);
bool DecodeVarpSmall(core::SuperPacket& p, VarpSet& out);

// Type 47.
struct StatUpdate {
    int32_t stat = 0;
    int32_t level = 0;
    int32_t experience = 0;
};
bool Decode(core::SuperPacket& p, StatUpdate& out);

// Types 77 and 67: the slots as sent, objects as id + 1 (0 empty).
struct InvSlot {
    int32_t slot = 0;
    int32_t object = 0;
    int32_t count = 0;
};
struct InvUpdate {
    int32_t component = 0;
    int32_t inventory = 0;
    std::vector<InvSlot> slots;
};
bool DecodeInvFull(core::SuperPacket& p, InvUpdate& out);
bool DecodeInvPartial(core::SuperPacket& p, InvUpdate& out);
// The id an inventory is kept under: a component below -70000 names the
// second set of inventories.
int32_t InventoryKey(int32_t component, int32_t inventory);

bool OnVarpLarge(Client& client, core::SuperPacket& p);
bool OnVarpSmall(Client& client, core::SuperPacket& p);
bool OnResetClientVarcache(Client& client, core::SuperPacket& p);
bool OnResyncClientVarcache(Client& client, core::SuperPacket& p);
bool OnVarClan(Client& client, core::SuperPacket& p);
// The clan variable container made (values kept when one is there) or dropped.
bool OnVarClanEnable(Client& client, core::SuperPacket& p);
bool OnVarClanDisable(Client& client, core::SuperPacket& p);
bool OnUpdateStat(Client& client, core::SuperPacket& p);
bool OnUpdateInvFull(Client& client, core::SuperPacket& p);
bool OnUpdateInvPartial(Client& client, core::SuperPacket& p);
bool OnUpdateInvStopTransmit(Client& client, core::SuperPacket& p);
bool OnUpdateRunEnergy(Client& client, core::SuperPacket& p);
bool OnUpdateRunWeight(Client& client, core::SuperPacket& p);
bool OnUpdateRebootTimer(Client& client, core::SuperPacket& p);

}  // namespace messages
}  // namespace tvk::quellmark
