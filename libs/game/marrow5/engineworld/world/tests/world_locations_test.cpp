// The world's location changes over the run fixture's village squares,
// built on the real builder's workers: shape groups hidden and shown on the
// standalone locations of every built square's containers, and single
// changes at a world tile reaching the container that covers it.
#include <gtest/gtest.h>

#include <set>

#include "game/marrow5/engineworld/entities/change_location_request.h"
#include "game/marrow5/engineworld/entities/location.h"
#include "game/marrow5/engineworld/entities/location_container.h"
#include "game/marrow5/engineworld/testsupport/village_world_fixture.h"

namespace tvk::game {
namespace {

using Shapes = std::set<int>;

Shapes Range(int first, int last) {
    Shapes shapes;
    for (int s = first; s <= last; ++s) shapes.insert(s);
    return shapes;
}

class WorldLocationsTest : public VillageTwoSquaresTest {
protected:
    void TearDown() override {
        m_standalone.clear();
        VillageTwoSquaresTest::TearDown();
    }

    // One standalone location of every shape, alternating between a
    // container of each square, so that every group reaches both.
    void PlaceEveryShape() {
        LocationContainer& east = *m_square->GetLocationContainer(20, 5);
        LocationContainer& west = *m_west->GetLocationContainer(40, 40);
        for (int s = 0; s < LocShapes::NUM_SHAPES; ++s) {
            LocationContainer& container = s % 2 == 0 ? east : west;
            const int worldX = container.GetMapSquareX() * 64 + container.GetMinGridX() + s % 8;
            const int worldZ = container.GetMapSquareZ() * 64 + container.GetMinGridZ() + s / 8;
            graphics::GraphNode* node = graphics::GraphNode::Create();
            shared_ptr<Location> location = Location::Pool::MakeShared(
                node, m_gameWorld, 0, 7, LocData(LocShape(s), Rotation90::NONE, math::RotTransScale()), false, false,
                worldX, worldZ, s % 8, s / 8, RemoveRoof::NO_ROOF_LEVEL, 0, false);
            node->SetEntity(location.get());
            container.AddStandaloneLocation(location);
            m_standalone.push_back(location);
        }
    }
    Shapes Hidden() const {
        Shapes hidden;
        for (const shared_ptr<Location>& location : m_standalone) {
            if (location->IsHidden()) hidden.insert(int(location->GetShape()));
        }
        return hidden;
    }

    std::vector<shared_ptr<Location>> m_standalone;
};

// Each group hides exactly its shapes, on both squares, and its show
// brings them all back.
TEST_F(WorldLocationsTest, EachShapeGroupHidesItsShapesOnEveryBuiltSquareAndShowsThemAgain) {
    ASSERT_NO_FATAL_FAILURE(BuildSquares());
    PlaceEveryShape();
    World& world = *m_gameWorld;
    struct Case {
        const char* name;
        void (World::*hide)();
        void (World::*show)();
        Shapes shapes;
    };
    const Case cases[] = {
        {"walls", &World::HideWalls, &World::ShowWalls, {0, 1, 2, 3, 9, 23}},
        {"wall decoration", &World::HideWallDecor, &World::ShowWallDecor, {4, 5, 6, 7, 8, 24}},
        {"ground decoration", &World::HideGroundDecor, &World::ShowGroundDecor, {22}},
        {"scenery roofing", &World::HideSceneryRoofing, &World::ShowSceneryRoofing, Range(12, 21)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Hidden(), Shapes()) << c.name;
        (world.*c.hide)();
        EXPECT_EQ(Hidden(), c.shapes) << c.name;
        // Hiding twice changes nothing (a hidden location is not hidden again).
        (world.*c.hide)();
        EXPECT_EQ(Hidden(), c.shapes) << c.name;
        (world.*c.show)();
        EXPECT_EQ(Hidden(), Shapes()) << c.name;
    }
    // One shape alone, on both squares' containers alike.
    world.HideLocations(LocShape::WALL_L);
    world.HideLocations(LocShape::ROOF_FLAT);
    EXPECT_EQ(Hidden(), (Shapes{2, 17}));
    world.UnhideLocations(LocShape::WALL_L);
    EXPECT_EQ(Hidden(), (Shapes{17}));
    world.UnhideLocations(LocShape::ROOF_FLAT);
    EXPECT_EQ(Hidden(), Shapes());
}

TEST_F(WorldLocationsTest, ShowingTheRoofingAlsoShowsCentrePiecesThatHidingItLeftAlone) {
    ASSERT_NO_FATAL_FAILURE(BuildSquares());
    PlaceEveryShape();
    World& world = *m_gameWorld;
    world.HideLocations(LocShape::CENTREPIECE_STRAIGHT);
    world.HideLocations(LocShape::CENTREPIECE_DIAGONAL);
    world.HideWalls();
    world.HideSceneryRoofing();
    Shapes expected = Range(12, 21);
    expected.insert({0, 1, 2, 3, 9, 10, 11, 23});
    EXPECT_EQ(Hidden(), expected);
    world.ShowSceneryRoofing();
    // The walls stay hidden: only the roofing and the centre pieces return.
    EXPECT_EQ(Hidden(), (Shapes{0, 1, 2, 3, 9, 23}));
}

// A world without squares, or one whose square has no containers yet,
// changes nothing and keeps what the last change placed.
TEST_F(WorldLocationsTest, AChangeNeedsABuiltSquareAndAContainerAtTheTile) {
    ASSERT_NO_FATAL_FAILURE(Start());
    World& world = *m_gameWorld;
    const LocData centre(LocShape::CENTREPIECE_STRAIGHT, Rotation90::NONE, math::RotTransScale());
    const int tileX = SQUARE_X * 64 + 30, tileZ = SQUARE_Z * 64 + 30;
    EXPECT_FALSE(world.ChangeLocation(0, tileX, tileZ, 7, centre)) << "no grid";
    MapSquareStatusGrid& grid = world.GetMapSquares();
    grid.Resize(SQUARE_X, SQUARE_X, SQUARE_Z, SQUARE_Z);
    EXPECT_FALSE(world.ChangeLocation(0, tileX, tileZ, 7, centre)) << "no square in the cell";
    m_square = Square();
    grid.At(SQUARE_X, SQUARE_Z).mapSquare = m_square;
    EXPECT_FALSE(world.ChangeLocation(0, tileX, tileZ, 7, centre)) << "a square without containers";
    EXPECT_EQ(world.GetLastChangedLocation(), nullptr);
}

// On a built square the change reaches the container of the tile: a
// location id places that location and keeps it as the last change; -1
// deletes it again and leaves none.
TEST_F(WorldLocationsTest, AChangePlacesTheLocationAtTheTileAndMinusOneDeletesIt) {
    ASSERT_NO_FATAL_FAILURE(BuildSquares());
    World& world = *m_gameWorld;
    const LocData centre(LocShape::CENTREPIECE_STRAIGHT, Rotation90::NONE, math::RotTransScale());
    // Local tile (30, 45): container (1, 2) of the four by four grid.
    const int tileX = SQUARE_X * 64 + 30, tileZ = SQUARE_Z * 64 + 45;
    LocationContainer& container = *m_square->GetLocationContainer(30, 45);
    ASSERT_TRUE(container.GetDynamicChangedLocations().empty());

    ASSERT_TRUE(world.ChangeLocation(0, tileX, tileZ, 8, centre));
    const shared_ptr<LocationInterface> placed = world.GetLastChangedLocation();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetID(), 8);
    ASSERT_EQ(container.GetDynamicChangedLocations().size(), 1u);
    EXPECT_EQ(static_cast<LocationInterface*>(container.GetDynamicChangedLocations()[0].get()), placed.get());
    EXPECT_EQ(container.GetDynamicChangedLocations()[0]->GetServerX(), tileX);
    // Its neighbour's container saw nothing.
    EXPECT_TRUE(m_square->GetLocationContainer(30, 30)->GetDynamicChangedLocations().empty());

    ASSERT_TRUE(world.ChangeLocation(0, tileX, tileZ, ChangeLocationRequest::ANY_LOCATION, centre));
    EXPECT_EQ(world.GetLastChangedLocation(), nullptr);
    EXPECT_TRUE(container.GetDynamicChangedLocations().empty());

    // A cleared world lets go of its last change with its squares.
    ASSERT_TRUE(world.ChangeLocation(0, tileX, tileZ, 8, centre));
    ASSERT_NE(world.GetLastChangedLocation(), nullptr);
    m_square.reset();
    m_west.reset();
    world.Clear();
    EXPECT_EQ(world.GetLastChangedLocation(), nullptr);
}

}  // namespace
}  // namespace tvk::game
