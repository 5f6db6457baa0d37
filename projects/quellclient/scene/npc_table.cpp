// The NPC update: the bit-packed moves of the NPCs already known, the newly
// visible NPCs, then the byte-aligned extended information of every NPC the
// first two passes flagged, all read before any of it is applied. Anything
// the decoder cannot follow (more NPCs than known, a missing NPC, bytes left
// over, a message cut short) would leave the NPC state out of step with the
// server, so the connection is dropped as lost and the reconnection starts
// afresh.
#include <cstdio>
#include <utility>

#include "game/shared/conversion.h"
#include "logger/logger.h"
#include "quellclient/scene/npc_table.h"

#include "quellclient/client/client.h"
#include "quellclient/messages/npc_extended_info.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"

namespace tvk::quellmark {

using configdecoder::NpcType;
using configdecoder::NPCHeadIconCustomisation;
using configdecoder::SeqType;
using core::SuperPacket;
using messages::NpcExtendedInfo;
using vd2lib::ClientTriggerType;

namespace {

// A signed value of n bits.
int32_t Signed(uint32_t value, int bits) {
    const int32_t v = static_cast<int32_t>(value);
    // Two's complement by hand: with 5 bits, 15 stays 15, 16 becomes -16 and 31 becomes -1.
    return v >= (1 << (bits - 1)) ? v - (1 << bits) : v;
}

}  // namespace

// Returns false in every case, so a decoding step can log, drop the connection and stop with one
// return statement.
bool NpcTable::ProtocolError(const char* text) {
    LOG_ERROR("NPC update: %s", text);
    m_client.GetGameSession().DropConnectionAsLost();
    return false;
}

// The script finds its NPC through the active index, so that is set first. An NPC without a type
// runs the trigger with -1 for both id and category.
void NpcTable::RunNpcTrigger(ClientTriggerType::ID trigger, int32_t index, const ClientNpc& npc) {
    ScriptRunner::SetActiveNPC(index);
    const int32_t id = npc.m_type ? npc.m_type->m_id : -1;
    const int32_t category = npc.m_type ? npc.m_type->m_category : -1;
    ScriptRunner::ExecuteScript(trigger, id, category, ScriptRunner::DEFAULT_MAX_OPS);
}

// The serial has to rise before decoding: pending types and the NPCs' last-update marks are both
// compared with it, and an old value would make last update's entries look current. A failed
// decode stops at the && and leaves the NPCs themselves as they were.
bool NpcTable::ApplyUpdate(bool largeView, SuperPacket& packet) {
    ++m_npcUpdateSerial;
    return DecodeUpdate(largeView, packet, m_update) && Apply(m_update);
}

// The type an NPC will have at this point of the update, although nothing has been applied yet. An
// entry counts only if its serial is the current one, which retires all older entries without
// clearing the arrays. A null pending type is an answer too and does not fall back to the NPC's
// present type.
const NpcType* NpcTable::PendingType(int32_t index) const {
    if (m_pendingTypeSerial[size_t(index)] == m_npcUpdateSerial) return m_pendingType[size_t(index)];
    const shared_ptr<ClientNpc>& npc = m_npcs[size_t(index)];
    return npc ? npc->m_type.get() : nullptr;
}

// The pointer is not owned here. The Added entry or Extended block of the same update holds the
// type and keeps it alive, and once the serial moves on PendingType no longer returns it.
void NpcTable::SetPendingType(int32_t index, const NpcType* type) {
    m_pendingTypeSerial[size_t(index)] = m_npcUpdateSerial;
    m_pendingType[size_t(index)] = type;
}

bool NpcTable::DecodeUpdate(bool largeView, SuperPacket& packet, NpcUpdate& out) {
    out.Clear();
    bool positions = false;
    {
        // The known and the new NPCs are one bit section, which ends before
        // the extended blocks.
        SuperPacket::Bit bits(packet);
        positions = DecodeKnown(packet, bits, out) && DecodeNew(largeView, packet, bits, out);
    }
    if (!positions || !DecodeExtended(packet, out)) return false;
    if (packet.GetPos() != packet.GetSize()) {
        char text[96];
        snprintf(text, sizeof text, "gnp1 pos : %i psize : %i", int(packet.GetPos()), int(packet.GetSize()));
        return ProtocolError(text);
    }
    return true;
}

// Entries carry no index: entry i means the NPC at place i of m_npcList, so the list must keep
// exactly the order the server assumes. NPCs past the count are not mentioned at all, and Apply
// treats them as removals. With 10 known and a count of 8, places 8 and 9 go.
bool NpcTable::DecodeKnown(SuperPacket& packet, SuperPacket::Bit& bits, NpcUpdate& out) {
    const int32_t n = int32_t(bits.gBit(8));
    char text[96];
    if (n > m_npcCount) {
        snprintf(text, sizeof text, "Received more npcs (%i) than expected (%i)", int(n), int(m_npcCount));
        return ProtocolError(text);
    }
    for (int32_t i = 0; i < n; ++i) {
        NpcUpdate::Known entry;
        entry.index = m_npcList[size_t(i)];
        // DestroyNpc empties a slot without touching m_npcList, so a listed index can lead to an
        // empty slot.
        if (!m_npcs[size_t(entry.index)]) {
            snprintf(text, sizeof text, "gnp2 pos: %i size: %i", int(i), int(n));
            return ProtocolError(text);
        }
        bool moved = false;
        // A 0 bit leaves the entry as constructed. Otherwise two bits choose: 0 stays but has an
        // extended block, 1 walks, 2 runs or crawls, 3 is removed. The values 1, 2, 1, 2, 3, 0
        // read as a run with steps 2 and 3 and no extended block.
        if (bits.gBit(1) == 1) {
            const uint32_t t = bits.gBit(2);
            if (t == 3) {
                entry.kind = NpcUpdate::Known::REMOVED;
            } else if (t == 0) {
                entry.kind = NpcUpdate::Known::STAY;
                entry.extended = true;
            } else {
                moved = true;
                if (t == 1) {
                    entry.kind = NpcUpdate::Known::WALK;
                    entry.first = uint8_t(bits.gBit(3));
                } else {
                    const uint32_t run = bits.gBit(1);
                    entry.kind = run == 1 ? NpcUpdate::Known::RUN : NpcUpdate::Known::CRAWL;
                    entry.first = uint8_t(bits.gBit(3));
                    if (run == 1) entry.second = uint8_t(bits.gBit(3));
                }
                entry.extended = bits.gBit(1) == 1;
            }
        }
        // Removed entries are not counted, as they free their place in the list before the new
        // NPCs are added.
        out.knownKept += entry.kind != NpcUpdate::Known::REMOVED ? 1 : 0;
        out.knownExtended += entry.extended ? 1 : 0;
        out.known.push_back(entry);
        if (moved && !packet.Ok()) break;
    }
    if (!packet.Ok()) {
        snprintf(text, sizeof text, "known NPCs cut short: %s", packet.ErrorText());
        return ProtocolError(text);
    }
    return true;
}

// Reads entries until index 65535 or until too few bits are left. The offsets are signed tile
// distances from the local player, -16 to 15 with 5 bits and -128 to 127 with 8.
bool NpcTable::DecodeNew(bool largeView, SuperPacket& packet, SuperPacket::Bit& bits, NpcUpdate& out) {
    const int offsetBits = largeView ? 8 : 5;
    const int len = int(packet.GetSize());
    // What the list and the extended list will hold once the known NPCs are
    // applied, for the limit on both.
    int32_t listed = out.knownKept;
    int32_t extended = out.knownExtended;
    char text[96];
    while (bits.bitsLeft(unsigned(len)) >= 28) {
        NpcUpdate::Added entry;
        entry.index = int32_t(bits.gBit(16));
        if (entry.index == 65535) break;
        // Checked before the entry is counted, so neither total can pass MAX_NPCS. ApplyAdded
        // writes to m_npcList without a check of its own and depends on this one.
        if (listed >= MAX_NPCS || extended >= MAX_NPCS) return ProtocolError("too many NPCs listed");
        entry.dx = Signed(bits.gBit(offsetBits), offsetBits);
        entry.creationCycle = bits.gBit(1) == 1 ? int32_t(bits.gBit(32)) : 0;
        entry.jump = bits.gBit(1) == 1;
        entry.direction = int32_t(bits.gBit(3));
        const int32_t type = int32_t(bits.gBit(14));
        entry.extended = bits.gBit(1) == 1;
        entry.dz = Signed(bits.gBit(offsetBits), offsetBits);
        // An entry takes 46 bits with short offsets, 52 with long ones and 32 more with a creation
        // cycle, so one that was begun can still run out. It is then left out of the update, and
        // the test after the loop reports the error.
        if (!packet.Ok()) break;
        entry.type = NpcType::List(type);
        // The extended block of this NPC is decoded before the NPC exists in the table, so its
        // type has to be found through the pending entry. For an index already in use it also
        // hides the old type.
        SetPendingType(entry.index, entry.type.get());
        ++listed;
        extended += entry.extended ? 1 : 0;
        out.added.push_back(std::move(entry));
    }
    if (!packet.Ok()) {
        snprintf(text, sizeof text, "new NPCs cut short: %s", packet.ErrorText());
        return ProtocolError(text);
    }
    return true;
}

bool NpcTable::DecodeExtended(SuperPacket& packet, NpcUpdate& out) {
    // The blocks follow in the order the NPCs were flagged: the known ones,
    // then the new ones.
    const auto decodeOne = [&](int32_t index) {
        // Blocks are reused, and extendedCount rather than extended.size() says how many belong to
        // this update. Whatever lies beyond it must not be read.
        if (out.extendedCount == out.extended.size()) out.extended.emplace_back();
        NpcUpdate::Extended& block = out.extended[out.extendedCount++];
        block.index = index;
        block.transformed.reset();
        switch (messages::DecodeNpcExtendedInfo(packet, PendingType(index), block.info)) {
        case messages::NpcExtendedDecode::OK: break;
        case messages::NpcExtendedDecode::CUT_SHORT: break;  // the packet's error is reported below
        case messages::NpcExtendedDecode::HEAD_WITHOUT_TYPE:
            return ProtocolError("head customisation of an NPC without a type");
        case messages::NpcExtendedDecode::BODY_WITHOUT_TYPE:
            return ProtocolError("body customisation of an NPC without a type");
        }
        if (!packet.Ok()) {
            char text[96];
            snprintf(text, sizeof text, "extended information of NPC %i cut short: %s", int(index),
                     packet.ErrorText());
            return ProtocolError(text);
        }
        if (block.info.flags & NpcExtendedInfo::TRANSFORM) {
            // The block itself was decoded with the type from before the transform. Only a later
            // block for the same index sees the new one.
            block.transformed = NpcType::List(block.info.transformType);
            SetPendingType(index, block.transformed.get());
        }
        return true;
    };
    for (const NpcUpdate::Known& entry : out.known)
        if (entry.extended && !decodeOne(entry.index)) return false;
    for (const NpcUpdate::Added& entry : out.added)
        if (entry.extended && !decodeOne(entry.index)) return false;
    return true;
}

// The order of the passes matters. Moves and additions come before the extended blocks, which need
// the NPC in place and use its route. Destroying comes last, so that an NPC dropped from the known
// list and added again in the same update keeps its object. Scripts run in between and can change
// the table, hence the repeated checks for empty slots.
bool NpcTable::Apply(const NpcUpdate& update) {
    m_npcRemovalCount = 0;
    const int32_t n = int32_t(update.known.size());
    for (int32_t i = n; i < m_npcCount; ++i) m_npcRemovalList[size_t(m_npcRemovalCount++)] = m_npcList[size_t(i)];
    // The list is rebuilt in place: entry i was read before it can be
    // overwritten, since at most i entries are written before it.
    m_npcCount = 0;
    char text[96];
    for (int32_t i = 0; i < n; ++i) {
        if (!ApplyKnown(update.known[size_t(i)])) {
            snprintf(text, sizeof text, "gnp2 pos: %i size: %i", int(i), int(n));
            return ProtocolError(text);
        }
    }
    const ClientEntity* localPlayer = m_client.GetPlayerTable().GetPlayerEntity(m_client.GetPlayerTable().GetLocalPlayerIndex());
    // Copied once before the loop, so a script run for one new NPC cannot move the base for the
    // next. With a base of 50, an offset of -3 lands on tile 47. Without a local player the
    // offsets count from 0.
    const int32_t baseX = localPlayer ? localPlayer->GetServerX() : 0;
    const int32_t baseZ = localPlayer ? localPlayer->GetServerZ() : 0;
    for (const NpcUpdate::Added& entry : update.added) ApplyAdded(entry, baseX, baseZ);
    for (size_t i = 0; i < update.extendedCount; ++i) {
        const NpcUpdate::Extended& block = update.extended[i];
        ClientNpc* npc = m_npcs[size_t(block.index)].get();
        if (!npc) {
            snprintf(text, sizeof text, "no NPC %i for its extended information", int(block.index));
            return ProtocolError(text);
        }
        ApplyExtended(*npc, block.index, block.info);
    }
    for (int32_t i = 0; i < m_npcRemovalCount; ++i) {
        const int32_t index = m_npcRemovalList[size_t(i)];
        const shared_ptr<ClientNpc>& npc = m_npcs[size_t(index)];
        // A removal is only a candidate until here. ApplyAdded stamps the NPC with the current
        // serial, so a candidate that was added again no longer matches and survives.
        if (npc && npc->m_lastUpdateSerial != m_npcUpdateSerial) DestroyNpc(index);
    }
    for (int32_t i = 0; i < m_npcCount; ++i) {
        if (!m_npcs[size_t(m_npcList[size_t(i)])]) {
            snprintf(text, sizeof text, "gnp2 pos: %i size: %i", int(i), int(m_npcCount));
            return ProtocolError(text);
        }
    }
    return true;
}

// Puts a kept NPC back at the next place of the list and stamps it with this update. A removed one
// gets neither, which lets the removal pass in Apply recognise it. The only failure is an empty
// slot.
bool NpcTable::ApplyKnown(const NpcUpdate::Known& entry) {
    const int32_t index = entry.index;
    // The triggers of the entries before may have changed the table.
    if (!m_npcs[size_t(index)]) return false;
    if (entry.kind == NpcUpdate::Known::REMOVED) {
        m_npcRemovalList[size_t(m_npcRemovalCount++)] = index;
        return true;
    }
    ClientNpc& npc = *m_npcs[size_t(index)];
    m_npcList[size_t(m_npcCount++)] = index;
    npc.m_lastUpdateCycle = m_client.GetGameSession().GetLoopCycle();
    npc.m_lastUpdateSerial = m_npcUpdateSerial;
    switch (entry.kind) {
    case NpcUpdate::Known::STILL:
    case NpcUpdate::Known::STAY:
    case NpcUpdate::Known::REMOVED: return true;
    case NpcUpdate::Known::WALK: npc.MoveCode(entry.first, 1); break;
    case NpcUpdate::Known::RUN:
        // The second argument is 1 for walking, 2 for running and 0 for crawling. A run queues
        // both of its steps before the one trigger below, so scripts never see it half done.
        npc.MoveCode(entry.first, 2);
        npc.MoveCode(entry.second, 2);
        break;
    case NpcUpdate::Known::CRAWL: npc.MoveCode(entry.first, 0); break;
    }
    RunNpcTrigger(ClientTriggerType::NPC_MOVED, index, npc);
    return true;
}

// The slot may still hold an NPC, for instance one the known list has just dropped. That object is
// reused with its yaw and other state, and only the moved trigger runs; a fresh one also takes its
// facing from the entry and runs the added trigger first.
void NpcTable::ApplyAdded(const NpcUpdate::Added& entry, int32_t baseX, int32_t baseZ) {
    const int32_t index = entry.index;
    shared_ptr<ClientNpc>& slot = m_npcs[size_t(index)];
    const bool isNew = !slot;
    if (isNew) slot = make_shared<ClientNpc>();
    ClientNpc& npc = *slot;
    m_npcList[size_t(m_npcCount++)] = index;
    npc.m_lastUpdateCycle = m_client.GetGameSession().GetLoopCycle();
    npc.m_lastUpdateSerial = m_npcUpdateSerial;
    npc.SetCreationCycle(entry.creationCycle);
    npc.SetSlot(index);
    if (isNew) {
        npc.m_yaw = FACING_MAP[entry.direction];
        // Both angles start equal, so the NPC appears already facing its way instead of turning to
        // it.
        npc.m_targetYaw = npc.m_yaw;
    }
    npc.m_type = entry.type;
    ResetNpcAnim(npc);
    // Must follow ResetNpcAnim, which copies the turn speed from the type. A speed of 0 overrides
    // the direction set above and also applies to a reused NPC.
    if (npc.m_turnSpeed == 0) npc.m_yaw = 0;
    npc.Teleport(baseX + entry.dx, baseZ + entry.dz, entry.jump);
    m_client.GetWorldEffects().GetHighlightManager().OnNPCAdded(npc);
    if (isNew) RunNpcTrigger(ClientTriggerType::NPC_ADDED, index, npc);
    RunNpcTrigger(ClientTriggerType::NPC_MOVED, index, npc);
}

void NpcTable::ApplyCustomisation(ClientNpc& npc, bool body, const NpcExtendedInfo::Customisation& c) {
    if (c.clear) {
        if (body)
            npc.ClearBodyCustomisation();
        else
            npc.ClearHeadCustomisation();
        return;
    }
    if (body)
        npc.SetBodyCustomisation(c.models, c.recolours, c.retextures, c.usePlayerModel);
    else
        npc.SetHeadCustomisation(c.models, c.recolours, c.retextures, c.usePlayerModel);
}

// The parts are applied in a fixed order, whatever order they were sent in. A transform resets the
// base animations and head icon customisation, so the parts that set animations and icons come
// after it. Delays are relative and become absolute cycles by adding the current one.
void NpcTable::ApplyExtended(ClientNpc& npc, int32_t index, const NpcExtendedInfo& e) {
    using F = NpcExtendedInfo;
    const bool trace = m_client.GetGameSession().GetTraceProtocol();
    const int32_t now = m_client.GetGameSession().GetLoopCycle();
    const uint32_t flags = e.flags;
    if (flags & F::HITS) {
        for (const F::Hitmark& h : e.hitmarks) npc.AddHitmark(h.type, h.value, h.type2, h.value2, now, h.delay);
        for (const F::Headbar& b : e.headbars) {
            if (b.clear)
                npc.ClearHeadbar(b.bar);
            else
                npc.AddHeadbar(b.bar, now, b.duration, b.delay, b.startFill, b.endFill);
        }
    }
    if (flags & F::HEAD_CUSTOM) ApplyCustomisation(npc, false, e.head);
    if (flags & F::FACE_COORD) {
        npc.m_pendingFaceInstant = e.faceInstant;
        if (m_client.GetConfigDocument().GetServerMajorVersion() >= 212) {
            npc.m_pendingFaceTile = vd2lib::CoordGrid(0, e.faceX, e.faceZ);
        } else {
            const BuildArea& area = m_client.GetBuildArea();
            // The older form gives the point in half tiles and the NPC stands in 128ths, so both
            // are brought to world 128ths. An NPC at 6464 with origin 3200 is at 416064, which is
            // faceX 6501 times 64, so dx is 0. If both differences are 0 there is no direction,
            // and the pending angle stays as it was.
            const int32_t dx = npc.m_x + area.GetOriginX() * 128 - e.faceX * 64;
            const int32_t dz = npc.m_z + area.GetOriginZ() * 128 - e.faceZ * 64;
            if (dx != 0 || dz != 0) npc.m_pendingFaceAngle = game::Conversion::Atan2InOldTorvikAngles(dx, dz);
        }
    }
    if (flags & F::ANIM) {
        switch (npc.RequestSequence(e.seq, e.seqDelay)) {
        case ClientEntity::SeqRequest::DUPLICATE:
            if (trace) LOG_INFO("Duplicate npc anim: %d delay:%d", e.seq, e.seqDelay);
            break;
        case ClientEntity::SeqRequest::ACCEPTED:
            if (trace) LOG_INFO("Got npc anim: %d delay:%d", e.seq, e.seqDelay);
            break;
        case ClientEntity::SeqRequest::IGNORED:
            if (trace) LOG_INFO("Ignored npc anim: %d", e.seq);
            break;
        }
    }
    if (flags & F::SPOT_ANIMS) {
        for (const F::SpotAnim& spot : e.spotAnims) npc.AddSpotAnim(spot.slot, spot.id, spot.height, spot.delay, now);
    }
    if (flags & F::TRANSFORM) {
        npc.m_type = NpcType::List(e.transformType);
        ResetNpcAnim(npc);
        npc.ClearHeadIconCustomisation();
    }
    if (flags & F::FACE_ENTITY) {
        npc.m_faceEntity = e.faceEntity;
        if (trace) LOG_INFO("Got npc faceentity: %d", npc.m_faceEntity);
    }
    if (flags & F::EXACT_MOVE) {
        // Start and end are offsets from the front tile of the route, after this update's own
        // moves. From tile 50, offsets -1 and 2 give 49 to 52; at cycle 1000, delays 0 and 30 give
        // cycles 1000 to 1030.
        npc.m_exactStartX = e.exactStartX + npc.m_routeX[0];
        npc.m_exactStartZ = e.exactStartZ + npc.m_routeZ[0];
        npc.m_exactEndX = e.exactEndX + npc.m_routeX[0];
        npc.m_exactEndZ = e.exactEndZ + npc.m_routeZ[0];
        npc.m_exactStartCycle = e.exactStartDelay + now;
        npc.m_exactEndCycle = e.exactEndDelay + now;
        npc.m_exactDirection = e.exactDirection;
        // Only the front route entry is kept; steps still queued behind it are given up for the
        // forced move.
        npc.m_routeLength = 1;
        npc.m_preanimSteps = 0;
        RunNpcTrigger(ClientTriggerType::NPC_MOVED, index, npc);
        if (trace)
            LOG_INFO("Got npc exactmove: (%i,%i) -> (%i,%i) for times (%i) -> (%i) facing %i", npc.m_exactStartX,
                     npc.m_exactStartZ, npc.m_exactEndX, npc.m_exactEndZ, npc.m_exactStartCycle, npc.m_exactEndCycle,
                     e.exactDirection);
    }
    if (flags & F::BASE_ANIMS) {
        const NpcType* type = npc.m_type.get();
        using TypeAnim = int32_t NpcType::*;
        struct Slot {
            int32_t ClientEntity::*anim;
            TypeAnim typeAnim;
        };
        // In the order of the mask's bits.
        static constexpr Slot kSlots[F::BASE_ANIM_COUNT] = {
            {&ClientEntity::m_turnLeftAnim, &NpcType::m_readyTurnLeftAnim},
            {&ClientEntity::m_turnRightAnim, &NpcType::m_readyTurnRightAnim},
            {&ClientEntity::m_walkAnim, &NpcType::m_walkForwardAnim},
            {&ClientEntity::m_walkBackAnim, &NpcType::m_walkBackwardAnim},
            {&ClientEntity::m_walkLeftAnim, &NpcType::m_walkLeftAnim},
            {&ClientEntity::m_walkRightAnim, &NpcType::m_walkRightAnim},
            {&ClientEntity::m_runAnim, &NpcType::m_runForwardAnim},
            {&ClientEntity::m_runBackAnim, &NpcType::m_runBackwardAnim},
            {&ClientEntity::m_runLeftAnim, &NpcType::m_runLeftAnim},
            {&ClientEntity::m_runRightAnim, &NpcType::m_runRightAnim},
            {&ClientEntity::m_crawlAnim, &NpcType::m_crawlForwardAnim},
            {&ClientEntity::m_crawlBackAnim, &NpcType::m_crawlBackwardAnim},
            {&ClientEntity::m_crawlLeftAnim, &NpcType::m_crawlLeftAnim},
            {&ClientEntity::m_crawlRightAnim, &NpcType::m_crawlRightAnim},
            {&ClientEntity::m_readyAnim, &NpcType::m_readyAnim},
        };
        for (int32_t i = 0; i < F::BASE_ANIM_COUNT; ++i) {
            const Slot& slot = kSlots[size_t(i)];
            // This replaces the whole set and does not merge with earlier overrides. A mask of 4
            // takes the walk animation from baseAnims[2] and sets all the others back to the
            // type's, or to -1 without a type.
            npc.*slot.anim = (e.baseAnimMask & (1u << i)) ? e.baseAnims[size_t(i)]
                             : type                       ? type->*slot.typeAnim
                                                          : -1;
        }
    }
    if (flags & F::HEAD_ICONS) npc.SetHeadIcons(e.headIconGroups, e.headIconIndices);
    if (flags & F::NAME) npc.m_displayName = e.name;
    if (flags & F::SAY) {
        npc.m_chatText = e.say;
        // GlTimeoutChat counts this down, and a new line of text starts it again from 100.
        npc.m_chatTimer = 100;
    }
    if (flags & F::TINT) {
        npc.m_tintStartCycle = e.tintStartDelay + now;
        npc.m_tintEndCycle = e.tintEndDelay + now;
        npc.m_tintHue = e.tintHue;
        npc.m_tintSaturation = e.tintSaturation;
        npc.m_tintLuminance = e.tintLuminance;
        npc.m_tintAmount = e.tintAmount;
    }
    if (flags & F::BODY_CUSTOM) ApplyCustomisation(npc, true, e.body);
    if (flags & F::OPS) npc.SetEnabledOpsBitMask(e.ops);
    if (flags & F::COMBAT_LEVEL) npc.m_combatLevel = e.combatLevel;
}

// Copies size, turn speed and all base animations from the type, wiping overrides the server sent
// earlier. Without a type nothing changes, so the NPC keeps the values of its former one.
void NpcTable::ResetNpcAnim(ClientNpc& npc) {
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

void NpcTable::DestroyNpc(int32_t index) {
    if (index < 0 || index >= MAX_NPCS) return;
    shared_ptr<ClientNpc>& slot = m_npcs[size_t(index)];
    if (!slot) return;
    // Runs while the NPC is still in its slot with its type, so the script can look it up and the
    // trigger gets the real id and category.
    RunNpcTrigger(ClientTriggerType::NPC_REMOVED, index, *slot);
    // A script may already have destroyed an overlay whose index is still noted here, so each is
    // checked first.
    for (int32_t overlay : slot->GetScriptedOverlays())
        if (m_client.GetEntityOverlays().OverlayExistsAtIndex(overlay)) m_client.GetEntityOverlays().DestroyOverlay(overlay);
    slot->ClearScriptedOverlays();
    // Someone may still hold the NPC through GetNpc; the object then lives on after the slot is
    // emptied, but without a type.
    slot->m_type.reset();
    slot.reset();
}

// The bound is the storage of the list, not m_npcCount: a place past the count returns whatever
// index was last written there.
int32_t NpcTable::GetLastNpcId(int32_t position) const {
    if (position < 0 || position >= int32_t(m_npcList.size())) return -1;
    return m_npcList[size_t(position)];
}

// For callers that keep an NPC over time: the pointer expires once the last owner lets go and does
// not keep a destroyed NPC alive.
weak_ptr<ClientNpc> NpcTable::GetClientNpcWeakPtr(int32_t index) const {
    if (index < 0 || index >= MAX_NPCS) return {};
    return m_npcs[size_t(index)];
}

shared_ptr<ClientNpc> NpcTable::GetNpc(int32_t index) const {
    if (index < 0 || index >= MAX_NPCS) return {};
    return m_npcs[size_t(index)];
}

// Goes through every slot and not just the listed NPCs, so an object outside the list moves along
// too.
void NpcTable::Shift(int32_t dx, int32_t dz) {
    for (const shared_ptr<ClientNpc>& npc : m_npcs)
        if (npc) npc->ShiftBy(dx, dz);
}

void NpcTable::GlMoveNpcs() {
    for (int32_t i = 0; i < m_npcCount; ++i) {
        const int32_t index = m_npcList[size_t(i)];
        // A copy and not a reference, so the NPC outlives its own move and trigger even if its
        // slot is emptied meanwhile.
        const shared_ptr<ClientNpc> npc = m_npcs[size_t(index)];
        if (!npc) continue;
        const int32_t before = npc->m_routeLength;
        m_client.GetEntityMoves().GlMoveEntity(*npc);
        // The trigger follows a change in the length of the route, not every small movement.
        // Unlike RunNpcTrigger it passes -1 for type and category.
        if (npc->m_routeLength != before) {
            ScriptRunner::SetActiveNPC(index);
            ScriptRunner::ExecuteScript(ClientTriggerType::NPC_MOVED, -1, -1, ScriptRunner::DEFAULT_MAX_OPS);
        }
    }
}

void NpcTable::GlTimeoutChat() {
    for (int32_t i = 0; i < m_npcCount; ++i) {
        ClientNpc* npc = m_npcs[size_t(m_npcList[size_t(i)])].get();
        if (!npc || npc->m_chatTimer <= 0) continue;
        // Text set with a timer of 100 is cleared by the hundredth call. At 0 the NPC is skipped
        // above, so the clearing happens once.
        if (--npc->m_chatTimer == 0) npc->m_chatText.clear();
    }
}

}  // namespace tvk::quellmark
