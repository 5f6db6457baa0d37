// The location container over one square of a world with flat ground: how
// it sorts a square's locations into levels of detail, its combined builds
// on the real render asset builder over Mesa (types from our location
// encoder, models from our engine model encoder), and what change requests
// do to its standalone locations.
#include "game/marrow5/engineworld/entities/location_container.h"

#include <gtest/gtest.h>

#include "cachegen/classic_record_encoder.h"
#include "game/marrow5/assetbuilder/jobs/buildcombinedlocation/build_combined_location.h"
#include "game/marrow5/assetbuilder/tests/model_build_fixture.h"
#include "game/marrow5/assetbuilder/tests/terrain_square.h"
#include "game/marrow5/engineworld/entities/change_location_request.h"
#include "game/marrow5/engineworld/entities/combined_location.h"
#include "game/marrow5/engineworld/entities/location.h"
#include "game/marrow5/engineworld/testsupport/scene_nodes.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/link_map.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/types/loc_type.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

// A tile's world position is its square's number times 64 plus its place in the square, so tile
// (3, 4) of this square is world tile 3203, 3268.
constexpr int SQUARE_X = 50, SQUARE_Z = 51;
constexpr int WORLD_X = SQUARE_X * 64, WORLD_Z = SQUARE_Z * 64;

// The case tables fill this by position: {3, 3, -1, 1} is a 3 x 3 footprint, no level override and
// an indoors override of 1. A field added in the middle or moved would change what those tables
// mean without a compile error.
struct Kind {
    uint8_t width = 1, length = 1;
    int minLodOverride = -1;  // -1: the record has none
    int indoorsOverride = -1;
    bool multi = false;
};

// Makes the type by encoding a record and decoding it again, so a test sees the values as the type
// decoder reads them. An override of -1 adds no bytes, which is how "absent" stays different from
// an override of 0.
shared_ptr<LocType> Type(int id, Kind kind = {}) {
    cachegen::LocRecord record;
    record.width = kind.width;
    record.length = kind.length;
    if (kind.minLodOverride >= 0) record.raw.insert(record.raw.end(), {196, uint8_t(kind.minLodOverride)});
    if (kind.indoorsOverride >= 0) record.raw.insert(record.raw.end(), {197, uint8_t(kind.indoorsOverride)});
    // The one variant is the next id up, so type 301 names 302. A test that uses neighbouring ids
    // has to keep that in mind.
    if (kind.multi) record.variants = cachegen::NpcRecord::Variants{0xFFFF, 5, std::nullopt, {uint16_t(id + 1)}};
    return test::DecodeLoc(id, record);
}

// Places a type on a tile of the square, with x and z counted from the square's own corner. A null
// type is allowed and gets the id 7, which the sorting test expects to find in the log line.
shared_ptr<MapSquareLocation> Square(const shared_ptr<LocType>& type, int x, int z,
                                 LocShape shape = LocShape::CENTREPIECE_STRAIGHT, int level = 0) {
    return MapSquareLocation::Pool::MakeShared(int8_t(level), int8_t(x), int8_t(z),
                                               type != nullptr ? type->GetMyID() : 7,
                                               LocData(shape, Rotation90::NONE, math::RotTransScale()), false, true,
                                               int8_t(0), type, uint16_t(0), false);
}

// A world of one square of flat ground at height 0 on every level.
shared_ptr<WorldBase> FlatWorld() {
    shared_ptr<WorldBase> world = tvk::make_shared<tvk::test::TerrainSquareWorld>();
    MapSquareStatusGrid& squares = world->GetMapSquares();
    // The grid takes its bounds as least and greatest x, then least and greatest z, both included,
    // so equal pairs give one square. It has to be sized before At can reach that square.
    squares.Resize(SQUARE_X, SQUARE_X, SQUARE_Z, SQUARE_Z);
    squares.At(SQUARE_X, SQUARE_Z).mapSquare = tvk::make_shared<tvk::test::TerrainSquare>(SQUARE_X, SQUARE_Z);
    // The grid holds the status by address, so what it points at must outlive the world; the
    // shared READY constant does.
    squares.At(SQUARE_X, SQUARE_Z).status = &DataStatus::READY;
    return world;
}

std::unique_ptr<LocationContainer> Container(const shared_ptr<WorldBase>& world,
                                             const std::vector<shared_ptr<MapSquareLocation>>& locations,
                                             int minX = 0, int minZ = 0, int maxX = 63, int maxZ = 63) {
    // The bounds are tiles of the square with the greatest included, and the defaults cover it
    // whole, 0 to 63. The sorting happens in this constructor: tests read the levels and lists
    // straight afterwards. The world may be null where a test sorts no locations.
    return std::make_unique<LocationContainer>(nullptr, nullptr, graphics::GraphNode::Create(), world, SQUARE_X,
                                               SQUARE_Z, minX, minZ, maxX, maxZ, locations);
}

// Sets the flag on level 0 from the least to the greatest tile, both included. It replaces a
// tile's link, so a tile that is to keep its roof must be reset after this call.
void RemoveRoofs(WorldBase& world, int minX, int minZ, int maxX, int maxZ) {
    tvk::test::TerrainSquare& square = tvk::test::TerrainSquareOf(world.GetMapSquares().At(SQUARE_X, SQUARE_Z).mapSquare);
    for (int x = minX; x <= maxX; ++x) {
        for (int z = minZ; z <= maxZ; ++z) square.SetTileLink(0, x, z, uint8_t(LinkMap::REMOVE_ROOF));
    }
}

// The entities' graph nodes come from the scene's pool.
using NodePoolTest = GraphNodePoolTest;
using LocationContainerLod = NodePoolTest;
using LocationContainerLists = NodePoolTest;

// The ground here has no roof flags, so nothing counts as indoors unless its type says so, and the
// level follows from override, shape and footprint alone. An override in range wins over the
// shape; 5 and 9 are out of range and fall through to the footprint, which gives 0 for 1 x 1 and 2
// for 2 x 2.
TEST_F(LocationContainerLod, ByOverrideShapeAndFootprint) {
    struct Case {
        const char* name;
        Kind kind;
        LocShape shape;
        int want;
    } const cases[] = {
        {"override 0", {1, 1, 0}, LocShape::CENTREPIECE_STRAIGHT, 0},
        {"override 1 folds to 0", {3, 3, 1}, LocShape::CENTREPIECE_STRAIGHT, 0},
        {"override 2", {1, 1, 2}, LocShape::CENTREPIECE_STRAIGHT, 2},
        {"override 3 folds to 2", {1, 1, 3}, LocShape::CENTREPIECE_STRAIGHT, 2},
        {"override 4, the only way to 4", {1, 1, 4}, LocShape::CENTREPIECE_STRAIGHT, 4},
        {"override 5 ignored", {1, 1, 5}, LocShape::CENTREPIECE_STRAIGHT, 0},
        {"override 9 ignored", {2, 2, 9}, LocShape::CENTREPIECE_STRAIGHT, 2},
        {"override beats the shape", {1, 1, 4}, LocShape::WALL_STRAIGHT, 4},
        {"indoors override 1", {3, 3, -1, 1}, LocShape::ROOF_FLAT, 0},
        {"wall", {}, LocShape::WALL_STRAIGHT, 2},
        {"wall L", {}, LocShape::WALL_L, 2},
        {"wall decoration", {}, LocShape::WALLDECOR_STRAIGHT_OFFSET, 0},
        {"ground decoration", {2, 2}, LocShape::GROUNDDECOR, 0},
        {"roof", {}, LocShape::ROOF_STRAIGHT, 2},
        {"roof edge", {}, LocShape::ROOFEDGE_L, 2},
        {"1 x 1 scenery", {1, 1}, LocShape::CENTREPIECE_STRAIGHT, 0},
        {"1 x 2 scenery", {1, 2}, LocShape::CENTREPIECE_STRAIGHT, 2},
        {"2 x 2 scenery", {2, 2}, LocShape::CENTREPIECE_STRAIGHT, 2},
        {"1 x 4 scenery", {1, 4}, LocShape::CENTREPIECE_DIAGONAL, 2},
        {"3 x 3 scenery", {3, 3}, LocShape::CENTREPIECE_STRAIGHT, 2},
    };
    const shared_ptr<WorldBase> world = FlatWorld();
    std::vector<shared_ptr<MapSquareLocation>> locations;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The x positions run 4, 6, 8 and so on; the twentieth case stands at 4 + 19 * 2 = 42,
        // still inside the square. A table grown past 30 cases would run off tile 63 and its last
        // locations would not be sorted.
        locations.push_back(Square(Type(int(100 + i), cases[i].kind), 4 + int(i) * 2, 10, cases[i].shape));
    }
    const auto container = Container(world, locations);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The container writes the level into the map square's own location object, so the test
        // can read it from the pointers it passed in. The list is checked as well, because the
        // number and the list must agree.
        EXPECT_EQ(int(locations[i]->lodLevel), cases[i].want) << cases[i].name;
        const auto& level = container->GetStaticLocations(cases[i].want);
        EXPECT_TRUE(std::any_of(level.begin(), level.end(), [&](const LocationContainerLocation& l) {
            return l.m_mapSquareLocation == locations[i];
        })) << cases[i].name;
    }
    // Overrides 1 and 3 fold to 0 and 2, so lists 1 and 3 stay empty even though the table asks
    // for those levels. Asking for 5 or 6, past the coarsest level, gives an empty list too.
    for (int lod : {1, 3, 5, 6}) EXPECT_TRUE(container->GetStaticLocations(lod).empty()) << lod;
}

// Scenery is indoors when its footprint and the ring around it all remove
// roofs; the search stops short of the square's last tile.
TEST_F(LocationContainerLod, IndoorSceneryIsBuiltFinest) {
    // For the 3 x 3 case at (20, 20) the footprint is tiles 20 to 22 and the ring widens it to 19
    // to 23. The 2 x 2 case at 62 would reach from 61 to 64, but the search ends at 62, so the
    // flags missing on row and column 63 do not count against it.
    struct Case {
        const char* name;
        int x, z;
        Kind kind;
        bool holeInRing;
        int want;
    } const cases[] = {
        {"3 x 3 under a removable roof", 20, 20, {3, 3}, false, 0},
        {"a ring tile keeps its roof", 20, 20, {3, 3}, true, 2},
        {"indoors override 2 ignores the roof", 20, 20, {3, 3, -1, 2}, false, 2},
        {"on tile 62: tile 63 is never read", 62, 62, {2, 2}, false, 0},
        {"on tile 63", 63, 30, {2, 2}, false, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a world of its own, since a hole made in one would otherwise still be
        // there for the next.
        const shared_ptr<WorldBase> world = FlatWorld();
        // Roofs removed around the location, never on row or column 63.
        RemoveRoofs(*world, 0, 0, 62, 62);
        // The hole is at (19, 20), beside the footprint but in its ring. One such tile is enough
        // to make the scenery count as outdoors, and its 3 x 3 size then gives level 2. The reset
        // must follow RemoveRoofs, which would cover the hole again.
        if (c.holeInRing) tvk::test::TerrainSquareOf(world->GetMapSquares().At(SQUARE_X, SQUARE_Z).mapSquare).SetTileLink(0, c.x - 1, c.z, 0);
        const shared_ptr<MapSquareLocation> location = Square(Type(200, c.kind), c.x, c.z);
        const auto container = Container(world, {location});
        EXPECT_EQ(int(location->lodLevel), c.want) << c.name;
    }
}

TEST_F(LocationContainerLod, PrioritiesFallWithTheLevel) {
    // Indexed by level: 0 and 1 share the highest priority, 2 and 3 the middle one, and 4 has the
    // lowest. The same middle value, 16384, is expected of the level 2 job in the failed build
    // test.
    const int want[] = {32768, 32768, 16384, 16384, 4096};
    for (int lod = 0; lod < 5; ++lod) EXPECT_EQ(LocationContainer::LodLevelToPriority(lod), want[lod]) << lod;
    // A level outside 0 to 4 ends the process instead of being clamped, so a caller has to check
    // its range first.
    EXPECT_DEATH(LocationContainer::LodLevelToPriority(5), "LocationContainer: Unsupported lod level: 5");
    EXPECT_DEATH(LocationContainer::LodLevelToPriority(-1), "LocationContainer: Unsupported lod level: -1");
    // This order runs from coarse to fine, while the numbered levels run the other way: level 0 is
    // built for LOD_LEVEL_MAX and level 2 already for LOD_LEVEL_MED. An index into one is not an
    // index into the other.
    const std::array<LODLevel, 5> order = {LOD_LEVEL_MIN, LOD_LEVEL_LOW, LOD_LEVEL_MED, LOD_LEVEL_HIGH,
                                           LOD_LEVEL_MAX};
    EXPECT_EQ(LocationContainer::g_lodLocationTypes, order);
}

TEST_F(LocationContainerLists, SortingKeepsTheRectangleAndSkipsLocationsWithoutType) {
    // The capture has to start before the container is made, because the line about the missing
    // type is logged while it sorts.
    tvk::test::LogCapture log;
    const shared_ptr<WorldBase> world = FlatWorld();
    const auto scenery = Type(300), multi = Type(301, Kind{1, 1, -1, -1, true});
    // The container covers x 16 to 31 and z 32 to 47. Each of the four outside locations misses by
    // one tile on one side: x 15, z 31, x 32 and z 48. The null entry is passed over, and the one
    // without a type is logged and dropped.
    const std::vector<shared_ptr<MapSquareLocation>> locations = {
        Square(scenery, 16, 32),  // the container's first tile
        Square(scenery, 31, 47),  // its last
        Square(scenery, 15, 32), Square(scenery, 16, 31), Square(scenery, 32, 40), Square(scenery, 20, 48),  // outside
        nullptr,
        Square(nullptr, 20, 40),
        Square(multi, 18, 33),
    };
    const auto container = Container(world, locations, 16, 32, 31, 47);
    // These two are the corner tiles (16, 32) and (31, 47), which shows that both bounds belong to
    // the container. The multi location is inside as well but is kept apart in the pending list,
    // not given a level.
    EXPECT_EQ(container->GetStaticLocations(0).size(), 2u);
    ASSERT_EQ(container->GetPendingMultiLocations().size(), 1u);
    EXPECT_EQ(container->GetPendingMultiLocations()[0], locations[8]);
    EXPECT_EQ(log.Count("location.locationType == null! locationID: 7 map square: 50,51"), 1u);
    // The grid size is the greatest tile less the least, 31 - 16 = 15, although the container is
    // 16 tiles wide. The bounding box below uses the full 16, so the two must not be swapped for
    // each other.
    EXPECT_EQ(container->GetGridSizeX(), 15);
    EXPECT_EQ(container->GetEntityType(), ENTITY_TYPE_LOCATIONCONTAINER);
    EXPECT_EQ(container->GetLevel(), -1);
    EXPECT_FALSE(container->IsVisibleEntity()) << "a holder of locations, not seen itself";
    EXPECT_FALSE(container->GetNode()->IsVisible());
    EXPECT_EQ(container->GetSavedLOD(), LOD_LEVEL_NONE_UNLOADED);
    // The box is measured from the container's own corner, not from the square's or the world's:
    // it starts at 0 although the container starts at tile 16, and ends at 16 * 128 = 2048.
    const math::AABB& box = container->GetAABB();
    EXPECT_EQ(box.GetMin(), math::Vector3T<float>(0, 0, 0));
    EXPECT_EQ(box.GetMax(), math::Vector3T<float>(16 * 128, 8192, 16 * 128));

    // At the square's edge the last tile is still the container's own.
    const auto first = Container(world, {Square(scenery, 0, 0), Square(scenery, 16, 0)}, 0, 0, 15, 15);
    // Tile 16 is one past this container's last tile, 15, so of the two locations it takes the one
    // at 0. The neighbouring container that starts at 16 takes the other, and none is built twice.
    EXPECT_EQ(first->GetStaticLocations(0).size(), 1u);
}

TEST_F(LocationContainerLists, OverlapsAreasInWorldTilesBoundsIncluded) {
    const auto container = Container(nullptr, {}, 16, 32, 31, 47);
    // In world tiles the container spans x 3216 to 3231 and z 3296 to 3311. The cases probe those
    // edges: sharing the single corner tile x1, z1 is an overlap, starting at x1 + 1 is not.
    const int x0 = WORLD_X + 16, z0 = WORLD_Z + 32, x1 = WORLD_X + 31, z1 = WORLD_Z + 47;
    struct Case {
        int minX, minZ, maxX, maxZ;
        bool want;
    } const cases[] = {
        {x0, z0, x1, z1, true},         {x1, z1, x1 + 5, z1 + 5, true},  {x0 - 5, z0 - 5, x0, z0, true},
        {x1 + 1, z0, x1 + 9, z1, false}, {x0 - 9, z0, x0 - 1, z1, false}, {x0, z1 + 1, x1, z1 + 3, false},
        {x0 - 100, z0 - 100, x1 + 100, z1 + 100, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(container->OverlapsArea(c.minX, c.minZ, c.maxX, c.maxZ), c.want)
            << c.minX - WORLD_X << "," << c.minZ - WORLD_Z;
    }
    // The least x is greater than the greatest here. Swapped bounds end the process and are not
    // put in order, so callers must pass them sorted.
    EXPECT_DEATH(container->OverlapsArea(x1, z0, x0, z1), "Min and max coords reversed");
}

// Change requests on the container's standalone locations.
class LocationContainerChangeTest : public NodePoolTest {
protected:
    using RequestType = ChangeLocationRequestType;

    // The container's node comes from the pool that the base fixture sets up, so the container is
    // made after the base SetUp and released before the base TearDown.
    void SetUp() override {
        NodePoolTest::SetUp();
        m_container = Container(nullptr, {});
    }
    void TearDown() override {
        m_container.reset();
        NodePoolTest::TearDown();
    }

    // Adds a standalone location as if it had been there from the start. Its id also sets its
    // translation, x = id, and its wall width, 40 + id, so a test can tell from either value which
    // occupant a replacement copied: id 1 gives 1 and 41.
    shared_ptr<Location> Place(int x, int z, LocShape shape, int id = 100) {
        graphics::GraphNode* node = graphics::GraphNode::Create();
        math::RotTransScale transform;
        transform.m_translation = math::Vector3T<float>(float(id), 0, 0);
        shared_ptr<Location> location =
            Location::Pool::MakeShared(node, nullptr, 0, id, LocData(shape, Rotation90::NONE, transform), false,
                                       false, WORLD_X + x, WORLD_Z + z, x, z, nullptr);
        location->SetAttachedWallWidth(40 + id);
        // The node is given a plain pointer to its entity; the shared pointers in the container
        // and the test are what keep the location alive.
        node->SetEntity(location.get());
        m_container->AddStandaloneLocation(location);
        return location;
    }
    // Makes a request that differs from anything Place makes: a half turn and a translation of -1,
    // -2, -3. A result with x = -1 therefore took the request's transform, and one with a positive
    // x the occupant's.
    ChangeLocationRequest Change(int id, int x, int z, LocShape shape, bool overrideTransform = false) const {
        math::RotTransScale transform;
        transform.m_translation = math::Vector3T<float>(-1, -2, -3);
        return ChangeLocationRequest(RequestType::CHANGE, id, -1, CoordGrid(0, SQUARE_X, SQUARE_Z, x, z),
                                     LocData(shape, Rotation90::HALF, transform), overrideTransform);
    }

    std::unique_ptr<LocationContainer> m_container;
};

TEST_F(LocationContainerChangeTest, ANewLocationTakesTheOccupantsPlacement) {
    const shared_ptr<Location> decoration = Place(3, 4, LocShape::WALLDECOR_STRAIGHT_NOOFFSET, 1);
    Place(5, 4, LocShape::CENTREPIECE_STRAIGHT, 2);
    m_container->SetTargetLOD(LOD_LEVEL_MAX);
    m_container->SetCurrentLOD(LOD_LEVEL_MAX);
    // Reading the table: over decoration 1 the new location gets x = 1 and width 41. With its own
    // transform asked for, x becomes -1 but the width is still 41, as the two are taken
    // separately. Scenery over location 2 gets its x but -1 for the width, not 42. On an empty
    // tile without the override x is 0, so the request's transform is not used there either.
    struct Case {
        const char* name;
        int x;
        LocShape shape;
        bool overrideTransform;
        float wantTranslationX;
        int wantWallWidth;
    } const cases[] = {
        {"wall decoration over a decoration", 3, LocShape::WALLDECOR_DIAGONAL_OFFSET, false, 1, 41},
        {"the request's own transform", 3, LocShape::WALLDECOR_STRAIGHT_OFFSET, true, -1, 41},
        {"scenery keeps no wall width", 5, LocShape::CENTREPIECE_DIAGONAL, false, 2, -1},
        {"an empty tile", 9, LocShape::CENTREPIECE_STRAIGHT, false, 0, -1},
    };
    for (const Case& c : cases) {
        // The request is applied at once and returns the new location, which has yet to be built.
        // It takes over the container's target level, and the container stops counting as at its
        // target so that a later build will pick the location up.
        const auto placed = m_container->ChangeLocation(Change(500, c.x, 4, c.shape, c.overrideTransform));
        ASSERT_NE(placed, nullptr) << c.name;
        const Location& location = static_cast<const Location&>(*placed);
        EXPECT_EQ(location.GetID(), 500) << c.name;
        EXPECT_EQ(location.GetShape(), c.shape) << c.name;
        EXPECT_EQ(location.GetRotation90(), Rotation90::HALF) << c.name;
        EXPECT_EQ(location.GetTransform().m_translation.x, c.wantTranslationX) << c.name;
        EXPECT_EQ(location.GetAttachedWallWidth(), c.wantWallWidth) << c.name;
        EXPECT_EQ(location.GetServerX(), WORLD_X + c.x) << c.name;
        EXPECT_EQ(location.GetContainerX(), c.x) << c.name;
        EXPECT_EQ(location.GetNode()->GetParent(), m_container->GetNode()) << c.name;
        EXPECT_EQ(location.GetTargetLOD(), LOD_LEVEL_MAX) << c.name;
        EXPECT_FALSE(m_container->IsAtTargetLOD()) << c.name;
        // Puts the container back at its target, or the check above would pass in the next case
        // whether or not that change had moved it.
        m_container->SetCurrentLOD(LOD_LEVEL_MAX);
    }
    // Each still building, so each replaced the one before at its place.
    EXPECT_EQ(m_container->GetDynamicChangedLocations().size(), 3u);
    // The two original locations are still listed. A static occupant is not taken away when its
    // replacement is requested, as the replacement has nothing to show until it is built.
    EXPECT_EQ(m_container->GetStaticUncombinableLocations().size(), 2u);
}

TEST_F(LocationContainerChangeTest, AnLWallIsMirrored) {
    // The mirroring follows from the shape alone: the request does not ask for it, and the
    // straight wall, made with the same rotation, does not get it.
    const auto placed = m_container->ChangeLocation(Change(500, 1, 1, LocShape::WALL_L));
    EXPECT_TRUE(static_cast<const Location&>(*placed).IsMirrored());
    const auto straight = m_container->ChangeLocation(Change(500, 2, 1, LocShape::WALL_STRAIGHT));
    EXPECT_FALSE(static_cast<const Location&>(*straight).IsMirrored());
}

TEST_F(LocationContainerChangeTest, DeletesTakeTheDynamicLocationFirst) {
    const shared_ptr<Location> original = Place(3, 4, LocShape::CENTREPIECE_STRAIGHT);
    m_container->ChangeLocation(Change(500, 3, 4, LocShape::CENTREPIECE_STRAIGHT));
    // Scenery and walls lie on different layers, so this one stands on the same tile without
    // replacing location 500. It must outlive the delete below.
    m_container->ChangeLocation(Change(501, 3, 4, LocShape::WALL_STRAIGHT));  // another layer
    // A change request whose id is ANY_LOCATION is a delete. It names a diagonal centrepiece while
    // a straight one stands there: the match is by tile and layer, not by exact shape.
    const ChangeLocationRequest remove = Change(ChangeLocationRequest::ANY_LOCATION, 3, 4,
                                                LocShape::CENTREPIECE_DIAGONAL);
    // The pending replacement goes, and with it what stands there.
    EXPECT_EQ(remove.ActionRequest(*m_container), nullptr);
    ASSERT_EQ(m_container->GetDynamicChangedLocations().size(), 1u);
    // Location 501 is left because it is on the wall layer. The static list is empty because the
    // original went along with its pending replacement; leaving it would make the deleted scenery
    // show again.
    EXPECT_EQ(m_container->GetDynamicChangedLocations()[0]->GetID(), 501);
    EXPECT_TRUE(m_container->GetStaticUncombinableLocations().empty());
    EXPECT_EQ(original->GetNode()->GetParent(), nullptr);
    // (A finished dynamic location going before a static one needs real
    // builds: LocationTest.ADeleteTakesAFinishedDynamicLocationBeforeTheStaticOne.)
}

TEST_F(LocationContainerChangeTest, ResetRemovesTheChangesAtThePlace) {
    Place(3, 4, LocShape::CENTREPIECE_STRAIGHT);
    m_container->ChangeLocation(Change(500, 3, 4, LocShape::CENTREPIECE_STRAIGHT));
    m_container->ChangeLocation(Change(502, 6, 4, LocShape::CENTREPIECE_STRAIGHT));
    // The result tells whether there was a change to remove, so the same reset gives true and then
    // false. It touches neither the change on tile (6, 4) nor the static original on (3, 4), which
    // is still listed at the end.
    EXPECT_TRUE(m_container->ResetLocation(Change(500, 3, 4, LocShape::CENTREPIECE_STRAIGHT)));
    EXPECT_FALSE(m_container->ResetLocation(Change(500, 3, 4, LocShape::CENTREPIECE_STRAIGHT)));
    ASSERT_EQ(m_container->GetDynamicChangedLocations().size(), 1u);
    EXPECT_EQ(m_container->GetDynamicChangedLocations()[0]->GetID(), 502);
    EXPECT_EQ(m_container->GetStaticUncombinableLocations().size(), 1u);
}

TEST_F(LocationContainerChangeTest, AnimatingFindsTheOccupant) {
    const shared_ptr<Location> occupant = Place(3, 4, LocShape::WALL_STRAIGHT);
    // The request names an L wall and the occupant is a straight one. They share a layer and a
    // tile, so the occupant is found, and the request returns that same object instead of making a
    // new one.
    const ChangeLocationRequest animate(RequestType::ANIMATE, 100, 77, CoordGrid(0, SQUARE_X, SQUARE_Z, 3, 4),
                                        LocData(LocShape::WALL_L, Rotation90::NONE, {}), false);
    EXPECT_EQ(animate.ActionRequest(*m_container), occupant);
    const ChangeLocationRequest elsewhere(RequestType::ANIMATE, 100, 77, CoordGrid(0, SQUARE_X, SQUARE_Z, 4, 4),
                                          LocData(LocShape::WALL_L, Rotation90::NONE, {}), false);
    // The tile must match exactly: one step along x there is nothing to animate, and the request
    // gives null without creating a location.
    EXPECT_EQ(elsewhere.ActionRequest(*m_container), nullptr);
    // The second piece of an L wall is another location than the first.
    const ChangeLocationRequest otherPiece(RequestType::ANIMATE, 100, 77, CoordGrid(0, SQUARE_X, SQUARE_Z, 3, 4),
                                           LocData(LocShape::WALL_L_ALT, Rotation90::NONE, {}), false);
    EXPECT_EQ(otherPiece.ActionRequest(*m_container), nullptr);
}

// Combined builds on the render asset builder.
class LocationContainerBuildTest : public test::ModelBuildFixture {
protected:
    // Builds one small model through the real builder and keeps it for every location in these
    // tests. The base SetUp may skip the test, and then there is no core to build with, hence the
    // early return.
    void SetUp() override {
        ModelBuildFixture::SetUp();
        if (IsSkipped()) return;
        // A fatal check inside a helper leaves just that helper. The wrapper makes this SetUp stop
        // as well, before it uses a fixture that is not ready.
        ASSERT_NO_FATAL_FAILURE(Ready());
        m_part = test::Record({test::Triangle()});
        // The job is handed the address of m_part, which is one reason that the bytes are a member
        // and not a local of this function.
        auto job = Job(graphics::ModelConstructedState::DATA_MAT_AND_ATLAS, {&m_part});
        ASSERT_TRUE(Build(job) && job->IsSuccessful());
        m_source = job->GetConstructedAsset();
        m_world = FlatWorld();
    }
    // The container goes first, as it refers to the world and to the model, and the base fixture
    // with its core goes last.
    void TearDown() override {
        m_container.reset();
        m_world.reset();
        m_source.reset();
        ModelBuildFixture::TearDown();
    }
    // Level 0 gets two single tiles, level 2 a 2 x 2 object; their models
    // are given, as the models' own build would leave them.
    void Make() {
        const auto small = Type(400), large = Type(401, Kind{2, 2});
        m_container = Container(m_world, {Square(small, 1, 1), Square(small, 2, 1), Square(large, 4, 4)}, 0, 0, 15, 15);
        // The lists are handed out by reference, so the models are set on the container's own
        // entries. A combined build lets go of them when it finishes; a test that builds a level a
        // second time after that has to set them again.
        for (int lod : {0, 2}) {
            for (LocationContainerLocation& l : m_container->GetStaticLocations(lod)) {
                l.m_model.SetConstructedObj(m_source);
            }
        }
    }
    // Builds until the container is at its target.
    bool BuildTo(LODLevel target, bool keepOtherLODs = false) {
        // Setting the target starts nothing by itself. Each round lets the builder work and then
        // calls Build, which both submits jobs and collects finished ones, so a level needs
        // several rounds. Build runs before the check, so it is called at least once even for a
        // container already at its target.
        m_container->SetTargetLOD(target);
        return FramesUntil([&] {
            m_builder->Service();
            m_container->Build(*m_core, nullptr, nullptr, *m_builder, 1, keepOtherLODs,
                               true);
            return m_container->IsAtTargetLOD();
        });
    }
    size_t Combined(int lod) const { return m_container->GetLODContainer(lod).m_combinedLocations.size(); }

    Bytes m_part;
    shared_ptr<Model> m_source;
    shared_ptr<WorldBase> m_world;
    std::unique_ptr<LocationContainer> m_container;
};

TEST_F(LocationContainerBuildTest, LevelsAreBuiltDownToTheTargetAndDroppedAboveIt) {
    Make();
    // Level 2 belongs to LOD_LEVEL_MED and level 0 does not, so one job is enough here and the two
    // single tiles are not even submitted.
    ASSERT_TRUE(BuildTo(LOD_LEVEL_MED));
    EXPECT_TRUE(m_container->GetLODContainer(2).m_built);
    EXPECT_EQ(Combined(2), 1u);
    EXPECT_FALSE(m_container->GetLODContainer(0).m_buildSubmitted);
    EXPECT_EQ(Combined(0), 0u);
    EXPECT_EQ(m_container->GetSavedLOD(), LOD_LEVEL_MED);
    EXPECT_EQ(m_container->GetLODContainer(2).m_combinedLocations[0]->GetCurrentLOD(), LOD_LEVEL_MED);
    // The heights came from the world's flat ground; the models are let go.
    for (const LocationContainerLocation& l : m_container->GetStaticLocations(2)) {
        EXPECT_EQ(l.m_height, 0);
        EXPECT_TRUE(l.m_model.IsEmpty());
    }

    // Going finer adds level 0 and keeps the level 2 model as it is: its entries no longer hold
    // their source models, so it is not built again.
    ASSERT_TRUE(BuildTo(LOD_LEVEL_MAX));
    EXPECT_EQ(Combined(0), 1u);
    EXPECT_EQ(Combined(2), 1u);
    // The two single tiles became one combined location with a section for each of them. Merging
    // does not lose which part came from which location.
    EXPECT_EQ(m_container->GetLODContainer(0).m_combinedLocations[0]->GetSections().size(), 2u);

    // Kept when asked to keep them.
    ASSERT_TRUE(BuildTo(LOD_LEVEL_MED, true));
    EXPECT_EQ(Combined(0), 1u);
    // Coarser again: the finest level goes, ready to be built again.
    m_container->SetCurrentLOD(LOD_LEVEL_MAX);
    // The current level was set back to LOD_LEVEL_MAX because the build before had already brought
    // the container to LOD_LEVEL_MED. Without that it would count as at its target, with no step
    // down left to make.
    ASSERT_TRUE(BuildTo(LOD_LEVEL_MED));
    EXPECT_EQ(Combined(0), 0u);
    EXPECT_FALSE(m_container->GetLODContainer(0).m_built);
    // Dropping a level releases its combined model but keeps the sorted entries, so the level can
    // be built later without sorting the square again.
    EXPECT_EQ(m_container->GetStaticLocations(0).size(), 2u);
    EXPECT_EQ(Combined(2), 1u);
}

TEST_F(LocationContainerBuildTest, AFailedCombinedBuildIsLoggedAndSubmittedAgain) {
    Make();
    tvk::test::LogCapture log;
    m_container->SetTargetLOD(LOD_LEVEL_MED);
    // A single call with no servicing of the builder leaves the job submitted but not started,
    // which gives the test time to take its container away.
    m_container->Build(*m_core, nullptr, nullptr, *m_builder, 1, false, true);
    // Nothing merged yet: nothing holds the textures back.
    EXPECT_TRUE(m_container->StaticLocationTexturesReady());
    const shared_ptr<BuildCombinedLocationMain> failing = m_container->GetLODContainer(2).m_combinedBuildJob;
    ASSERT_NE(failing, nullptr);
    EXPECT_EQ(failing->GetPriority(), 16384);
    // The job loses its container before it starts: it fails for want of data.
    failing->ResetLocationContainer();
    // Here the builder is serviced but the container's Build is not called. The job ends as failed
    // while the container has not yet noticed.
    ASSERT_TRUE(FramesUntil([&] {
        m_builder->Service();
        return failing->IsFinished();
    }));
    EXPECT_FALSE(failing->IsSuccessful());
    // This call collects the failed job: it logs the failure and clears the submitted mark. If
    // that mark stayed set, the level would wait for a job that is already over.
    m_container->Build(*m_core, nullptr, nullptr, *m_builder, 1, false, true);
    char line[128];
    // The job's id differs from run to run, so the expected line is put together from the job
    // itself.
    std::snprintf(line, sizeof line, "LocationContainer: Combined location build (Job %d) failed: 50,51,0,0 (LOD: 2)",
                  failing->GetID());
    EXPECT_EQ(log.Count(line), 1u);
    EXPECT_FALSE(m_container->GetLODContainer(2).m_buildSubmitted);
    EXPECT_FALSE(m_container->GetLODContainer(2).m_built);

    // Puts the container short of its target whatever the failed pass left behind, so that the
    // next builds have work to do. The models are not set again: a failed build leaves them in the
    // entries.
    m_container->SetCurrentLOD(LOD_LEVEL_NONE_UNLOADED);
    ASSERT_TRUE(BuildTo(LOD_LEVEL_MED));
    EXPECT_TRUE(m_container->GetLODContainer(2).m_built);
    EXPECT_EQ(Combined(2), 1u);
}

// A finished combined build tells the world its zone (the container's
// tiles, on level 0 whatever level it built); the progress waits for the
// build, then counts what the world's loading includes.
TEST_F(LocationContainerBuildTest, AFinishedBuildReportsItsZoneAndItsLoadProgress) {
    Make();
    World& world = *World::From(m_world.get());
    m_container->SetTargetLOD(LOD_LEVEL_MED);
    // The progress is 0 until the container reaches its target, however the load metrics are set,
    // since they are not consulted before then.
    EXPECT_EQ(m_container->GetLoadProgress(), 0.0f) << "not at its target yet";
    EXPECT_FALSE(m_container->IsHighPriority()) << "not wanted at the finest level";
    ASSERT_TRUE(BuildTo(LOD_LEVEL_MED));
    // One finished combined build reports one zone. Its sizes are again the greatest tile less the
    // least, 15 - 0 = 15, for a container of 16 x 16 tiles.
    ASSERT_EQ(world.GetBuiltZones().size(), 1u);
    const CoordGridSize& zone = world.GetBuiltZones()[0];
    EXPECT_EQ(zone.coord, CoordGrid(0, SQUARE_X, SQUARE_Z, 0, 0));
    EXPECT_EQ(zone.sizeX, 15);
    EXPECT_EQ(zone.sizeZ, 15);
    EXPECT_TRUE(world.HasBuiltZones());

    // The merged model's textures are ready; its materials, made without
    // shaders, are not.
    ASSERT_TRUE(m_container->StaticLocationTexturesReady());
    // The fractions below depend on this pair of states, textures ready and shaders not, so it is
    // asserted and not just expected.
    ASSERT_FALSE(m_container->StaticLocationShadersReady());
    // The progress is the parts that are ready over the parts that are counted, and the finished
    // build is itself one part. With neither metric it is 1 / 1, with textures 2 / 2, with shaders
    // 1 / 2, and with both 2 / 3, as the shaders are counted but not ready.
    struct Case {
        bool textures, shaders;
        float progress;
    } const cases[] = {{false, false, 1.0f}, {true, false, 1.0f}, {false, true, 0.5f}, {true, true, 2.0f / 3.0f}};
    for (const Case& c : cases) {
        EntityLoadMetrics metrics;
        metrics[3] = c.textures;
        metrics[4] = c.shaders;
        world.SetEntityLoadMetrics(metrics);
        EXPECT_FLOAT_EQ(m_container->GetLoadProgress(), c.progress) << c.textures << c.shaders;
    }
}

TEST_F(LocationContainerBuildTest, DestructLeavesTheSortedListsToBuildAgain) {
    Make();
    ASSERT_TRUE(BuildTo(LOD_LEVEL_MAX));
    graphics::GraphNode* combinedNode = m_container->GetLODContainer(0).m_combinedLocations[0]->GetNode();
    EXPECT_EQ(combinedNode->GetParent(), m_container->GetNode());
    // Set by hand so that the check after Destruct shows the mark being cleared, not merely never
    // having been set.
    m_container->SetHasStartedBuild(true);
    m_container->Destruct();
    EXPECT_EQ(combinedNode->GetParent(), nullptr);
    // The sizes are unsigned and cannot cancel out, so a sum of 0 means that both levels are
    // empty.
    EXPECT_EQ(Combined(0) + Combined(2), 0u);
    EXPECT_EQ(m_container->GetCurrentLOD(), LOD_LEVEL_NONE_UNLOADED);
    EXPECT_EQ(m_container->GetSavedLOD(), LOD_LEVEL_NONE_UNLOADED);
    EXPECT_FALSE(m_container->HasStartedBuild());
    EXPECT_EQ(m_container->GetStaticLocations(0).size(), 2u);
    // The entries outlive Destruct, but the first build let go of their models. Both levels need
    // theirs again, because a target of LOD_LEVEL_MAX builds level 2 as well as level 0.
    for (LocationContainerLocation& l : m_container->GetStaticLocations(0)) l.m_model.SetConstructedObj(m_source);
    for (LocationContainerLocation& l : m_container->GetStaticLocations(2)) l.m_model.SetConstructedObj(m_source);
    ASSERT_TRUE(BuildTo(LOD_LEVEL_MAX));
    EXPECT_EQ(Combined(0), 1u);
}

// What the job hands back stands alone once its own build has run: that
// needs the store's types, so it is LocationTest.WhatTheCombinedBuildHandsBackIsBuiltStandaloneAtItsLevel.

TEST_F(LocationContainerBuildTest, WithoutCombiningEveryStaticLocationStandsAlone) {
    Make();
    m_container->SetTargetLOD(LOD_LEVEL_MAX);
    // The last argument turns combining off. The standalone locations are made within this one
    // call, with no job and no servicing of the builder, so they can be checked straight away.
    m_container->Build(*m_core, nullptr, nullptr, *m_builder, 1, false, false);
    // A reference to the container's own list, not a copy, so the size check at the end also sees
    // anything that the second Build adds.
    const std::vector<shared_ptr<Location>>& standalone = m_container->GetStaticUncombinableLocations();
    ASSERT_EQ(standalone.size(), 3u);
    EXPECT_EQ(standalone[0]->GetServerX(), WORLD_X + 4);  // coarsest level first
    EXPECT_EQ(standalone[0]->GetID(), 401);
    EXPECT_EQ(standalone[1]->GetServerZ(), WORLD_Z + 1);
    EXPECT_TRUE(standalone[1]->IsSecondary() == false);
    // The level counts as built although no job was ever submitted for it. That mark is what keeps
    // a repeated Build from making the same locations again.
    EXPECT_TRUE(m_container->GetLODContainer(0).m_built);
    EXPECT_FALSE(m_container->GetLODContainer(0).m_buildSubmitted);
    // Built again: no second copy.
    m_container->Build(*m_core, nullptr, nullptr, *m_builder, 1, false, false);
    EXPECT_EQ(standalone.size(), 3u);
}

}  // namespace
}  // namespace tvk::game
