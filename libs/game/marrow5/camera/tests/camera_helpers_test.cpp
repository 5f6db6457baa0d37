/*
 * Checks the static helpers that turn radians, quaternions and coordinates into the game's own
 * angle units and entities. A full turn is 16384 units, and the quaternion pair is tested as a
 * round trip.
 */
#include "game/marrow5/camera/camera_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/world_base.h"
#include "graphics/marrow7/scenegraph/graph_node.h"

namespace tvk::game {
namespace {

// One radian is about 2607.6 units: 2 pi + 0.001 wraps to 0.001, gives 2.6 and is cut to 2.
TEST(CameraHelpers, RadiansWrapIntoSixteenThousandUnits) {
    const struct {
        double radians;
        int units;
    } kCases[] = {{-M_PI / 2, 12287}, {0, 0}, {M_PI, 8192}, {2 * M_PI + 0.001, 2}, {-3 * M_PI / 2, 4095}};  // truncated, as -pi/2 gives 12287 not 12288;
    for (const auto& c : kCases) EXPECT_EQ(CameraHelpers::RadiansToTorvikAngle(c.radians), c.units) << c.radians;
}

TEST(CameraHelpers, AnglesSurviveAQuaternion) {
    const struct {
        int x, y;
    } kCases[] = {{0, 0}, {128 * 8 + 4, 0}, {384 * 8 + 4, 4000}, {1000, 12000}, {16000, 9000}};
    for (const auto& c : kCases) {
        math::QuaternionT<double> q;
        CameraHelpers::TorvikAnglesToQuaternion(q, c.x, c.y, 0);
        int x = -1, y = -1;
        CameraHelpers::QuaternionToTorvikAngles(x, y, q);
        // One unit of slack covers the truncation to whole units on the way back.
        EXPECT_NEAR(x, c.x, 1) << c.x << " " << c.y;
        EXPECT_NEAR(y, c.y, 1) << c.x << " " << c.y;
    }
}

// The second argument is z and the third the height.
TEST(CameraHelpers, ATargetStandsAtItsCoordinate) {
    const shared_ptr<WorldBase> world = make_shared<WorldBase>();
    // The pool must exist before the entity gets its node; the inner block drops the entity before
    // DeletePool.
    graphics::GraphNode::InitPool();
    {
        const shared_ptr<Entity> target = CameraHelpers::CreateEntityAtCoordinate(1, 2, 3, world);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->GetWorld(), world);
        EXPECT_EQ(target->GetTranslation(), math::Vector3T<float>(1, 3, 2));
        EXPECT_EQ(target->GetNode()->GetEntity(), target.get());
    }
    graphics::GraphNode::DeletePool();
}

}  // namespace
}  // namespace tvk::game
