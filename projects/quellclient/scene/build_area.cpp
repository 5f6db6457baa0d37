// What the server says lies on the ground of the build area: the zone
// messages' effects on the ground object stacks, the area sounds they queue
// and the projectiles and map animations they start; and the move of what
// the area holds in its tiles when a rebuild shifts it. Logic thread only.
#include <algorithm>
#include <utility>

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/scene/build_area.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/player_table.h"
#include "quellclient/scene/world_effect_scene.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/clientbuild/client_loc_anim.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/constants/loc_layer.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/constants/loc_shape.h"

namespace tvk::quellmark {

using shared::ZoneMessage;
using shared::ZoneProt;
using vd2lib::ClientTriggerType;

namespace {

// A projectile message with this spot animation id starts nothing; ZoneProjectile drops it after
// tracing.
constexpr int32_t NO_SPOT_ANIM = 65535;

// An id without a type gives category -1, so the object triggers still run for it.
int32_t ObjCategory(int32_t typeId) {
    const shared_ptr<configdecoder::ObjType> type = configdecoder::ObjType::List(typeId);
    return type ? type->m_category : -1;
}

// The first object of the stack with the type id (masked as the messages
// send it) and, when given, the count.
BuildArea::ObjStack::iterator FindObj(BuildArea::ObjStack& stack, int32_t typeId, const int32_t* count) {
    // Only the low 15 bits take part: 0x8005 looks for id 5. Among equal objects the one added
    // first wins, since additions go to the end of the stack.
    const int32_t id = typeId & 0x7FFF;
    for (auto it = stack.begin(); it != stack.end(); ++it) {
        if ((*it)->m_id == id && (count == nullptr || (*it)->m_count == *count)) return it;
    }
    return stack.end();
}

}  // namespace

// The stacks lie in one flat array: z moves the index by 1, x by SIZE and the level by SIZE *
// SIZE. Callers that take a tile from a message test InArea before they come here.
BuildArea::ObjStack& BuildArea::GetObjStack(int32_t level, int32_t x, int32_t z) {
    TVK_ASSERT(level >= 0 && level < LEVELS && InArea(x, z));
    return m_objStacks[size_t((level * SIZE + x) * SIZE + z)];
}

// dx and dz say how many tiles the area's origin moves, so each tile takes over the stack from x +
// dx, z + dz. With dx = 8 an object on tile 10 ends up on tile 2.
void BuildArea::ShiftContents(int32_t dx, int32_t dz) {
    // Walked from the side the contents move away from, so that no stack is
    // overwritten before it has moved.
    const bool xDown = dx < 0;
    const bool zDown = dz < 0;
    // A zero shift must skip this loop: source and target would be the same stack, and the clear
    // after the move would empty it.
    for (int32_t level = 0; level < LEVELS && (dx != 0 || dz != 0); ++level) {
        for (int32_t i = 0; i < SIZE; ++i) {
            const int32_t x = xDown ? SIZE - 1 - i : i;
            for (int32_t j = 0; j < SIZE; ++j) {
                const int32_t z = zDown ? SIZE - 1 - j : j;
                ObjStack& stack = GetObjStack(level, x, z);
                if (InArea(x + dx, z + dz)) {
                    ObjStack& from = GetObjStack(level, x + dx, z + dz);
                    stack = std::move(from);
                    // A moved-from container is only promised to be valid, not empty, hence the
                    // explicit clear.
                    from.clear();
                } else {
                    // The source tile lies outside the old area, so nothing is known about this
                    // ground yet and it starts empty.
                    stack.clear();
                }
            }
        }
    }
    // Location changes store their tile themselves, so they follow by subtracting the shift. One
    // that leaves the area is dropped, and erase supplies the next iterator, which is why the loop
    // header does not advance.
    for (auto it = m_locChanges.begin(); it != m_locChanges.end();) {
        it->x -= dx;
        it->z -= dz;
        if (InArea(it->x, it->z))
            ++it;
        else
            it = m_locChanges.erase(it);
    }
}

// The base is the zone's lowest tile in area coordinates. It has to be set before ClearZone or
// ApplyZoneMessage, which both work relative to it.
void BuildArea::SetZoneBase(int32_t x, int32_t z) {
    m_zoneBaseX = x;
    m_zoneBaseZ = z;
}

// Empties the 8 by 8 tiles from the zone base on the current level only. Scripts get the stack
// trigger for each emptied tile, but no OBJ_REMOVED for the single objects.
void BuildArea::ClearZone() {
    const int32_t level = m_client.GetBuildArea().GetCurrentLevel();
    for (int32_t x = m_zoneBaseX; x < m_zoneBaseX + 8; ++x) {
        for (int32_t z = m_zoneBaseZ; z < m_zoneBaseZ + 8; ++z) {
            // A zone may reach over the border of the area; its outside tiles have no stack to
            // fetch.
            if (!InArea(x, z)) continue;
            ObjStack& stack = GetObjStack(level, x, z);
            // Tiles that held nothing are passed over, so no trigger runs where nothing changed.
            if (stack.empty()) continue;
            stack.clear();
            ObjStackChanged(x, z);
        }
    }
    // What the server changed in the zone is restored at the next tick, to
    // what stood before any change (the server sends what lasts again).
    for (LocChange& change : m_locChanges) {
        // The upper bounds are exclusive: a base of 16 covers tiles 16 to 23. Matching entries
        // stay in the list, as only their timing is altered here.
        if (change.level == level && change.x >= m_zoneBaseX && change.x < m_zoneBaseX + 8 &&
            change.z >= m_zoneBaseZ && change.z < m_zoneBaseZ + 8) {
            change.endDelay = 0;
            change.keepsLasting = false;
        }
    }
}

// Messages carry a tile offset inside the zone, so a base of 16 and an offset of 3 give tile 19.
// Each handler does its own bounds check, after tracing, so that rejected messages still show up
// in the trace. Other ids are ignored.
void BuildArea::ApplyZoneMessage(const ZoneMessage& m) {
    const int32_t x = m_zoneBaseX + m.tileX;
    const int32_t z = m_zoneBaseZ + m.tileZ;
    switch (m.id) {
    case ZoneProt::SOUND_AREA: ZoneSoundArea(m, x, z); return;
    case ZoneProt::PROJANIM:
    case ZoneProt::PROJANIM_SOURCE: ZoneProjectile(m, x, z); return;
    case ZoneProt::LOC_ANIM: ZoneLocAnim(m, x, z); return;
    case ZoneProt::P_LOCMERGE: ZoneLocMerge(m, x, z); return;
    case ZoneProt::MAP_ANIM: ZoneMapAnim(m, x, z); return;
    case ZoneProt::LOC_DEL:
    case ZoneProt::LOC_ADD_CHANGE: ZoneLocation(m, x, z); return;
    case ZoneProt::OBJ_ENABLED_OPS:
    case ZoneProt::OBJ_COUNT:
    case ZoneProt::OBJ_ADD:
    case ZoneProt::OBJ_DEL: ZoneObjects(m, x, z); return;
    default: return;
    }
}

void BuildArea::ZoneMapAnim(const ZoneMessage& m, int32_t x, int32_t z) {
    if (m_client.GetGameSession().GetTraceProtocol())
        LOG_INFO("Received map_anim x:%d z:%d spotanim:%d height:%d time:%d", x, z, m.spotAnim, m.height, m.delay);
    if (!InArea(x, z)) return;
    const int32_t level = m_client.GetBuildArea().GetCurrentLevel();
    // A tile is 128 fine units wide and the added 64 selects its centre: tile 10 gives 1344. The
    // ground height is sampled at that same point.
    m_client.GetWorldEffects().GetMapSpotAnims().push_back(std::make_shared<MapSpotAnim>(
        m.spotAnim, level, x * 128 + 64, z * 128 + 64, m_client.GetAvH(x * 128 + 64, z * 128 + 64, level) - m.height,
        m_client.GetGameSession().GetLoopCycle(), m.delay, nullptr));
}

// Adding and deleting share one path: a deletion is a change to location id -1 on the layer that
// the shape belongs to.
void BuildArea::ZoneLocation(const ZoneMessage& m, int32_t x, int32_t z) {
    const bool add = m.id == ZoneProt::LOC_ADD_CHANGE;
    if (m_client.GetGameSession().GetTraceProtocol())
        LOG_INFO(add ? "Received loc_add_change_v2 x:%d z:%d id:%d rotate:%d shape:%u"
                     : "Received loc_del x:%d z:%d id:%d rotate:%d shape:%u",
                 x, z, add ? m.locId : -1, m.rotation, unsigned(m.shape));
    const int32_t layer = constants::LocShape::ToLayer(m.shape);
    // A shape the table does not have names no layer to change.
    if (!InArea(x, z) || layer < 0) return;
    LocChangeCreate(m_client.GetBuildArea().GetCurrentLevel(), x, z, layer, add ? m.locId : -1, m.shape, m.rotation,
                    add ? uint8_t(m.enabledOps) : uint8_t(31), 0, -1);
}

void BuildArea::ZoneSoundArea(const ZoneMessage& m, int32_t x, int32_t z) {
    PlayerTable::LocalPlayerPlace place;
    const bool player = m_client.GetPlayerTable().GetLocalPlayerPlace(place);
    const int32_t playerX = place.routeX;
    const int32_t playerZ = place.routeZ;
    if (m_client.GetGameSession().GetTraceProtocol())
        LOG_INFO("Received sound_area x:%i z:%i range:%i synth:%i loops:%i rx:%i rz:%i", x, z, m.range, m.effectId,
                 m.loops, playerX, playerZ);
    if (!InArea(x, z) || !player) return;
    // The test is a square around the source, one tile wider than the range: with range 5 at x 50,
    // a player from x 44 to 56 passes. It uses the player's route tile.
    const int32_t reach = m.range + 1;
    if (playerX < x - reach || playerX > x + reach || playerZ < z - reach || playerZ > z + reach) return;
    // Place and range are packed into one integer, x from bit 16, z from bit 8 and the range
    // lowest: x 50, z 60 and range 5 give 0x323C05.
    m_client.GetSoundSystem().QueueAreaSound(m.effectId, m.loops, m.delay, (x << 16) | (z << 8) | m.range);
}

// The target tile is sent relative to the source tile, so it can fall outside the area even when
// the source does not.
void BuildArea::ZoneProjectile(const ZoneMessage& m, int32_t x, int32_t z) {
    const int32_t toX = x + m.dx;
    const int32_t toZ = z + m.dz;
    if (m_client.GetGameSession().GetTraceProtocol()) {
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
    // Both ends have to be inside, because the ground height is sampled at each of them below.
    if (!InArea(x, z) || !InArea(toX, toZ) || m.spotAnim == NO_SPOT_ANIM) return;
    const int32_t level = m_client.GetBuildArea().GetCurrentLevel();
    const int32_t fromFineX = x * 128 + 64;
    const int32_t fromFineZ = z * 128 + 64;
    const int32_t toFineX = toX * 128 + 64;
    const int32_t toFineZ = toZ * 128 + 64;
    // The message times count from its arrival and become absolute loop cycles: at cycle 1000,
    // times 40 and 90 give 1040 and 1090. Only PROJANIM_SOURCE supplies a source entity; the other
    // form passes 0.
    auto projectile = std::make_shared<ClientProj>(
        m.spotAnim, level, fromFineX, fromFineZ, m_client.GetAvH(fromFineX, fromFineZ, level) - m.startHeight,
        m_client.GetGameSession().GetLoopCycle() + m.startTime, m_client.GetGameSession().GetLoopCycle() + m.endTime,
        m.angle, m.startDistance, m.id == ZoneProt::PROJANIM_SOURCE ? m.sourceEntity : 0, m.targetEntity, m.endHeight);
    // The target is set before the projectile joins the world's list, so that it is never listed
    // without a destination.
    projectile->SetTarget(toFineX, toFineZ, m_client.GetAvH(toFineX, toFineZ, level) - m.endHeight,
                          m_client.GetGameSession().GetLoopCycle() + m.startTime);
    m_client.GetWorldEffects().GetProjectiles().push_back(std::move(projectile));
}

void BuildArea::ZoneLocAnim(const ZoneMessage& m, int32_t x, int32_t z) {
    if (m_client.GetGameSession().GetTraceProtocol())
        LOG_INFO("Received loc_anim x:%i z:%i seq:%i layer:%u", x, z, m.sequence,
                 unsigned(constants::LocShape::ToLayer(m.shape)));
    // The animated models reach one tile further: the last row is left out.
    if (x < 0 || x > 102 || z < 0 || z > 102) return;
    const int32_t layer = constants::LocShape::ToLayer(m.shape);
    if (layer < 0) return;
    const int32_t level = m_client.GetBuildArea().GetCurrentLevel();
    // The location in the scene gets the sequence first. If AnimateLocOnTile returns false, the
    // request goes to LocChangeAnim instead, which is given the layer rather than shape and
    // rotation.
    if (!AnimateLocOnTile(GetScene(), level, x, z, m.shape, m.rotation, m.sequence,
                          m_client.GetGameSession().GetLoopCycle()))
        LocChangeAnim(level, x, z, layer, m.sequence);
}

void BuildArea::ZoneObjects(const ZoneMessage& m, int32_t x, int32_t z) {
    const int32_t level = m_client.GetBuildArea().GetCurrentLevel();
    if (m_client.GetGameSession().GetTraceProtocol()) {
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
    // This check must stay ahead of GetObjStack, which requires a tile of the area.
    if (!InArea(x, z)) return;
    ObjStack& stack = GetObjStack(level, x, z);
    const vd2lib::CoordGrid tile(level, x, z);
    switch (m.id) {
    case ZoneProt::OBJ_ENABLED_OPS: {
        // No count is given, so the first object with the id is taken. This case neither shows the
        // tile again nor runs a trigger.
        const auto it = FindObj(stack, m.typeId, nullptr);
        if (it != stack.end()) (*it)->m_enabledOps = m.enabledOps;
        return;
    }
    case ZoneProt::OBJ_COUNT: {
        // The old count tells piles of the same id apart: with piles of 5 and 10, an old count of
        // 10 picks the second.
        const auto it = FindObj(stack, m.typeId, &m.oldCount);
        if (it != stack.end()) {
            (*it)->m_count = m.count;
            // The new count is already stored and the object made active before the script runs.
            // The stack update further down happens even if no pile matched.
            ScriptRunner::SetActiveObj(tile, *it);
            ScriptRunner::ExecuteScript(ClientTriggerType::UPDATEOBJCOUNT, m.typeId, ObjCategory(m.typeId),
                                        ScriptRunner::DEFAULT_MAX_OPS);
        }
        ObjStackChanged(x, z);
        return;
    }
    case ZoneProt::OBJ_ADD: {
        // The model callback is kept by the object and can run after the message is gone, so it
        // captures its own copy of the id.
        const int32_t typeId = m.typeId;
        auto obj = std::make_shared<ClientObj>(typeId, m.count, [typeId](int32_t count) {
            return configdecoder::ObjType::List(typeId)->GetModelLit(count);
        });
        // Delays become absolute server ticks: a reveal time of 100 received at tick 500 gives
        // 600.
        obj->m_revealTick = m_client.GetServerValues().GetServerTickCount() + m.revealTime;
        obj->m_despawnTick = m_client.GetServerValues().GetServerTickCount() + m.despawnTime;
        obj->m_ownership = m.ownership;
        obj->m_private = m.isPrivate;
        obj->m_enabledOps = m.enabledOps;
        stack.push_back(obj);
        m_client.GetWorldEffects().GetHighlightManager().OnObjAdded(obj, level, x, z);
        // ObjStackChanged is not used here because OBJ_ADDED has to run between showing the tile
        // and the stack trigger.
        ShowObject(x, z);
        ScriptRunner::SetActiveObj(tile, obj);
        ScriptRunner::ExecuteScript(ClientTriggerType::OBJ_ADDED, m.typeId, ObjCategory(m.typeId),
                                    ScriptRunner::DEFAULT_MAX_OPS);
        RunUpdateObjStackTrigger(level, x, z);
        return;
    }
    // Only OBJ_DEL arrives here, since ApplyZoneMessage passes on four ids and the other three
    // have their own cases.
    default: {
        if (stack.empty()) return;
        const auto it = FindObj(stack, m.typeId, &m.count);
        if (it != stack.end()) {
            // The removal script runs while the object is still in the stack; this extra reference
            // also keeps it alive past the erase.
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

// The scene is updated before the script trigger, so scripts run with the new stack already on
// show.
void BuildArea::ObjStackChanged(int32_t x, int32_t z) {
    ShowObject(x, z);
    RunUpdateObjStackTrigger(m_client.GetBuildArea().GetCurrentLevel(), x, z);
}

void BuildArea::ZoneLocMerge(const ZoneMessage& m, int32_t x, int32_t z) {
    if (m_client.GetGameSession().GetTraceProtocol())
        LOG_INFO("Received p_locmerge x:%d z:%d id:%d rotate:%d shape:%u", x, z, m.locId, m.rotation,
                 unsigned(m.shape));
    // The merged model samples the heights of the tiles it covers: only
    // tiles of the area, and only shapes the table has.
    const int32_t layer = constants::LocShape::ToLayer(m.shape);
    if (!InArea(x, z) || layer < 0) return;
    PlayerTable& players = m_client.GetPlayerTable();
    // The local player is fetched through its own accessor, any other by index; without a player
    // there is nothing to attach the model to.
    ClientPlayer* player = m.playerIndex == players.GetLocalPlayerIndex() ? players.GetLocalPlayer()
                                                                          : players.GetPlayer(m.playerIndex);
    if (player == nullptr) return;
    const shared_ptr<configdecoder::LocType> type = configdecoder::LocType::List(m.locId);
    if (!type) return;
    // Odd rotations swap the sides: a location 2 wide and 3 long covers 3 by 2 tiles at rotation
    // 1.
    const int32_t sizeX = (m.rotation & 1) ? type->m_length : type->m_width;
    const int32_t sizeZ = (m.rotation & 1) ? type->m_width : type->m_length;
    // The centre's height: the mean of the ground at the footprint's middle
    // corners, read inside the height map.
    const int32_t level = m_client.GetBuildArea().GetCurrentLevel();
    // Gives 0 while the height map does not have its full size. Corners outnumber tiles by one per
    // side, so SIZE itself is a valid index.
    const auto height = [level](int32_t vx, int32_t vz) {
        if (ClientBuildGround::m_groundh.size() != ClientBuildGround::VERTEX_ENTRIES) return 0;
        const int32_t last = SIZE;
        return ClientBuildGround::Read3DArray(ClientBuildGround::m_groundh, level, std::clamp(vx, 0, last),
                                              std::clamp(vz, 0, last));
    };
    // Rounding down and up finds the middle corners: 3 tiles from x 10 use corners 11 and 12,
    // while 2 tiles use corner 11 twice.
    const int32_t y = (height(x + sizeX / 2, z + sizeZ / 2) + height(x + (sizeX + 1) / 2, z + sizeZ / 2) +
                       height(x + sizeX / 2, z + (sizeZ + 1) / 2) + height(x + (sizeX + 1) / 2, z + (sizeZ + 1) / 2)) /
                      4;
    // Half a tile is 64 units, so 3 tiles from x 10 have their centre at 1280 + 192 = 1472.
    const int32_t centreX = x * 128 + sizeX * 64, centreZ = z * 128 + sizeZ * 64;
    // The model is fetched before the location is hidden, so a failure up to here leaves the
    // location standing.
    shared_ptr<dash3d::ModelLit> model = type->GetModelLit(m.shape, m.rotation, level, centreX, y, centreZ);
    if (!model) return;
    // The real location is hidden while the player carries its model.
    LocChangeCreate(level, x, z, layer, -1, 0, 0, 31, m.startDelay + 1, m.endDelay + 1);
    const int32_t cycle = m_client.GetGameSession().GetLoopCycle();
    // The offsets of a pair may come in either order; min and max sort them. At x 10, offsets 3
    // and -1 give the bounds 9 and 13.
    player->SetMergedLocation(std::move(model), cycle + m.startDelay, cycle + m.endDelay, centreX, y, centreZ,
                              x + std::min(m.offsetA, m.offsetB), z + std::min(m.offsetC, m.offsetD),
                              x + std::max(m.offsetA, m.offsetB), z + std::max(m.offsetC, m.offsetD));
}

// Hands the tile's whole stack to the scene, with the ground height at the tile's centre and a
// lookup of each type's cost.
void BuildArea::ShowObject(int32_t x, int32_t z) {
    const int32_t level = m_client.GetBuildArea().GetCurrentLevel();
    if (!InArea(x, z)) return;
    ShowObjStack(GetScene(), level, x, z, m_client.GetAvH(x * 128 + 64, z * 128 + 64, level), GetObjStack(level, x, z),
                 [](int32_t id) { return configdecoder::ObjType::List(id)->m_cost; });
}

// Scripts get the tile in absolute coordinates: with an origin of 3200, area tile 10 becomes 3210.
// The trigger concerns the whole stack, so type and category are -1.
bool BuildArea::RunUpdateObjStackTrigger(int32_t level, int32_t x, int32_t z) {
    ScriptRunner::SetActiveTile(level, m_originX + x, m_originZ + z);
    return ScriptRunner::ExecuteScript(ClientTriggerType::UPDATEOBJSTACK, -1, -1, ScriptRunner::DEFAULT_MAX_OPS);
}

}  // namespace tvk::quellmark
