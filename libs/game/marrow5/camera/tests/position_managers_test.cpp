/*
 * Feeds the camera's point, entity and spline position managers with server bytes and direct
 * setters, then checks the eye, the destination and the orientation they report. The records come
 * from small builders and are read through a PacketView, so cutting the byte count gives a
 * truncated packet that must be refused. The ground tests share a fixture with one loaded square,
 * because collision and entity following need a world; the remaining tests use a bare manager.
 * What runs through them is the difference between the current position, which a movement drives,
 * and the destination, which the manager sets.
 */
#include "game/marrow5/camera/position_managers.h"

#include <gtest/gtest.h>

#include <vector>

#include "cachegen/camera_encoder.h"
#include "cachegen/config_record_encoder.h"
#include "game/marrow5/camera/camera_helpers.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/tests/test_ground.h"
#include "game/marrow5/scene/world_base.h"
#include "graphics/marrow7/scenegraph/graph_node.h"

namespace tvk::game {
namespace {

using V = CameraVector;

std::vector<uint8_t> PointBytes(float x, float y, float z) {
    return cachegen::ConfigRecordWriter().PFloat(x).PFloat(y).PFloat(z).Finish(false);
}

// Type and id come first, then the offset (0, 0, -512), the rotation (0, 0, 0, 1), the follow byte
// and two 16-bit values. The offset is what later puts the eye 512 behind the entity in z.
std::vector<uint8_t> EntityBytes(uint8_t type, uint16_t id, uint8_t follow, uint16_t transition) {
    cachegen::ConfigRecordWriter w;
    w.P1(type).P2(id).PFloat(0).PFloat(0).PFloat(-512);
    w.PFloat(0).PFloat(0).PFloat(0).PFloat(1);
    w.P1(follow).P2(300).P2(transition);
    return w.Finish(false);
}

// A server point sets only the destination: the eye stays at the origin and the level at -1,
// though the manager already counts as ready.
TEST(PositionPoint, ServerUpdateMakesItReadyWithoutPlacingTheEye) {
    PositionPoint point;
    const std::vector<uint8_t> bytes = PointBytes(640, 100, 1280);
    PacketView view(bytes.data(), bytes.size());
    ASSERT_TRUE(point.ProcessServerUpdate(view, {}));
    EXPECT_TRUE(point.Ready());
    EXPECT_EQ(point.GetCurrentPosition(), (V {0, 0, 0}));
    CoordFine fine;
    point.GetPositionFine(fine, 0);
    EXPECT_EQ(fine.level, -1);
    V destination;
    point.GetDestinationPosition(destination);
    EXPECT_EQ(destination, (V {640, 100, 1280}));

    // Eleven bytes leave the third float short. The update fails as a whole, and the destination
    // from the complete packet stays.
    PacketView cut(bytes.data(), 11);
    EXPECT_FALSE(point.ProcessServerUpdate(cut, {}));
    point.GetDestinationPosition(destination);
    EXPECT_EQ(destination, (V {640, 100, 1280}));
}

// The first SetDestination also moves the eye, as there is nothing to travel from. The second
// changes the destination and the level at once but leaves the eye for a movement to bring over.
TEST(PositionPoint, OnlyTheFirstDestinationPlacesTheEye) {
    PositionPoint point;
    PositionData data;
    EXPECT_FALSE(point.GetPositionData(data, 1.0));
    point.SetDestination(CoordFine(1, 100.0f, 5.0f, 200.0f));
    EXPECT_EQ(point.GetCurrentPosition(), (V {100, 5, 200}));
    point.SetDestination(CoordFine(2, 900.0f, 5.0f, 200.0f));
    EXPECT_EQ(point.GetCurrentPosition(), (V {100, 5, 200}));
    EXPECT_EQ(point.GetLevel(), 2);
    ASSERT_TRUE(point.GetPositionData(data, 0.5));
    EXPECT_EQ(*data.destination, (V {900, 5, 200}));
    data.current->x = 300;  // the movement moves the manager's own eye
    EXPECT_EQ(point.GetCurrentPosition().x, 300);
    fixed_string<512> text;
    // The text shows the destination, not the eye, and its coordinate carries level 0 although the
    // level last set was 2.
    EXPECT_STREQ(point.ToString(text), ("{ PositionPoint : " + CoordFine(0, 900.0f, 5.0f, 200.0f).ToString() + ") }").c_str());
}

class PositionOverGround : public ::testing::Test {
protected:
    void SetUp() override {
        // The node pool must exist before a test creates an entity's GraphNode; TearDown deletes
        // it again.
        graphics::GraphNode::InitPool();
        m_world = make_shared<WorldBase>();
        m_world->GetMapSquares().Resize(10, 10, 20, 20);
        MapSquareStatus& s = m_world->GetMapSquares().At(10, 20);
        s.mapSquare = make_shared<tvk::test::TestSquare>(false);
        s.status = &DataStatus::READY;
        // A square has 64 tiles a side and so corners 0 to 64; one more row on each side is set
        // too, which makes the ground flat at 1000 up to and past the edges.
        for (int cx = -1; cx <= 65; ++cx)
            for (int cz = -1; cz <= 65; ++cz) tvk::test::GroundOf(s.mapSquare).SetCornerHeight(0, cx, cz, 1000);
    }
    void TearDown() override { graphics::GraphNode::DeletePool(); }

    // A point over square (10, 20).
    static V Over(double y) { return {10 * 8192 + 640, y, 20 * 8192 + 640}; }

    shared_ptr<WorldBase> m_world;
};

TEST_F(PositionOverGround, PointDestinationIsKeptATileAboveTheGround) {
    // Ground 1000 plus a tile of 128 gives the least height, 1128: 500 is raised to it and 2000 is
    // already above. With either the manager's own flag or the call's switch off, 500 stays.
    const struct {
        bool collision, enabled;
        double y, expected;
    } kCases[] = {{true, true, 500, 1128}, {true, true, 2000, 2000}, {false, true, 500, 500}, {true, false, 500, 500}};
    for (const auto& c : kCases) {
        PositionPoint point;
        point.SetGroundCollision(c.collision);
        point.SetDestination(CoordFine(0, Over(c.y)));
        point.TestAndResolveCollision(&m_world->GetHeightMap(), &m_world->GetLinkMap(), c.enabled, 0);
        V destination;
        point.GetDestinationPosition(destination);
        EXPECT_EQ(destination.y, c.expected) << c.y;
    }
    PositionPoint outside;  // no ground loaded there: left alone
    outside.SetGroundCollision(true);
    outside.SetDestination(CoordFine(0, V {0, 0, 0}));
    outside.TestAndResolveCollision(&m_world->GetHeightMap(), &m_world->GetLinkMap(), true, 0);
    V destination;
    outside.GetDestinationPosition(destination);
    EXPECT_EQ(destination.y, 0);
}

// Follows one entity from the server record through a lookup, then lets it die, to show that the
// manager does not keep it alive and copes with its absence.
TEST_F(PositionOverGround, EntityFollowedAtItsOffsetUntilItGoes) {
    auto entity = make_shared<Entity>(graphics::GraphNode::Create(), m_world, ENTITY_TYPE_NPC, 0);
    entity->GetNode()->SetEntity(entity.get());
    entity->SetTranslation(math::Vector3T<float>(float(Over(0).x), 0.0f, float(Over(0).z)));
    PositionEntity manager;
    EXPECT_TRUE(manager.CamLocked());
    const std::vector<uint8_t> bytes = EntityBytes(CAMERA_TRACKABLE_NPC, 7, 2, 0);
    PacketView view(bytes.data(), bytes.size());
    int lookups = 0;
    // Counts its calls, so that the test can tell when the manager asks for the entity and when it
    // answers from what it holds.
    const CameraEntityLookup lookup = [&](CameraTrackableType type, int id) -> shared_ptr<Entity> {
        ++lookups;
        return type == CAMERA_TRACKABLE_NPC && id == 7 ? entity : shared_ptr<Entity>();
    };
    ASSERT_TRUE(manager.ProcessServerUpdate(view, lookup));
    EXPECT_EQ(view.GetPos(), bytes.size());
    EXPECT_FALSE(manager.IsFollowingHeading());  // only 1 follows
    EXPECT_EQ(manager.GetPositionEntity(), entity);
    PositionData data;
    ASSERT_TRUE(manager.GetPositionData(data, 1.0));
    EXPECT_EQ(*data.destination, (V {Over(0).x, 0, Over(0).z}));
    // GetPosition adds the offset to the current position, not to the destination, so the eye must
    // first be brought to the entity: z 164480 - 512 = 163968.
    manager.SetCurrentPosition(*data.destination);
    V eye;
    manager.GetPosition(eye, 0);
    EXPECT_EQ(eye, (V {Over(0).x, 0, Over(0).z - 512}));
    fixed_string<512> text;
    EXPECT_STREQ(manager.ToString(text), ("{ PositionEntity : NPC @ " +
                                          CoordFine(0, entity->GetTranslation()).ToString() + " }").c_str());

    // The server update made the first lookup; this asks again and makes the second.
    manager.UpdatePositionEntity(lookup);
    EXPECT_EQ(lookups, 2);
    // Drops the test's own reference. The manager then reports the entity as expired and has no
    // position data to give.
    entity.reset();
    EXPECT_FALSE(manager.GetPositionData(data, 1.0));
    EXPECT_STREQ(manager.ToString(text), "{ PositionEntity : expired }");
    manager.GetPosition(eye, 0);  // still answered from the stored members
    EXPECT_EQ(eye, (V {Over(0).x, 0, Over(0).z - 512}));

    // One byte short is refused before the entity is looked up, so the count stays at 2.
    PacketView cut(bytes.data(), bytes.size() - 1);
    EXPECT_FALSE(manager.ProcessServerUpdate(cut, lookup));
    EXPECT_EQ(lookups, 2);
}

// While locked, a pitch from 128 to 384, both included, is accepted, and 127 and 385 are refused.
// Unlocked, those same two pass.
TEST(PositionEntity, LockedCameraRefusesPitchesOutsideItsBand) {
    const struct {
        int pitch;
        bool locked, accepted;
    } kCases[] = {{127, true, false}, {128, true, true}, {256, true, true}, {384, true, true},
                  {385, true, false}, {127, false, true}, {385, false, true}};
    for (const auto& c : kCases) {
        PositionEntity manager;
        if (!c.locked) manager.UnlockCamera();
        CameraQuaternion delta;
        // Built from the whole 16384-unit angle so the old unit is not lost to truncation.
        CameraHelpers::TorvikAnglesToQuaternion(delta, c.pitch * 8 + 4, 0, 0);
        int x = 0, y = 0;
        CameraHelpers::QuaternionToOldTorvikAngles(x, y, delta);
        // Guards the case itself: 127 * 8 + 4 = 1020 must come back as 127, or the edges of the
        // band would not be what is tested.
        ASSERT_EQ(x, c.pitch);
        manager.UpdateOrientationOffset(delta, 0);
        CameraQuaternion q;
        manager.GetOrientationOffset(q);
        // A refused delta leaves the offset at the default rotation. No pitch in the table is 0,
        // so an accepted one always differs from it.
        EXPECT_EQ(q == CameraQuaternion(), !c.accepted) << c.pitch << " locked " << c.locked;
    }
}

// The quaternion alone yields 200 and 1000. A hint of 201 and 998 is 1 and 2 away and is returned
// as given; 203 is 3 away, so the computed angles are used, as they are with no hint at all.
TEST(PositionEntity, AngleHintHoldsWithinTwoUnits) {
    PositionEntity manager;
    CameraQuaternion q;
    CameraHelpers::TorvikAnglesToQuaternion(q, 200 * 8 + 4, 1000 * 8 + 4, 0);
    manager.SetOrientationOffset(q, 201, 998);
    math::Point<int> angles;
    CameraQuaternion out;
    manager.GetOrientationOffset(out, angles);
    EXPECT_EQ(angles.x, 201);
    EXPECT_EQ(angles.y, 998);
    manager.SetOrientationOffset(q, 203, 1000);
    manager.GetOrientationOffset(out, angles);
    EXPECT_EQ(angles.x, 200);  // more than 2 away: the hint is dropped
    manager.SetOrientationOffset(q);
    manager.GetOrientationOffset(out, angles);
    EXPECT_EQ(angles.y, 1000);
}

// The mode given to the constructor picks the speed profile. Before a sequence arrives the manager
// is not ready and its parameter is 0.
TEST(PositionSpline, ForwardsToItsSplineMovement) {
    const struct {
        PositionMode mode;
        const char* profile;
    } kCases[] = {{PositionMode::SPLINE_TRAPEZIUMSPEEDPROFILE, "TRAPEZIUM"},
                  {PositionMode::SPLINE_GRADIENTSPEEDPROFILE, "GRADIENT"},
                  {PositionMode::SPLINE_GRADIENTSPEEDPARAMETRICPROFILE, "GRADIENT_PARAMETRIC"}};
    for (const auto& c : kCases) {
        PositionSpline manager(c.mode);
        EXPECT_TRUE(manager.IsSpline());
        EXPECT_STREQ(manager.GetSpline().GetSpeedProfileDescription(), c.profile);
        EXPECT_FALSE(manager.Ready());
        EXPECT_EQ(manager.GetSplineParameter(), 0.0);
    }
    PositionSpline manager(PositionMode::SPLINE_GRADIENTSPEEDPROFILE);
    cachegen::CameraSplineSequenceRecord record;
    record.splines = {cachegen::StraightCameraSpline(2, 300)};
    record.delays = {0};
    record.speeds = {{1500, 1500, 0}};
    const std::vector<uint8_t> bytes = cachegen::EncodeCameraSplineSequence(record);
    PacketView view(bytes.data(), bytes.size());
    ASSERT_TRUE(manager.ProcessServerUpdate(view, {}));
    EXPECT_TRUE(manager.Ready());
    // A speed of 1500 a second for 0.02 s gives the 30, and 30 / 300 the parameter 0.1 checked
    // below.
    EXPECT_TRUE(manager.Update(0.02f, V {}, V {}));  // 30 along
    EXPECT_NEAR(manager.GetCurrentPosition().z, 30, 1e-3);
    EXPECT_NEAR(manager.GetSplineParameter(), 0.1, 1e-6);
    CoordFine fine;
    manager.GetPositionFine(fine, 0);
    EXPECT_EQ(fine.level, 0);
    PositionData data;
    // The spline moves the eye itself, so it offers no position data for another movement to steer
    // by, even when ready.
    EXPECT_FALSE(manager.GetPositionData(data, 1.0));
}

}  // namespace
}  // namespace tvk::game
