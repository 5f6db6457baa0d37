// What the server says lies on the ground of the build area: the zone base,
// the zone messages alone or in an enclosed batch, the ground object stacks
// they keep, the area sounds they queue and the projectiles and map
// animations they start; and the shift of everything held in local tiles
// when a rebuild moves the area. Logic thread only.
#include <utility>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/scene/world_effect_scene.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/torvik3/clientbuild/client_loc_anim.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/constants/loc_layer.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/constants/loc_shape.h"

namespace tvk::quellmark {

using shared::ZoneMessage;
using shared::ZoneProt;
using vd2lib::ClientTriggerType;

namespace {

// A projectile message with this value as its spot animation starts nothing; see ZoneProjectile.
constexpr int32_t NO_SPOT_ANIM = 65535;

// An object type that cannot be found gives category -1, so the object triggers below can still
// run for it.
int32_t ObjCategory(int32_t typeId) {
    const shared_ptr<configdecoder::ObjType> type = configdecoder::ObjType::List(typeId);
    return type ? type->m_category : -1;
}

// The first object of the stack with the type id (masked as the messages
// send it) and, when given, the count.
Client::ObjStack::iterator FindObj(Client::ObjStack& stack, int32_t typeId, const int32_t* count) {
    // Only the low 15 bits name the type: 0x8005 looks for id 5. Objects whose id lies above
    // 0x7FFF can therefore not be found here.
    const int32_t id = typeId & 0x7FFF;
    for (auto it = stack.begin(); it != stack.end(); ++it) {
        // With a null count the first object of the type wins, whatever its count. Callers compare
        // the result with the stack's end before using it.
        if ((*it)->m_id == id && (count == nullptr || (*it)->m_count == *count)) return it;
    }
    return stack.end();
}

}  // namespace

// All levels share one flat array, with z running fastest and level slowest. For an area of size
// S, level 1, x 2, z 3 is entry (S + 2) * S + 3. Callers check InBuildArea first, as a tile
// outside would index another tile's stack or leave the array.
Client::ObjStack& Client::GetObjStack(int32_t level, int32_t x, int32_t z) {
    TVK_ASSERT(level >= 0 && level < BUILD_LEVELS && InBuildArea(x, z));
    return m_objStacks[size_t((level * BUILD_AREA_SIZE + x) * BUILD_AREA_SIZE + z)];
}

// The arguments say how far the area moves, so what it holds moves the other way in local tiles:
// with dx 8, an object stack at x 20 ends up at x 12. Entities, object stacks and pending location
// changes have to shift together, or they would no longer agree on which tile they stand.
void Client::ShiftBuildArea(int32_t dx, int32_t dz) {
    ShiftEntities(dx, dz);
    // Walked from the side the contents move away from, so that no stack is
    // overwritten before it has moved.
    const bool xDown = dx < 0;
    // With dx 8 the walk goes upwards, and tile 0 takes from tile 8 before tile 8 is filled from
    // tile 16. With dx -8 it goes downwards for the same reason.
    const bool zDown = dz < 0;
    // A shift by nothing must skip this loop: each stack would be its own source, and the clear
    // after the move would empty it.
    for (int32_t level = 0; level < BUILD_LEVELS && (dx != 0 || dz != 0); ++level) {
        for (int32_t i = 0; i < BUILD_AREA_SIZE; ++i) {
            const int32_t x = xDown ? BUILD_AREA_SIZE - 1 - i : i;
            for (int32_t j = 0; j < BUILD_AREA_SIZE; ++j) {
                const int32_t z = zDown ? BUILD_AREA_SIZE - 1 - j : j;
                ObjStack& stack = GetObjStack(level, x, z);
                if (InBuildArea(x + dx, z + dz)) {
                    ObjStack& from = GetObjStack(level, x + dx, z + dz);
                    stack = std::move(from);
                    // A moved-from container holds unspecified contents, so the source is emptied
                    // explicitly.
                    from.clear();
                } else {
                    stack.clear();
                }
            }
        }
    }
    // Changes whose tile has left the area are forgotten. Erasing yields the next element, so the
    // iterator is advanced only when the change is kept.
    for (auto it = m_locChanges.begin(); it != m_locChanges.end();) {
        it->x -= dx;
        it->z -= dz;
        if (InBuildArea(it->x, it->z))
            ++it;
        else
            it = m_locChanges.erase(it);
    }
}

void Client::ShiftEntities(int32_t dx, int32_t dz) {
    ShiftNpcs(dx, dz);
    ShiftPlayers(dx, dz);
}

bool Client::ZoneBasePacket(core::SuperPacket& packet) {
    const int32_t x = packet.g1_alt2();
    const int32_t z = packet.g1_alt3();
    // Both bytes are read into locals first: a packet that is too short leaves the previous zone
    // base in place.
    if (!packet.Ok()) return false;
    m_zoneBaseX = x;
    m_zoneBaseZ = z;
    return true;
}

// Resets one zone of 8 by 8 tiles on the current level: its object stacks are emptied and its
// location changes are made to expire. It also leaves the zone base set for the single zone
// messages that follow through ZonePacket.
bool Client::ZoneFullUpdatePacket(core::SuperPacket& packet) {
    if (!ZoneBasePacket(packet)) return false;
    const int32_t level = m_currentLevel;
    for (int32_t x = m_zoneBaseX; x < m_zoneBaseX + 8; ++x) {
        for (int32_t z = m_zoneBaseZ; z < m_zoneBaseZ + 8; ++z) {
            // A zone may reach over the edge of the area, and GetObjStack asserts that the tile
            // lies inside.
            if (!InBuildArea(x, z)) continue;
            ObjStack& stack = GetObjStack(level, x, z);
            // Tiles that were already empty are skipped, so neither the redraw nor the stack
            // script runs for them.
            if (stack.empty()) continue;
            stack.clear();
            ObjStackChanged(x, z);
        }
    }
    // What the server changed in the zone is restored at the next tick.
    for (LocChange& change : m_locChanges) {
        // The upper bounds are exclusive: a zone base of 48 covers tiles 48 to 55.
        if (change.level == level && change.x >= m_zoneBaseX && change.x < m_zoneBaseX + 8 &&
            change.z >= m_zoneBaseZ && change.z < m_zoneBaseZ + 8) {
            change.endDelay = 0;
        }
    }
    return true;
}

// Reads a zone base and then message after message, each led by its id, until the packet is used
// up. The base bytes are encoded differently from those of ZoneBasePacket, so the two readers are
// not interchangeable.
bool Client::ZoneBatchPacket(core::SuperPacket& packet) {
    const int32_t x = packet.g1();
    const int32_t z = packet.g1_alt3();
    if (!packet.Ok()) return false;
    m_zoneBaseX = x;
    m_zoneBaseZ = z;
    while (packet.GetPos() < packet.GetSize()) {
        const int32_t id = packet.g1();
        if (id < 0 || id >= ZoneProt::COUNT) continue;  // the next byte is the next id
        ZoneMessage message;
        if (!shared::DecodeZoneMessage(id, packet, message)) {
            // Where the cut message ends is unknown: nothing after it can be
            // read. What came before stays applied.
            LOG_WARN("Stopping a zone batch at zone message %d: it is cut short", id);
            return true;
        }
        ApplyZoneMessage(message);
    }
    return true;
}

// An unknown id is ignored and counts as handled; false is returned only when a known message
// cannot be decoded. The tile is taken against the zone base left by the last zone packet, so that
// one has to come first.
bool Client::ZonePacket(int32_t id, core::SuperPacket& packet) {
    if (id < 0 || id >= ZoneProt::COUNT) return true;
    ZoneMessage message;
    if (!shared::DecodeZoneMessage(id, packet, message)) return false;
    ApplyZoneMessage(message);
    return true;
}

void Client::ApplyZoneMessage(const ZoneMessage& m) {
    // Messages place themselves within the zone: a base of 40 and a tileX of 3 give local tile 43.
    const int32_t x = m_zoneBaseX + m.tileX;
    const int32_t z = m_zoneBaseZ + m.tileZ;
    switch (m.id) {
    case ZoneProt::SOUND_AREA: ZoneSoundArea(m, x, z); return;
    case ZoneProt::PROJANIM:
    case ZoneProt::PROJANIM_SOURCE: ZoneProjectile(m, x, z); return;
    case ZoneProt::LOC_ANIM: ZoneLocAnim(m, x, z); return;
    case ZoneProt::P_LOCMERGE: ZoneLocMerge(m, x, z); return;
    case ZoneProt::MAP_ANIM:
        if (m_gameSession.m_traceProtocol)
            LOG_INFO("Received map_anim x:%d z:%d spotanim:%d height:%d time:%d", x, z, m.spotAnim, m.height, m.delay);
        if (!InBuildArea(x, z)) return;
        // Positions are in fine units, 128 to a tile, and the added 64 picks the middle: tile 10
        // becomes 1344. The message's height is subtracted from the ground height there, and its
        // delay counts from the current loop cycle.
        m_mapSpotAnims.push_back(std::make_shared<MapSpotAnim>(
            m.spotAnim, m_currentLevel, x * 128 + 64, z * 128 + 64,
            GetAvH(x * 128 + 64, z * 128 + 64, m_currentLevel) - m.height, m_loopCycle, m.delay, nullptr));
        return;
    case ZoneProt::LOC_DEL:
    case ZoneProt::LOC_ADD_CHANGE: {
        const bool add = m.id == ZoneProt::LOC_ADD_CHANGE;
        if (m_gameSession.m_traceProtocol)
            LOG_INFO(add ? "Received loc_add_change_v2 x:%d z:%d id:%d rotate:%d shape:%u"
                         : "Received loc_del x:%d z:%d id:%d rotate:%d shape:%u",
                     x, z, add ? m.locId : -1, m.rotation, unsigned(m.shape));
        const int32_t layer = constants::LocShape::ToLayer(m.shape);
        // A shape the table does not have names no layer to change.
        if (!InBuildArea(x, z) || layer < 0) return;
        // A removal is recorded as a change to location -1, with 31 in place of the enabled
        // options that only an addition brings.
        LocChangeCreate(m_currentLevel, x, z, layer, add ? m.locId : -1, m.shape, m.rotation,
                        add ? uint8_t(m.enabledOps) : uint8_t(31), 0, -1);
        return;
    }
    case ZoneProt::OBJ_ENABLED_OPS:
    case ZoneProt::OBJ_COUNT:
    case ZoneProt::OBJ_ADD:
    case ZoneProt::OBJ_DEL: ZoneObjects(m, x, z); return;
    default: return;
    }
}

void Client::ZoneSoundArea(const ZoneMessage& m, int32_t x, int32_t z) {
    LocalPlayerPlace place;
    // Without a source, or when it has no player to report, the place keeps its default values:
    // the trace still prints them, and the sound is dropped after it.
    const bool player = m_localPlayerSource && m_localPlayerSource(place);
    const int32_t playerX = place.routeX;
    const int32_t playerZ = place.routeZ;
    if (m_gameSession.m_traceProtocol)
        LOG_INFO("Received sound_area x:%i z:%i range:%i synth:%i loops:%i rx:%i rz:%i", x, z, m.range, m.effectId,
                 m.loops, playerX, playerZ);
    if (!InBuildArea(x, z) || !player) return;
    // The player must stand within a square around the source, one tile wider than the range on
    // each side: range 5 at x 50 accepts x 44 to 56.
    const int32_t reach = m.range + 1;
    if (playerX < x - reach || playerX > x + reach || playerZ < z - reach || playerZ > z + reach) return;
    if (GetFinalAmbientVolume() == 0 || m.loops == 0 ||
        m_soundSystem.m_soundQueueCount >= SoundSystem::SOUND_QUEUE_SIZE)
        return;
    // Tile and range are packed into one integer: x 50, z 60 and range 5 give 0x323C05. The range
    // and z must each fit in 8 bits to stay apart from their neighbours.
    QueueSound(m.effectId, m.loops, m.delay, (x << 16) | (z << 8) | m.range);
}

void Client::ZoneProjectile(const ZoneMessage& m, int32_t x, int32_t z) {
    // The message gives the end tile as an offset from the start tile.
    const int32_t toX = x + m.dx;
    const int32_t toZ = z + m.dz;
    if (m_gameSession.m_traceProtocol) {
        if (m.id == ZoneProt::PROJANIM_SOURCE) {
            LOG_INFO("Received projanim x:%i z:%i x2:%i z2:%i sourceEntity:%i targetEntity:%i spotanim:%i h1:%i h2:%i "
                     "t1:%i t2:%i angle:%i startpos:%i",
                     x, z, toX, toZ, m.sourceEntity, m.targetEntity, m.spotAnim, m.startHeight, m.endHeight,
                     m.startTime, m.endTime, m.angle, m.startDistance);
        } else {
            LOG_INFO("Received projanim x:%i z:%i x2:%i z2:%i targetEntity:%i spotanim:%i h1:%i h2:%i t1:%i t2:%i "
                     "angle:%i startpos:%i",
                     x, z, toX, toZ, m.targetEntity, m.spotAnim, m.startHeight, m.endHeight, m.startTime, m.endTime,
                     m.angle, m.startDistance);
        }
    }
    // Both ends must lie in the area, because the ground height is sampled at each of them below.
    if (!InBuildArea(x, z) || !InBuildArea(toX, toZ) || m.spotAnim == NO_SPOT_ANIM) return;
    const int32_t level = m_currentLevel;
    const int32_t fromFineX = x * 128 + 64;
    const int32_t fromFineZ = z * 128 + 64;
    const int32_t toFineX = toX * 128 + 64;
    const int32_t toFineZ = toZ * 128 + 64;
    // Times in the message are relative to its arrival: at loop cycle 1000, a start time of 51
    // means cycle 1051. Only PROJANIM_SOURCE names a source entity; the plain form passes 0.
    auto projectile = std::make_shared<ClientProj>(
        m.spotAnim, level, fromFineX, fromFineZ, GetAvH(fromFineX, fromFineZ, level) - m.startHeight,
        m_loopCycle + m.startTime, m_loopCycle + m.endTime, m.angle, m.startDistance,
        m.id == ZoneProt::PROJANIM_SOURCE ? m.sourceEntity : 0, m.targetEntity, m.endHeight);
    // The initial target is the centre of the end tile, at the ground height there less the end
    // height, taken from the start cycle.
    projectile->SetTarget(toFineX, toFineZ, GetAvH(toFineX, toFineZ, level) - m.endHeight,
                          m_loopCycle + m.startTime);
    m_projectiles.push_back(std::move(projectile));
}

void Client::ZoneLocAnim(const ZoneMessage& m, int32_t x, int32_t z) {
    if (m_gameSession.m_traceProtocol)
        LOG_INFO("Received loc_anim x:%i z:%i seq:%i layer:%u", x, z, m.sequence,
                 unsigned(constants::LocShape::ToLayer(m.shape)));
    // The animated models reach one tile further: the last row is left out.
    if (x < 0 || x > 102 || z < 0 || z > 102) return;
    const int32_t layer = constants::LocShape::ToLayer(m.shape);
    if (layer < 0) return;
    const int32_t level = m_currentLevel;
    // The scene is tried first; when it reports that it did not animate the location, the sequence
    // goes to the location changes for that layer instead.
    if (!AnimateLocOnTile(GetScene(), level, x, z, m.shape, m.rotation, m.sequence, m_loopCycle))
        LocChangeAnim(level, x, z, layer, m.sequence);
}

void Client::ZoneObjects(const ZoneMessage& m, int32_t x, int32_t z) {
    const int32_t level = m_currentLevel;
    if (m_gameSession.m_traceProtocol) {
        switch (m.id) {
        case ZoneProt::OBJ_ENABLED_OPS:
            LOG_INFO("Received obj_enabled_ops x:%d z:%d type:%d enabledOpsBitMask:%u", x, z, m.typeId,
                     unsigned(m.enabledOps));
            break;
        case ZoneProt::OBJ_COUNT:
            LOG_INFO("Received obj_count x:%d z:%d type:%d ocount:%d count:%d", x, z, m.typeId, m.oldCount, m.count);
            break;
        case ZoneProt::OBJ_ADD:
            LOG_INFO("Received obj_add_v3 x:%d z:%d type:%d count:%d enabledOpsBitMask:%u", x, z, m.typeId, m.count,
                     unsigned(m.enabledOps));
            break;
        default: LOG_INFO("Received obj_del x:%d z:%d type:%d count:%d", x, z, m.typeId, m.count); break;
        }
    }
    // The trace above runs even for tiles outside the area; from here on the stack is accessed,
    // which needs a tile inside it.
    if (!InBuildArea(x, z)) return;
    ObjStack& stack = GetObjStack(level, x, z);
    const vd2lib::CoordGrid tile(level, x, z);
    switch (m.id) {
    case ZoneProt::OBJ_ENABLED_OPS: {
        // This message carries no count to match, so the first object of the type is changed.
        // Neither the redraw nor a script follows.
        const auto it = FindObj(stack, m.typeId, nullptr);
        if (it != stack.end()) (*it)->m_enabledOps = m.enabledOps;
        return;
    }
    case ZoneProt::OBJ_COUNT: {
        // The old count picks between stacked objects of one type: with counts 10 and 25, an old
        // count of 25 and a new one of 30 change only the second.
        const auto it = FindObj(stack, m.typeId, &m.oldCount);
        if (it != stack.end()) {
            (*it)->m_count = m.count;
            ScriptRunner::SetActiveObj(tile, *it);
            ScriptRunner::ExecuteScript(ClientTriggerType::UPDATEOBJCOUNT, m.typeId, ObjCategory(m.typeId),
                                        ScriptRunner::DEFAULT_MAX_OPS);
        }
        // The tile is shown again and its stack script run even when no object matched.
        ObjStackChanged(x, z);
        return;
    }
    case ZoneProt::OBJ_ADD: {
        const int32_t typeId = m.typeId;
        // The type id is captured by value, so the model callback does not depend on the message
        // it came from.
        auto obj = std::make_shared<ClientObj>(typeId, m.count, [typeId](int32_t count) {
            return configdecoder::ObjType::List(typeId)->GetModelLit(count);
        });
        // Reveal and despawn times arrive as delays and are stored as absolute server ticks: 100
        // received at tick 500 becomes 600.
        obj->m_revealTick = m_serverTick + m.revealTime;
        obj->m_despawnTick = m_serverTick + m.despawnTime;
        obj->m_ownership = m.ownership;
        obj->m_private = m.isPrivate;
        obj->m_enabledOps = m.enabledOps;
        stack.push_back(obj);
        // The object is in its stack and shown before any script hears of it. ObjStackChanged is
        // not used here because OBJ_ADDED has to run between the redraw and the stack trigger.
        ShowObject(x, z);
        ScriptRunner::SetActiveObj(tile, obj);
        ScriptRunner::ExecuteScript(ClientTriggerType::OBJ_ADDED, m.typeId, ObjCategory(m.typeId),
                                    ScriptRunner::DEFAULT_MAX_OPS);
        RunUpdateObjStackTrigger(level, x, z);
        return;
    }
    default: {
        // With nothing on the tile the message ends here, without a redraw or a script; a stack
        // that merely lacks the object still gets both.
        if (stack.empty()) return;
        const auto it = FindObj(stack, m.typeId, &m.count);
        if (it != stack.end()) {
            // OBJ_REMOVED runs while the object is still in the stack, and this copy of the
            // pointer keeps it alive through the erase.
            const std::shared_ptr<ClientObj> obj = *it;
            ScriptRunner::SetActiveObj(tile, obj);
            ScriptRunner::ExecuteScript(ClientTriggerType::OBJ_REMOVED, m.typeId, ObjCategory(m.typeId),
                                        ScriptRunner::DEFAULT_MAX_OPS);
            stack.erase(it);
        }
        ObjStackChanged(x, z);
        return;
    }
    }
}

// The scene is updated before the script runs, so the script meets the tile as it now stands.
void Client::ObjStackChanged(int32_t x, int32_t z) {
    ShowObject(x, z);
    RunUpdateObjStackTrigger(m_currentLevel, x, z);
}

void Client::ZoneLocMerge(const ZoneMessage& m, int32_t x, int32_t z) {
    if (m_gameSession.m_traceProtocol)
        LOG_INFO("Received p_locmerge x:%d z:%d id:%d rotate:%d shape:%u", x, z, m.locId, m.rotation,
                 unsigned(m.shape));
    // The merged model samples the heights of the tiles it covers: only
    // tiles of the area, and only shapes the table has.
    if (!InBuildArea(x, z) || constants::LocShape::ToLayer(m.shape) < 0) return;
    MergeLocIntoPlayer(m, x, z);
}

void Client::MergeLocIntoPlayer(const ZoneMessage&, int32_t, int32_t) {
    // Players do not yet keep a merged location model (its timing, centre
    // and covered tiles), so the message is decoded, checked and dropped.
}

void Client::ShowObject(int32_t x, int32_t z) {
    const int32_t level = m_currentLevel;
    // This check has to come before GetObjStack, which asserts it.
    if (!InBuildArea(x, z)) return;
    ShowObjStack(GetScene(), level, x, z, GetAvH(x * 128 + 64, z * 128 + 64, level), GetObjStack(level, x, z),
                 [](int32_t id) { return configdecoder::ObjType::List(id)->m_cost; });
}

bool Client::RunUpdateObjStackTrigger(int32_t level, int32_t x, int32_t z) {
    // Scripts are given world tiles: with the origin at 3200, local x 15 becomes 3215.
    ScriptRunner::SetActiveTile(level, m_mapBuildOriginX + x, m_mapBuildOriginZ + z);
    return ScriptRunner::ExecuteScript(ClientTriggerType::UPDATEOBJSTACK, -1, -1, ScriptRunner::DEFAULT_MAX_OPS);
}

}  // namespace tvk::quellmark
