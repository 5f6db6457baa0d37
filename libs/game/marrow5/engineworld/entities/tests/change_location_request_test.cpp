/*
 * Exercises requests that change or animate a location, first as plain values and then acting on a
 * container. The value tests build requests through both constructors, over dirty memory and as a
 * pooled copy, and read the fields back. The action tests fill a container with standalone
 * locations, pass it to ActionRequest and then read its list of static uncombinable locations to
 * see which remain. One request shape and rotation serves them all, so the outcomes differ only by
 * type, id and position.
 */
#include "game/marrow5/engineworld/entities/change_location_request.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "game/marrow5/engineworld/entities/location.h"
#include "game/marrow5/engineworld/entities/location_container.h"
#include "game/marrow5/types/loc_type.h"
#include "graphics/marrow7/scenegraph/graph_node.h"

namespace tvk::game {
namespace {

using Type = ChangeLocationRequestType;

// The rotation is not NONE, so the reset that Destruct makes can be seen in the pooled copy.
const LocData kChangeWallDecor{LocShape::WALLDECOR_STRAIGHT_NOOFFSET, Rotation90::QUARTER, {}};

TEST(ChangeLocationRequest, BothConstructorsStartFromTheSameDefaults) {
    // The grid form takes the level, map square and tile within it, the other form absolute tiles.
    // Both name the same tile here: 50 * 64 + 3 = 3203 and 51 * 64 + 4 = 3268.
    const ChangeLocationRequest fromGrid(Type::CHANGE, 1200, 55, CoordGrid(1, 50, 51, 3, 4), kChangeWallDecor, true);
    const ChangeLocationRequest fromInts(Type::ANIMATE, 1201, 56, 2, 3203, 3268, kChangeWallDecor);
    struct Case {
        const ChangeLocationRequest& request;
        Type type;
        int id, seq, level, x, z;
        bool overrideTransform;
    } const cases[] = {{fromGrid, Type::CHANGE, 1200, 55, 1, 50 * 64 + 3, 51 * 64 + 4, true},
                       {fromInts, Type::ANIMATE, 1201, 56, 2, 3203, 3268, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.request.GetType(), c.type);
        EXPECT_EQ(c.request.GetLocationID(), c.id);
        EXPECT_EQ(c.request.GetSeqID(), c.seq);
        EXPECT_EQ(c.request.GetLevel(), c.level);
        EXPECT_EQ(c.request.GetServerGridX(), c.x);
        EXPECT_EQ(c.request.GetServerGridZ(), c.z);
        EXPECT_EQ(c.request.GetLocData().GetShape(), LocShape::WALLDECOR_STRAIGHT_NOOFFSET);
        EXPECT_EQ(c.request.GetLocData().GetRot(), Rotation90::QUARTER);
        EXPECT_EQ(c.request.OverrideTransform(), c.overrideTransform);
        // Neither constructor takes the values from here on, so both rows must show the same
        // defaults.
        EXPECT_EQ(c.request.GetSeqDelay(), 0);
        EXPECT_EQ(c.request.GetSourceServerCycle(), 0u);
        EXPECT_EQ(c.request.GetSourceLogicTick(), 0u);
        EXPECT_EQ(c.request.GetLocTypeCustomisation(), nullptr);
    }
}

// The world's form names no override; built over memory full of set bits
// it must still read "no override", not whatever was there.
TEST(ChangeLocationRequest, TheWorldsFormNeverOverridesTheTransform) {
    // Placement new needs storage aligned for the type, which a plain byte array does not promise.
    alignas(ChangeLocationRequest) unsigned char storage[sizeof(ChangeLocationRequest)];
    std::memset(storage, 0xFF, sizeof storage);
    auto* request = new (storage) ChangeLocationRequest(Type::CHANGE, 7, -1, 0, 10, 20, kChangeWallDecor);
    EXPECT_FALSE(request->OverrideTransform());
    // Nothing owns an object made by placement new, so its destructor has to be called by hand.
    request->~ChangeLocationRequest();
}

TEST(ChangeLocationRequest, ACopySharesTheCustomisationAndDestructEmptiesThePooledOne) {
    ChangeLocationRequest original(Type::CHANGE, 9, 3, CoordGrid(0, 50, 50, 1, 2), kChangeWallDecor, true);
    original.SetLocTypeCustomisation(LocTypeCustomisation::Pool::MakeShared(
        std::vector<int32_t>{4}, std::vector<uint16_t>{}, std::vector<uint16_t>{}));
    shared_ptr<ChangeLocationRequest> pooled = ChangeLocationRequest::Pool::MakeShared(original);
    // Changing the copy's id must leave the original at 9: plain fields are separate, while the
    // customisation below is the same object.
    pooled->SetLocationID(-1);
    EXPECT_EQ(original.GetLocationID(), 9);
    EXPECT_EQ(pooled->GetLocTypeCustomisation().get(), original.GetLocTypeCustomisation().get());
    EXPECT_EQ(pooled->GetPosition(), original.GetPosition());
    EXPECT_TRUE(pooled->OverrideTransform());
    EXPECT_EQ(pooled->GetSeqID(), 3);

    // Called directly while the shared pointer still holds the object, so the emptied fields can
    // be read afterwards.
    pooled->Destruct();
    EXPECT_EQ(pooled->GetPosition(), CoordGrid());
    EXPECT_EQ(pooled->GetLocData().GetRot(), Rotation90::NONE);
    EXPECT_EQ(pooled->GetLocationID(), -1);
    EXPECT_EQ(pooled->GetSeqID(), -1);
    EXPECT_EQ(pooled->GetLocTypeCustomisation(), nullptr);
    EXPECT_NE(original.GetLocTypeCustomisation(), nullptr);
}

// GoogleTest makes a new fixture for each test, so each one starts with its own container.
class ChangeLocationActionTest : public ::testing::Test {
protected:
    // A standalone location on a world tile of the container.
    shared_ptr<Location> Place(int level, int x, int z, LocShape shape) {
        graphics::GraphNode* node = new graphics::GraphNode(8);
        // The mask gives the tile within the map square: 3210 & 63 = 10 for a tile at 50 * 64 +
        // 10.
        shared_ptr<Location> location = Location::Pool::MakeShared(
            node, nullptr, level, 100, LocData(shape, Rotation90::NONE, {}), false, false, x, z, x & 63, z & 63,
            nullptr);
        node->SetEntity(location.get());
        m_container.AddStandaloneLocation(location);
        return location;
    }

    LocationContainer m_container{new graphics::GraphNode(8), nullptr, nullptr, 50, 50, 0, 0, 63, 63};
};

// Deleting takes what stands on the tile in the same layer and level, and
// nothing else.
TEST_F(ChangeLocationActionTest, AChangeToNoTypeDeletesTheOccupantOfTheLayer) {
    constexpr int X = 50 * 64 + 10, Z = 50 * 64 + 20;
    // The target's shape differs from the request's, so it is found by layer and not by exact
    // shape. Each of the other three misses on one point alone: layer, level or tile.
    const shared_ptr<Location> target = Place(0, X, Z, LocShape::WALLDECOR_STRAIGHT_OFFSET);
    const shared_ptr<Location> wall = Place(0, X, Z, LocShape::WALL_STRAIGHT);
    const shared_ptr<Location> above = Place(1, X, Z, LocShape::WALLDECOR_STRAIGHT_NOOFFSET);
    const shared_ptr<Location> beside = Place(0, X + 1, Z, LocShape::WALLDECOR_STRAIGHT_NOOFFSET);
    for (Type type : {Type::CHANGE, Type::CHANGE_3, Type::CHANGE_4}) {
        SCOPED_TRACE(int(type));
        // The pass before deleted the target, so it is added again, now behind the others. The
        // survivors must keep their order wherever it stood, as the indexed checks below require.
        if (type != Type::CHANGE) m_container.AddStandaloneLocation(target);
        const ChangeLocationRequest request(type, ChangeLocationRequest::ANY_LOCATION, -1, 0, X, Z, kChangeWallDecor);
        EXPECT_EQ(request.ActionRequest(m_container), nullptr);
        const std::vector<shared_ptr<Location>>& left = m_container.GetStaticUncombinableLocations();
        // An assertion that ends the test here keeps the indexing below within the list.
        ASSERT_EQ(left.size(), 3u);
        EXPECT_EQ(left[0], wall);
        EXPECT_EQ(left[1], above);
        EXPECT_EQ(left[2], beside);
    }
}

TEST_F(ChangeLocationActionTest, UnknownTypesAboveFourDoNothing) {
    constexpr int X = 50 * 64 + 10, Z = 50 * 64 + 20;
    // This occupant matches the request's level, tile and layer, so a type wrongly handled as a
    // deletion would drop the count to 0.
    Place(0, X, Z, LocShape::WALLDECOR_STRAIGHT_NOOFFSET);
    for (int type : {5, 6, 255}) {
        const ChangeLocationRequest request(Type(type), ChangeLocationRequest::ANY_LOCATION, -1, 0, X, Z, kChangeWallDecor);
        EXPECT_EQ(request.ActionRequest(m_container), nullptr) << type;
        EXPECT_EQ(m_container.GetStaticUncombinableLocations().size(), 1u) << type;
    }
}

TEST_F(ChangeLocationActionTest, TypeZeroIsAProgrammingError) {
    const ChangeLocationRequest request(Type::UNKNOWN, 5, -1, 0, 1, 1, kChangeWallDecor);
    // The death test matches this text against the error output, so rewording the asserted
    // condition means changing it here too.
    EXPECT_DEATH(request.ActionRequest(m_container), "m_changeLocationType != ChangeLocationRequestType::UNKNOWN");
}

}  // namespace
}  // namespace tvk::game
