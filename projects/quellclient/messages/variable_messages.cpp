/*
 * Turns variable, stat and inventory packets into changes of the client's caches and tells the
 * interfaces what changed. A handler returns false when its packet could not be read, and true
 * when it was read, even if the id in it is then ignored. Writes come first and notices after
 * them: an id pushed into a transmit ring, or a stamp for values that have no id. Player variables
 * are held twice, as the server's value and as the client's own, and the reset and resync handlers
 * work on that pair.
 */
#include "quellclient/messages/variable_messages.h"

#include <algorithm>
#include <utility>

#include "game/marrow5/vars/var_domain_type.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/inventory/client_inv_cache.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/varp_type.h"

namespace tvk::quellmark::messages {

using core::SuperPacket;

namespace {

// The comparison is strict: component -70000 still uses the first set, and -70001 is the first
// value to use the second.
constexpr int32_t SECOND_SET_BELOW = -70000;
// A count byte of 255 is an escape: the real count follows in four bytes. A count of exactly 255
// therefore has to be sent in the long form too.
constexpr int32_t LARGE_COUNT = 255;
constexpr int32_t REBOOT_TICKS_PER_UNIT = 30;
// Keeps the low 15 bits of a key for the change ring, so a key of 0x8005 is pushed as 5.
constexpr int32_t INV_ID_MASK = 0x7FFF;
// The smallest slot entry of a whole inventory: object and count byte.
constexpr uint64_t MIN_FULL_SLOT_BYTES = 3;

// The server's value and the client's; the client hears of it even when its
// own value was already the same.
void SetVarp(Client& client, const VarpSet& m) {
    // An id outside the cache is dropped before either copy is written or any hook is told; the
    // handlers still report the packet as handled.
    if (!ClientVarCache::Vars::InRange(m.id)) return;
    ClientVarCache::m_varServ.Set(m.id, m.value);
    if (ClientVarCache::m_var.Get(m.id) != m.value) ClientVarCache::m_var.Set(m.id, m.value);
    // Runs after both writes, so whatever reacts to the change finds the new value in the cache.
    client.GetClientVarSettings().ClientVar(m.id);
    client.GetServerValues().GetVarpChanges().Push(m.id);
}

// Updates two copies of an inventory: the arrays on the component, if there is one, and the cache
// entry under its key. With whole set, both are blanked first, so slots the message does not list
// end up empty; otherwise only the listed slots change.
void ApplyInventory(Client& client, const InvUpdate& m, bool whole) {
    const int32_t inv = InventoryKey(m.component, m.inventory);
    // A negative component is never looked up. That covers every component that selects the second
    // set, so those updates reach the cache alone.
    const vd2lib::IfType::Ptr& component = m.component >= 0 ? vd2lib::IfType::Get(m.component) : vd2lib::NULL_IFTYPE;
    if (whole) {
        if (component) {
            std::fill(component->m_invObjs.begin(), component->m_invObjs.end(), 0);
            std::fill(component->m_invCounts.begin(), component->m_invCounts.end(), 0);
        }
        ClientInvCache::Blank(inv);
    }
    for (const InvSlot& slot : m.slots) {
        // The cast to size_t turns a negative slot into a huge number, so this one test covers
        // both ends. The count array has its own test below because its length is not assumed to
        // match.
        if (component && size_t(slot.slot) < component->m_invObjs.size()) {
            component->m_invObjs[size_t(slot.slot)] = slot.object;
            if (size_t(slot.slot) < component->m_invCounts.size()) component->m_invCounts[size_t(slot.slot)] = slot.count;
        }
        // The component keeps the object as sent, id + 1, while the cache takes the plain id. A
        // sent 996 is stored as 996 on the component and 995 in the cache; an empty slot is 0
        // there and -1 here.
        ClientInvCache::Set(inv, slot.slot, slot.object - 1, slot.count);
    }
    if (component) client.ComponentUpdated(component.get());
    client.GetInterfaceTree().LegacyUpdated();
    client.GetServerValues().GetInvChanges().Push(inv & INV_ID_MASK);
}

}  // namespace

bool DecodeVarpLarge(SuperPacket& p, VarpSet& out) {
    out.id = p.g2_alt1();
    out.value = static_cast<int32_t>(p.g4_alt1());
    return p.Ok();
}

// The small form sends the value first, as one signed byte (-128 to 127), and the id second, the
// reverse of the large form. The order of the reads is the wire layout and cannot be changed.
bool DecodeVarpSmall(SuperPacket& p, VarpSet& out) {
    out.value = p.g1s_alt2();
    out.id = p.g2_alt2();
    return p.Ok();
}

bool Decode(SuperPacket& p, StatUpdate& out) {
    out.level = p.g1_alt3();
    out.stat = p.g1_alt1();
    out.experience = static_cast<int32_t>(p.g4_alt1());
    return p.Ok();
}

// Slot numbers are not sent: the position in the list is the slot, and empty slots take up an
// entry as well.
bool DecodeInvFull(SuperPacket& p, InvUpdate& out) {
    out.component = static_cast<int32_t>(p.g4());
    out.inventory = p.g2();
    const int32_t count = p.g2();
    if (!p.Ok()) return false;
    // A count beyond what the bytes can hold fails on its reads; the list
    // is sized by the bytes, not by the count.
    out.slots.clear();
    // With 30 bytes left and a count of 65535, this reserves 10 entries, not 65535.
    out.slots.reserve(std::min<size_t>(size_t(count), size_t((p.GetSize() - p.GetPos()) / MIN_FULL_SLOT_BYTES)));
    for (int32_t i = 0; i < count; ++i) {
        InvSlot slot;
        slot.slot = i;
        slot.object = p.g2();
        slot.count = p.g1_alt3();
        if (slot.count == LARGE_COUNT) slot.count = static_cast<int32_t>(p.g4_alt1());
        // Tested for each slot, so a count larger than the data ends at the first missing read.
        // The slots read so far stay in the output, which callers must ignore on false.
        if (!p.Ok()) return false;
        out.slots.push_back(slot);
    }
    return true;
}

bool DecodeInvPartial(SuperPacket& p, InvUpdate& out) {
    out.component = static_cast<int32_t>(p.g4());
    out.inventory = p.g2();
    if (!p.Ok()) return false;
    out.slots.clear();
    // No count is sent, so entries run to the end of the packet, and the packet must hold nothing
    // after them.
    while (p.GetPos() < p.GetSize()) {
        InvSlot slot;
        slot.slot = p.gSmart1or2();
        slot.object = p.g2();
        // An emptied slot has no count byte at all. Reading one here would take the first byte of
        // the next entry; the count simply stays at its default of 0.
        if (slot.object != 0) {
            slot.count = p.g1();
            if (slot.count == LARGE_COUNT) slot.count = static_cast<int32_t>(p.g4());
        }
        if (!p.Ok()) return false;
        out.slots.push_back(slot);
    }
    return true;
}

int32_t InventoryKey(int32_t component, int32_t inventory) {
    return component < SECOND_SET_BELOW ? inventory + ClientInvCache::SECOND_SET_OFFSET : inventory;
}

bool OnVarpLarge(Client& client, SuperPacket& p) {
    VarpSet m;
    if (!DecodeVarpLarge(p, m)) return false;
    if (client.GetGameSession().GetTraceProtocol()) LOG_INFO("Received big variable:%i value:%i", m.id, m.value);
    SetVarp(client, m);
    return true;
}

bool OnVarpSmall(Client& client, SuperPacket& p) {
    VarpSet m;
    if (!DecodeVarpSmall(p, m)) return false;
    if (client.GetGameSession().GetTraceProtocol()) LOG_INFO("Received small variable:%i value:%i", m.id, m.value);
    SetVarp(client, m);
    return true;
}

bool OnResetClientVarcache(Client& client, SuperPacket&) {
    if (client.GetGameSession().GetTraceProtocol())
        LOG_INFO("Resetting variables to 0 in preperation for full transmit");
    // Clears both copies of each variable that has a definition and skips the gaps. Nothing is
    // pushed per id; the jump of the count below does that job. A hook that last saw 100 finds
    // 133, and 33 behind is more than the ring holds, so it runs.
    for (int32_t id = 0; id < configdecoder::VarpType::m_numDefinitions && ClientVarCache::Vars::InRange(id); ++id) {
        if (!configdecoder::VarpType::List(id)) continue;
        ClientVarCache::m_varServ.Set(id, 0);
        ClientVarCache::m_var.Set(id, 0);
    }
    client.GetInterfaceTree().LegacyUpdated();
    // More than a whole ring ahead: every component's variable hook runs,
    // whatever ids it names (a ring exactly full would still name the old
    // ids, and hooks naming none of them would stay quiet).
    client.GetServerValues().GetVarpChanges().count += TransmitRing::SIZE + 1;
    return true;
}

// Puts the client's own values back to the server's. Only ids that differ are written, announced
// and pushed, so hooks on unchanged variables stay quiet.
bool OnResyncClientVarcache(Client& client, SuperPacket&) {
    if (client.GetGameSession().GetTraceProtocol()) LOG_INFO("Resetting variables to authoritative set");
    for (int32_t id = 0; id < ClientVarCache::VAR_COUNT; ++id) {
        const int32_t server = ClientVarCache::m_varServ.Get(id);
        if (ClientVarCache::m_var.Get(id) == server) continue;
        ClientVarCache::m_var.Set(id, server);
        client.GetClientVarSettings().ClientVar(id);
        client.GetServerValues().GetVarpChanges().Push(id);
    }
    return true;
}

bool OnVarClanEnable(Client& client, SuperPacket&) {
    client.GetServerValues().EnableClanVarValues();
    return true;
}

bool OnVarClanDisable(Client& client, SuperPacket&) {
    client.GetServerValues().DisableClanVarValues();
    return true;
}

bool OnVarClan(Client& client, SuperPacket& p) {
    // The container has to exist before it is dereferenced below.
    client.GetServerValues().EnableClanVarValues();
    // The undefined value made in place: moving a temporary one in let gcc
    // see its unused alternatives as read uninitialised.
    std::pair<uint32_t, game::VarValue> value;
    // Becomes -1 in the cast to int32_t below. Without a type list nothing replaces it, and only
    // the two id bytes are read.
    value.first = 0xFFFFFFFFu;
    if (configdecoder::QuellmarkVarTypeList* types = client.GetAssetLoader().GetClassicStore().GetClanVarTypeList())
        types->DecodeVarValue(value, p);
    else
        p.g2();
    if (!p.Ok()) return false;
    // A variable without a type is kept under -1 with an empty value, as
    // the server's list and the client's disagree.
    const auto id = static_cast<int32_t>(value.first);
    client.GetServerValues().GetClanVarValues()->SetVarValueByID(id, std::move(value.second));
    client.GetServerValues().GetClanVarChanges().Push(id);
    return true;
}

bool OnUpdateStat(Client& client, SuperPacket& p) {
    StatUpdate m;
    if (!Decode(p, m)) return false;
    // A stat beyond the table is ignored, not treated as a bad packet, hence true.
    if (m.stat >= ServerValues::STAT_COUNT) return true;
    client.GetInterfaceTree().LegacyUpdated();
    client.GetServerValues().SetStat(m.stat, m.experience, m.level);
    client.GetServerValues().GetStatChanges().Push(m.stat);
    return true;
}

bool OnUpdateInvFull(Client& client, SuperPacket& p) {
    InvUpdate m;
    if (!DecodeInvFull(p, m)) return false;
    if (client.GetGameSession().GetTraceProtocol())
        LOG_INFO("Received full inventory for inventory: %d component: %d", m.inventory, m.component);
    ApplyInventory(client, m, true);
    return true;
}

bool OnUpdateInvPartial(Client& client, SuperPacket& p) {
    InvUpdate m;
    if (!DecodeInvPartial(p, m)) return false;
    if (client.GetGameSession().GetTraceProtocol())
        LOG_INFO("Received inventory update for inventory: %d component: %d", m.inventory, m.component);
    ApplyInventory(client, m, false);
    return true;
}

// No component is sent, so the id is used as the cache key directly, without InventoryKey.
bool OnUpdateInvStopTransmit(Client& client, SuperPacket& p) {
    const int32_t inv = p.g2_alt1();
    if (!p.Ok()) return false;
    ClientInvCache::Delete(inv);
    client.GetServerValues().GetInvChanges().Push(inv & INV_ID_MASK);
    return true;
}

namespace {

// The hooks that watch the run energy, weight and reboot timer see the
// interfaces' clock of the change.
void StampMiscTransmit(Client& client) {
    client.GetServerValues().StampMiscTransmit(client.GetInterfaceTree().GetInterfaceLoopCycle());
}

}  // namespace

bool OnUpdateRunEnergy(Client& client, SuperPacket& p) {
    const int32_t energy = p.g2();
    if (!p.Ok()) return false;
    client.GetInterfaceTree().LegacyUpdated();
    // Set before the stamp, so a hook that sees the new stamp also finds the new value.
    client.GetServerValues().SetRunEnergy(energy);
    StampMiscTransmit(client);
    return true;
}

bool OnUpdateRunWeight(Client& client, SuperPacket& p) {
    // Read as signed, so a carried weight below zero keeps its sign.
    const int32_t weight = p.g2s();
    if (!p.Ok()) return false;
    client.GetInterfaceTree().LegacyUpdated();
    client.GetServerValues().SetRunWeight(weight);
    StampMiscTransmit(client);
    return true;
}

bool OnUpdateRebootTimer(Client& client, SuperPacket& p) {
    const int32_t time = p.g2_alt2();
    if (!p.Ok()) return false;
    LOG_WARN("Unimplemented Serverprot UPDATE_REBOOT_TIMER");
    // A sent time of 100 becomes 3000 ticks. Even the largest, 65535, gives 1966050, well within
    // int32_t.
    client.GetGameSession().SetSystemUpdateTimer(time * REBOOT_TICKS_PER_UNIT);
    StampMiscTransmit(client);
    return true;
}

}  // namespace tvk::quellmark::messages
