// The camera messages: encoded as the test world's game server sends them,
// applied by the dispatcher of a real client object in the game, and checked
// in the cinematic camera's flags, targets, tweens and shakes.
#include "quellclient/messages/camera_messages.h"

#include <gtest/gtest.h>

#include <vector>

#include "in_game_client.h"
#include "log_capture.h"
#include "quellclient/inventory/client_inv_cache.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "testworld/world.h"
#include "testworld/world_messages/camera_messages.h"
#include "testworld/world_messages/variable_messages.h"
#include "wait_for.h"
#include "world_login.h"

namespace tvk::quellmark {
namespace {
using shared::ServerProt;

namespace cam = testworld::camera;
using Bytes = std::vector<uint8_t>;

// Each payload builder must give exactly the byte count that SIZES lists for its message type. The
// arguments are placeholders, as only the length of the encoded bytes is compared.
TEST(CameraMessageDecode, PayloadsMatchTheSizeTable) {
    const std::pair<int32_t, Bytes> cases[] = {
        {ServerProt::CAM_MOVETO, cam::MoveTo(1, 2, 3, 4, 5)},
        {ServerProt::CAM_LOOKAT, cam::LookAt(1, 2, 3, 4, 5)},
        {ServerProt::CAM_MOVETO_CYCLES, cam::MoveToCycles(1, 2, 3, 4, true, 1)},
        {ServerProt::CAM_MOVETO_ARC, cam::MoveToArc(1, 2, 3, 4, 5, 6, false, 2)},
        {ServerProt::CAM_ROTATETO_COORDINATE, cam::RotateToCoordinate(1, 2, 3, 4, 0)},
        {ServerProt::CAM_ROTATETO, cam::RotateTo(-1, 2, 3, 0)},
        {ServerProt::CAM_ROTATEBY, cam::RotateBy(-1, 2, 3, 0)},
        {ServerProt::CAM_SHAKE, cam::Shake(1, 2, 3, 4)},
        {ServerProt::CAM_SMOOTHRESET, cam::SmoothReset(1, 2, 3, 4)},
        {ServerProt::CAM_RESET, cam::Reset()},
        {ServerProt::CAM_SETMODE, cam::SetMode(1)},
        {ServerProt::CAM_FREECAM_KEY, cam::FreecamKey(-5)},
    };
    // EXPECT lets the loop go on after a wrong size, and the printed type tells which row it was.
    for (const auto& [type, payload] : cases)
        EXPECT_EQ(int32_t(payload.size()), shared::ServerProt::SIZES[type]) << "type " << type;
}

// The values are picked so that a wrong sign shows. Read as unsigned 16-bit numbers, -200 and
// -3000 would come back as 65336 and 62536; read as signed, 65535 cycles would come back as -1.
TEST(CameraMessageDecode, AnglesAreSignedAndTheArcCarriesItsThirdTile) {
    const Bytes rotate = cam::RotateBy(-200, -3000, 65535, 3);
    core::SuperPacket p(rotate.data(), rotate.size());
    messages::CamRotate got;
    ASSERT_TRUE(messages::Decode(p, got));
    EXPECT_EQ(got.yaw, -200);
    EXPECT_EQ(got.pitch, -3000);
    EXPECT_EQ(got.cycles, 65535);
    EXPECT_EQ(got.easing, 3);

    const Bytes arc = cam::MoveToArc(103, 0, 40000, 7, 8, 300, true, 2);
    core::SuperPacket q(arc.data(), arc.size());
    messages::CamMoveToCycles move;
    ASSERT_TRUE(messages::DecodeMoveToArc(q, move));
    EXPECT_EQ(move.x, 103);
    // 40000 lies above 32767, so a signed 16-bit read would give -25536 here.
    EXPECT_EQ(move.height, 40000);
    EXPECT_EQ(move.thirdX, 7);
    EXPECT_EQ(move.thirdZ, 8);
    EXPECT_EQ(move.cycles, 300);
    EXPECT_TRUE(move.ignoreTerrain);
    EXPECT_EQ(move.easing, 2);

    // With the last byte missing a read runs past the end, and the decoder has to report it
    // through its result. The struct is not checked again, since it still holds values from the
    // good decode.
    const Bytes cut(arc.begin(), arc.end() - 1);
    core::SuperPacket r(cut.data(), cut.size());
    EXPECT_FALSE(messages::DecodeMoveToArc(r, move));
}

// The cinematic moves below work out heights over flat ground; a map build
// earlier in the same process leaves its ground heights behind, so each test
// starts from fresh, level ground.
class CameraMessagesTest : public test::InGameClientTest {
protected:
    // The ground is set up after the base class, so that whatever its SetUp does to the ground is
    // replaced as well.
    void SetUp() override {
        test::InGameClientTest::SetUp();
        ClientBuildGround::Init();
    }
};

// An absolute rotation sets the end values of two tweens. Pitch is held between 128 and 383. Yaw
// is not brought back into 0 to 2047: the target may be negative, so that the tween runs straight
// to it over at most half a turn, 1024 of 2048 units.
TEST_F(CameraMessagesTest, RotateToClampsThePitchAndTurnsTheShortWay) {
    struct Case {
        int32_t pitch, yaw;
        int32_t pitchTarget, yawTarget;
    };
    // From pitch 200 and yaw 100.
    const Case cases[] = {{0, 2000, 128, -48}, {500, 100, 383, 100}, {200, -48, 200, -48},
                          {-1, 1124, 383, 1124}, {300, 1125, 300, -923}};
    // Yaw 2000 is 1900 away from 100, more than half a turn, so 2048 comes off and the target is
    // -48. 1124 is exactly 1024 away and stays as it is, while 1125 is 1025 away and becomes 1125
    // - 2048 = -923. Pitch 0 is raised to 128 and 500 lowered to 383; -1 also ends at 383, not at
    // 128.
    for (const Case& c : cases) {
        // Start values and the short way both depend on the current angles, so each case begins
        // from the same pose.
        client().GetCameraState().SetCamera({0, 0, 0, 200, 100});
        ASSERT_TRUE(Dispatch(ServerProt::CAM_ROTATETO, cam::RotateTo(c.yaw, c.pitch, 50, 1)));
        // The checks below dereference both tweens, so a missing one has to end the test here.
        ASSERT_NE(client().GetCameraState().GetCameraPitchTween(), nullptr);
        ASSERT_NE(client().GetCameraState().GetCameraYawTween(), nullptr);
        EXPECT_EQ(client().GetCameraState().GetCameraPitchTween()->GetStart(), 200);
        EXPECT_EQ(client().GetCameraState().GetCameraPitchTween()->GetEnd(), c.pitchTarget) << "pitch " << c.pitch;
        EXPECT_EQ(client().GetCameraState().GetCameraYawTween()->GetStart(), 100);
        EXPECT_EQ(client().GetCameraState().GetCameraYawTween()->GetEnd(), c.yawTarget) << "yaw " << c.yaw;
        EXPECT_EQ(client().GetCameraState().GetCameraYawTween()->GetCycles(), 50);
        EXPECT_TRUE(client().GetCameraState().IsCinemaCamera());
        EXPECT_TRUE(client().GetCameraState().GetCinemaCameraData().rotationByCycles);
    }
}

// A relative turn keeps its size and direction, even when it is longer than half a turn: 100 +
// 2000 ends at 2100 and 100 - 200 at -100. The pitch sum is still clamped, so 200 + 300 = 500
// becomes 383 and 200 - 100 = 100 becomes 128.
TEST_F(CameraMessagesTest, RotateByAddsToTheCurrentAnglesWithoutWrappingTheYaw) {
    struct Case {
        int32_t yawChange, pitchChange;
        int32_t yawTarget, pitchTarget;
    };
    const Case cases[] = {{-200, 0, -100, 200}, {2000, 300, 2100, 383}, {0, -100, 100, 128}};
    for (const Case& c : cases) {
        client().GetCameraState().SetCamera({0, 0, 0, 200, 100});
        ASSERT_TRUE(Dispatch(ServerProt::CAM_ROTATEBY, cam::RotateBy(c.yawChange, c.pitchChange, 10, 0)));
        EXPECT_EQ(client().GetCameraState().GetCameraYawTween()->GetEnd(), c.yawTarget) << c.yawChange;
        EXPECT_EQ(client().GetCameraState().GetCameraPitchTween()->GetEnd(), c.pitchTarget) << c.pitchChange;
    }
}

// The second rate decides whether the message only stores its target or also places the camera
// within the same dispatch. The two messages differ in nothing else, 99 against 100, which pins
// the limit exactly.
TEST_F(CameraMessagesTest, MoveToJumpsOnlyFromRate2Of100) {
    client().GetCameraState().SetCamera({500, -10, 600, 200, 0});
    ASSERT_TRUE(Dispatch(ServerProt::CAM_MOVETO, cam::MoveTo(10, 20, 300, 4, 99)));
    const CinemaCameraTarget& moveTo = client().GetCameraState().GetCinemaCameraData().moveTo;
    EXPECT_EQ(moveTo.lx, 10);
    EXPECT_EQ(moveTo.lz, 20);
    EXPECT_EQ(moveTo.hei, 300);
    EXPECT_EQ(moveTo.rate, 4);
    EXPECT_EQ(moveTo.rate2, 99);
    EXPECT_TRUE(client().GetCameraState().IsCinemaCamera());
    EXPECT_FALSE(client().GetCameraState().GetCinemaCameraData().positionByCycles);
    EXPECT_EQ(client().GetCameraState().GetCamera(), (CameraPlace {500, -10, 600, 200, 0})) << "rate2 99 only stores";

    // A tile is 128 units wide and the target is its centre: 10 * 128 + 64 = 1344 and 20 * 128 +
    // 64 = 2624. Heights are negative upwards, so 300 above the ground is -300. Pitch and yaw
    // stay, as this message only moves.
    ASSERT_TRUE(Dispatch(ServerProt::CAM_MOVETO, cam::MoveTo(10, 20, 300, 4, 100)));
    // The ground is flat at 0 here: the camera stands 300 above it.
    EXPECT_EQ(client().GetCameraState().GetCamera(), (CameraPlace {1344, -300, 2624, 200, 0}));
}

// The camera starts with yaw 7, which none of the cases expects, so a message that fails to turn
// it cannot pass by accident.
TEST_F(CameraMessagesTest, LookAtTurnsAtOnceFromRate2Of100) {
    struct Case {
        int32_t x, z, height;
        int32_t pitch, yaw;
    };
    // From the centre of tile (10, 10), 200 above the flat ground.
    // 325.949 units a radian fall just short of a quarter turn's 512: the
    // truncated east and west yaws are 511 from due north.
    const Case cases[] = {{10, 20, 0, 128, 0}, {20, 10, 0, 128, 1537}, {0, 10, 0, 128, 511},
                          {10, 11, 60000, 383, 0}};
    // Yaw grows from north towards west: tile (0, 10) is due west at 511, and (20, 10) due east at
    // 2048 - 511 = 1537. Looking down from 200 at ground ten tiles (1280 units) away is a pitch of
    // only about 50, raised to 128. The target at height 60000 lies above the camera and ends at
    // the other limit, 383.
    for (const Case& c : cases) {
        client().GetCameraState().SetCamera({1344, -200, 1344, 0, 7});
        ASSERT_TRUE(Dispatch(ServerProt::CAM_LOOKAT, cam::LookAt(c.x, c.z, c.height, 0, 100)));
        EXPECT_EQ(client().GetCameraState().GetCamera().pitch, c.pitch) << c.x << "," << c.z;
        EXPECT_EQ(client().GetCameraState().GetCamera().yaw, c.yaw) << c.x << "," << c.z;
    }
    // One below the limit, the look target is stored but the yaw keeps its 7.
    client().GetCameraState().SetCamera({1344, -200, 1344, 0, 7});
    ASSERT_TRUE(Dispatch(ServerProt::CAM_LOOKAT, cam::LookAt(20, 10, 0, 0, 99)));
    EXPECT_EQ(client().GetCameraState().GetCamera().yaw, 7);
    EXPECT_EQ(client().GetCameraState().GetCinemaCameraData().lookAt.lx, 20);
}

// A timed move creates a tween that starts from the camera's own place. The terrain flag selects
// the kind of height the tween works in, so the same camera gives two different start heights
// below.
TEST_F(CameraMessagesTest, TimedMovesStartAtTheCameraAndChooseTheirHeights) {
    client().GetCameraState().SetCamera({1000, -250, 2000, 200, 0});
    ASSERT_TRUE(Dispatch(ServerProt::CAM_MOVETO_CYCLES, cam::MoveToCycles(20, 30, 400, 8, false, 0)));
    const CinemaCameraMovementTween* tween = client().GetCameraState().GetCameraPositionTween();
    ASSERT_NE(tween, nullptr);
    EXPECT_TRUE(client().GetCameraState().GetCinemaCameraData().positionByCycles);
    EXPECT_FALSE(client().GetCameraState().GetCinemaCameraData().ignoreTerrain);
    EXPECT_EQ(client().GetCameraState().GetCinemaCameraData().moveTo.lx, 20);
    EXPECT_EQ(tween->GetValueX(), 1000);
    EXPECT_EQ(tween->GetValueZ(), 2000);
    // The camera's -250 over ground at 0 turns into a positive 250, because this tween counts
    // upwards from the ground.
    EXPECT_EQ(tween->GetValueHeight(), 250) << "above the ground";
    EXPECT_EQ(tween->GetCycles(), 8);

    ASSERT_TRUE(Dispatch(ServerProt::CAM_MOVETO_CYCLES, cam::MoveToCycles(20, 30, 400, 8, true, 0)));
    // Fetch the tween again after each message instead of using the earlier pointer, as a new move
    // may have replaced the object behind it.
    tween = client().GetCameraState().GetCameraPositionTween();
    EXPECT_TRUE(client().GetCameraState().GetCinemaCameraData().ignoreTerrain);
    EXPECT_EQ(tween->GetValueHeight(), -250) << "absolute";

    ASSERT_TRUE(Dispatch(ServerProt::CAM_MOVETO_ARC, cam::MoveToArc(20, 30, 400, 0, 0, 0, true, 0)));
    tween = client().GetCameraState().GetCameraPositionTween();
    // No cycles: at its end at once.
    EXPECT_EQ(tween->GetValueX(), 20 * 128 + 64);
    // The centre of tile 30 is 3904. The height of 400 comes out as -400 because the flag is set,
    // which makes it absolute, in the camera's own sign.
    EXPECT_EQ(tween->GetValueZ(), 30 * 128 + 64);
    EXPECT_EQ(tween->GetValueHeight(), -400);
}

// This combines the aim of a look-at with the tweens of a timed rotation, so both rules apply: the
// pitch of about 50 is raised to 128, and the yaw takes the short way round.
TEST_F(CameraMessagesTest, RotateToCoordinateAimsTheTweensAtTheTile) {
    client().GetCameraState().SetCamera({1344, -200, 1344, 300, 1900});
    ASSERT_TRUE(Dispatch(ServerProt::CAM_ROTATETO_COORDINATE, cam::RotateToCoordinate(10, 20, 0, 12, 2)));
    const CinemaCameraTarget& lookAt = client().GetCameraState().GetCinemaCameraData().lookAt;
    EXPECT_EQ(lookAt.lx, 10);
    EXPECT_EQ(lookAt.lz, 20);
    EXPECT_TRUE(client().GetCameraState().GetCinemaCameraData().rotationByCycles);
    EXPECT_EQ(client().GetCameraState().GetCameraPitchTween()->GetEnd(), 128);
    // North is yaw 0, which is 1900 back from here and more than half a turn. Adding 2048 makes it
    // 148 forward instead, so the tween ends at 2048 and not at 0.
    EXPECT_EQ(client().GetCameraState().GetCameraYawTween()->GetEnd(), 2048) << "north from 1900 the short way";
    EXPECT_EQ(client().GetCameraState().GetCameraYawTween()->GetEasing(), 2) << "the sine ease-out";
}

TEST_F(CameraMessagesTest, ShakeTakesAxesZeroToFour) {
    ASSERT_TRUE(Dispatch(ServerProt::CAM_SHAKE, cam::Shake(4, 2, 30, 9)));
    EXPECT_TRUE(client().GetCameraState().GetCameraShake(4).active);
    EXPECT_EQ(client().GetCameraState().GetCameraShake(4).random, 2);
    EXPECT_EQ(client().GetCameraState().GetCameraShake(4).amplitude, 30);
    EXPECT_EQ(client().GetCameraState().GetCameraShake(4).rate, 9);
    EXPECT_EQ(client().GetCameraState().GetCameraShake(4).cycle, 0);
    // Axis 5 is out of range. The message still counts as handled, but it must not start a shake
    // on another axis. The loop stops before axis 4, which the first message left shaking.
    ASSERT_TRUE(Dispatch(ServerProt::CAM_SHAKE, cam::Shake(5, 2, 30, 9)));
    for (int32_t axis = 0; axis < 4; ++axis) EXPECT_FALSE(client().GetCameraState().GetCameraShake(axis).active) << axis;
}

TEST_F(CameraMessagesTest, SmoothResetOnlyEasesBackACinematicCamera) {
    // The shake serves as a marker. A smooth reset that takes effect stops the shakes, so one that
    // is still active shows that the message was ignored while the camera was not cinematic.
    ASSERT_TRUE(Dispatch(ServerProt::CAM_SHAKE, cam::Shake(1, 1, 1, 1)));
    ASSERT_TRUE(Dispatch(ServerProt::CAM_SMOOTHRESET, cam::SmoothReset(1, 2, 3, 4)));
    EXPECT_FALSE(client().GetCameraState().GetCinemaCameraData().smoothReset);
    EXPECT_TRUE(client().GetCameraState().GetCameraShake(1).active);

    // The rotation makes the camera cinematic and also sets rotationByCycles, so that the reset
    // can be seen to clear it.
    ASSERT_TRUE(Dispatch(ServerProt::CAM_ROTATETO, cam::RotateTo(0, 0, 5, 0)));
    ASSERT_TRUE(Dispatch(ServerProt::CAM_SMOOTHRESET, cam::SmoothReset(1, 2, 3, 4)));
    const CinemaCameraData& cinema = client().GetCameraState().GetCinemaCameraData();
    EXPECT_TRUE(cinema.smoothReset);
    EXPECT_FALSE(cinema.rotationByCycles);
    // The first two values sent are the rates for the position, the last two those for the look
    // target.
    EXPECT_EQ(cinema.moveTo.rate, 1);
    EXPECT_EQ(cinema.moveTo.rate2, 2);
    EXPECT_EQ(cinema.lookAt.rate, 3);
    EXPECT_EQ(cinema.lookAt.rate2, 4);
    EXPECT_FALSE(client().GetCameraState().GetCameraShake(1).active);

    // A new camera message takes the camera again.
    ASSERT_TRUE(Dispatch(ServerProt::CAM_MOVETO, cam::MoveTo(1, 1, 0, 0, 0)));
    EXPECT_FALSE(client().GetCameraState().GetCinemaCameraData().smoothReset);
}

// The messages sent first leave a move target at tile x 1, a look target with a second rate of 9
// and a running shake. The zeros and the stopped shake found afterwards therefore come from the
// reset and are not just start values.
TEST_F(CameraMessagesTest, ResetReleasesTheCameraAtOnce) {
    ASSERT_TRUE(Dispatch(ServerProt::CAM_MOVETO_CYCLES, cam::MoveToCycles(1, 2, 3, 4, true, 0)));
    ASSERT_TRUE(Dispatch(ServerProt::CAM_ROTATETO, cam::RotateTo(0, 0, 5, 0)));
    ASSERT_TRUE(Dispatch(ServerProt::CAM_LOOKAT, cam::LookAt(5, 6, 7, 8, 9)));
    ASSERT_TRUE(Dispatch(ServerProt::CAM_SHAKE, cam::Shake(0, 1, 1, 1)));
    ASSERT_TRUE(Dispatch(ServerProt::CAM_RESET, cam::Reset()));
    EXPECT_FALSE(client().GetCameraState().IsCinemaCamera());
    const CinemaCameraData& cinema = client().GetCameraState().GetCinemaCameraData();
    EXPECT_FALSE(cinema.positionByCycles || cinema.rotationByCycles || cinema.ignoreTerrain || cinema.smoothReset);
    EXPECT_EQ(cinema.moveTo.lx, 0);
    EXPECT_EQ(cinema.lookAt.rate2, 0);
    EXPECT_EQ(client().GetCameraState().GetCameraPositionTween(), nullptr);
    EXPECT_EQ(client().GetCameraState().GetCameraPitchTween(), nullptr);
    EXPECT_EQ(client().GetCameraState().GetCameraYawTween(), nullptr);
    EXPECT_FALSE(client().GetCameraState().GetCameraShake(0).active);
}

// Two conditions must hold together for a recentring request: the camera is in free mode, and the
// key differs from the stored one. The steps below fail one condition at a time before meeting
// both.
TEST_F(CameraMessagesTest, FreecamKeyRecentresOnlyWhenItChangesInFreeMode) {
    // The key is stored in the follow mode too. That is why sending 9 again after the mode change
    // counts as no change.
    ASSERT_TRUE(Dispatch(ServerProt::CAM_FREECAM_KEY, cam::FreecamKey(9)));
    EXPECT_EQ(client().GetCameraState().GetFreecamKey(), 9);
    EXPECT_FALSE(client().GetCameraState().IsFreecamRecentreRequested()) << "the follow camera needs no recentring";
    ASSERT_TRUE(Dispatch(ServerProt::CAM_SETMODE, cam::SetMode(1)));
    EXPECT_EQ(client().GetCameraState().GetFollowCameraMode(), shared::FOLLOW_CAMERA_FREE);
    ASSERT_TRUE(Dispatch(ServerProt::CAM_FREECAM_KEY, cam::FreecamKey(9)));
    EXPECT_FALSE(client().GetCameraState().IsFreecamRecentreRequested()) << "the value already stored";
    ASSERT_TRUE(Dispatch(ServerProt::CAM_FREECAM_KEY, cam::FreecamKey(-77)));
    EXPECT_EQ(client().GetCameraState().GetFreecamKey(), -77);
    EXPECT_TRUE(client().GetCameraState().IsFreecamRecentreRequested());
}

// The camera and variable messages framed by the test world's game server
// after a real login, each read whole after the one before.
TEST(CameraAndVariableMessagesFromTheServer, ArriveFramedByTheirSizes) {
    namespace vars = testworld::vars;
    testworld::World world {{}, nullptr};
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    ClientVarCache::m_var.Clear();
    ClientVarCache::m_varServ.Clear();
    test::StartTestWorldLogin(world, client);
    // The five messages are sent back to back. A wrong size for one would shift the start of the
    // next, so the checks on the later ones also prove the framing of those before them.
    world.Game().SendServerMessage(ServerProt::VARP_SMALL, vars::VarpSmall(300, -127));
    world.Game().SendServerMessage(ServerProt::UPDATE_INV_PARTIAL, vars::UpdateInvPartial(-1, 94, {{3, 995, 1000}}));
    world.Game().SendServerMessage(ServerProt::CAM_ROTATETO, cam::RotateTo(2000, 500, 10, 0));
    world.Game().SendServerMessage(ServerProt::UPDATE_STAT, vars::UpdateStat(3, 10, 83));
    world.Game().SendServerMessage(ServerProt::UPDATE_REBOOT_TIMER, vars::UpdateRebootTimer(10));
    // The capture has to exist before the loop below handles the reboot timer, whose log line is
    // checked at the end.
    test::LogCapture log;

    ASSERT_TRUE(test::WaitForTestWorldLogin(client));
    client.GetMainStates().SetMainState(STATE_GAME);
    // The rotation takes its start angles from this pose, so it must be set before the loop reads
    // the messages. From yaw 100, the 2000 sent ends at -48.
    client.GetCameraState().SetCamera({0, 0, 0, 200, 100});
    // Messages are handled inside GameLoop, so the wait has to keep calling it. It ends at 5, the
    // number of messages sent above.
    ASSERT_TRUE(test::WaitFor([&] {
        client.GameLoop();
        return client.GetGameSession().GetServerMessagesHandled() >= 5;
    }));
    EXPECT_EQ(ClientVarCache::m_var.Get(300), -127);
    EXPECT_EQ(ClientInvCache::GetCount(94, 3), 1000);
    ASSERT_NE(client.GetCameraState().GetCameraYawTween(), nullptr);
    EXPECT_EQ(client.GetCameraState().GetCameraYawTween()->GetEnd(), -48);
    EXPECT_EQ(client.GetCameraState().GetCameraPitchTween()->GetEnd(), 383);
    // Neither the 10 nor the 83 that were sent: the client works the base level out itself.
    EXPECT_EQ(client.GetServerValues().GetStatBaseLevel(3), 2);
    EXPECT_GE(client.GetGameSession().GetSystemUpdateTimer(), 290) << "300 ticks, counting down";
    EXPECT_TRUE(log.Contains("Unimplemented Serverprot UPDATE_REBOOT_TIMER"));
    // These are static and outlive this client, so they are emptied for later tests in the same
    // process.
    TitleScreen::m_loginUser.clear();
    ClientInvCache::DeleteAll();
    ClientVarCache::m_var.Clear();
    ClientVarCache::m_varServ.Clear();
}

// The distance is 600 + 3 * pitch: 600 + 429 = 1029, 600 + 1197 = 1797 and 600 + 384 = 984.
TEST(ClientCameraDistance, GrowsThreeUnitsAPitchStep) {
    EXPECT_EQ(CameraState::GetFollowCameraDistance(143), 1029);
    EXPECT_EQ(CameraState::GetFollowCameraDistance(399), 1797);
    EXPECT_EQ(CameraState::GetFollowCameraDistance(128), 984);
}

}  // namespace
}  // namespace tvk::quellmark
