// The pending location changes of the build area: recorded per tile and
// layer by the zone messages, run once a tick, put back when their time is
// up. Logic thread only.
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/scene/build_area.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/clientbuild/client_build.h"
#include "quellmark/torvik3/clientbuild/loc_info.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/movement/collision_map.h"

namespace tvk::quellmark {

// Keeps one record for a tile and layer: a second call for the same pair rewrites the first record
// instead of adding another. The scene is not touched here; LocChangeDoQueue places the change
// later. The reference points into the list and stays valid until that record is erased.
LocChange& BuildArea::LocChangeCreate(int32_t level, int32_t x, int32_t z, int32_t layer, int32_t id, int32_t shape,
                                   int32_t rotation, uint8_t options, int32_t startDelay, int32_t endDelay) {
    LocChange* change = nullptr;
    for (LocChange& c : m_locChanges) {
        if (c.SameTile(level, x, z) && c.layer == layer) {
            change = &c;
            break;
        }
    }
    if (change == nullptr) {
        LocChange added;
        added.level = level;
        added.x = x;
        added.z = z;
        added.layer = uint8_t(layer);
        // The tile and layer must be filled in before this call, which reads the scene at exactly
        // that spot to learn what to put back.
        LocChangeSetOld(added);
        m_locChanges.push_back(added);
        change = &m_locChanges.back();
    } else if (endDelay > 0 && change->endDelay == LocChange::NONE) {
        // For a while over what lasts (a merge hiding a location the server
        // put there): what lasts stands again when the while is over.
        change->KeepLasting();
    } else if (endDelay == LocChange::NONE) {
        // A new change that lasts replaces the one set aside, so the older one must not come back.
        // A timed change over another timed one takes neither branch and leaves what was set aside
        // as it is.
        change->keepsLasting = false;
    }
    // A record already there keeps the old location it found first and its
    // sequence.
    change->newId = id;
    change->newShape = shape;
    change->newRotation = rotation;
    change->startDelay = startDelay;
    // Written only after the branches above, which still need the previous endDelay to tell
    // whether the record was a lasting one.
    change->endDelay = endDelay;
    change->enabledOps = options;
    return *change;
}

// Only stores the sequence, which LocChangeDoQueue hands on when it places the new location. False
// means no record exists for the tile and layer, so nothing was stored.
bool BuildArea::LocChangeAnim(int32_t level, int32_t x, int32_t z, int32_t layer, int32_t sequence) {
    for (LocChange& c : m_locChanges) {
        if (c.SameTile(level, x, z) && c.layer == layer) {
            c.sequence = sequence;
            return true;
        }
    }
    return false;
}

// Matches on the new id rather than the layer and returns a copy, so edits to the result do not
// reach the queue. The found flag is set on the copy alone, never on the record in the list.
LocChange BuildArea::FindLocChange(int32_t level, int32_t x, int32_t z, int32_t newId) const {
    for (const LocChange& c : m_locChanges) {
        if (c.SameTile(level, x, z) && c.newId == newId) {
            LocChange copy = c;
            copy.found = true;
            return copy;
        }
    }
    return LocChange {};
}

// Each run first counts the end delay, then either restores the old location or works towards
// placing the new one. With startDelay 2 the first run counts to 1 and the second to 0, placing it
// in that same run. With startDelay 5 and endDelay 3 the third run restores the old location and
// the new one is never placed.
void BuildArea::LocChangeDoQueue() {
    for (auto it = m_locChanges.begin(); it != m_locChanges.end();) {
        LocChange& c = *it;
        if (c.endDelay > 0) --c.endDelay;
        // What lasted under it is placed again, as a new change is.
        if (c.endDelay == 0 && c.keepsLasting) c.BackToLasting();
        // Tested afresh, because BackToLasting may have changed the record. While models are
        // missing, endDelay stays 0 and the restore is tried again on the next run.
        if (c.endDelay == 0) {
            // Put back what stood there, once its models are in.
            if (c.oldId < 0 || ClientBuild::ChangeLocAvailable(c.oldId, c.oldShape)) {
                // Rotation comes before shape in this call, the reverse of LocChangeCreate. An old
                // id below 0 just clears the layer.
                LocChangeUnchecked(c.level, c.layer, c.x, c.z, c.oldId, c.oldRotation, c.oldShape, -1);
                it = m_locChanges.erase(it);
                continue;
            }
        } else {
            if (c.startDelay > 0) --c.startDelay;
            // The outermost tiles, 0 and 103, are left out. A negative new id is a removal and
            // needs no models; otherwise startDelay stays 0 until they are in, and each run asks
            // again.
            if (c.startDelay == 0 && c.x >= 1 && c.z >= 1 && c.x <= 102 && c.z <= 102 &&
                (c.newId < 0 || ClientBuild::ChangeLocAvailable(c.newId, c.newShape))) {
                LocChangeUnchecked(c.level, c.layer, c.x, c.z, c.newId, c.newRotation, c.newShape, c.sequence);
                // Marks the change as placed: -1 is neither counted down nor equal to 0, so later
                // runs do not place it again.
                c.startDelay = -1;
                // Old and new alike end the change, unless a lasting one is
                // to come back after it (a merge hiding a location the
                // server put on a tile that was empty).
                if (!c.keepsLasting && c.OldIsNew()) {
                    it = m_locChanges.erase(it);
                    continue;
                }
            }
        }
        ++it;
    }
}

dash3d::world& BuildArea::GetScene() {
    if (!m_scene) {
        // The height table must have its full size before the world is constructed on it.
        if (ClientBuildGround::m_groundh.size() != ClientBuildGround::VERTEX_ENTRIES) ClientBuildGround::Init();
        m_scene = std::make_shared<dash3d::world>(LEVELS, SIZE, SIZE, 25,
                                                  ClientBuildGround::m_groundh, nullptr);
    }
    return *m_scene;
}

movement::CollisionMap& BuildArea::GetCollisionMap(int32_t level) {
    // The mask keeps the index within the four maps; level 4, for example, would use map 0.
    std::shared_ptr<movement::CollisionMap>& map = m_collisionMaps[size_t(level & 3)];
    if (!map) map = std::make_shared<movement::CollisionMap>(SIZE, SIZE);
    return *map;
}

namespace {

// Reads the code of whatever fills the given layer of a tile. Callers take 0 as empty, which is
// also the answer for an unknown layer.
long long SceneTypeCode(const dash3d::world& scene, int32_t layer, int32_t level, int32_t x, int32_t z) {
    switch (LocLayer(layer)) {
    case LocLayer::WALL: return scene.WallType(level, x, z);
    case LocLayer::DECOR: return scene.DecorType(level, x, z);
    case LocLayer::SCENERY: return scene.SceneType(level, x, z);
    case LocLayer::GROUNDDECOR: return scene.GdType(level, x, z);
    default: return 0;
    }
}

bool IsInteractive(const configdecoder::LocType& type) { return type.m_active == 1; }

}  // namespace

// Records what the scene holds now as the state to return to; an empty layer becomes NONE, so
// restoring it only removes.
void BuildArea::LocChangeSetOld(LocChange& change) {
    dash3d::world& scene = GetScene();
    const long long code = SceneTypeCode(scene, change.layer, change.level, change.x, change.z);
    if (code == 0) {
        change.oldId = LocChange::NONE;
        change.oldShape = 0;
        change.oldRotation = 0;
        return;
    }
    const int32_t extra = scene.TypeCode2(change.level, change.x, change.z, code);
    change.oldId = dash3d::MousePickingHelper::GetEntityIdFromTypecode(code);
    // The low five bits hold the shape and bits 6 and 7 the rotation: 138 gives shape 10 and
    // rotation 2.
    change.oldShape = extra & 0x1F;
    change.oldRotation = (extra >> 6) & 3;
}

// Swaps a layer's content at once: the present location leaves the scene and collision map, then
// id is placed. It does not look at whether models are loaded, so LocChangeDoQueue asks first.
void BuildArea::LocChangeUnchecked(int32_t level, int32_t layer, int32_t x, int32_t z, int32_t id, int32_t rotation,
                                int32_t shape, int32_t sequence) {
    if (x < ClientBuild::FIRST_LOC_TILE || z < ClientBuild::FIRST_LOC_TILE || x > ClientBuild::LAST_LOC_TILE ||
        z > ClientBuild::LAST_LOC_TILE)
        return;
    dash3d::world& scene = GetScene();
    movement::CollisionMap& collision = GetCollisionMap(level);
    const long long code = SceneTypeCode(scene, layer, level, x, z);
    if (code != 0) {
        const int32_t extra = scene.TypeCode2(level, x, z, code);
        const int32_t oldShape = extra & 0x1F;
        const int32_t oldRotation = (extra >> 6) & 3;
        const int32_t oldId = dash3d::MousePickingHelper::GetEntityIdFromTypecode(code);
        const shared_ptr<configdecoder::LocType> type = configdecoder::LocType::List(oldId);
        if (IsInteractive(*type)) {
            // Runs while the old location still stands in the scene, with that location as the
            // active one.
            ScriptRunner::SetActiveLoc(LocInfo(level, x, z, oldRotation, LocLayer(layer), type));
            ScriptRunner::ExecuteScript(vd2lib::ClientTriggerType::LOC_CHANGED, oldId, type->m_category,
                                        ScriptRunner::DEFAULT_MAX_OPS);
        }
        m_client.GetEntityOverlays().DestroyStaticOverlays({level, x, z}, LocLayer(layer));
        switch (LocLayer(layer)) {
        case LocLayer::WALL:
            scene.DelWall(level, x, z);
            // Collision is undone with the shape and rotation read from the scene, not with those
            // of the new location passed in.
            if (type->m_blockWalk != 0) collision.DelWall(x, z, oldShape, oldRotation, type->m_blockRange);
            break;
        case LocLayer::DECOR: scene.DelDecor(level, x, z); break;
        case LocLayer::SCENERY: {
            // Both sizes are tested on both axes below, since a rotated location swaps them. With
            // a size of 2, x = 101 gives 103 and passes, while x = 102 gives 104 and returns.
            scene.DelLoc(level, x, z);
            // A location reaching past the area was never in its collision.
            if (x + type->m_width > SIZE - 1 || z + type->m_width > SIZE - 1 ||
                x + type->m_length > SIZE - 1 || z + type->m_length > SIZE - 1)
                return;
            if (type->m_blockWalk != 0)
                collision.DelLoc(x, z, type->m_width, type->m_length, oldRotation, type->m_blockRange);
            break;
        }
        case LocLayer::GROUNDDECOR:
            scene.DelGroundDecor(level, x, z);
            // Only the value 1 unblocks the tile here, whereas walls and scenery react to any
            // value but 0.
            if (type->m_blockWalk == 1) collision.UnblockGroundDecor(x, z);
            break;
        default: break;
        }
    }
    if (id < 0) return;
    int32_t buildLevel = level;
    // On a bridge tile the location is built one level up, so level 0 passes 1. The limit of 2
    // keeps the result within the four levels; the collision map stays that of the original level.
    if (level <= 2 && ClientBuildGround::IsBridge(x, z)) buildLevel = level + 1;
    const LocInfo info = ClientBuild::ChangeLocUnchecked(level, buildLevel, x, z, id, rotation, shape, sequence, scene,
                                                         &collision, m_client.GetGameSession().GetLoopCycle());
    OnLoadLocation(info);
}

void BuildArea::OnLoadLocation(const LocInfo& info) {
    if (!info.IsSet()) return;
    const shared_ptr<configdecoder::LocType>& type = info.GetLocType();
    // Comes before the interactive test, so a location that runs no script can still be
    // highlighted.
    if (type) HighlightPlacedLocation(info, type->m_id);
    if (!type || !IsInteractive(*type)) return;
    ScriptRunner::SetActiveLoc(info);
    ScriptRunner::ExecuteScript(vd2lib::ClientTriggerType::LOC_ADDED, type->m_id, type->m_category,
                                ScriptRunner::DEFAULT_MAX_OPS);
}

// Looks the object up again in the scene by layer, because the highlight manager is given the
// scene object itself and not the LocInfo.
void BuildArea::HighlightPlacedLocation(const LocInfo& info, int32_t typeId) {
    highlight::HighlightManager& highlights = m_client.GetWorldEffects().GetHighlightManager();
    dash3d::world& scene = GetScene();
    const int32_t level = info.GetLevel(), x = info.GetX(), z = info.GetZ();
    // The scene object of the location's layer, when it is the one placed.
    auto placed = [typeId](const auto& loc) {
        // Rejects an empty slot, an object that is not a location, and a location of another type,
        // so a highlight cannot land on something else standing on that layer.
        return loc && dash3d::MousePickingHelper::IsLocTypecode(loc->m_typeCode) &&
               dash3d::MousePickingHelper::GetEntityIdFromTypecode(loc->m_typeCode) == typeId;
    };
    switch (info.GetLayer()) {
        case LocLayer::WALL:
            if (const shared_ptr<dash3d::Wall> wall = scene.GetWall(level, x, z); placed(wall))
                highlights.OnWallLocAdded(wall, typeId, level, x, z);
            break;
        case LocLayer::DECOR:
            if (const shared_ptr<dash3d::Decor> decor = scene.GetDecor(level, x, z); placed(decor))
                highlights.OnDecorLocAdded(decor, typeId, level, x, z);
            break;
        case LocLayer::SCENERY:
            if (const shared_ptr<dash3d::Sprite> scenery = scene.GetScene(level, x, z); placed(scenery))
                highlights.OnSceneryLocAdded(scenery, typeId, level, x, z);
            break;
        case LocLayer::GROUNDDECOR:
            if (const shared_ptr<dash3d::GroundDecor> decor = scene.GetGd(level, x, z); placed(decor))
                highlights.OnGroundDecorLocAdded(decor, typeId, level, x, z);
            break;
        default: break;
    }
}

}  // namespace tvk::quellmark
