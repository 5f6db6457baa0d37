/*
 * Places locations in the scene, from map data during the build and one at a time for later
 * changes. LocStream decodes a square's packet into ids, positions and attributes; the load
 * methods turn these into scene tiles and go through AddLoaded to AddLoc. AddLoc and
 * ChangeLocUnchecked both let Prepare fill a Placement and then let Place choose the world call by
 * shape. The building flag separates the two: shadows, occluders and decor moves happen in the map
 * build alone. Shadow, occluder and height grids are static and shared, so Prepare needs the
 * ground heights to be set first.
 */
#include "quellmark/torvik3/clientbuild/client_build.h"

#include <algorithm>

#include "quellmark/torvik3/clientbuild/client_loc_anim.h"
#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/constants/loc_shape.h"
#include "quellmark/vd2lib/movement/collision_map.h"
#include "quellmark/vd2lib/shared/region_rotate.h"

namespace tvk::quellmark {

using configdecoder::LocType;
using dash3d::ModelSource;
using MPH = dash3d::MousePickingHelper;

// One location to place: what both the builder and the location changes
// work out before the shape decides the world call.
struct ClientBuild::Placement {
    int32_t level = 0;        // scene level: world calls and type code
    int32_t heightLevel = 0;  // ground level: height and models
    int32_t x = 0, z = 0, id = 0, rotation = 0, shape = 0, cycle = 0;
    shared_ptr<LocType> loc;
    // The footprint after rotation, so at odd rotations width and length have changed places.
    int32_t sizeX = 1, sizeZ = 1;
    int32_t y = 0;
    long long typeCode = 0;
    int32_t info = 0;
    bool animated = false;
    int32_t animation = -1;
    bool building = false;  // the map build: lit or shared-light models, shadows, occluders
};

namespace {

// Vertex arrays may be freed after a build; a write there then does nothing.
void MaxShadow(int32_t level, int32_t x, int32_t z, int8_t strength) {
    if (ClientBuild::m_shadow.empty() || x < 0 || z < 0 || x >= ClientBuild::HEIGHT_SIZE || z >= ClientBuild::HEIGHT_SIZE)
        return;
    // Keeps the stronger value, so the result does not depend on the order in which neighbouring
    // scenery is placed.
    if (ClientBuild::Read3DArray(ClientBuild::m_shadow, level, x, z) < strength)
        ClientBuild::Write3DArray(ClientBuild::m_shadow, level, x, z, strength);
}

// Overwrites instead of taking the maximum. Walls write 50 here and scenery reaches at most 30
// through MaxShadow, so a wall's shadow wins in either order.
void SetShadow(int32_t level, int32_t x, int32_t z, int8_t strength) {
    if (ClientBuild::m_shadow.empty() || x < 0 || z < 0 || x >= ClientBuild::HEIGHT_SIZE || z >= ClientBuild::HEIGHT_SIZE)
        return;
    ClientBuild::Write3DArray(ClientBuild::m_shadow, level, x, z, strength);
}

void AddOccluder(int32_t level, int32_t x, int32_t z, int32_t bits) {
    if (ClientBuild::m_mapo.empty() || x < 0 || z < 0 || x >= ClientBuild::HEIGHT_SIZE || z >= ClientBuild::HEIGHT_SIZE)
        return;
    // Bits are merged, because walls of several tiles and rotations can mark the same tile.
    ClientBuild::Write3DArray(ClientBuild::m_mapo, level, x, z, ClientBuild::Read3DArray(ClientBuild::m_mapo, level, x, z) | bits);
}

// The three masks each take every third bit, starting at bit 0, 1 and 2, so they share none and
// can be combined on one tile without loss.
constexpr int32_t kOccludeAlongZ = 585;   // 0x249: a wall along z, every top level
constexpr int32_t kOccludeAlongX = 1170;  // 0x492: a wall along x
constexpr int32_t kOccludeFloor = 0x924;

// The wall width of the location whose wall stands on the tile, or the
// standard width when there is none.
int32_t WallWidthOnTile(const dash3d::world& world, int32_t level, int32_t x, int32_t z) {
    const long long wall = world.WallType(level, x, z);
    if (wall == 0) return ClientBuild::STANDARD_WALL_WIDTH;
    return LocType::List(MPH::GetEntityIdFromTypecode(wall))->m_wallDecorOffset;
}

// Whether the tile lies where locations are placed from outside data.
bool InBuildArea(int32_t level, int32_t x, int32_t z) {
    return level >= 0 && level < ClientBuild::LEVELS && x >= 0 && x < ClientBuild::SIZE && z >= 0 &&
           z < ClientBuild::SIZE;
}

}  // namespace

// Makes the world call for the shape and returns whether the location counts as added. The
// collision map may be null, in which case blocking is skipped while the scene part is still done.
bool ClientBuild::Place(const Placement& p, dash3d::world& world, movement::CollisionMap* collision) {
    const LocType& loc = *p.loc;
    // The centre of the footprint in fine units, 128 to a tile: x = 10 with sizeX = 2 gives 1280 +
    // 128 = 1408.
    const int32_t fineX = p.x * 128 + p.sizeX * 64, fineZ = p.z * 128 + p.sizeZ * 64;
    // Picks one of three sources. An animated location gets a ClientLocAnim that knows the start
    // cycle; a static one gets GetModel during the build and GetModelLit for a later change.
    auto model = [&](int32_t modelShape, int32_t modelRotation) -> shared_ptr<ModelSource> {
        if (p.animated)
            return make_shared<ClientLocAnim>(p.id, modelShape, modelRotation, p.heightLevel, p.x, p.z, p.animation,
                                              loc.m_randomAnimStart, shared_ptr<ModelSource>(), p.cycle);
        if (p.building) return loc.GetModel(modelShape, modelRotation, p.heightLevel, fineX, p.y, fineZ);
        return loc.GetModelLit(modelShape, modelRotation, p.heightLevel, fineX, p.y, fineZ);
    };
    const int32_t level = p.level, x = p.x, z = p.z, r = p.rotation & 3, y = p.y;
    const long long code = p.typeCode;
    const bool shadow = p.building && loc.m_castsShadow;
    const bool occlude = p.building && loc.m_occlude;
    // A wall of non-standard width has to correct decor that is already on its tile. That decor
    // was placed with the standard width, as WallWidthOnTile found no wall then.
    const bool moveDecor = p.building && loc.m_wallDecorOffset != STANDARD_WALL_WIDTH;
    const bool blocks = collision && loc.m_blockWalk != 0;
    auto addWallCollision = [&] {
        if (blocks) collision->AddWall(x, z, p.shape, r, loc.m_blockRange);
    };
    auto addLocCollision = [&] {
        if (blocks) collision->AddLoc(x, z, p.sizeX, p.sizeZ, loc.m_blockRange);
    };

    switch (p.shape) {
        case 22: {
            const bool added = world.SetGroundDecor(level, x, z, y, model(22, r), code, p.info);
            // Ground decor blocks at exactly 1, while the other shapes block at any value but 0.
            if (collision && loc.m_blockWalk == 1) collision->BlockGroundDecor(x, z);
            return added;
        }
        case 10:
        case 11: {
            const shared_ptr<ModelSource> m = model(10, r);
            // Done before the model is checked, so a location without a model still blocks its
            // tiles.
            addLocCollision();
            if (!m) return false;
            const bool added = world.AddScenery(level, x, z, y, p.sizeX, p.sizeZ, m, p.shape == 11 ? 256 : 0, code, p.info);
            if (!p.building) return added;
            if (!added || !loc.m_castsShadow) return false;
            int32_t strength = 15;
            // A lit model casts a shadow by its size, capped at 30: radius 100 gives 25 and radius
            // 200 gives 30. Others keep 15. The cast relies on IsLit being true for ModelLit
            // alone.
            if (m->IsLit()) strength = std::min(static_cast<dash3d::ModelLit&>(*m).GetRadiusCylinder() / 4, 30);
            // Both loops include the end, because shadows sit on vertices: a footprint of 2 by 1
            // tiles touches 3 by 2 of them.
            for (int32_t i = 0; i <= p.sizeX; ++i)
                for (int32_t j = 0; j <= p.sizeZ; ++j) MaxShadow(level, x + i, z + j, int8_t(strength));
            return true;
        }
        case 0: {
            const bool added = world.SetWall(level, x, z, y, model(0, r), {}, WSHAPE0[r], 0, code, p.info);
            if (shadow) {
                // The two end vertices of the wall by rotation. Rotation 0 shades (0,0) and (0,1),
                // the edge along z at low x; rotation 2 shades the opposite edge at x + 1.
                static constexpr int32_t kA[4][2] = {{0, 0}, {0, 1}, {1, 0}, {0, 0}};
                static constexpr int32_t kB[4][2] = {{0, 1}, {1, 1}, {1, 1}, {1, 0}};
                SetShadow(level, x + kA[r][0], z + kA[r][1], 50);
                SetShadow(level, x + kB[r][0], z + kB[r][1], 50);
            }
            // An occluder is stored on the tile whose low edge the wall stands on. Rotations 1 and
            // 2 stand on the far edge, so they mark the next tile in z or x.
            if (occlude) {
                if (r == 0) AddOccluder(level, x, z, kOccludeAlongZ);
                if (r == 1) AddOccluder(level, x, z + 1, kOccludeAlongX);
                if (r == 2) AddOccluder(level, x + 1, z, kOccludeAlongZ);
                if (r == 3) AddOccluder(level, x, z, kOccludeAlongX);
            }
            if (moveDecor) world.MoveDecor(level, x, z, loc.m_wallDecorOffset);
            addWallCollision();
            return added;
        }
        case 1:
        case 3: {
            const bool added = world.SetWall(level, x, z, y, model(p.shape, r), {}, WSHAPE1[r], 0, code, p.info);
            if (shadow) {
                // These shapes touch one corner of the tile, so one vertex is shaded and no
                // occluder is added.
                static constexpr int32_t kCorner[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
                SetShadow(level, x + kCorner[r][0], z + kCorner[r][1], 50);
            }
            addWallCollision();
            return added;
        }
        case 2: {
            // Shape 2 is two straight walls that meet in a corner, at this rotation and the next;
            // after rotation 3 the next is 0.
            const int32_t next = (r + 1) & 3;
            const bool added =
                world.SetWall(level, x, z, y, model(2, r + 4), model(2, next), WSHAPE0[r], WSHAPE0[next], code, p.info);
            // Marks what shape 0 would mark for both rotations. With r = 3 both edges lie on the
            // tile itself, so one call carries both masks.
            if (occlude) {
                if (r == 0) {
                    AddOccluder(level, x, z, kOccludeAlongZ);
                    AddOccluder(level, x, z + 1, kOccludeAlongX);
                } else if (r == 1) {
                    AddOccluder(level, x, z + 1, kOccludeAlongX);
                    AddOccluder(level, x + 1, z, kOccludeAlongZ);
                } else if (r == 2) {
                    AddOccluder(level, x + 1, z, kOccludeAlongZ);
                    AddOccluder(level, x, z, kOccludeAlongX);
                } else {
                    AddOccluder(level, x, z, kOccludeAlongX | kOccludeAlongZ);
                }
            }
            if (moveDecor) world.MoveDecor(level, x, z, loc.m_wallDecorOffset);
            addWallCollision();
            return added;
        }
        case 4:
            return world.SetDecor(level, x, z, y, model(4, r), {}, WSHAPE0[r], 0, 0, 0, code, p.info);
        case 5: {
            // The decor is pushed out by the width of the wall it hangs on, in the direction given
            // by the rotation.
            const int32_t w = WallWidthOnTile(world, level, x, z);
            return world.SetDecor(level, x, z, y, model(4, r), {}, WSHAPE0[r], 0, w * DECORXOF[r], w * DECORZOF[r], code,
                                  p.info);
        }
        case 6: {
            // Diagonal decor uses half the wall width, rounded towards zero.
            const int32_t w = WallWidthOnTile(world, level, x, z) / 2;
            return world.SetDecor(level, x, z, y, model(4, r + 4), {}, dash3d::DECOR_DIAGONAL, r, w * DECORXOF2[r],
                                  w * DECORZOF2[r], code, p.info);
        }
        case 7: {
            // Shape 7 faces the other way and has no offset: r = 1 gives 3 and asks for model
            // rotation 7.
            const int32_t opposite = (r + 2) & 3;
            return world.SetDecor(level, x, z, y, model(4, opposite + 4), {}, dash3d::DECOR_DIAGONAL, opposite, 0, 0, code,
                                  p.info);
        }
        case 8: {
            const int32_t w = WallWidthOnTile(world, level, x, z) / 2;
            // Shape 8 is decor on both sides, so it passes a second model turned by half: r = 3
            // asks for rotations 7 and 5.
            return world.SetDecor(level, x, z, y, model(4, r + 4), model(4, ((r + 2) & 3) + 4), dash3d::DECOR_DIAGONAL, r,
                                  w * DECORXOF2[r], w * DECORZOF2[r], code, p.info);
        }
        case 9: {
            const bool added = world.AddScenery(level, x, z, y, 1, 1, model(9, r), 0, code, p.info);
            if (moveDecor) world.MoveDecor(level, x, z, loc.m_wallDecorOffset);
            addLocCollision();
            return added;
        }
        default: {  // roofs and roof edges, 12 to 21
            const bool added = world.AddScenery(level, x, z, y, 1, 1, model(p.shape, r), 0, code, p.info);
            const bool floorOccluder = p.shape == 12 || (p.shape >= 14 && p.shape <= 17);
            // Not on level 0: a flat roof occludes as a floor just on the levels above the lowest.
            if (p.building && floorOccluder && level > 0) AddOccluder(level, x, z, kOccludeFloor);
            addLocCollision();
            return added;
        }
    }
}

// Checks the input and fills the Placement; on false p is untouched. The id, levels and tile are
// checked before LocType::List and the height grid are used, since these values come from map data
// or from callers.
bool ClientBuild::Prepare(int32_t level, int32_t heightLevel, int32_t x, int32_t z, int32_t id, int32_t rotation,
                          int32_t shape, Placement& p) {
    const int layer = constants::LocShape::ToLayer(shape);
    if (layer < 0 || !InBuildArea(level, x, z) || !InBuildArea(heightLevel, x, z) || id < 0) return false;
    p.level = level;
    p.heightLevel = heightLevel;
    p.x = x;
    p.z = z;
    p.id = id;
    p.rotation = rotation & 3;
    p.shape = shape;
    p.loc = LocType::List(id);
    const LocType& loc = *p.loc;
    const bool turned = (p.rotation & 1) != 0;
    // At rotation 1 or 3 a location 3 wide and 1 long covers 1 by 3 tiles.
    p.sizeX = turned ? loc.m_length : loc.m_width;
    p.sizeZ = turned ? loc.m_width : loc.m_length;
    // The ground under the middle of the footprint; at the east or north
    // edge the tile's own and next vertices.
    int32_t x0 = x + p.sizeX / 2, x1 = x + (p.sizeX + 1) / 2;
    if (x + p.sizeX > SIZE) x0 = x, x1 = x + 1;
    int32_t z0 = z + p.sizeZ / 2, z1 = z + (p.sizeZ + 1) / 2;
    if (z + p.sizeZ > SIZE) z0 = z, z1 = z + 1;
    x0 = std::clamp(x0, 0, HEIGHT_SIZE - 1), x1 = std::clamp(x1, 0, HEIGHT_SIZE - 1);
    z0 = std::clamp(z0, 0, HEIGHT_SIZE - 1), z1 = std::clamp(z1, 0, HEIGHT_SIZE - 1);
    // The mean of four vertices. The shift rounds down, also below zero: a sum of -45 gives -12.
    p.y = (GetGroundHeight(heightLevel, x0, z0) + GetGroundHeight(heightLevel, x1, z0) +
           GetGroundHeight(heightLevel, x0, z1) + GetGroundHeight(heightLevel, x1, z1)) >>
          2;
    // Uses the scene level, not the height level, so that the code matches the tile on which the
    // world stores the location.
    p.typeCode = MPH::GetPackedTypeCodeLoc(x, z, level, loc.m_active == 0, id, layer);
    // The shape takes the low six bits, the rotation the next two, and the raise flag adds 256:
    // shape 10 at rotation 2 with the flag gives 128 + 10 + 256 = 394.
    p.info = p.rotation * 64 + shape + (loc.m_raiseObjects == 1 ? 256 : 0);
    return true;
}

bool ClientBuild::AddLoc(int32_t level, int32_t x, int32_t z, int32_t id, int32_t rotation, int32_t shape,
                         dash3d::world& world, movement::CollisionMap* collisionMap, int32_t cycle) {
    Placement p;
    if (!Prepare(level, level, x, z, id, rotation, shape, p)) return false;
    // Lowered as soon as the input is valid, even if the world then refuses the location.
    minusedlevel = std::min(minusedlevel, level);
    p.cycle = cycle;
    p.building = true;
    p.animation = p.loc->m_anim;
    // A location with m_multiLoc entries takes the animated path even when its animation is -1.
    p.animated = p.animation != -1 || !p.loc->m_multiLoc.empty();
    return Place(p, world, collisionMap);
}

// Places one location outside the map build. The scene level and the height level are separate
// here, so a location can be stored on one level and stand on the ground of another. An empty
// LocInfo means that it was rejected or not added.
LocInfo ClientBuild::ChangeLocUnchecked(int32_t level, int32_t heightLevel, int32_t x, int32_t z, int32_t id,
                                        int32_t rotation, int32_t shape, int32_t animation, dash3d::world& world,
                                        movement::CollisionMap* collisionMap, int32_t cycle) {
    Placement p;
    if (!Prepare(level, heightLevel, x, z, id, rotation, shape, p)) return {};
    p.cycle = cycle;
    // Any negative animation means the location's own, which may itself be -1 for none.
    p.animation = animation < 0 ? p.loc->m_anim : animation;
    p.animated = p.animation != -1 || !p.loc->m_multiLoc.empty();
    if (!Place(p, world, collisionMap)) return {};
    return LocInfo(level, x, z, p.rotation, LocLayer(constants::LocShape::ToLayer(shape)), p.loc);
}

bool ClientBuild::ChangeLocAvailable(int32_t id, int32_t shape) {
    if (id < 0) return false;
    // Maps the shape to the one Place requests models for: 11 uses the model of 10, and 5 to 8 use
    // that of 4.
    int32_t checked = shape;
    if (shape == 11) checked = 10;
    else if (shape >= 5 && shape <= 8) checked = 4;
    return LocType::List(id)->CheckModel(checked);
}

namespace {

// One location of a square's stream at a time: ids in ascending order, each
// with its positions. End of data where a delta would start ends the stream.
class LocStream {
public:
    // The packet is held by reference and must outlive the stream. With fromStart false, reading
    // goes on at the packet's current position.
    explicit LocStream(GamePacket& packet, bool fromStart = true) : m_packet(packet) {
        if (fromStart) m_packet.SetPos(0);
    }

    bool NextId() {
        if (!More()) return false;
        const int delta = m_packet.gSmartsExtend();
        // A delta of 0 ends the ids. As m_id starts at -1, a first delta of 1 gives id 0.
        if (delta == 0 || !m_packet.Ok()) return false;
        m_id += delta;
        m_position = 0;
        return true;
    }
    // The next position of the current id, with its attribute byte.
    bool NextPosition(int32_t& position, int32_t& attributes) {
        if (!More()) return false;
        const int delta = m_packet.gSmarts();
        if (delta == 0 || !m_packet.Ok()) return false;
        // Positions are stored as delta + 1, because 0 marks the end of the list. A delta of 1
        // therefore repeats the position, so one id can stand on a tile more than once.
        m_position += delta - 1;
        attributes = m_packet.g1();
        if (!m_packet.Ok()) return false;
        position = m_position;
        return true;
    }
    int32_t Id() const { return m_id; }

private:
    bool More() const { return m_packet.Ok() && m_packet.GetPos() < m_packet.GetSize(); }

    GamePacket& m_packet;
    int32_t m_id = -1;
    int32_t m_position = 0;
};

bool InLocArea(int32_t x, int32_t z) {
    return x >= ClientBuild::FIRST_LOC_TILE && x <= ClientBuild::LAST_LOC_TILE && z >= ClientBuild::FIRST_LOC_TILE &&
           z <= ClientBuild::LAST_LOC_TILE;
}

// A location of a square's data placed with the collision map of its level
// (one lower on a bridge tile) and recorded when it was added.
void AddLoaded(int32_t level, int32_t x, int32_t z, int32_t id, int32_t rotation, int32_t shape, dash3d::world& world,
               movement::CollisionMap* const* collisionMaps, int32_t cycle, std::vector<LocInfo>& added) {
    const bool bridge = ClientBuild::IsBridge(x, z);
    // On a bridge tile level 1 blocks on map 0. Level 0 would give -1, so it gets no collision map
    // at all.
    const int32_t collisionLevel = bridge ? level - 1 : level;
    movement::CollisionMap* collision = collisionLevel >= 0 && collisionMaps ? collisionMaps[collisionLevel] : nullptr;
    if (!ClientBuild::AddLoc(level, x, z, id, rotation, shape, world, collision, cycle)) return;
    // The record uses the lowered level, while the world call above used the level from the data.
    // Level 0 stays 0.
    added.emplace_back(bridge && level > 0 ? level - 1 : level, x, z, rotation,
                       LocLayer(constants::LocShape::ToLayer(shape)), LocType::List(id));
}

}  // namespace

// Returns how many different ids with at least one position in the area still lack models; 0 means
// that the square can be built.
int ClientBuild::CheckLocations(GamePacket& packet, int32_t xOffset, int32_t zOffset) {
    LocStream stream(packet);
    int missing = 0;
    while (stream.NextId()) {
        bool checked = false;
        int32_t position = 0, attributes = 0;
        while (stream.NextPosition(position, attributes)) {
            // Goes on reading after the id was checked, because the stream must pass its remaining
            // positions to reach the next id.
            if (checked) continue;
            // The position packs level, x and z as 2 and 6 and 6 bits: 4226 is 4096 + 2 * 64 + 2,
            // so level 1, x 2, z 2.
            const int32_t x = (position >> 6 & 63) + xOffset, z = (position & 63) + zOffset;
            if (!InLocArea(x, z)) continue;
            checked = true;
            if (!LocType::List(stream.Id())->CheckModelAll()) ++missing;
        }
    }
    return missing;
}

// Calls CheckModelAll for its effect and drops the answer. Every id counts here, also those whose
// positions fall outside the area.
void ClientBuild::PrefetchLocations(GamePacket& packet) {
    LocStream stream(packet);
    while (stream.NextId()) {
        LocType::List(stream.Id())->CheckModelAll();
        int32_t position = 0, attributes = 0;
        // The empty loop moves the stream past the positions to the next id.
        while (stream.NextPosition(position, attributes)) {
        }
    }
}

std::vector<LocInfo> ClientBuild::LoadLocations(GamePacket& packet, int32_t xOffset, int32_t zOffset,
                                                dash3d::world& world, movement::CollisionMap* const* collisionMaps,
                                                int32_t cycle) {
    std::vector<LocInfo> added;
    LocStream stream(packet);
    while (stream.NextId()) {
        int32_t position = 0, attributes = 0;
        while (stream.NextPosition(position, attributes)) {
            const int32_t level = position >> 12, x = (position >> 6 & 63) + xOffset, z = (position & 63) + zOffset;
            // Squares can overlap the edge of the scene, so tiles outside are skipped while the
            // stream goes on.
            if (!InLocArea(x, z) || level >= LEVELS) continue;
            // The attribute byte holds the rotation in its low two bits and the shape above them:
            // 42 is shape 10 at rotation 2.
            AddLoaded(level, x, z, stream.Id(), attributes & 3, attributes >> 2, world, collisionMaps, cycle, added);
        }
    }
    return added;
}

// Copies the locations of one 8 by 8 zone of a square to a zone of the scene, turned by rotation
// and moved to the given level.
std::vector<LocInfo> ClientBuild::LoadLocationsRegion(GamePacket& packet, int32_t level, int32_t zoneX, int32_t zoneZ,
                                                      int32_t sourceLevel, int32_t sourceZoneX, int32_t sourceZoneZ,
                                                      int32_t rotation, dash3d::world& world,
                                                      movement::CollisionMap* const* collisionMaps, int32_t cycle) {
    std::vector<LocInfo> added;
    if (level < 0 || level >= LEVELS) return added;
    // Does not rewind, so the caller must have set the packet to the start of the location data.
    LocStream stream(packet, false);
    while (stream.NextId()) {
        int32_t position = 0, attributes = 0;
        while (stream.NextPosition(position, attributes)) {
            const int32_t sourceX = position >> 6 & 63, sourceZ = position & 63;
            if (position >> 12 != sourceLevel || sourceX < sourceZoneX || sourceX >= sourceZoneX + 8 ||
                sourceZ < sourceZoneZ || sourceZ >= sourceZoneZ + 8)
                continue;
            const int32_t locRotation = attributes & 3, shape = attributes >> 2;
            const LocType& loc = *LocType::List(stream.Id());
            // The whole footprint turns, not just its corner tile, so the new corner depends on
            // the size and on the location's own rotation. The mask by 7 gives the place within
            // the zone when the zone corners are multiples of 8.
            const int32_t x = zoneX + util::RegionRotate::DX(sourceX & 7, sourceZ & 7, rotation, loc.m_width,
                                                             loc.m_length, locRotation);
            const int32_t z = zoneZ + util::RegionRotate::DZ(sourceX & 7, sourceZ & 7, rotation, loc.m_width,
                                                             loc.m_length, locRotation);
            if (!InLocArea(x, z)) continue;
            // Both rotations add up modulo 4: a zone turned by 3 with a location at 2 gives 1.
            AddLoaded(level, x, z, stream.Id(), (rotation + locRotation) & 3, shape, world, collisionMaps, cycle, added);
        }
    }
    return added;
}

}  // namespace tvk::quellmark
