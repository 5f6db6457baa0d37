#pragma once
// The static map builder: on top of the ground state (heights, tile
// settings, shadows and occluder bits, see ClientBuildGround) it reads the
// location data of map squares into the world scene and the collision maps,
// places the single locations the server changes after a build, and checks
// that the models they need are downloaded. One build at a time, on the
// logic thread.
//
// Ground data of a map square: 4 x 64 x 64 tile records, level by level,
// column by column (x), row by row (z), each a run of 16-bit opcodes: 0 ends
// with a generated height, 1 ends with a height byte, 2 to 49 an overlay
// (shape and rotation in the opcode, a 16-bit id after it), 50 to 81 the
// tile settings, 82 and up an underlay. Environment data: red, green, blue,
// fog start, fog intensity and a uniform flag, four more bytes (red, green,
// blue, fog start) when the flag is 0, then a smart count.
//
// Location data of a map square: an extended smart id delta (0 ends the
// stream; the first id is -1 plus the delta), then per position a smart
// position delta (0 ends the id's positions; position = previous + delta - 1,
// starting from 0 for every id) and an attribute byte (rotation bits 0-1,
// shape bits 2-7). A position packs level << 12 | x << 6 | z.
#include <array>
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

    // ---- Ground ----
    // One square's ground at build-area tile (xOffset, zOffset); originX and
    // originZ are the world tile of the build area's corner. Data that ends
    // inside a record stops the square there (logged); false then.
    static bool LoadGround(GamePacket& packet, int32_t xOffset, int32_t zOffset, int32_t originX, int32_t originZ,
                           movement::CollisionMap* const* collisionMaps);
    // One tile record; a tile outside the build area is read and dropped.
    // False when the data ends inside the record.
    static bool LoadGroundSquare(GamePacket& packet, int32_t level, int32_t x, int32_t z, int32_t worldX,
                                 int32_t worldZ, int32_t rotation);
    // One 8 x 8 zone of a source square's ground copied, turned by rotation,
    // to the zone at build-area tile (zoneX, zoneZ) of level.
    static bool LoadGroundRegion(GamePacket& packet, int32_t level, int32_t zoneX, int32_t zoneZ, int32_t sourceLevel,
                                 int32_t sourceZoneX, int32_t sourceZoneZ, int32_t rotation, int32_t worldDeltaX,
                                 int32_t worldDeltaZ, movement::CollisionMap* const* collisionMaps);
    // A zone without a source: flat, its west and south edges following
    // the neighbours.
    static void AutoGroundRegion(int32_t level, int32_t zoneX, int32_t zoneZ);
    // Levels the edge of an area without ground data from its neighbours.
    static void FadeAdjacent(int32_t x, int32_t z, int32_t width, int32_t height);
    // Water on level 0, flat and without settings on every level.
    static void SetToSea(int32_t x, int32_t z, int32_t width, int32_t height);
    // One square's environment; false (nothing applied) when it is short.
    static bool LoadEnvironmentSettings(GamePacket& packet, int32_t xOffset, int32_t zOffset);
    // Completes the build: blocked ground, blended and lit grounds handed to
    // the world, layers, shared normals, bridges and occluders.
    static void FinishBuild(dash3d::world& world, movement::CollisionMap* const* collisionMaps, bool computeLighting);

    // Colour helpers: a packed HSL colour, and one lit (-1 the hidden
    // colour 12345678; an overlay's -2 hidden and -1 textured).
    static constexpr int32_t HIDDEN_COLOUR = 12345678;
    static int32_t GetTable(int32_t hue, int32_t saturation, int32_t lightness);
    static int32_t GetUCol(int32_t hsl, int32_t light);
    static int32_t GetOCol(int32_t hsl, int32_t light);
    // Generated heights: 10 to 60 from smoothed, interpolated noise.
    static int32_t Noise(int32_t x, int32_t z);
    static int32_t SmoothNoise(int32_t x, int32_t z);
    static int32_t Interpolate(int32_t a, int32_t b, int32_t fraction, int32_t scale);
    static int32_t InterpolatedNoise(int32_t x, int32_t z, int32_t scale);
    static int32_t PerlinNoise(int32_t x, int32_t z);

    // A rotated 8 x 8 zone of a source square's locations, read from the
    // stream's current position.
    static std::vector<LocInfo> LoadLocationsRegion(GamePacket& packet, int32_t level, int32_t zoneX, int32_t zoneZ,
                                                    int32_t sourceLevel, int32_t sourceZoneX, int32_t sourceZoneZ,
                                                    int32_t rotation, dash3d::world& world,
                                                    movement::CollisionMap* const* collisionMaps, int32_t cycle);

    struct Placement;

private:
    static bool Prepare(int32_t level, int32_t heightLevel, int32_t x, int32_t z, int32_t id, int32_t rotation,
                        int32_t shape, Placement& p);
    static bool Place(const Placement& p, dash3d::world& world, movement::CollisionMap* collisionMap);
    // The tiles of every level that a square at the offsets covers inside
    // the area take its environment.
    static void FillEnvironment(int32_t xOffset, int32_t zOffset, const std::array<float, 4>& sky, int32_t fogStart,
                                int32_t fogIntensity);
};

}  // namespace tvk::quellmark
