// The follow camera over the ticks of a real client object's game loop: the
// focus trailing the local player, the pitch floor over rising ground, the
// orbit angles with the arrow keys, and the developer's free camera moved
// with keys.
#include <gtest/gtest.h>

#include <vector>

#include "hal/input/input_handler.h"
#include "in_game_client.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark {

using shared::ClientProt;
namespace {

// Ties the client to a keyboard and mouse source and to a player place that the tests can move.
// The player source reads m_player at each call, so PlaceAt takes effect on the next tick.
class FollowCameraTest : public test::InGameClientTest {
protected:
    void SetUp() override {
        // The base class comes first, because client() is used by the lines that follow.
        test::InGameClientTest::SetUp();
        // The keys reach the client's input handler as in the game.
        client().GetInputHandler().Init();
        client().SetupKeyboard(&m_system);
        client().SetupMouse(&m_system);
        client().RegisterInputHandler(&client().GetInputHandler(), 0);
        // The ground heights are static and outlive a test. They are cleared here and again in
        // TearDown, so raised corners don't leak into other tests.
        ClientBuildGround::Init();
        dash3d::Pix3D::InitTables();  // what the client's loading fills
        client().GetPlayerTable().SetLocalPlayerSource([this](PlayerTable::LocalPlayerPlace& out) {
            out = m_player;
            return true;
        });
    }
    void TearDown() override {
        ClientBuildGround::Init();
        test::InGameClientTest::TearDown();
    }
    // A tile is 128 fine units wide, so the shift by 7 gives the tile: 1344 >> 7 is 10.
    void PlaceAt(int32_t fineX, int32_t fineZ) { m_player = {fineX >> 7, fineZ >> 7, fineX, fineZ, 0}; }
    input::InputEventQueue& events() { return client().GetInputEventQueue(); }

    tvk::input::InputHandler m_system;
    PlayerTable::LocalPlayerPlace m_player {10, 10, 1344, 1344, 0};
};

TEST_F(FollowCameraTest, FocusJumpsOverFourTilesAndTrailsShorterSteps) {
    client().GetCameraState().SetFollowFocus(1000, 1000);
    // 384 units is under the limit of 500, so the focus trails: 384 / 16 = 24 units in this tick.
    PlaceAt(1000 + 3 * 128, 1000);
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetFollowFocusX(), 1000 + 3 * 128 / 16) << "a sixteenth of the way";
    EXPECT_EQ(client().GetCameraState().GetFollowFocusZ(), 1000);
    PlaceAt(1000, 1000 - 400);
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetFollowFocusX(), 1024 - 1) << "-24 / 16 truncates towards zero";
    EXPECT_EQ(client().GetCameraState().GetFollowFocusZ(), 1000 - 25);
    // The focus is at z 975, so the player is 625 away. That one axis makes both jump, and x lands
    // on 1000 too.
    PlaceAt(1000, 1000 + 600);
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetFollowFocusX(), 1000) << "more than 500 away on one axis: at the player at once";
    EXPECT_EQ(client().GetCameraState().GetFollowFocusZ(), 1600);
    client().GetCameraState().SetFocusHeightOffset(200);
    // The player at (1000, 1600) stands on tile (7, 12). All four corners of that tile are set, so
    // the height is -80 wherever on the tile it is sampled.
    ClientBuildGround::Write3DArray(ClientBuildGround::m_groundh, 0, 7, 12, -80);
    ClientBuildGround::Write3DArray(ClientBuildGround::m_groundh, 0, 8, 12, -80);
    ClientBuildGround::Write3DArray(ClientBuildGround::m_groundh, 0, 7, 13, -80);
    ClientBuildGround::Write3DArray(ClientBuildGround::m_groundh, 0, 8, 13, -80);
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetFollowFocusY(), -280) << "the ground under the player, less the offset";
}

TEST_F(FollowCameraTest, RisingGroundLiftsThePitchFloorQuicklyAndItFallsSlowly) {
    client().GetCameraState().SetFollowFocus(1344, 1344);
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetPitchFloor(), 32768) << "flat ground";
    // A corner 1000 units up, three tiles east of the focus tile.
    ClientBuildGround::Write3DArray(ClientBuildGround::m_groundh, 0, 13, 10, -1000);
    // The focus at 1344 is on tile 10 and the raised corner on 13, within reach. The wanted floor
    // differs from the present one by 65280, and a 24th of that is 2720.
    client().GameLoop();
    const int32_t raised = 32768 + (98048 - 32768) / 24;
    EXPECT_EQ(client().GetCameraState().GetPitchFloor(), raised) << "1000 * 192 held to 98048, a 24th of the way";
    ClientBuildGround::Write3DArray(ClientBuildGround::m_groundh, 0, 13, 10, 0);
    client().GameLoop();
    // On the way down the share is an 80th: -2720 / 80 = -34, so the floor sinks far more slowly
    // than it rose.
    EXPECT_EQ(client().GetCameraState().GetPitchFloor(), raised + (32768 - raised) / 80);
    // Beyond four tiles the ground is not looked at.
    ClientBuildGround::Write3DArray(ClientBuildGround::m_groundh, 0, 15, 10, -1000);
    // The floor is still sinking from the earlier rise. A corner five tiles away must not turn
    // that round, so a lower value is enough to prove it was ignored.
    const int32_t before = client().GetCameraState().GetPitchFloor();
    client().GameLoop();
    EXPECT_LT(client().GetCameraState().GetPitchFloor(), before);
}

TEST_F(FollowCameraTest, HeldArrowTurnsWithMomentumOneTickLate) {
    client().GetCameraState().SetCameraAngles(200, 0);
    events().KeyPressed(97, 1);
    std::vector<int32_t> yaws;
    for (int tick = 0; tick < 5; ++tick) {
        client().GameLoop();
        yaws.push_back(client().GetCameraState().GetCameraYaw());
    }
    // Speeds 18, 22, 23, 23, ...: the steps are their halves.
    EXPECT_EQ(yaws, (std::vector<int32_t> {0, 9, 20, 31, 42}));
    events().KeyReleased(97, 2);
    client().GameLoop();
    // The step worked out before the release is still applied: 42 + 11. After that the speed of 23
    // drops to 11, whose half adds 5.
    EXPECT_EQ(client().GetCameraState().GetCameraYaw(), 53);
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetCameraYaw(), 58) << "the speed halves once released";

    events().KeyPressed(99, 3);
    // Far more ticks than the 72 units from 200 to 128 need, so the result shows the limit and not
    // the speed.
    for (int tick = 0; tick < 40; ++tick) client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetCameraPitch(), 128) << "held to the lowest pitch";
}

TEST_F(FollowCameraTest, DragTurnsByTheSensitivityAndEasesThePointerIn) {
    client().GetCameraState().SetCameraAngles(200, 0);
    client().GetGameOptions().SetCameraSensitivity(1.5f);
    // The middle button only drags the camera with this option on, and the ASSERT below stops the
    // test if the drag didn't start.
    client().GetInputState().SetMiddleButtonCamera(true);
    ClientInputHandler& input = client().GetInputHandler();
    // Ticks without a drag remember where the pointer is.
    input.MouseMove(100, 100, 0);
    client().GameLoop();
    input.PointerPress(0, ClientInputHandler::BUTTON_MIDDLE, 100, 100, 1);
    ASSERT_EQ(input.GetCurrentAction(), ClientInputHandler::ACTION_DRAG_SCREEN);
    client().GameLoop();
    // Taken after the first tick of the drag, as the base for the change that the pointer movement
    // alone makes.
    const int32_t yaw = client().GetCameraState().GetCameraYaw();
    const int32_t pitch = client().GetCameraState().GetCameraPitch();
    input.PointerDrag(0, 110, 104, 2);
    // The first tick turns the movement into speeds and the second applies their halves, -7 and 3.
    // The yaw passes below 0, hence the mask with 2047.
    client().GameLoop();
    client().GameLoop();
    // Speeds round(1.5 * -10) = -15 and round(1.5 * 4) = 6 a tick later;
    // the next tick the pointer's remembered place is half way, so the
    // speeds are those of the other half: -8 and 3.
    EXPECT_EQ(client().GetCameraState().GetCameraYaw(), (yaw - 15 / 2) & 2047);
    EXPECT_EQ(client().GetCameraState().GetCameraPitch(), pitch + 6 / 2);
}

TEST_F(FollowCameraTest, FreeCameraRampsUpWithKeysAndStopsAfterRelease) {
    client().GetCameraState().SetFollowCameraMode(shared::FOLLOW_CAMERA_FREE);
    client().GetCameraState().SetFollowFocus(5000, 5000);
    PlaceAt(1344, 1344);
    events().KeyPressed(33, 1);
    for (int tick = 0; tick < 8; ++tick) client().GameLoop();
    // The speed grows by 24 a tick: 8 * 24 = 192. Each tick moves a 16th of the speed, cut to
    // whole units, so 24 moves 1 and 72 moves 4.
    EXPECT_EQ(client().GetCameraState().GetFreeCamSpeed(), 192);
    // Speeds 24 to 192 move 1, 3, 4, 6, 7, 9, 10 and 12 units northwards.
    EXPECT_EQ(client().GetCameraState().GetFollowFocusZ(), 5052);
    EXPECT_EQ(client().GetCameraState().GetFollowFocusX(), 5000) << "the player does not pull a free camera";
    events().KeyReleased(33, 2);
    client().GameLoop();
    // The camera glides out instead of stopping: the speed loses about a tenth in this tick, 192
    // to 172.
    EXPECT_EQ(client().GetCameraState().GetFreeCamSpeed(), 172);
    for (int tick = 0; tick < 60; ++tick) client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetFreeCamSpeed(), 0);

    events().KeyPressed(81, 3);
    events().KeyPressed(48, 3);
    // The same eight ticks from a standstill as above, so 96 against 192 shows half the speed.
    for (int tick = 0; tick < 8; ++tick) client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetFreeCamSpeed(), 96) << "Shift moves slower";
    EXPECT_LT(client().GetCameraState().GetFollowFocusX(), 5000) << "A moves west: left of a camera facing north";

    // Empties the queue, so that the exit message found below must come from the key press.
    connection().TakeOutgoingMessages();
    events().KeyPressed(13, 4);
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetFollowCameraMode(), shared::FOLLOW_CAMERA_NORMAL);
    bool told = false;
    // The tick may send other messages too, so the exit message is searched for rather than
    // expected alone.
    for (const shared::ClientMessage& m : connection().TakeOutgoingMessages())
        told = told || m.GetType() == ClientProt::FREECAM_EXIT;
    EXPECT_TRUE(told);
}

}  // namespace
}  // namespace tvk::quellmark
