#pragma once
// The static map builder: on top of the ground state (heights, tile
// settings, shadows and occluder bits, see ClientBuildGround) it reads the
// location data of map squares into the world scene and the collision maps,
// places the single locations the server changes after a build, and checks
// that the models they need are downloaded. One build at a time, on the
// logic thread.
//
// Location data of a map square: an extended smart id delta (0 ends the
// stream; the first id is -1 plus the delta), then per position a smart
// position delta (0 ends the id's positions; position = previous + delta - 1,
// starting from 0 for every id) and an attribute byte (rotation bits 0-1,
// shape bits 2-7). A position packs level << 12 | x << 6 | z.
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/clientbuild/loc_info.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"

namespace tvk::quellmark {

namespace dash3d {
class world;
}
namespace movement {
class CollisionMap;
}

class ClientBuild : public ClientBuildGround {
public:
    // Indexed by rotation: edge masks of straight walls and corners, and the
    // wall decoration offsets of straight and diagonal decorations.
    static constexpr int32_t WSHAPE0[4] = {1, 2, 4, 8};
    static constexpr int32_t WSHAPE1[4] = {16, 32, 64, 128};
    static constexpr int32_t DECORXOF[4] = {1, 0, -1, 0};
    static constexpr int32_t DECORZOF[4] = {0, -1, 0, 1};
    static constexpr int32_t DECORXOF2[4] = {1, -1, -1, 1};
    static constexpr int32_t DECORZOF2[4] = {-1, -1, 1, 1};
    // Locations are placed on tiles 1 to 102 of the build area.
    static constexpr int32_t FIRST_LOC_TILE = 1;
    static constexpr int32_t LAST_LOC_TILE = 102;
    static constexpr int32_t STANDARD_WALL_WIDTH = 16;

    // The number of location types of the square whose models are not yet
    // downloaded (asking for them); 0 when the square can be built.
    static int CheckLocations(GamePacket& packet, int32_t xOffset, int32_t zOffset);
    // Asks every location type of the stream to load its models.
    static void PrefetchLocations(GamePacket& packet);
    // Reads a square's locations into the world and the level's collision
    // maps (collisionMaps holds one per level; any may be null) and returns
    // the locations added.
    static std::vector<LocInfo> LoadLocations(GamePacket& packet, int32_t xOffset, int32_t zOffset, dash3d::world& world,
                                              movement::CollisionMap* const* collisionMaps, int32_t cycle);

    // Builds one location into the scene; whether it was added. The
    // collision map may be null.
    static bool AddLoc(int32_t level, int32_t x, int32_t z, int32_t id, int32_t rotation, int32_t shape,
                       dash3d::world& world, movement::CollisionMap* collisionMap, int32_t cycle);
    // Whether the models of the location in that shape are downloaded.
    static bool ChangeLocAvailable(int32_t id, int32_t shape);
    // Places a location the server changed after the build; the caller has
    // removed the old one of the same layer. heightLevel is the level whose
    // ground the location stands on (one higher on a bridge tile); an
    // animation below 0 means the type's own. The LocInfo of the location
    // added, or an empty one.
    static LocInfo ChangeLocUnchecked(int32_t level, int32_t heightLevel, int32_t x, int32_t z, int32_t id,
                                      int32_t rotation, int32_t shape, int32_t animation, dash3d::world& world,
                                      movement::CollisionMap* collisionMap, int32_t cycle);

    struct Placement;

private:
    static bool Prepare(int32_t level, int32_t heightLevel, int32_t x, int32_t z, int32_t id, int32_t rotation,
                        int32_t shape, Placement& p);
    static bool Place(const Placement& p, dash3d::world& world, movement::CollisionMap* collisionMap);
};

}  // namespace tvk::quellmark
