// The NPC update: the bit-packed moves of the NPCs already known, the newly
// visible NPCs, then the byte-aligned extended information of every NPC the
// first two passes flagged. Anything the decoder cannot follow (more NPCs
// than known, a missing NPC, bytes left over, a message cut short) leaves
// the NPC state out of step with the server, so the connection is dropped
// as lost and the reconnection starts afresh.
#include <cstdio>
#include <utility>

#include "game/shared/conversion.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"

namespace tvk::quellmark {

using configdecoder::NpcType;
using configdecoder::NPCHeadIconCustomisation;
using configdecoder::SeqType;
using core::SuperPacket;
using vd2lib::ClientTriggerType;

namespace {

// Extended information flags.
constexpr uint32_t kSay = 0x01;
// The block for this bit is read and thrown away, so that the blocks after it still start at the
// right byte.
constexpr uint32_t kSkipped = 0x02;
constexpr uint32_t kTransform = 0x04;
// Set in the first flag byte when a second one follows; without it, bits 8 and up stay clear.
constexpr uint32_t kSecondByte = 0x08;
constexpr uint32_t kFaceEntity = 0x10;
constexpr uint32_t kFaceCoord = 0x20;
constexpr uint32_t kAnim = 0x40;
constexpr uint32_t kHits = 0x80;
constexpr uint32_t kBodyCustom = 0x100;
constexpr uint32_t kHeadCustom = 0x200;
constexpr uint32_t kCombatLevel = 0x400;
// This bit lies in the second flag byte, so a third byte can follow only when the second was sent.
constexpr uint32_t kThirdByte = 0x800;
constexpr uint32_t kExactMove = 0x1000;
constexpr uint32_t kTint = 0x2000;
constexpr uint32_t kOps = 0x4000;
constexpr uint32_t kName = 0x8000;
constexpr uint32_t kBaseAnims = 0x10000;
constexpr uint32_t kSpotAnims = 0x20000;
constexpr uint32_t kHeadIcons = 0x40000;

// A signed value of n bits.
int32_t Signed(uint32_t value, int bits) {
    // Two's complement by hand: with 5 bits, 15 stays 15, 16 becomes 16 - 32 = -16 and 31 becomes
    // -1.
    const int32_t v = static_cast<int32_t>(value);
    return v >= (1 << (bits - 1)) ? v - (1 << bits) : v;
}

// The wire has no negative ids: 65535 stands for none and becomes -1, while other values pass
// unchanged.
int32_t Id16(uint16_t value) { return value == 65535 ? -1 : value; }

// A head (or body) customisation block: cleared, or replaced by the lists
// it carries; the counts of recolours and retextures are the type's. The
// head and body forms differ in their readers.
void ReadCustomisation(ClientNpc& npc, bool body, SuperPacket& p) {
    const int32_t b = body ? p.g1_alt1() : p.g1();
    if (!p.Ok()) return;
    // Bit 0 clears the customisation and wins over the other bits; no lists are read after it.
    if (b & 1) {
        if (body)
            npc.ClearBodyCustomisation();
        else
            npc.ClearHeadCustomisation();
        return;
    }
    // A list whose bit is clear stays empty and is handed over empty, so the setter gets a full
    // description and not a change to the previous one.
    std::vector<int32_t> models;
    Array<int16_t> recolours;
    Array<int16_t> retextures;
    bool usePlayerModel = false;
    if (b & 2) {
        const int32_t count = p.g1_alt1();
        for (int32_t m = 0; m < count && p.Ok(); ++m) models.push_back(Id16(body ? p.g2_alt2() : p.g2_alt3()));
    }
    if (b & 4) {
        // The message carries no count here. The length comes from the NPC's current type, so the
        // type must be set and must be the one the server meant, or the blocks that follow are
        // read from the wrong byte.
        recolours = Array<int16_t>(npc.m_type->m_recolDest.size());
        for (auto& r : recolours) r = int16_t(p.g2_alt2());
    }
    if (b & 8) {
        retextures = Array<int16_t>(npc.m_type->m_retexDest.size());
        for (auto& r : retextures) r = int16_t(body ? p.g2_alt1() : p.g2_alt2());
    }
    if (b & 0x10) usePlayerModel = p.g1_alt3() == 1;
    // A block cut short is dropped whole; the caller finds the packet's error and ends the update.
    if (!p.Ok()) return;
    if (body)
        npc.SetBodyCustomisation(std::move(models), std::move(recolours), std::move(retextures), usePlayerModel);
    else
        npc.SetHeadCustomisation(std::move(models), std::move(recolours), std::move(retextures), usePlayerModel);
}

}  // namespace

// Always returns false, so a decoder can report, close the connection and leave in one return
// statement. The callers pass that false upwards without reporting again.
bool Client::NpcProtocolError(const char* text) {
    LOG_ERROR("NPC update: %s", text);
    if (m_gameCon) m_gameCon->Close();
    LostCon();
    return false;
}

// Makes the NPC the active one before the script starts, so the script's NPC commands apply to it.
// An NPC without a type runs the trigger with -1 for both id and category.
void Client::RunNpcTrigger(ClientTriggerType::ID trigger, int32_t index, const ClientNpc& npc) {
    ScriptRunner::SetActiveNPC(index);
    const int32_t id = npc.m_type ? npc.m_type->m_id : -1;
    const int32_t category = npc.m_type ? npc.m_type->m_category : -1;
    ScriptRunner::ExecuteScript(trigger, id, category, ScriptRunner::DEFAULT_MAX_OPS);
}

// Decodes one whole update. A false result means the connection has already been closed and
// LostCon called. The removals wait until the extended blocks are read, because the new-NPC pass
// may list an index again that the first pass dropped.
bool Client::GetNPCPos(bool largeView, SuperPacket& packet) {
    m_npcRemovalCount = 0;
    m_npcExtendedCount = 0;
    // A fresh serial for each update: both passes stamp it on the NPCs they keep or add, and the
    // removal loop below compares against it.
    ++m_npcUpdateSerial;
    bool positions = false;
    {
        // The known and the new NPCs are one bit section, which ends before
        // the extended blocks.
        SuperPacket::Bit bits(packet);
        // The order is fixed by the bit stream, and the second pass is skipped when the first
        // fails, since its starting bit would then be unknown.
        positions = GetNPCPosOldVis(packet, bits) && GetNPCPosNewVis(largeView, packet, bits);
    }
    if (!positions || !GetNPCPosExtended(packet)) return false;
    // An index dropped and listed again in the same update survives. If NPC 12 leaves in the first
    // pass and returns in the second, its stamp equals the current serial, so it keeps its object
    // and gets neither a removed nor an added trigger.
    for (int32_t i = 0; i < m_npcRemovalCount; ++i) {
        const int32_t index = m_npcRemovalList[size_t(i)];
        const shared_ptr<ClientNpc>& npc = m_npcs[size_t(index)];
        if (npc && npc->m_lastUpdateSerial != m_npcUpdateSerial) DestroyNpc(index);
    }
    char text[96];
    // The blocks carry no lengths of their own, so a packet not used up exactly is the sign that
    // some field was read in the wrong form.
    if (packet.GetPos() != packet.GetSize()) {
        snprintf(text, sizeof text, "gnp1 pos : %i psize : %i", int(packet.GetPos()), int(packet.GetSize()));
        return NpcProtocolError(text);
    }
    // Later code may index the slots through the list, so each listed entry must still have its
    // object after the removals and the scripts they ran.
    for (int32_t i = 0; i < m_npcCount; ++i) {
        if (!m_npcs[size_t(m_npcList[size_t(i)])]) {
            snprintf(text, sizeof text, "gnp2 pos: %i size: %i", int(i), int(m_npcCount));
            return NpcProtocolError(text);
        }
    }
    return true;
}

// Walks the known NPCs in the order of m_npcList, which must match the server's order: the stream
// names no index, only a position. Survivors are packed to the front of the same list.
bool Client::GetNPCPosOldVis(SuperPacket& packet, SuperPacket::Bit& bits) {
    const int32_t n = int32_t(bits.gBit(8));
    char text[96];
    if (n > m_npcCount) {
        snprintf(text, sizeof text, "Received more npcs (%i) than expected (%i)", int(n), int(m_npcCount));
        return NpcProtocolError(text);
    }
    // NPCs beyond the sent count leave without bits of their own: with 10 known and n = 8, the
    // entries at positions 8 and 9 go to the removal list.
    for (int32_t i = n; i < m_npcCount; ++i) m_npcRemovalList[size_t(m_npcRemovalCount++)] = m_npcList[size_t(i)];
    m_npcCount = 0;
    for (int32_t i = 0; i < n; ++i) {
        // The list is rebuilt in place: entry i is read before it can be
        // overwritten, since at most i entries have been written.
        const int32_t index = m_npcList[size_t(i)];
        ClientNpc* npc = m_npcs[size_t(index)].get();
        if (!npc) {
            snprintf(text, sizeof text, "gnp2 pos: %i size: %i", int(i), int(n));
            return NpcProtocolError(text);
        }
        // A single 0 bit keeps the NPC unchanged. It is still stamped, or it would look as if it
        // had not been part of this update.
        if (bits.gBit(1) == 0) {
            m_npcList[size_t(m_npcCount++)] = index;
            npc->m_lastUpdateCycle = m_loopCycle;
            npc->m_lastUpdateSerial = m_npcUpdateSerial;
            continue;
        }
        // Two bits choose the case: 0 is extended information without movement, 1 a single step, 2
        // a move with a further bit for one or two steps, 3 removal.
        const uint32_t t = bits.gBit(2);
        if (t == 3) {
            m_npcRemovalList[size_t(m_npcRemovalCount++)] = index;
            continue;
        }
        m_npcList[size_t(m_npcCount++)] = index;
        npc->m_lastUpdateCycle = m_loopCycle;
        npc->m_lastUpdateSerial = m_npcUpdateSerial;
        // The extended block is implied here, so no flag bit follows, unlike the moving cases
        // below.
        if (t == 0) {
            m_npcExtendedList[size_t(m_npcExtendedCount++)] = index;
            continue;
        }
        if (t == 1) {
            npc->MoveCode(int32_t(bits.gBit(3)), 1);
        } else {
            // The run bit comes before the first direction. When it is set, a second direction
            // follows and both steps are queued with code 2; otherwise the one step gets code 0,
            // which sets it apart from case 1.
            const uint32_t run = bits.gBit(1);
            const int32_t direction = int32_t(bits.gBit(3));
            if (run == 1) {
                npc->MoveCode(direction, 2);
                npc->MoveCode(int32_t(bits.gBit(3)), 2);
            } else {
                npc->MoveCode(direction, 0);
            }
        }
        if (bits.gBit(1) == 1) m_npcExtendedList[size_t(m_npcExtendedCount++)] = index;
        // Stop before the script runs, so that it does not act on a step decoded from missing
        // bits.
        if (!packet.Ok()) break;
        // The script runs in the middle of the pass: this update's extended blocks, such as chat
        // text or a new type, are not applied yet.
        RunNpcTrigger(ClientTriggerType::NPC_MOVED, index, *npc);
    }
    if (!packet.Ok()) {
        snprintf(text, sizeof text, "known NPCs cut short: %s", packet.ErrorText());
        return NpcProtocolError(text);
    }
    return true;
}

// Adds the NPCs that came into view and places them relative to the local player. An index whose
// slot is still filled reuses that object: it gets a new type and position but no NPC_ADDED
// trigger.
bool Client::GetNPCPosNewVis(bool largeView, SuperPacket& packet, SuperPacket::Bit& bits) {
    // The width sets how far from the player an NPC can be placed: 5 bits give -16 to 15 tiles, 8
    // bits give -128 to 127.
    const int offsetBits = largeView ? 8 : 5;
    const ClientEntity* localPlayer = GetPlayerEntity(m_localPlayerIndex);
    // The server's position of the player is the base of the offsets, so the player's own update
    // must be in before this one for the sums to agree.
    const int32_t baseX = localPlayer ? localPlayer->GetServerX() : 0;
    const int32_t baseZ = localPlayer ? localPlayer->GetServerZ() : 0;
    const int len = int(packet.GetSize());
    char text[96];
    // The smallest entry takes 16 + 5 + 1 + 1 + 3 + 14 + 1 + 5 = 46 bits, so fewer than 28 left
    // cannot hold another one. That ends the list when no extended blocks follow the bit section.
    while (bits.bitsLeft(unsigned(len)) >= 28) {
        const int32_t index = int32_t(bits.gBit(16));
        // The end mark, needed when extended blocks follow, since their bytes would otherwise be
        // taken for more entries.
        if (index == 65535) break;
        shared_ptr<ClientNpc>& slot = m_npcs[size_t(index)];
        // Noted before the slot is filled; afterwards a new NPC could not be told from a known
        // one.
        const bool isNew = !slot;
        if (isNew) slot = make_shared<ClientNpc>();
        ClientNpc& npc = *slot;
        if (m_npcCount >= MAX_NPCS || m_npcExtendedCount >= MAX_NPCS) return NpcProtocolError("too many NPCs listed");
        m_npcList[size_t(m_npcCount++)] = index;
        npc.m_lastUpdateCycle = m_loopCycle;
        npc.m_lastUpdateSerial = m_npcUpdateSerial;
        const int32_t dx = Signed(bits.gBit(offsetBits), offsetBits);
        // The 32-bit cycle is present only when its flag bit is set; 0 stands for none sent.
        npc.SetCreationCycle(bits.gBit(1) == 1 ? int32_t(bits.gBit(32)) : 0);
        const bool jump = bits.gBit(1) == 1;
        const int32_t direction = int32_t(bits.gBit(3));
        // The direction is in the stream for known NPCs too and must be read, but only a new one
        // takes it. Setting both yaws alike keeps it from turning as it appears.
        if (isNew) {
            npc.m_yaw = FACING_MAP[direction];
            npc.m_targetYaw = npc.m_yaw;
        }
        npc.m_type = NpcType::List(int32_t(bits.gBit(14)));
        if (bits.gBit(1) == 1) m_npcExtendedList[size_t(m_npcExtendedCount++)] = index;
        // The z offset comes last, well away from the x offset; reading the two together would
        // shift the fields between them.
        const int32_t dz = Signed(bits.gBit(offsetBits), offsetBits);
        if (!packet.Ok()) break;
        // Needs the type set above, and must come before the turn speed test, because it copies
        // the speed from that type.
        ResetNpcAnim(npc);
        if (npc.m_turnSpeed == 0) npc.m_yaw = 0;
        npc.Teleport(baseX + dx, baseZ + dz, jump);
        // Both triggers wait for the type and the position to be set, and a new NPC is announced
        // as added before it is reported as moved.
        if (isNew) RunNpcTrigger(ClientTriggerType::NPC_ADDED, index, npc);
        RunNpcTrigger(ClientTriggerType::NPC_MOVED, index, npc);
    }
    if (!packet.Ok()) {
        snprintf(text, sizeof text, "new NPCs cut short: %s", packet.ErrorText());
        return NpcProtocolError(text);
    }
    return true;
}

// The blocks carry no index: the n-th belongs to the n-th entry the bit passes flagged, known NPCs
// first and then new ones. A misread block would therefore give the later ones to the wrong bytes,
// so the loop stops at the first error.
bool Client::GetNPCPosExtended(SuperPacket& packet) {
    char text[96];
    for (int32_t i = 0; i < m_npcExtendedCount; ++i) {
        const int32_t index = m_npcExtendedList[size_t(i)];
        ClientNpc* npc = m_npcs[size_t(index)].get();
        if (!npc) {
            snprintf(text, sizeof text, "no NPC %i for its extended information", int(index));
            return NpcProtocolError(text);
        }
        // A false here was already reported by NpcProtocolError, so it is only passed on.
        if (!GetNPCPosExtendedOne(*npc, index, packet)) return false;
        if (!packet.Ok()) {
            snprintf(text, sizeof text, "extended information of NPC %i cut short: %s", int(index),
                     packet.ErrorText());
            return NpcProtocolError(text);
        }
    }
    return true;
}

// Reads the blocks in the order the code lists them, which is the wire order and not that of the
// flag bits; moving a block breaks the decoding. Most blocks read all their fields first and store
// them only if the packet is still good. A true result does not mean the data was complete: the
// caller tests the packet.
bool Client::GetNPCPosExtendedOne(ClientNpc& npc, int32_t index, SuperPacket& p) {
    const bool trace = m_gameSession.m_traceProtocol;
    uint32_t flags = p.g1();
    // The bytes 0x08, 0x08, 0x01 give 0x08, then 0x808, then 0x10808: both continuation bits plus
    // kBaseAnims.
    if (flags & kSecondByte) flags |= uint32_t(p.g1()) << 8;
    if (flags & kThirdByte) flags |= uint32_t(p.g1()) << 16;

    if (flags & kHits) {
        const int32_t hits = p.g1_alt2();
        for (int32_t h = 0; h < hits && p.Ok(); ++h) {
            int32_t type = -1, value = -1, type2 = -1, value2 = -1;
            // The first value is a type or a marker: 32767 announces two type and value pairs,
            // 32766 carries neither and leaves all four at -1, and anything else is itself the
            // type of a single pair. The delay follows in each case.
            const int32_t t = p.gSmarts();
            if (t == 32767) {
                type = p.gSmarts();
                value = p.gSmarts();
                type2 = p.gSmarts();
                value2 = p.gSmarts();
            } else if (t != 32766) {
                type = t;
                value = p.gSmarts();
            }
            const int32_t delay = p.gSmarts();
            if (p.Ok()) npc.AddHitmark(type, value, type2, value2, m_loopCycle, delay);
        }
        const int32_t bars = p.g1_alt3();
        for (int32_t b = 0; b < bars && p.Ok(); ++b) {
            const int32_t bar = p.gSmarts();
            const int32_t duration = p.gSmarts();
            // In place of a duration, 32767 removes the bar, and its entry ends here without delay
            // or fill.
            if (duration == 32767) {
                if (p.Ok()) npc.ClearHeadbar(bar);
                continue;
            }
            const int32_t delay = p.gSmarts();
            const int32_t startFill = p.g1_alt2();
            // The end fill is sent only for a bar that changes over time; with a duration of 0 the
            // byte is absent and the bar stays at its start fill.
            const int32_t endFill = duration > 0 ? p.g1_alt2() : startFill;
            if (p.Ok()) npc.AddHeadbar(bar, m_loopCycle, duration, delay, startFill, endFill);
        }
    }
    if (flags & kHeadCustom) {
        // The type gives the number of recolours and retextures to read. This block comes before
        // the transform, so it is measured by the type the NPC had until now.
        if (!npc.m_type) return NpcProtocolError("head customisation of an NPC without a type");
        ReadCustomisation(npc, false, p);
    }
    if (flags & kFaceCoord) {
        const int32_t x = p.g2_alt2();
        const int32_t z = p.g2();
        const bool instant = p.g1_alt2() != 0;
        if (p.Ok()) {
            npc.m_pendingFaceInstant = instant;
            // From 212 on the message names a tile, which is kept as such; before that it gives a
            // point in half tiles, turned into an angle at once.
            if (m_configDocument.m_serverMajorVersion >= 212) {
                npc.m_pendingFaceTile = vd2lib::CoordGrid(0, x, z);
            } else {
                // Both sides are in units of 128 to a tile. With origin 3200, m_x 6464 and x 6503
                // this is 6464 + 409600 - 416192 = -128: the target lies one tile further along x.
                const int32_t dx = npc.m_x + m_mapBuildOriginX * 128 - x * 64;
                const int32_t dz = npc.m_z + m_mapBuildOriginZ * 128 - z * 64;
                // A target on the NPC's own spot has no direction, so the pending angle is left as
                // it was.
                if (dx != 0 || dz != 0) npc.m_pendingFaceAngle = game::Conversion::Atan2InOldTorvikAngles(dx, dz);
            }
        }
    }
    if (flags & kAnim) {
        const int32_t seq = Id16(p.g2());
        const int32_t delay = p.g1_alt3();
        if (p.Ok()) {
            switch (npc.RequestSequence(seq, delay)) {
            case ClientEntity::SeqRequest::DUPLICATE:
                if (trace) LOG_INFO("Duplicate npc anim: %d delay:%d", seq, delay);
                break;
            case ClientEntity::SeqRequest::ACCEPTED:
                if (trace) LOG_INFO("Got npc anim: %d delay:%d", seq, delay);
                break;
            case ClientEntity::SeqRequest::IGNORED:
                if (trace) LOG_INFO("Ignored npc anim: %d", seq);
                break;
            }
        }
    }
    if (flags & kSpotAnims) {
        const int32_t count = p.g1_alt2();
        for (int32_t s = 0; s < count && p.Ok(); ++s) {
            const int32_t slot = p.g1_alt3();
            const int32_t id = p.g2_alt3();
            // Two values share the word: the upper half is signed, the lower half is not.
            // 0xFFF6000A gives -10 and 10.
            const uint32_t info = p.g4_alt1();
            if (p.Ok())
                npc.AddSpotAnim(slot, id, int32_t(int16_t(info >> 16)), int32_t(info & 0xFFFF), m_loopCycle);
        }
    }
    if (flags & kTransform) {
        const int32_t type = p.g2();
        if (p.Ok()) {
            // The new type brings its own animations and drops the head icon overrides of the old
            // one. The base animation and head icon blocks come later, so overrides sent in the
            // same update still hold.
            npc.m_type = NpcType::List(type);
            ResetNpcAnim(npc);
            npc.ClearHeadIconCustomisation();
        }
    }
    if (flags & kFaceEntity) {
        const int32_t low = p.g2_alt1();
        const int32_t high = p.g1_alt3();
        if (p.Ok()) {
            // A 24-bit value in two parts; all bits set, 65535 + (255 << 16) = 16777215, means no
            // entity and becomes -1.
            const int32_t value = low + (high << 16);
            npc.m_faceEntity = value == 0xFFFFFF ? -1 : value;
            if (trace) LOG_INFO("Got npc faceentity: %d", npc.m_faceEntity);
        }
    }
    if (flags & kExactMove) {
        const int32_t startX = p.g1s_alt3();
        const int32_t startZ = p.g1s_alt3();
        const int32_t endX = p.g1s_alt2();
        const int32_t endZ = p.g1s_alt1();
        // Times on the wire count from now: with m_loopCycle at 1000, a sent 30 becomes cycle
        // 1030.
        const int32_t startCycle = p.g2_alt1() + m_loopCycle;
        const int32_t endCycle = p.g2() + m_loopCycle;
        const int32_t direction = p.g2_alt3();
        if (p.Ok()) {
            // The offsets are relative to the first route entry, so they must be resolved before
            // the route changes.
            npc.m_exactStartX = startX + npc.m_routeX[0];
            npc.m_exactStartZ = startZ + npc.m_routeZ[0];
            npc.m_exactEndX = endX + npc.m_routeX[0];
            npc.m_exactEndZ = endZ + npc.m_routeZ[0];
            npc.m_exactStartCycle = startCycle;
            npc.m_exactEndCycle = endCycle;
            npc.m_exactDirection = direction;
            // Steps still queued are dropped, leaving the one entry that the offsets were measured
            // from.
            npc.m_routeLength = 1;
            npc.m_preanimSteps = 0;
            RunNpcTrigger(ClientTriggerType::NPC_MOVED, index, npc);
            if (trace)
                LOG_INFO("Got npc exactmove: (%i,%i) -> (%i,%i) for times (%i) -> (%i) facing %i", npc.m_exactStartX,
                         npc.m_exactStartZ, npc.m_exactEndX, npc.m_exactEndZ, startCycle, endCycle, direction);
        }
    }
    if (flags & kBaseAnims) {
        // The mask tells which animations are sent. The others go back to the type's values, so
        // this block replaces all fifteen and an earlier override does not linger.
        const uint32_t mask = uint32_t(p.g4s_alt3());
        const NpcType* type = npc.m_type.get();
        // Each animation has its own byte form, passed in as the reader, and is read only if its
        // bit is set; the calls below must keep their order and their pairing with readers.
        auto field = [&](uint32_t bit, int32_t& anim, int32_t typeValue, uint16_t (SuperPacket::*read)()) {
            anim = (mask & bit) ? int32_t((p.*read)()) : typeValue;
        };
        auto typeAnim = [type](int32_t NpcType::*member) { return type ? type->*member : -1; };
        field(0x0001, npc.m_turnLeftAnim, typeAnim(&NpcType::m_readyTurnLeftAnim), &SuperPacket::g2_alt3);
        field(0x0002, npc.m_turnRightAnim, typeAnim(&NpcType::m_readyTurnRightAnim), &SuperPacket::g2_alt2);
        field(0x0004, npc.m_walkAnim, typeAnim(&NpcType::m_walkForwardAnim), &SuperPacket::g2_alt1);
        field(0x0008, npc.m_walkBackAnim, typeAnim(&NpcType::m_walkBackwardAnim), &SuperPacket::g2_alt3);
        field(0x0010, npc.m_walkLeftAnim, typeAnim(&NpcType::m_walkLeftAnim), &SuperPacket::g2_alt2);
        field(0x0020, npc.m_walkRightAnim, typeAnim(&NpcType::m_walkRightAnim), &SuperPacket::g2_alt2);
        field(0x0040, npc.m_runAnim, typeAnim(&NpcType::m_runForwardAnim), &SuperPacket::g2_alt3);
        field(0x0080, npc.m_runBackAnim, typeAnim(&NpcType::m_runBackwardAnim), &SuperPacket::g2_alt3);
        field(0x0100, npc.m_runLeftAnim, typeAnim(&NpcType::m_runLeftAnim), &SuperPacket::g2_alt1);
        field(0x0200, npc.m_runRightAnim, typeAnim(&NpcType::m_runRightAnim), &SuperPacket::g2_alt3);
        field(0x0400, npc.m_crawlAnim, typeAnim(&NpcType::m_crawlForwardAnim), &SuperPacket::g2_alt1);
        field(0x0800, npc.m_crawlBackAnim, typeAnim(&NpcType::m_crawlBackwardAnim), &SuperPacket::g2_alt3);
        field(0x1000, npc.m_crawlLeftAnim, typeAnim(&NpcType::m_crawlLeftAnim), &SuperPacket::g2_alt1);
        field(0x2000, npc.m_crawlRightAnim, typeAnim(&NpcType::m_crawlRightAnim), &SuperPacket::g2_alt2);
        field(0x4000, npc.m_readyAnim, typeAnim(&NpcType::m_readyAnim), &SuperPacket::g2_alt1);
    }
    if (flags & kHeadIcons) {
        // One bit per slot: a clear bit sends nothing and leaves -1 for both values, so both lists
        // still have an entry for each slot and stay in step.
        const int32_t m = p.g1();
        NPCHeadIconCustomisation::Slots groups;
        NPCHeadIconCustomisation::Slots indices;
        for (int32_t i = 0; i < NPCHeadIconCustomisation::SLOTS; ++i) {
            int32_t group = -1, icon = -1;
            if (m & (1 << i)) {
                group = p.gSmart2or4s();
                icon = int16_t(p.gSmart1Or2Minus1());
            }
            groups.push_back(group);
            indices.push_back(icon);
        }
        if (p.Ok()) npc.SetHeadIcons(groups, indices);
    }
    if (flags & kName) {
        std::string name = p.gStringCP1252ToUTF8(false);
        if (p.Ok()) npc.m_displayName = std::move(name);
    }
    if (flags & kSkipped) {
        p.g2();
        p.g4();
    }
    if (flags & kSay) {
        std::string text = p.gStringCP1252ToUTF8(false);
        if (p.Ok()) {
            npc.m_chatText = std::move(text);
            npc.m_chatTimer = 100;
        }
    }
    if (flags & kTint) {
        const int32_t start = p.g2() + m_loopCycle;
        const int32_t end = p.g2() + m_loopCycle;
        const int8_t hue = p.g1s_alt2();
        const int8_t saturation = p.g1s_alt2();
        const int8_t luminance = p.g1s_alt2();
        const int8_t amount = p.g1s();
        if (p.Ok()) {
            npc.m_tintStartCycle = start;
            npc.m_tintEndCycle = end;
            npc.m_tintHue = hue;
            npc.m_tintSaturation = saturation;
            npc.m_tintLuminance = luminance;
            npc.m_tintAmount = amount;
        }
    }
    if (flags & kBodyCustom) {
        if (!npc.m_type) return NpcProtocolError("body customisation of an NPC without a type");
        // Comes after the transform, so here the counts are those of the new type when both arrive
        // in one update.
        ReadCustomisation(npc, true, p);
    }
    if (flags & kOps) {
        const uint8_t ops = p.g1_alt1();
        if (p.Ok()) npc.SetEnabledOpsBitMask(ops);
    }
    if (flags & kCombatLevel) {
        const int32_t level = p.g4s();
        if (p.Ok()) npc.m_combatLevel = level;
    }
    return true;
}

// Copies size, turn speed and base animations from the type, undoing overrides from the base
// animation block. Without a type the NPC keeps what it has.
void Client::ResetNpcAnim(ClientNpc& npc) {
    const NpcType* type = npc.m_type.get();
    if (!type) return;
    npc.m_size = type->m_size;
    npc.m_turnSpeed = type->m_turnSpeed;
    npc.m_readyAnim = type->m_readyAnim;
    npc.m_turnLeftAnim = type->m_readyTurnLeftAnim;
    npc.m_turnRightAnim = type->m_readyTurnRightAnim;
    npc.m_walkAnim = type->m_walkForwardAnim;
    npc.m_walkBackAnim = type->m_walkBackwardAnim;
    npc.m_walkLeftAnim = type->m_walkLeftAnim;
    npc.m_walkRightAnim = type->m_walkRightAnim;
    npc.m_runAnim = type->m_runForwardAnim;
    npc.m_runBackAnim = type->m_runBackwardAnim;
    npc.m_runLeftAnim = type->m_runLeftAnim;
    npc.m_runRightAnim = type->m_runRightAnim;
    npc.m_crawlAnim = type->m_crawlForwardAnim;
    npc.m_crawlBackAnim = type->m_crawlBackwardAnim;
    npc.m_crawlLeftAnim = type->m_crawlLeftAnim;
    npc.m_crawlRightAnim = type->m_crawlRightAnim;
}

// Empties the slot but leaves m_npcList alone, so the caller must see that the index is no longer
// listed. An empty slot or an index out of range is ignored, which makes a second call harmless.
void Client::DestroyNpc(int32_t index) {
    if (index < 0 || index >= MAX_NPCS) return;
    shared_ptr<ClientNpc>& slot = m_npcs[size_t(index)];
    if (!slot) return;
    // Runs while the slot is still filled, so the script can look at the NPC that is leaving.
    RunNpcTrigger(ClientTriggerType::NPC_REMOVED, index, *slot);
    for (int32_t overlay : slot->GetScriptedOverlays())
        if (m_entityOverlays.OverlayExistsAtIndex(overlay)) m_entityOverlays.DestroyOverlay(overlay);
    slot->ClearScriptedOverlays();
    // Someone may still hold a pointer from GetNpc, which keeps the object alive; it then has no
    // type, and that is how it differs from a live one.
    slot->m_type.reset();
    slot.reset();
}

int32_t Client::GetLastNpcId(int32_t position) const {
    if (position < 0 || position >= int32_t(m_npcList.size())) return -1;
    return m_npcList[size_t(position)];
}

// The weak pointer does not keep the NPC alive: it expires once DestroyNpc has emptied the slot
// and no shared holder remains.
weak_ptr<ClientNpc> Client::GetClientNpcWeakPtr(int32_t index) const {
    if (index < 0 || index >= MAX_NPCS) return {};
    return m_npcs[size_t(index)];
}

shared_ptr<ClientNpc> Client::GetNpc(int32_t index) const {
    if (index < 0 || index >= MAX_NPCS) return {};
    return m_npcs[size_t(index)];
}

// Goes through the slots and not the list, so an NPC that has an object is shifted even if it is
// not listed.
void Client::ShiftNpcs(int32_t dx, int32_t dz) {
    for (const shared_ptr<ClientNpc>& npc : m_npcs)
        if (npc) npc->ShiftBy(dx, dz);
}

// Gives null when no lookup is installed or the index is negative; GetNPCPosNewVis then measures
// from 0, 0.
ClientEntity* Client::GetPlayerEntity(int32_t index) const {
    return m_playerEntityLookup && index >= 0 ? m_playerEntityLookup(index) : nullptr;
}

}  // namespace tvk::quellmark
