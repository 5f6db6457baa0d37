/*
 * Runs facing controllers through successive updates, with no world needed, and checks the heading
 * they return, the mode they report and when they count as finished. The tests build their own
 * controllers, set a base speed and goals, and often feed the returned rotation back in as the
 * current one. The small speed spreads a turn over many updates; the large one completes it in
 * one, which shows at once which goal won. Headings are measured along +z, while the side that
 * looks at a target is -z, so an expected heading points away from the target.
 */
#include "game/marrow5/scene/entities/facing_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/marrow5/scene/entity.h"
#include "math/scalar/angle_conversion.h"

namespace tvk {
namespace {

using Quat = math::QuaternionT<float>;
using Vec = math::Vector3T<float>;
constexpr float kPi = 3.1415927f;

// A minimal entity to face: its own node gives it a position and its world is empty. The base
// takes the node over, so nothing here deletes it.
class Walker final : public game::Entity {
public:
    explicit Walker(int slot) : Entity(new graphics::GraphNode(8), {}, game::ENTITY_TYPE_NPC, 0), m_slot(slot) {}
    int GetTrackableID() const override { return m_slot; }
    int m_slot;
};

// Turns the +z axis by the rotation and measures it in the ground plane: +z is 0, +x is pi/2, -x
// is -pi/2.
float Heading(const Quat& q) {
    const Vec f = math::zAxis * q;
    return math::conversion::TvkAtan2(f.x, f.z);
}

// The difference is wrapped before its size is taken, because -pi and pi are the same heading:
// -3.1416 against 3.1416 would otherwise count as an error of 6.2832.
float HeadingError(const Quat& q, float heading) {
    return std::fabs(math::conversion::PrincipleAngle(Heading(q) - heading));
}

// The comparison is exact, so without a goal the given rotation must come back untouched, not
// rebuilt from an angle with rounding.
TEST(FacingController, WithoutAGoalTheRotationStays) {
    FacingController c;
    c.SetBaseTurnSpeed(256);
    Quat turned;
    turned.FromAxisAngle(Vec(0, 1, 0), 0.7f);
    EXPECT_EQ(c.GetNextRotation(Vec(0.0f), Vec(0.0f), turned, false), turned);
    EXPECT_TRUE(c.IsFinished());
    EXPECT_FALSE(c.IsTurning());
    EXPECT_EQ(c.GetFacingMode(), FacingController::FACING_NONE);
}

// The multiplier is set after the base speed and must still show in the next read; before that it
// counts as 1.
TEST(FacingController, TurnSpeedIsBaseTimesMultiplier) {
    FacingController c;
    c.SetBaseTurnSpeed(256);
    EXPECT_NEAR(c.GetTurnSpeed(), kPi / 32, 1e-6f);
    c.SetTurnSpeedMultiplier(1.5f);
    EXPECT_NEAR(c.GetTurnSpeed(), 1.5f * kPi / 32, 1e-6f);
}

// Base speed 256 is pi/32 an update: a quarter turn takes 16 updates.
TEST(FacingController, QuarterTurnTowardsTheMovementEndsOnTheSixteenthUpdate) {
    FacingController c;
    c.SetBaseTurnSpeed(256);
    Quat rotation = Quat::IDENTITY;
    // Set once, before the loop: the goal has to outlive the update that picked it up, or the turn
    // would stop after the first pi/32.
    c.SetFaceMovement(kPi / 2);
    for (int update = 1; update <= 16; ++update) {
        rotation = c.GetNextRotation(Vec(0.0f), Vec(0.0f), rotation, true);
        EXPECT_EQ(c.GetFacingMode(), FacingController::FACING_MOVEMENT);
        // The last update is left out because arriving ends the turn. After 15 updates pi/32,
        // about 0.098, is still to go, well above the 1e-3 that would mean arriving early.
        if (update < 16) {
            EXPECT_TRUE(c.IsTurning()) << update;
            EXPECT_TRUE(c.IsTurningLeft()) << update;
            EXPECT_GT(HeadingError(rotation, kPi / 2), 1e-3f) << update;
        }
    }
    EXPECT_LT(HeadingError(rotation, kPi / 2), 1e-5f);
    EXPECT_TRUE(c.IsFinished());
    EXPECT_NEAR(Heading(c.GetFinalRotation()), kPi / 2, 1e-5f);
}

// The two goals lie on opposite sides of the start, at -pi/2 and pi/4, so the heading alone tells
// which one was used.
TEST(FacingController, MovementWinsOverAFaceAngleWhileMoving) {
    FacingController c;
    c.SetBaseTurnSpeed(8192);  // half a turn an update: every turn here is one step
    c.SetFaceAngle(-kPi / 2);
    c.SetFaceMovement(kPi / 4);
    Quat rotation = c.GetNextRotation(Vec(0.0f), Vec(0.0f), Quat::IDENTITY, true);
    EXPECT_EQ(c.GetFacingMode(), FacingController::FACING_MOVEMENT);
    EXPECT_LT(HeadingError(rotation, kPi / 4), 1e-5f);
    // The turn went the way that counts as left, but it was completed within the call, so no
    // turning is reported afterwards.
    EXPECT_FALSE(c.IsTurningLeft());
    // Standing still, the kept face angle is used once.
    rotation = c.GetNextRotation(Vec(0.0f), Vec(0.0f), rotation, false);
    EXPECT_EQ(c.GetFacingMode(), FacingController::FACING_ANGLE);
    EXPECT_LT(HeadingError(rotation, -kPi / 2), 1e-5f);
    // The movement angle lasted one update only: nothing more changes.
    rotation = c.GetNextRotation(Vec(0.0f), Vec(0.0f), rotation, true);
    // A movement angle still in force would have swung the heading back to pi/4.
    EXPECT_LT(HeadingError(rotation, -kPi / 2), 1e-5f);
}

// The target is at x = 100 seen from the first vector, the origin, so facing it gives -pi/2. The
// second vector is far off at (500, 0, 500) and would give another heading if it were used.
TEST(FacingController, FacePositionIsUsedOnceFromTheGridPosition) {
    FacingController c;
    c.SetBaseTurnSpeed(8192);
    c.SetFacePosition(Vec(100, 0, 0));
    // Ignored while moving (and nothing else to do).
    EXPECT_EQ(c.GetNextRotation(Vec(0.0f), Vec(0.0f), Quat::IDENTITY, true), Quat::IDENTITY);
    const Quat rotation = c.GetNextRotation(Vec(0.0f), Vec(500, 0, 500), Quat::IDENTITY, false);
    EXPECT_EQ(c.GetFacingMode(), FacingController::FACING_POSITION);
    EXPECT_LT(HeadingError(rotation, -kPi / 2), 1e-5f);
}

TEST(FacingController, FollowsALiveEntityAndRetargetsWhenItMoves) {
    FacingController c;
    c.SetBaseTurnSpeed(8192);
    auto other = std::make_shared<Walker>(7);
    other->SetTranslation(Vec(-10, 0, 0));
    c.SetFaceEntityID(7, game::ENTITY_TYPE_NPC);
    c.SetFaceEntity(other);
    // Opposite to the pi/2 that the entity at x = -10 calls for, so the heading shows which goal
    // won.
    c.SetFaceMovement(-kPi / 2);  // an entity to face wins over the movement
    Quat rotation = c.GetNextRotation(Vec(0.0f), Vec(0.0f), Quat::IDENTITY, true);
    EXPECT_EQ(c.GetFacingMode(), FacingController::FACING_ENTITY);
    EXPECT_TRUE(c.FacingEntity());
    EXPECT_LT(HeadingError(rotation, kPi / 2), 1e-5f);

    other->SetTranslation(Vec(0, 0, 10));
    rotation = c.GetNextRotation(Vec(0.0f), Vec(0.0f), rotation, false);
    EXPECT_LT(HeadingError(rotation, kPi), 1e-5f);

    // Once it is gone, the movement angle drives the turn again.
    other.reset();
    // The test held the only strong reference, so the controller must notice that the entity is
    // gone. The movement angle is set anew because the earlier one does not last, and going from
    // pi to 0 needs the full half turn that one update allows.
    c.SetFaceMovement(0.0f);
    rotation = c.GetNextRotation(Vec(0.0f), Vec(0.0f), rotation, true);
    EXPECT_EQ(c.GetFacingMode(), FacingController::FACING_MOVEMENT);
    EXPECT_LT(HeadingError(rotation, 0.0f), 1e-5f);
}

// Naming the same id and type again must keep the entity already handed over, while a different id
// must drop it even though the test still holds it alive.
TEST(FacingController, ANewFaceIdForgetsTheEntityAndTypeNoEntityIsNeverFacing) {
    FacingController c;
    c.SetBaseTurnSpeed(8192);
    auto other = std::make_shared<Walker>(3);
    c.SetFaceEntityID(3, game::ENTITY_TYPE_NPC);
    c.SetFaceEntity(other);
    c.SetFaceEntityID(3, game::ENTITY_TYPE_NPC);  // unchanged: kept
    c.GetNextRotation(Vec(0.0f), Vec(0.0f), Quat::IDENTITY, false);
    EXPECT_TRUE(c.FacingEntity());

    c.SetFaceEntityID(4, game::ENTITY_TYPE_NPC);
    c.SetFaceMovement(1.0f);
    c.GetNextRotation(Vec(0.0f), Vec(0.0f), Quat::IDENTITY, true);
    EXPECT_EQ(c.GetFacingMode(), FacingController::FACING_MOVEMENT);

    FacingController none;
    none.SetBaseTurnSpeed(8192);
    none.SetFaceEntity(other);  // the type stays 127
    // An entity alone is enough to select the mode, but FacingEntity also depends on the type, so
    // the two answers differ here.
    none.GetNextRotation(Vec(0.0f), Vec(0.0f), Quat::IDENTITY, false);
    EXPECT_EQ(none.GetFacingMode(), FacingController::FACING_ENTITY);
    EXPECT_FALSE(none.FacingEntity());
}

}  // namespace
}  // namespace tvk
