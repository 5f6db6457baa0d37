/*
 * Drives the look-at managers directly, without a camera around them, and checks the point,
 * destination and roll they report. Input reaches them through setters or as encoded server bytes
 * wrapped in a PacketView, and a view cut short must make ProcessServerUpdate return false.
 * Several output arguments are filled with odd values first, so that a result left untouched can
 * be told from one written as zero. Managers that follow an entity or a position spline do not
 * keep it alive, and the tests drop the last owner to see what the manager falls back to.
 */
#include "game/marrow5/camera/lookat_managers.h"

#include <gtest/gtest.h>

#include <vector>

#include "cachegen/camera_encoder.h"
#include "cachegen/config_record_encoder.h"
#include "game/marrow5/scene/entity.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

using V = CameraVector;
using F = math::Vector3T<float>;

// IsSpline is answered from the mode handed to the base constructor, so a stub with empty
// overrides is enough to try the modes without building real managers.
TEST(LookatManagers, SplineModesAreTheSplineOnes) {
    const struct {
        LookatMode mode;
        bool spline;
    } kCases[] = {{LookatMode::POINT, false},
                  {LookatMode::ENTITY, false},
                  {LookatMode::SPLINE_TRAPEZIUMSPEEDPROFILE, true},
                  {LookatMode::ORIENTATION, false},
                  {LookatMode::SPLINE_GRADIENTSPEEDPROFILE, true},
                  {LookatMode::SPLINE_MATCHPOSITION, true},
                  {LookatMode::SPLINE_GRADIENTSPEEDPARAMETRICPROFILE, true}};
    for (const auto& c : kCases) {
        // The flag belongs to the interface: any manager of the mode answers alike.
        struct Probe final : ILookatManager {
            using ILookatManager::ILookatManager;
            const V& GetCurrentLookat() override { return m_v; }
            bool GetLookatData(LookatData&) override { return false; }
            void GetLookatOffset(V&) const override {}
            void GetLookatPosition(V&) override {}
            void SetCurrentLookat(const V&) override {}
            void GetDestinationLookat(V&) const override {}
            void GetLookatFine(CoordFine&) override {}
            double GetZRotation() override { return 0; }
            bool GetFinishTriggers(fixed_vector<int, 2>&) override { return false; }
            bool Ready() const override { return false; }
            bool ProcessServerUpdate(PacketView&, const CameraEntityLookup&) override { return false; }
            // Backs the reference GetCurrentLookat returns, which has to outlive that call.
            V m_v;
        } manager(c.mode);
        // The mode is streamed as a number so that a failure names its case.
        EXPECT_EQ(manager.IsSpline(), c.spline) << int(c.mode);
    }
    EXPECT_FALSE(LookatOrientation().IsSpline());
    EXPECT_TRUE(LookatSplineMatchPosition().IsSpline());
}

// The first SetLookat places both the working point and the destination. The second moves the
// destination alone, so the working x stays 10 while the destination goes to 50.
TEST(LookatPoint, FirstDestinationPlacesTheLookatAndServerBytesAreBounded) {
    LookatPoint point;
    LookatData data;
    // Before a point is set there is nothing to hand out; the pointers in data may be read after a
    // true result only.
    EXPECT_FALSE(point.GetLookatData(data));
    point.SetLookat(CoordFine(1, 10.0f, 20.0f, 30.0f));
    point.SetLookat(CoordFine(1, 50.0f, 20.0f, 30.0f));
    EXPECT_EQ(point.GetCurrentLookat(), (V {10, 20, 30}));
    ASSERT_TRUE(point.GetLookatData(data));
    EXPECT_EQ(*data.working, (V {10, 20, 30}));
    EXPECT_EQ(*data.destination, (V {50, 20, 30}));
    const std::vector<uint8_t> bytes = cachegen::ConfigRecordWriter().PFloat(1).PFloat(2).PFloat(3).Finish(false);
    // Ten bytes leave the third float incomplete, so the update is refused as a whole.
    PacketView cut(bytes.data(), 10);
    EXPECT_FALSE(point.ProcessServerUpdate(cut, {}));
    PacketView whole(bytes.data(), bytes.size());
    ASSERT_TRUE(point.ProcessServerUpdate(whole, {}));
    V destination;
    point.GetDestinationLookat(destination);
    EXPECT_EQ(destination, (V {1, 2, 3}));
    test::LogCapture log;
    // A point manager has no offset to give: it logs and leaves the argument as it was, which the
    // sevens make visible.
    V offset {7, 7, 7};
    point.GetLookatOffset(offset);
    EXPECT_EQ(offset, (V {7, 7, 7}));
    EXPECT_TRUE(log.Contains("???"));
}

// Entities need graph nodes, and those come from a pool that must exist first. Locals of a test
// body are destroyed before TearDown runs, so their nodes are released while the pool is still
// there.
class LookatEntityTest : public ::testing::Test {
protected:
    void SetUp() override { graphics::GraphNode::InitPool(); }
    void TearDown() override { graphics::GraphNode::DeletePool(); }
};

TEST_F(LookatEntityTest, TurnedOffsetFallsBackToTheBareOffsetWhenTheEntityGoes) {
    auto entity = make_shared<Entity>(graphics::GraphNode::Create(), shared_ptr<WorldBase>(), ENTITY_TYPE_NPC, 0);
    entity->GetNode()->SetEntity(entity.get());
    math::QuaternionT<float> quarter;
    quarter.FromAxisAngle(F::UP, 1.5707964f);
    entity->GetNode()->SetRotation(quarter);
    const struct {
        bool turn;
        bool alive;
        // Without turning, the offset is added to the current look-at, 100 + 10 = 110, with or
        // without an entity. With turning asked for and no entity, the offset is returned by
        // itself and the 100 is not added.
        V expected;
    } kCases[] = {
        {false, true, {110, 0, 0}}, {false, false, {110, 0, 0}}, {true, false, {10, 0, 0}},
    };
    for (const auto& c : kCases) {
        shared_ptr<Entity> held = entity;
        LookatEntity manager;
        manager.SetLookatEntity(held, V {10, 0, 0}, c.turn);
        manager.SetCurrentLookat(V {100, 0, 0});
        // The loss is played by setting an empty entity; expiry of a real one is tried at the end
        // of the test.
        if (!c.alive) manager.SetLookatEntity({}, V {10, 0, 0}, c.turn);
        V out;
        manager.GetLookatPosition(out);
        EXPECT_NEAR(out.x, c.expected.x, 1e-4) << c.turn << c.alive;
        EXPECT_NEAR(out.z, c.expected.z, 1e-4) << c.turn << c.alive;
        manager.GetDestinationLookat(out);
        EXPECT_NEAR(out.x, 10, 1e-4);  // no destination yet: the offset alone
    }
    LookatEntity turned;
    turned.SetLookatEntity(entity, V {10, 0, 0}, true);
    V out;
    turned.GetLookatPosition(out);
    // The turned case with a live entity. The expected value is built with the same vector and
    // quaternion product, so the test does not fix which way a positive angle turns.
    EXPECT_NEAR((out - V {10 * (F(1, 0, 0) * quarter).x, 0, 10 * (F(1, 0, 0) * quarter).z}).Length(), 0, 1e-4);
    fixed_string<512> text;
    EXPECT_STREQ(turned.ToString(text), ("{ LookatEntity : NPC @ " + CoordFine(0, entity->GetTranslation()).ToString() + " }").c_str());
    // Drops the last owner. The manager does not keep the entity alive, so from here on it has no
    // data to give and describes itself as expired.
    entity.reset();
    LookatData data;
    EXPECT_FALSE(turned.GetLookatData(data));
    EXPECT_STREQ(turned.ToString(text), "{ LookatEntity : expired }");
}

TEST(LookatOrientation, BoundsClampTheDestination) {
    LookatOrientation manager;
    // The limits count tiles of 128 units from the centre: two above 1280 is 1536, one above 2560
    // is 2688. Zero pins that side to the centre and -1 leaves it open, which is why z = 0
    // survives in the first case.
    manager.SetMaxDistanceClamping(F(1280, 0, 2560), 0, 2, -1, 1, -1, -1);
    const struct {
        V in, out;
    } kCases[] = {
        {{1000, 5, 0}, {1280, 5, 0}},       // x: no room below the centre; z: open below
        {{2000, 5, 9000}, {1536, 5, 2688}},  // x: two tiles above; z: one tile above
        {{1300, -7, 2600}, {1300, -7, 2600}},
    };
    for (const auto& c : kCases) {
        V v = c.in;
        manager.ClampBoundary(v);
        EXPECT_EQ(v, c.out);
    }
}

// Setters leave a pending turn or move that Service applies. Its result tells whether the
// destination moved, so a turn alone returns false and leaves the destination at zero.
TEST(LookatOrientation, ServiceTurnsThenMovesByTheLastPendingValues) {
    LookatOrientation manager;
    manager.SetCurrentLookat(V {100, 0, 100});
    manager.SetOrientationYRotation(4096);  // a quarter turn
    EXPECT_FALSE(manager.Service());
    V destination {1, 2, 3};
    manager.GetDestinationLookat(destination);
    EXPECT_EQ(destination, (V {0, 0, 0}));
    EXPECT_NE(manager.GetCurrentOrientation(), math::QuaternionT<float>());
    LookatOrientation straight;
    straight.SetCurrentLookat(V {100, 0, 100});
    straight.SetOrientationZMovement(500);
    // Replaces the pending 500 instead of adding to it: the look-at goes from z 100 to 150, not
    // 650.
    straight.SetOrientationZMovement(50);
    ASSERT_TRUE(straight.Service());
    straight.GetDestinationLookat(destination);
    EXPECT_NEAR(destination.z, 150, 1e-4);
    // The pending move was used up by the first Service, so there is nothing left to apply.
    EXPECT_FALSE(straight.Service());
    CoordFine fine;
    straight.GetLookatFine(fine);
    EXPECT_EQ(fine.level, -1);
    const std::vector<uint8_t> bytes = cachegen::ConfigRecordWriter().PFloat(0).PFloat(0).PFloat(0).PFloat(1).Finish(false);
    // One byte short of four floats. Readiness comes from a complete server update, not from the
    // setters used above, so the manager is still not ready afterwards.
    PacketView cut(bytes.data(), 15);
    EXPECT_FALSE(straight.ProcessServerUpdate(cut, {}));
    EXPECT_FALSE(straight.Ready());
    PacketView whole(bytes.data(), bytes.size());
    EXPECT_TRUE(straight.ProcessServerUpdate(whole, {}));
    EXPECT_TRUE(straight.Ready());
}

TEST(LookatSplineMatchPosition, FollowsThePositionSplinesParameter) {
    auto position = make_shared<PositionSpline>(PositionMode::SPLINE_GRADIENTSPEEDPROFILE);
    cachegen::CameraSplineSequenceRecord record;
    record.splines = {cachegen::StraightCameraSpline(2, 300)};
    record.delays = {0};
    record.speeds = {{15000, 15000, 0}};  // half the first segment a tick
    std::vector<uint8_t> bytes = cachegen::EncodeCameraSplineSequence(record);
    PacketView sequence(bytes.data(), bytes.size());
    ASSERT_TRUE(position->ProcessServerUpdate(sequence, {}));
    ASSERT_TRUE(position->Update(0.02f, V {}, V {}));

    LookatSplineMatchPosition lookat;
    EXPECT_FALSE(lookat.Ready());
    cachegen::CameraSplineRecord own = cachegen::StraightCameraSpline(2, 1000);
    // The roll sits on joint 2 alone, so a reading at parameter 1 must still give zero.
    own.joints[2].roll = 2.0f;
    bytes = cachegen::EncodeCameraSpline(own);
    PacketView cut(bytes.data(), bytes.size() - 1);
    EXPECT_FALSE(lookat.ProcessServerUpdate(cut, {}));
    PacketView spline(bytes.data(), bytes.size());
    ASSERT_TRUE(lookat.ProcessServerUpdate(spline, {}));
    EXPECT_TRUE(lookat.Ready());
    EXPECT_EQ(lookat.GetCurrentLookat(), (V {0, 0, 0}));  // not linked yet
    lookat.SetPositionSpline(position);
    EXPECT_NEAR(position->GetSplineParameter(), 1.0, 1e-6);
    // The parameter comes from the position spline but is applied to this manager's own spline, so
    // parameter 1 gives z 1000 here and not the 300 of the position spline.
    EXPECT_NEAR(lookat.GetCurrentLookat().z, 1000, 1e-2);
    EXPECT_NEAR(lookat.GetZRotation(), 0.0, 1e-6);
    // The link does not own the position spline. Once it is gone the current look-at reads as the
    // origin, the roll as zero, and GetLookatPosition leaves its argument alone.
    position.reset();
    EXPECT_EQ(lookat.GetCurrentLookat(), (V {0, 0, 0}));
    V out {5, 5, 5};
    lookat.GetLookatPosition(out);
    EXPECT_EQ(out, (V {5, 5, 5}));
    EXPECT_EQ(lookat.GetZRotation(), 0.0);
}

TEST(LookatSpline, LooksAlongItsFirstSpline) {
    LookatSpline lookat(LookatMode::SPLINE_GRADIENTSPEEDPARAMETRICPROFILE);
    EXPECT_STREQ(lookat.GetSpline().GetSpeedProfileDescription(), "GRADIENT_PARAMETRIC");
    // With no spline received yet, the point and the roll fall back to zero.
    EXPECT_EQ(lookat.GetCurrentLookat(), (V {0, 0, 0}));
    EXPECT_EQ(lookat.GetZRotation(), 0.0);
    cachegen::CameraSplineSequenceRecord record;
    record.profile = 3;
    record.splines = {cachegen::StraightCameraSpline(2, 300)};
    record.splines[0].joints[1].roll = 1.0f;
    record.delays = {0};
    record.speeds = {{0.5f, 0.5f, 0}};  // half a segment a tick
    const std::vector<uint8_t> bytes = cachegen::EncodeCameraSplineSequence(record);
    PacketView view(bytes.data(), bytes.size());
    ASSERT_TRUE(lookat.ProcessServerUpdate(view, {}));
    ASSERT_TRUE(lookat.Update(0.02f, V {}, V {}));
    // Half of the first 300-unit segment gives z 150, and the roll is likewise halfway from 0 to
    // the 1.0 on joint 1.
    EXPECT_NEAR(lookat.GetCurrentLookat().z, 150, 1e-2);
    EXPECT_NEAR(lookat.GetZRotation(), 0.5, 1e-4);
}

}  // namespace
}  // namespace tvk::game
