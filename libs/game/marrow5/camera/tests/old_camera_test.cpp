/*
 * Runs the old camera through its modes: tracking a player or another entity, scripted moves, the
 * eased return to the player, and splines. A mode change swaps or retargets the position and
 * look-at managers, and Update then steps them, so most tests set a mode, tick, and read the eye
 * or look-at back. TrackPlayer has to come before scripted moves and TrackEntity, which otherwise
 * just log that the managers are not ready. Server control shuts out the client's moves and
 * rotation keys. Field of view, effects and the pitch clamp are tested without a scene.
 */
#include "game/marrow5/camera/old_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cachegen/camera_encoder.h"
#include "game/marrow5/camera/camera_helpers.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/scene/world_base.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "hal/time/frame_time.h"
#include "log_capture.h"
#include "math/scalar/scalar.h"

namespace tvk::game {
namespace {

using V = CameraVector;

// Resolves every trackable to no entity; these tests hand their entities to the camera directly.
const CameraEntityLookup kNoLookup = [](CameraTrackableType, int) { return shared_ptr<Entity>(); };

// Feeds a control flag alone: the server takes the camera, or hands it back.
void ServerControls(Camera& camera, bool serverInControl) {
    // The writer's flag has the opposite sense, true for the client in control, hence the
    // negation.
    const std::vector<uint8_t> update = cachegen::CameraUpdateWriter(!serverInControl).Finish();
    Packet packet(update);
    ASSERT_TRUE(camera.ProcessServerUpdate(packet, uint32_t(update.size())));
}

// An old camera and two entities standing in a bare world; the scene graph's
// pool is the entities'.
class OldCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Gives the frame clock a current time, which the timed moves compare their start times
        // with.
        FrameTime::NewFrame();
        graphics::GraphNode::InitPool();
        m_world = make_shared<WorldBase>();
        m_player = Make({1000, 50, 2000});
        m_other = Make({3000, 80, 6000});
    }
    void TearDown() override {
        // The entities hold nodes from the pool, so they have to be released before it is deleted.
        m_player.reset();
        m_other.reset();
        graphics::GraphNode::DeletePool();
    }
    shared_ptr<Entity> Make(const math::Vector3T<float>& at) {
        auto entity = make_shared<Entity>(graphics::GraphNode::Create(), m_world, ENTITY_TYPE_NPC, 0);
        // The node gets a raw pointer back to its entity, so it must not be used once the entity
        // is gone.
        entity->GetNode()->SetEntity(entity.get());
        entity->SetTranslation(at);
        return entity;
    }
    // The default height of 384 lies halfway through the range over which field of view and zoom
    // scale grow, 334 to 434.
    void Tick(OldCamera& camera, int height = 384, int width = 512) { camera.Update(0.02f, nullptr, nullptr, height, width); }
    static V Eye(const OldCamera& camera) {
        V eye;
        EXPECT_TRUE(camera.GetCameraCurrentPosition(eye));
        return eye;
    }
    static V Working(OldCamera& camera) {
        LookatData data;
        EXPECT_TRUE(camera.GetLookatManager()->GetLookatData(data));
        // Copies the vector out, since data merely points at the manager's own.
        return *data.working;
    }
    // A pitch in old units, built from the whole engine angle so that the
    // old unit survives the round trip.
    static CameraQuaternion Pitch(int oldUnits) {
        CameraQuaternion q;
        // An old unit covers eight engine units, and adding 4 aims at the middle of that span: 256
        // becomes 2052, and 2052 / 8 still truncates to 256 after a small rounding error either
        // way.
        CameraHelpers::TorvikAnglesToQuaternion(q, oldUnits * 8 + 4, 0, 0);
        return q;
    }
    // Reads the orientation back in old units, pitch in x and yaw in y.
    static math::Point<int> Angles(const OldCamera& camera) {
        CameraQuaternion q;
        math::Point<int> angles {0, 0};
        EXPECT_TRUE(camera.GetOrientationOffset(q, angles));
        return angles;
    }

    shared_ptr<WorldBase> m_world;
    shared_ptr<Entity> m_player;
    shared_ptr<Entity> m_other;
};

TEST(OldCamera, StartsWithTheOlderModelsSettings) {
    OldCamera camera(kNoLookup);
    EXPECT_EQ(camera.GetCameraMode(), OldCamera::NONE);
    EXPECT_EQ(camera.GetAspectRatio(), 1.0);  // no viewport yet: not 0 / 0
    EXPECT_EQ(camera.GetAngularLookatInterpolant(), 1.0);
    EXPECT_EQ(camera.GetAngularPositionInterpolant(), 1.0);
    EXPECT_EQ(camera.GetDefaultPositionOffset(), (V {0, 400, -4500}));
    // The height is shared by the eye and look-at offsets, while the zoom sets the eye's z alone.
    camera.SetCamHeight(300);
    EXPECT_EQ(camera.GetDefaultPositionOffset(), (V {0, 300, -4500}));
    EXPECT_EQ(camera.GetDefaultLookatOffset(), (V {0, 300, 0}));
    camera.SetCamZoom(-2000);
    EXPECT_EQ(camera.GetDefaultPositionOffset(), (V {0, 300, -2000}));
    EXPECT_EQ(camera.GetDefaultLookatOffset(), (V {0, 300, 0}));
}

// The vertical field runs from the first SetVerticalFOV value at height 334 or less to the second
// at 434 or more, so 384 gives 75 between 60 and 90. The horizontal field is the vertical times
// width over height: 60 x 400 / 300 = 80. The clamp values a, b, c, d then bound the horizontal
// field between c and d.
TEST(OldCamera, FieldsOfViewFollowTheViewport) {
    const struct {
        const char* what;
        float clamp[4];
        int height, width;
        float vertical, horizontal;
        int sceneWidth, sceneHeight;
    } kCases[] = {
        {"smallest viewport", {0, 1, 2, 3}, 300, 400, 60, 80, 400, 300},
        {"largest viewport", {0, 1, 2, 3}, 500, 500, 90, 90, 500, 500},
        {"halfway", {0, 1, 2, 3}, 384, 384, 75, 75, 384, 384},
        // Too narrow: raised to c, the vertical taken from b and the height cut.
        {"narrow", {50, 40, 100, 200}, 300, 400, 40, 100, 400, 160},
        // Too wide: lowered to d, the vertical taken from a and the width cut.
        {"wide", {50, 40, 10, 100}, 300, 900, 50, 100, 600, 300},
        // Raised to c, but the vertical it gives is within 2 of b: kept.
        {"narrow within two", {50, 76, 100, 200}, 300, 400, 75, 100, 400, 300},
    };
    for (const auto& c : kCases) {
        OldCamera camera(kNoLookup);
        camera.SetVerticalFOV(60, 90);
        camera.SetFOVClamping(c.clamp[0], c.clamp[1], c.clamp[2], c.clamp[3]);
        camera.UpdateFOV(c.height, c.width);
        EXPECT_NEAR(camera.GetVerticalFOVDegrees(), c.vertical, 1e-4) << c.what;
        EXPECT_NEAR(camera.GetHorizontalFOVDegrees(), c.horizontal, 1e-4) << c.what;
        EXPECT_EQ(camera.GetClampedSceneSize().x, c.sceneWidth) << c.what;
        EXPECT_EQ(camera.GetClampedSceneSize().y, c.sceneHeight) << c.what;
        // GetVerticalFOV returns half the angle, in radians, unlike the getter in degrees.
        EXPECT_DOUBLE_EQ(camera.GetVerticalFOV(), double(math::Deg2Rad(camera.GetVerticalFOVDegrees())) * 0.5) << c.what;
        EXPECT_DOUBLE_EQ(camera.GetAspectRatio(), double(c.sceneWidth) / double(c.sceneHeight)) << c.what;
    }
    OldCamera camera(kNoLookup);
    // A first value of 0 turns clamping off by storing -1 in all four places. That is why the
    // first three cases above keep horizontal fields far beyond their d of 3.
    camera.SetFOVClamping(0, 1, 2, 3);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(camera.GetFOVClamping()[i], -1.0f) << i;
    camera.SetFOVClamping(5, 1, 2, 3);
    EXPECT_EQ(camera.GetFOVClamping()[3], 3.0f);
}

// Both cameras answer through the interface, each with its own projection.
TEST(OldCamera, BothCamerasAnswerThroughTheInterface) {
    Camera base(kNoLookup);
    base.SetPositionMode(PositionMode::POINT, false);
    OldCamera old(kNoLookup);
    old.SetVerticalFOV(60, 60);
    old.UpdateFOV(300, 600);
    const ICamera* cameras[] = {&base, &old};
    EXPECT_DOUBLE_EQ(cameras[0]->GetVerticalFOV(), double(90.0f * 0.017453292f));
    // The base camera answers with the whole angle and the old camera with half of it, so callers
    // going through the interface cannot treat the two values alike.
    EXPECT_DOUBLE_EQ(cameras[1]->GetVerticalFOV(), double(math::Deg2Rad(60.0f)) * 0.5);
    EXPECT_EQ(cameras[0]->GetAspectRatio(), 1.0);
    EXPECT_EQ(cameras[1]->GetAspectRatio(), 2.0);
    // Setting a position mode alone is not enough to be ready; the base camera still has no
    // look-at.
    for (const ICamera* c : cameras) EXPECT_FALSE(c->Ready());
}

TEST(OldCamera, OldShakesReplaceTheirModeAndStopShakeRemovesEverything) {
    OldCamera camera(kNoLookup);
    camera.Shake(camera::POSITION_Y, 10, 2, 0, 1);
    ICameraEffect* first = camera.GetEffect(camera::POSITION_Y);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetType(), ICameraEffect::OLD_SHAKE);
    // An old shake is stored under its mode, so a second one on the same mode takes the first
    // one's place and the count stays at 1.
    camera.Shake(camera::POSITION_Y, 20, 2, 0, 1);
    EXPECT_EQ(camera.GetEffectCount(), 1u);
    EXPECT_NE(camera.GetEffect(camera::POSITION_Y), first);
    test::LogCapture log;
    // Old shakes do not cover this mode: no effect is added.
    camera.Shake(camera::ROTATION_Z, 10, 2, 0, 1);
    EXPECT_EQ(camera.GetEffect(camera::ROTATION_Z), nullptr);
    camera.AddEffect(make_shared<camera::ZTilt>(9, 0.25f));
    camera.AddEffect(make_shared<camera::Shake>(8, camera::POSITION_X, 1.0f, 1.0f));
    // The remaining POSITION_Y shake and the two effects just added; the refused one does not
    // count.
    EXPECT_EQ(camera.GetEffectCount(), 3u);
    camera.StopShake();
    EXPECT_EQ(camera.GetEffectCount(), 0u);
}

// Pitch is the drop from eye to look-at over their horizontal distance, held between slopes of
// about 0.414 and 2.414. In the first case a drop of 0 over 1000 becomes 414, giving y 586. In the
// second, 1000 over 100 is too steep and is cut to 241, giving y 759. Straight below there is no
// horizontal direction to measure along, so y stays and z moves out by 414.
TEST(OldCamera, PitchIsHeldBetweenItsLimits) {
    const struct {
        const char* what;
        V eye, working, expected;
    } kCases[] = {
        {"level: raised to the lowest pitch", {0, 1000, 0}, {1000, 1000, 0}, {1000, 1000 - 1000 * 0.4142135751758648, 0}},
        {"steep: lifted to the highest pitch", {0, 1000, 0}, {100, 0, 0}, {100, 1000 - 100 * 2.4142135827301394, 0}},
        {"straight below: moved along z", {0, 1000, 0}, {0, 0, 0}, {0, 0, -(-1000) * 0.4142136100914581}},
        {"within the limits: as it is", {0, 1000, 0}, {1000, 0, 0}, {1000, 0, 0}},
    };
    for (const auto& c : kCases) {
        // The result goes to current, whose sevens must be overwritten; working is input and has
        // to come through unchanged.
        V eye = c.eye, working = c.working, current {7, 7, 7};
        LookatData look;
        look.working = &working;
        look.current = &current;
        PositionData position;
        position.current = &eye;
        OldCamera::ClampCinematicXAngle(look, position);
        EXPECT_NEAR(current.x, c.expected.x, 1e-9) << c.what;
        EXPECT_NEAR(current.y, c.expected.y, 1e-9) << c.what;
        EXPECT_NEAR(current.z, c.expected.z, 1e-9) << c.what;
        EXPECT_EQ(working, c.working) << c.what;
    }
}

// TrackPlayer builds managers when there are none, keeps them for the same player, and merely
// changes their entity for another one.
TEST_F(OldCameraTest, TrackingThePlayerMakesEntityManagersAtTheDefaultOffsets) {
    OldCamera camera(kNoLookup);
    camera.TrackPlayer(m_player, false);
    EXPECT_EQ(camera.GetCameraMode(), OldCamera::TRACK_PLAYER);
    ASSERT_EQ(camera.GetPositionMode(), PositionMode::ENTITY);
    ASSERT_EQ(camera.GetLookatMode(), LookatMode::ENTITY);
    EXPECT_TRUE(camera.Ready());
    EXPECT_EQ(camera.GetPositionManager()->GetPositionEntity(), m_player);
    EXPECT_EQ(camera.GetLookatManager()->GetLookatEntity(), m_player);
    V offset;
    camera.GetLookatManager()->GetLookatOffset(offset);
    EXPECT_EQ(offset, (V {0, 400, 0}));
    CameraQuaternion q, expected;
    ASSERT_TRUE(camera.GetOrientationOffset(q));
    CameraHelpers::OldTorvikAnglesToQuaternion(expected, 128, 1024, 0);
    EXPECT_EQ(q, expected);
    // The default pitch sits on the locked band's lower edge: a yaw turns.
    const math::Point<int> start = Angles(camera);
    EXPECT_EQ(start.x, 128);
    camera.IncreaseYAngleSpeed();
    Tick(camera);
    EXPECT_NE(Angles(camera).y, start.y);
    // Tracking the same player again keeps the managers.
    const IPositionManager* manager = camera.GetPositionManager().get();
    camera.TrackPlayer(m_player, false);
    EXPECT_EQ(camera.GetPositionManager().get(), manager);
    // Another player keeps the held offsets.
    camera.GetPositionManager()->GetDestinationPosition(offset);
    auto& entity = static_cast<PositionEntity&>(*camera.GetPositionManager());
    // Replaces the default offset, so that finding it again after the switch proves it was kept
    // and not reset.
    entity.SetPositionOffset(V {0, 10, -20});
    camera.TrackPlayer(m_other, false);
    EXPECT_EQ(camera.GetPositionManager().get(), manager);
    EXPECT_EQ(camera.GetPositionManager()->GetPositionEntity(), m_other);
    EXPECT_EQ(camera.GetPositionManager()->GetPositionOffset(), (V {0, 10, -20}));
}

// Height 384 on scales 256 and 320 gives a zoom scale of 288; a pitch of 256
// old units then puts the eye (768 + 600) x 288 / 256 = 1539 out.
TEST_F(OldCameraTest, ZoomGrowsWithTheViewportAndThePitch) {
    // Distance is (pitch x 3 + 600) x scale / 256. Pitch 200 at height 384 gives 1200 x 288 / 256
    // = 1350. The scale stays at 256 for heights up to 334 and reaches 320 at 434, so heights 200
    // and 334 agree.
    const struct {
        int height, pitch, distance;
    } kCases[] = {{384, 256, 1539}, {334, 256, 1368}, {200, 256, 1368}, {434, 256, 1710}, {384, 200, 1350}};
    for (const auto& c : kCases) {
        OldCamera camera(kNoLookup);
        camera.TrackPlayer(m_player, false);
        // The cast relies on TrackPlayer having made an entity manager.
        static_cast<PositionEntity&>(*camera.GetPositionManager()).UnlockCamera();
        camera.SetOrientationOffset(Pitch(c.pitch), 0, 0);
        Tick(camera, c.height);
        EXPECT_EQ(camera.GetPositionManager()->GetPositionOffset(), (V {0, 400, double(c.distance)}))
            << c.height << " " << c.pitch;
    }
}

TEST_F(OldCameraTest, SpeedKeysTurnOnceAPressThenDieAway) {
    OldCamera camera(kNoLookup);
    // The keys act while the camera tracks something, so before TrackPlayer a press leaves the
    // speed at zero.
    camera.IncreaseXAngleSpeed();  // not tracking: ignored
    EXPECT_EQ(camera.GetXAngleSpeed(), 0.0);
    camera.TrackPlayer(m_player, false);
    camera.SetOrientationOffset(Pitch(256), 0, 0);
    const math::Point<int> start = Angles(camera);

    camera.IncreaseXAngleSpeed();
    camera.IncreaseXAngleSpeed();  // a second press before the update counts nothing
    EXPECT_EQ(camera.GetXAngleSpeed(), 6.0);
    Tick(camera);
    const math::Point<int> pitched = Angles(camera);
    EXPECT_NE(pitched.x, start.x);
    EXPECT_EQ(pitched.y, start.y);
    // The tick that applies a press leaves the speed at 6, and later ticks halve it. Half of 1.5
    // would be 0.75, which is dropped to 0 so that the turn comes to an end.
    const double kDecay[] = {3.0, 1.5, 0.0};
    for (double speed : kDecay) {
        Tick(camera);
        EXPECT_EQ(camera.GetXAngleSpeed(), speed);
    }

    camera.DecreaseYAngleSpeed();
    EXPECT_EQ(camera.GetYAngleSpeed(), -12.0);
    camera.IncreaseXAngleSpeed();
    const math::Point<int> before = Angles(camera);
    Tick(camera);  // the yaw takes the tick; the pitch waits
    EXPECT_NE(Angles(camera).y, before.y);
    EXPECT_EQ(Angles(camera).x, before.x);
    // The waiting pitch press has not decayed either; it still has its full speed for the next
    // tick.
    EXPECT_EQ(camera.GetXAngleSpeed(), 6.0);
    Tick(camera);
    // The yaw follows the same rule: the first tick applied -12, the second halved it.
    EXPECT_EQ(camera.GetYAngleSpeed(), -6.0);

    camera.ResetRotation();
    EXPECT_EQ(camera.GetXAngleSpeed(), 0.0);
    EXPECT_EQ(camera.GetYAngleSpeed(), 0.0);
    // With the server in control, key presses are ignored.
    ServerControls(camera, true);
    camera.IncreaseYAngleSpeed();
    EXPECT_EQ(camera.GetYAngleSpeed(), 0.0);
}

TEST_F(OldCameraTest, ScriptedMovesStartWhereAskedAndStepTowardsTheTarget) {
    const V start {100, 200, 300};
    const struct {
        bool flag;
        int percent;
        // At 100 percent the look-at jumps to the target whatever the flag, while the eye needs
        // the flag too. At 50 percent both begin at the given start, even with the flag set.
        V eye, working;
    } kCases[] = {
        {false, 100, start, {500, 700, 600}},
        {true, 100, {500, 700, 600}, {500, 700, 600}},
        {true, 50, start, start},
    };
    for (const auto& c : kCases) {
        OldCamera camera(kNoLookup);
        camera.TrackPlayer(m_player, false);
        // (a, b, c): x = a, z = b, height c.
        camera.MoveTo(500, 600, 700, 10, c.percent, c.flag, start);
        camera.LookAt(500, 600, 700, 0, c.percent, c.flag, start);
        EXPECT_EQ(camera.GetCameraMode(), OldCamera::CINEMATIC);
        ASSERT_EQ(camera.GetPositionMode(), PositionMode::POINT);
        ASSERT_EQ(camera.GetLookatMode(), LookatMode::POINT);
        EXPECT_EQ(Eye(camera), c.eye) << c.flag << c.percent;
        EXPECT_EQ(Working(camera), c.working) << c.flag << c.percent;
    }

    // From (0, 0, 0) to x 1000: 50 thousandths of what is left plus 10 a tick.
    OldCamera camera(kNoLookup);
    camera.TrackPlayer(m_player, false);
    camera.MoveTo(1000, 0, 0, 10, 50, false, V {0, 0, 0});
    // Both speeds are zero, so the point stays at its start, 5000 above the eye, and the pitch
    // clamp has to act on it.
    camera.LookAt(1000, 5000, 0, 0, 0, false, V {1000, 5000, 0});
    Tick(camera);
    EXPECT_EQ(Eye(camera), (V {60, 0, 0}));
    Tick(camera);
    // The step shrinks with the distance left: the first was 1000 x 0.05 + 10 = 60, this one is 47
    // + 10 and ends at 117.
    EXPECT_DOUBLE_EQ(Eye(camera).x, 60 + 940 * 0.05 + 10);
    // The look-at point is held above the lowest pitch.
    V lookat;
    ASSERT_TRUE(camera.GetCameraCurrentLookat(lookat));
    // The point was far above an eye at height 0; the clamp brings the reported look-at down below
    // it.
    EXPECT_LT(lookat.y, 0.0);
}

TEST_F(OldCameraTest, AScriptedMoveKeepsThePlayersManagersForTheReturn) {
    OldCamera camera(kNoLookup);
    test::LogCapture log;
    // With no managers yet the move is dropped after logging, and the mode stays NONE.
    camera.MoveTo(1, 2, 3, 0, 0, false, V {});
    EXPECT_TRUE(log.Contains("MoveTo - managers not ready!"));
    EXPECT_EQ(camera.GetCameraMode(), OldCamera::NONE);
    EXPECT_EQ(camera.GetAspectRatio(), 1.0);  // no viewport yet: not 0 / 0

    camera.TrackPlayer(m_player, false);
    // Holding these pointers keeps the old managers alive, so the address comparisons below cannot
    // be fooled by a new manager placed in freed memory.
    const shared_ptr<IPositionManager> position = camera.GetPositionManager();
    const shared_ptr<ILookatManager> lookat = camera.GetLookatManager();
    camera.MoveTo(1, 2, 3, 0, 0, false, V {});
    camera.LookAt(1, 2, 3, 0, 0, false, V {});
    EXPECT_TRUE(camera.HasStoredPlayerManagers());
    // A second move while cinematic keeps the first stored managers.
    camera.MoveTo(4, 5, 6, 0, 0, false, V {});
    EXPECT_FALSE(log.Contains("Overwriting"));
    // Returning to the player takes the stored position manager back and empties the store; the
    // second argument locks the camera.
    camera.TrackPlayer(m_player, true);
    EXPECT_EQ(camera.GetPositionManager(), position);
    // The look-at manager was not kept (the move had made the camera
    // cinematic already): a new one follows the player at the default offset.
    EXPECT_NE(camera.GetLookatManager(), lookat);
    EXPECT_EQ(camera.GetLookatManager()->GetLookatEntity(), m_player);
    // The restored managers bring their modes back, so the camera treats
    // them as the entity managers they are.
    EXPECT_EQ(camera.GetPositionMode(), PositionMode::ENTITY);
    EXPECT_EQ(camera.GetLookatMode(), LookatMode::ENTITY);
    EXPECT_FALSE(camera.HasStoredPlayerManagers());
    EXPECT_TRUE(camera.CamLocked());

    // Under server control a client move cannot take the eye.
    ServerControls(camera, true);
    // The refusal is logged and leaves the player's manager in place, not a new point manager.
    camera.MoveTo(1, 2, 3, 0, 0, false, V {});
    EXPECT_EQ(camera.GetPositionManager(), position);
    EXPECT_TRUE(log.Contains("Camera: client-driven call to setPositionMode, but server is in control of camera."));
}

TEST_F(OldCameraTest, SmoothResetEasesBackToThePlayerThenTracksIt) {
    OldCamera camera(kNoLookup);
    camera.TrackPlayer(m_player, false);
    // The flag with 100 percent puts the camera at its target at once, giving the reset a known
    // starting point.
    camera.MoveTo(9000, 9000, 900, 0, 100, true, V {});
    // 500 away and 900 below the eye is a slope of 1.8, within the pitch limits, so the clamp
    // leaves this look-at alone and the y of 0 expected later holds.
    camera.LookAt(9000, 9500, 0, 0, 100, true, V {});
    Tick(camera);
    V from;
    ASSERT_TRUE(camera.GetCameraPosition(from));
    EXPECT_EQ(from, (V {9000, 900, 9000}));
    // An effect left running, to show that SmoothReset clears effects.
    camera.Shake(camera::POSITION_X, 5, 1, 0, 0);

    const uint64_t now = FrameTime::GetCurrentTimeMS();
    // The second argument is the start time of the move. Passing the current frame time means no
    // progress, and an earlier time skips ahead without waiting.
    camera.SmoothReset(m_player, now);
    EXPECT_EQ(camera.GetCameraMode(), OldCamera::SMOOTH_RESET);
    EXPECT_TRUE(camera.DoingTimedMove());
    EXPECT_EQ(camera.GetEffectCount(), 0u);
    EXPECT_EQ(camera.GetPositionManager()->GetPositionEntity(), m_player);
    Tick(camera);  // no time has passed: still where the reset began
    V lookat, eye;
    ASSERT_TRUE(camera.GetCameraLookat(lookat));
    EXPECT_NEAR(lookat.x, 9000, 1e-6);
    EXPECT_NEAR(lookat.y, 0, 1e-6);
    EXPECT_NEAR(lookat.z, 9500, 1e-6);
    // The eye too, but for the zoom taken up after the step (in y and z).
    ASSERT_TRUE(camera.GetCameraPosition(eye));
    EXPECT_NEAR(eye.x, from.x, 1e-3);
    EXPECT_EQ(camera.GetCameraMode(), OldCamera::SMOOTH_RESET);

    // A reset that began 2000 ms ago lands on the player at the next tick.
    camera.SmoothReset(m_player, now - 2000);
    Tick(camera);
    EXPECT_FALSE(camera.DoingTimedMove());
    EXPECT_EQ(camera.GetCameraMode(), OldCamera::TRACK_PLAYER);
    V destination;
    // Once the move has ended, the eye has to agree with the destination the entity manager itself
    // reports.
    camera.GetPositionManager()->GetDestinationPosition(destination);
    ASSERT_TRUE(camera.GetCameraPosition(eye));
    EXPECT_NEAR(eye.x, destination.x, 1e-6);
    EXPECT_NEAR(eye.z, destination.z, 1e-6);
}

TEST_F(OldCameraTest, TrackingAnotherEntityFollowsIt) {
    OldCamera camera(kNoLookup);
    test::LogCapture log;
    camera.TrackEntity(m_other, 0);
    EXPECT_TRUE(log.Contains("TrackEntity - managers not ready!"));
    camera.TrackPlayer(m_player, false);
    // Starting 5000 ms in the past lets a single tick finish the move to the new entity.
    camera.TrackEntity(m_other, FrameTime::GetCurrentTimeMS() - 5000);
    EXPECT_EQ(camera.GetCameraMode(), OldCamera::TRACK_ENTITY);
    EXPECT_EQ(camera.GetTrackedEntity(), m_other);
    EXPECT_EQ(camera.GetPositionManager()->GetPositionEntity(), m_other);
    EXPECT_EQ(camera.GetLookatManager()->GetLookatEntity(), m_other);
    Tick(camera);
    V lookat;
    ASSERT_TRUE(camera.GetCameraLookat(lookat));
    // The entity stands at height 80 and the default look-at offset adds 400.
    EXPECT_EQ(lookat, (V {3000, 80 + 400, 6000}));
    // The rotation keys work while tracking it.
    camera.IncreaseYAngleSpeed();
    EXPECT_EQ(camera.GetYAngleSpeed(), 12.0);
}

TEST_F(OldCameraTest, ParametricSplinesRunUntilThePositionSplineFinishes) {
    OldCamera camera(kNoLookup);
    camera.TrackPlayer(m_player, false);
    const BSplineCubic spline(SplineVector {0, 0, 0}, SplineVector {0, 0, 100}, SplineVector {0, 0, 200},
                              SplineVector {0, 0, 300}, 0, 0);
    // The eye and the look-at run along the same straight curve, from z 0 to z 300.
    camera.SetGradientParametricSplines(spline, 1.0f, 1.0f, spline, 1.0f, 1.0f);
    EXPECT_EQ(camera.GetCameraMode(), OldCamera::SPLINES);
    ASSERT_EQ(camera.GetPositionMode(), PositionMode::SPLINE_GRADIENTSPEEDPARAMETRICPROFILE);
    ASSERT_EQ(camera.GetLookatMode(), LookatMode::SPLINE_GRADIENTSPEEDPARAMETRICPROFILE);
    bool finished = false;
    // The limit of 500 ticks makes a spline that does not finish fail the assertion below instead
    // of hanging the test.
    for (int tick = 0; tick < 500 && !finished; ++tick) {
        camera.Update(0.1f, nullptr, nullptr, 384, 512);
        // The answer is kept in a local because asking clears it: a second question gets false.
        finished = camera.HasPositionSplineFinished();
    }
    ASSERT_TRUE(finished);
    EXPECT_FALSE(camera.HasPositionSplineFinished());  // reported once
    V eye;
    ASSERT_TRUE(camera.GetCameraPosition(eye));
    // The eye rests at the end of the curve and does not overshoot on the last 0.1 step.
    EXPECT_NEAR(eye.z, 300.0, 1e-6);
}

}  // namespace
}  // namespace tvk::game
