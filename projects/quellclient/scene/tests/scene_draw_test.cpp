// The scene draw pass's rules: the viewport's zoom and bars, one entity per
// tile centre, the camera shake's ranges, the hint arrow's blinking, the
// overlay order, the mouse-over tile trigger, and the developer controls and
// cheats through the real console.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "console/console.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/quell_client_console.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/npc_update.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellclient/scene/scene_draw.h"
#include "quellclient/script/client_switches.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/testsupport/recording_message_sink.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/social/display_name.h"
#include "quellmark/vd2lib/util/player_model.h"

namespace tvk::quellmark {
namespace {

using configdecoder::NpcType;

TEST(SceneDraw, TheViewportZoomFollowsTheHeightBetweenTheSmallAndLargeZooms) {
    SceneDraw::ZoomRules rules;
    rules.small = 256;
    rules.large = 156;
    struct Case {
        int32_t height, zoom;
    };
    // From 334 to 434 the zoom slides from small to large, at 256 - 100 * (height - 334) / 100:
    // 384 gives 206 and 409 gives 181. The heights 300, 333 and 900 show that it stays at the
    // nearer end outside that range.
    const Case cases[] = {
        {300, 256}, {333, 256}, {334, 256}, {384, 256 - 100 * 50 / 100}, {409, 256 - 100 * 75 / 100}, {434, 156},
        {900, 156},
    };
    for (const Case& c : cases) {
        const SceneDraw::Viewport v = SceneDraw::CalcWindowSize(rules, 0, 0, 2000, c.height);
        EXPECT_EQ(v.zoom, c.zoom) << c.height;
        // Both kinds of bar are summed, so one check shows that neither appears with the default
        // ratio limits at a width of 2000.
        EXPECT_EQ(v.barLeftRight + v.barTopBottom, 0) << c.height;
    }
    // No width or height is taken as 1.
    EXPECT_EQ(SceneDraw::CalcWindowSize(rules, 0, 0, 0, 0).width, 1);
}

TEST(SceneDraw, AWideViewGetsBarsAtTheSidesOnlyWhenTheZoomWouldPassItsMaximum) {
    SceneDraw::ZoomRules rules;
    rules.ratioMin = 200;
    // 1600 x 334: r = 334 * 512 * 256 / (1600 * 334) = 81 < 200, so the
    // zoom rises to 1600 * 334 * 200 / (334 * 512) = 625.
    SceneDraw::Viewport v = SceneDraw::CalcWindowSize(rules, 10, 20, 1600, 334);
    EXPECT_EQ(v.zoom, 625);
    EXPECT_EQ(v.barLeftRight, 0);
    // With 625 capped at 400 the view can no longer fill the width, and what is left over becomes
    // the bars.
    rules.max = 400;
    v = SceneDraw::CalcWindowSize(rules, 10, 20, 1600, 334);
    EXPECT_EQ(v.zoom, 400);
    // At zoom 400 the view may be 334 * 512 * 400 / (200 * 334) = 1024 wide. The other 576 pixels
    // split into bars of 288, so x is 10 + 288 = 298.
    const int32_t bar = (1600 - 334 * 512 * 400 / (200 * 334)) / 2;
    EXPECT_EQ(v.barLeftRight, bar);
    EXPECT_EQ(v.x, 10 + bar);
    EXPECT_EQ(v.width, 1600 - 2 * bar);
    EXPECT_EQ(v.y, 20);
    EXPECT_EQ(v.height, 334);
}

TEST(SceneDraw, ATallViewGetsBarsAtTopAndBottomBelowTheMinimumZoom) {
    SceneDraw::ZoomRules rules;
    rules.ratioMax = 100;
    rules.min = 100;
    // 300 x 900: r = 900 * 512 * 205 / (300 * 334) = 942 > 100; the zoom
    // would be 300 * 334 * 100 / (900 * 512) = 21, below 100.
    const SceneDraw::Viewport v = SceneDraw::CalcWindowSize(rules, 0, 0, 300, 900);
    EXPECT_EQ(v.zoom, 100);
    // At zoom 100 the view may be 300 * 334 * 100 / (100 * 512) = 195 high, which leaves 705 rows
    // and bars of 352. The odd row goes to the view, whose height is 900 - 704 = 196.
    const int32_t bar = (900 - 300 * 334 * 100 / (100 * 512)) / 2;
    EXPECT_EQ(v.barTopBottom, bar);
    EXPECT_EQ(v.y, bar);
    // Taken from the bars and not from the 195 above, so that bars and view together fill the 900
    // rows exactly.
    EXPECT_EQ(v.height, 900 - 2 * bar);
}

// A client drawing into a white frame of its own, given back at the end.
struct ClientOnAWhiteFrame {
    ClientOnAWhiteFrame(int w, int h) : pixels(uint64_t(w) * uint64_t(h)), canvas(pixels, w, h) {
        // White differs both from the black the scene pass paints and from the zeros of a new
        // buffer, so a pixel shows whether it was painted over.
        canvas.FillRect(0, 0, w, h, 0xffffffff);
        client().GetFrameComposer().SetFrameTarget(&canvas);
    }
    // Runs before the members are destroyed, so the composer lets go of the canvas while it still
    // exists.
    ~ClientOnAWhiteFrame() { client().GetFrameComposer().SetFrameTarget(nullptr); }
    Client& client() { return app->GetClient(); }

    // The order of these members matters: the canvas is built on the pixels, and since members go
    // in reverse order, the client outlives both.
    std::unique_ptr<QuellClient> app = std::make_unique<QuellClient>();
    SharedArray<uint32_t> pixels;
    graphics::VYRPix2D canvas;
};

TEST(SceneDraw, TheBarsAreDrawnBlackIntoTheFrame) {
    ClientOnAWhiteFrame frame(400, 100);
    Client& client = frame.client();
    graphics::VYRPix2D& canvas = frame.canvas;
    // At 400 x 100 the zoom needed for this ratio is 400 * 334 * 200 / (100 * 512) = 521. The
    // maximum of 300 below it is what brings the bars.
    client.GetSceneDraw().GetZoomRules().ratioMin = 200;
    client.GetSceneDraw().GetZoomRules().max = 300;
    client.GdmCalcWindowSize(0, 0, 400, 100, true);
    const SceneDraw::Viewport& v = client.GetSceneDraw().GetViewport();
    ASSERT_GT(v.barLeftRight, 0);
    // The view may be 100 * 512 * 300 / (200 * 334) = 229 wide, so each bar takes (400 - 229) / 2
    // = 85 columns. Columns 0 and 399 lie in the bars and column 200 in the view, which must stay
    // untouched.
    EXPECT_EQ(canvas.GetPixel(0, 50), 0xff000000u);
    EXPECT_EQ(canvas.GetPixel(399, 50), 0xff000000u);
    EXPECT_EQ(canvas.GetPixel(200, 50), 0xffffffffu);
}

TEST(SceneDraw, OfTwoEntitiesOnOneTileCentreOnlyTheFirstIsDrawn) {
    auto app = std::make_unique<QuellClient>();
    SceneDraw& draw = app->GetClient().GetSceneDraw();
    ClientNpc first, second, elsewhere;
    // A tile is 128 units wide and its centre 64 in, so both stand at exactly (2624, 3904). The
    // third stands one tile further along x and competes with neither.
    for (ClientNpc* npc : {&first, &second}) npc->m_x = 20 * 128 + 64, npc->m_z = 30 * 128 + 64;
    elsewhere.m_x = 21 * 128 + 64, elsewhere.m_z = 30 * 128 + 64;
    EXPECT_TRUE(draw.ClaimTile(first, {1, 7}));
    EXPECT_FALSE(draw.ClaimTile(second, {1, 8}));
    EXPECT_TRUE(second.IsHiddenBelowOtherEntity());
    // The loser remembers the ID that the winner claimed with. The overlay pass relies on this
    // link to put a hidden entity's overlays beside those of the one hiding it.
    EXPECT_EQ(second.GetHiddenBy(), (ClientEntityID {1, 7}));
    EXPECT_TRUE(draw.ClaimTile(elsewhere, {1, 9}));
    // The claims are this frame's: the next frame starts free.
    draw.GameDrawMain(0, 0, 100, 100, 0);
    // Clears the mark left by the refused claim, so that the last check speaks of the new frame's
    // claim alone.
    second.SetUnhidden();
    EXPECT_TRUE(draw.ClaimTile(second, {1, 8}));
    EXPECT_FALSE(second.IsHiddenBelowOtherEntity());
}

TEST(SceneDraw, ShakeKeepsTheYawInATurnAndThePitchClamped) {
    auto app = std::make_unique<QuellClient>();
    CameraState& state = app->GetClient().GetCameraState();
    // Only axes 3 and 4 are shaken, which is why x must come back as the 100 that went in.
    state.SetCameraShake(3, 40, 900, 7);
    state.SetCameraShake(4, 40, 900, 7);
    // The fixed seed makes a failing sample come back on the next run.
    std::mt19937 rng(1);
    // A turn is 2048 units, so 0, 5 and 2040 sit close enough to its ends for a shake to carry
    // them past, and 1024 is the plain case in the middle.
    for (int32_t yaw : {0, 5, 2040, 1024}) {
        for (int i = 0; i < 50; ++i) {
            const CameraPlace shaken = SceneDraw::ApplyShake({100, -200, 300, 300, yaw}, state, rng);
            EXPECT_GE(shaken.yaw, 0);
            EXPECT_LE(shaken.yaw, 2047);
            // Clamping an angle that is already in range changes nothing, so equality here means
            // the pitch came back within the limits.
            EXPECT_EQ(shaken.pitch, dash3d::world::ClampPitchAngle(shaken.pitch));
            EXPECT_EQ(shaken.x, 100);
        }
    }
}

TEST(SceneDraw, TheHintArrowBlinksWithAPeriodOfTwentyTicks) {
    // Sixty cycles cover three periods: the arrow shows in cycles 0 to 9, is gone in 10 to 19 and
    // shows again from 20.
    for (int32_t cycle = 0; cycle < 60; ++cycle)
        EXPECT_EQ(SceneDraw::HintArrowBlinkOn(cycle), cycle % 20 < 10) << cycle;
}

TEST(SceneDraw, WhileUrgentDownloadsBlockTheSceneTheViewIsBlackUnderTheLoadingMessage) {
    ClientOnAWhiteFrame frame(200, 100);
    Client& client = frame.client();
    graphics::VYRPix2D& canvas = frame.canvas;
    SceneDraw& draw = client.GetSceneDraw();
    EXPECT_FALSE(draw.IsLoadingMessageShown());
    draw.BlockForUrgentDownloads();
    // The last argument says whether urgent downloads are still in progress. While it is true the
    // block stays and the view's rectangle is covered.
    draw.GdmLoadingMessage(20, 10, 100, 60, true);
    EXPECT_TRUE(draw.IsLoadingMessageShown());
    // The view covers x 20 to 119 and y 10 to 69, so (110, 60) is inside it, near a corner, and
    // (150, 60) is to its right.
    EXPECT_EQ(canvas.GetPixel(110, 60), 0xff000000u);
    EXPECT_EQ(canvas.GetPixel(150, 60), 0xffffffffu) << "only the view's rectangle";
    EXPECT_EQ(client.GetFrameComposer().GetLastMessageBoxText(), "Loading - please wait.");
    // Once nothing urgent is in progress the flag clears and nothing covers the view.
    canvas.FillRect(0, 0, 200, 100, 0xffffffff);
    draw.GdmLoadingMessage(20, 10, 100, 60, false);
    EXPECT_FALSE(draw.IsLoadingMessageShown());
    EXPECT_EQ(canvas.GetPixel(110, 60), 0xffffffffu);
    // A whole frame asks the loader: without one nothing blocks the scene.
    draw.BlockForUrgentDownloads();
    EXPECT_FALSE(draw.UrgentDownloadsInProgress());
    client.GameDrawMain(0, 0, 200, 100, 0);
    EXPECT_FALSE(draw.IsLoadingMessageShown());
}

// NPC type 0, a goat, for the tests' NPCs; the config types are reset after.
struct GoatType {
    GoatType() : types(Groups()) {
        // The types are cached for the whole process, so whatever an earlier test decoded has to
        // go before this archive is read.
        NpcType::ResetCache();
        NpcType::Init(types.archive, nullptr);
    }
    // The body runs while the archive member still exists, so the type table lets go of it first.
    // A test declares its GoatType outside the block that holds the client, so that the NPCs are
    // gone before their type.
    ~GoatType() {
        NpcType::ResetCache();
        NpcType::Init(nullptr, nullptr);
    }
    static std::map<int, std::vector<cachegen::Bytes>> Groups() {
        cachegen::NpcRecord goat;
        goat.name = "Goat";
        // A record's place in the list is its type ID: the only one here, at place 0, is the goat.
        return {{NpcType::CONFIG_GROUP, {cachegen::EncodeNpc(goat)}}};
    }
    configdecoder::test::ConfigArchive types;
};

// A player with a name and an appearance standing at tile (x, z).
ClientPlayer& ReadyPlayer(Client& client, int32_t index, int32_t x, int32_t z) {
    ClientPlayer& p = client.GetPlayerTable().CreatePlayer(index);
    p.m_displayName = std::make_shared<vd2lib::social::DisplayName>("P", 0);
    p.m_appearance = std::make_shared<vd2lib::PlayerModel>();
    p.InstantMove(x, z);
    return p;
}

// NPC slot 5 of the goat type, on the local player's tile.
shared_ptr<ClientNpc> GoatOnTheLocalPlayer(Client& client) {
    NpcUpdate update;
    NpcUpdate::Added added;
    added.index = 5;
    // The offsets count from the local player's tile, so the local player must be set and placed
    // before this is called.
    added.dx = 0;
    added.dz = 0;
    added.jump = true;
    added.type = NpcType::List(0);
    update.added.push_back(added);
    // An update that is refused gives a null pointer, which the callers assert against before they
    // use the NPC.
    if (!client.GetNpcTable().Apply(update)) return nullptr;
    return client.GetNpcTable().GetNpc(5);
}

TEST(SceneDraw, APlayerMergedWithALocationClaimsNoTileUntilTheMergeEnds) {
    const GoatType goat;
    {
        auto app = std::make_unique<QuellClient>();
        Client& client = app->GetClient();
        // The index is set before the player is created, and SetLocalPlayer follows once the table
        // has a player at that index.
        client.GetPlayerTable().SetLocalPlayerIndex(1);
        ClientPlayer& player = ReadyPlayer(client, 1, 41, 40);
        client.GetPlayerTable().SetLocalPlayer(1);
        const shared_ptr<ClientNpc> npc = GoatOnTheLocalPlayer(client);
        ASSERT_TRUE(npc);
        // Both must stand on the very same centre. Otherwise they would claim different tiles and
        // the NPC would never be hidden, whatever the merge does.
        ASSERT_EQ(npc->m_x, player.m_x);
        ASSERT_EQ(npc->m_z, player.m_z);
        const shared_ptr<dash3d::ModelLit> loc =
            dash3d::test::Decode(dash3d::test::Triangle(), cachegen::ModelLayout::OB2)->Light(64, 768, -50, -10, -50);
        // Pins the clock at cycle 100, so that the windows below can be placed around it.
        client.GetGameSession().SetLoopCycleForTesting(100);

        SharedArray<uint32_t> pixels(uint64_t(200) * 150);
        graphics::VYRPix2D canvas(pixels, 200, 150);
        client.GetFrameComposer().SetFrameTarget(&canvas);
        // At cycle 100 the window 90..110 is open, 100..101 has just opened and is in its only
        // cycle, 90..100 has just closed and 101..120 has not begun.
        struct Case {
            int32_t start, end;
            bool merged;
        };
        // The window runs from its start cycle to before its end cycle.
        for (const Case c : {Case {90, 110, true}, Case {100, 101, true}, Case {90, 100, false},
                             Case {101, 120, false}}) {
            SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
            player.SetMergedLocation(loc, c.start, c.end, player.m_x, 0, player.m_z, 40, 39, 42, 41);
            // Set by hand before each frame, so that finding it false afterwards proves that
            // drawing the merged player cleared it.
            player.m_lowDetail = true;
            client.GameDrawMain(0, 0, 200, 150, 0);
            // The player goes in first; merged, it leaves the tile centre to the NPC.
            EXPECT_EQ(npc->IsHiddenBelowOtherEntity(), !c.merged);
            EXPECT_FALSE(player.IsHiddenBelowOtherEntity());
            // Merged or not, the player itself is drawn in this frame; only its claim on the tile
            // differs.
            EXPECT_EQ(player.m_lastDrawnCycle, 100);
            if (c.merged) {
                EXPECT_FALSE(player.m_lowDetail);
            }
        }
        // The canvas is a local that goes before the client does, so the composer must drop it
        // here.
        client.GetFrameComposer().SetFrameTarget(nullptr);
    }
}

// The scene's switches, as an administrator's console runs them.
class SceneConsole : public ::testing::Test {
protected:
    SceneConsole() : app(std::make_unique<QuellClient>()) {
        // The commands below are run with an administrator's rights, so the level is set before
        // the first of them.
        client().GetLoginAttempt().SetStaffModLevel(Client::ADMIN_STAFF_LEVEL);
        console().Reset();
    }
    Client& client() { return app->GetClient(); }
    QuellClientConsole& console() { return client().GetOwnConsole(); }
    // Runs one line and returns the newest message in the console's history. A command that prints
    // nothing therefore gives back the message of an earlier one, or an empty string if there is
    // none, so only the result of a command that prints is worth comparing.
    std::string Run(const char* line) {
        console().ExecuteCommand(line, false, "test", 0, false);
        return console().GetMessageHistory().empty()
                   ? std::string()
                   : std::string(console().GetMessageHistory().back().m_text.c_str());
    }
    std::unique_ptr<QuellClient> app;
};

TEST_F(SceneConsole, ToggleSkyboxTwicePrintsOffThenOnAndRestoresTheState) {
    // The state is read first because the two toggles must cancel out. The first message also
    // shows that the sky box starts switched on.
    const bool before = client().GetSceneDraw().IsSkyboxDrawn();
    EXPECT_EQ(Run("toggleskybox"), "Turning off Skybox");
    EXPECT_EQ(Run("toggleskybox"), "Turning on Skybox");
    EXPECT_EQ(client().GetSceneDraw().IsSkyboxDrawn(), before);
}

TEST_F(SceneConsole, FogControlsSetTheirOverridesAndReset) {
    EXPECT_EQ(Run("togglefog"), "Turning on Fog Effect");
    EXPECT_TRUE(client().GetSceneDraw().GetFog().IsEnabled());
    // The command counts in hundred-thousandths, so 100000 is full intensity, 1.0. The distance
    // below is taken as it is given.
    Run("setfogintensity 100000");
    // The target is checked and not the current value, which only reaches it over a transition.
    EXPECT_FLOAT_EQ(client().GetSceneDraw().GetFog().GetIntensityTarget(), 1.0f);
    Run("setfogdistance 12");
    EXPECT_FLOAT_EQ(client().GetSceneDraw().GetFog().GetDistanceTarget(), 12.0f);
    EXPECT_EQ(Run("defaultfogsettings"), "Resetting Fog Settings");
    EXPECT_EQ(Run("defaultskybox"), "Resetting Skybox Colour");
    // This toggle still finds the fog on: resetting the settings drops the overrides but does not
    // switch the fog itself off.
    EXPECT_EQ(Run("togglefog"), "Turning off Fog Effect");
}

TEST_F(SceneConsole, RenderSelfFlipsWhetherTheLocalPlayerIsDrawn) {
    EXPECT_TRUE(client().GetSceneDraw().GetRenderSelf());
    Run("renderself");
    EXPECT_FALSE(client().GetSceneDraw().GetRenderSelf());
}

TEST(SceneCheat, ServerCommandsGoOnlyInGameAndOnlyWhenTheyFitTheirLengthByte) {
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    test::RecordingMessageSink sink;
    client.GetGameSession().SetMessageSink(&sink);
    // The client is not in the game yet, so the command is refused and the sink must stay empty.
    EXPECT_FALSE(client.SendCheatToServer("::tele 3200 3200"));
    EXPECT_TRUE(sink.GetSent().empty());

    client.GetMainStates().SetMainState(STATE_GAME);
    // The client passes this command on as text, so it serves to look at the whole message as it
    // is sent.
    ASSERT_TRUE(client.DoCheat("harderror"));
    ASSERT_EQ(sink.GetSent().size(), 1u);
    EXPECT_EQ(sink.GetSent()[0].type, shared::ClientProt::CLIENT_CHEAT);
    // Size byte, the text's length with its zero, the text.
    const std::vector<uint8_t>& p = sink.GetSent()[0].payload;
    ASSERT_EQ(p.size(), 12u);
    // The nine letters and their zero make a text length of 10, and the length byte itself brings
    // the size to 11. With the size byte in front the payload has 12 bytes.
    EXPECT_EQ(p[0], 11);
    EXPECT_EQ(p[1], 10);
    EXPECT_EQ(std::string(p.begin() + 2, p.end() - 1), "harderror");
    EXPECT_EQ(p.back(), 0);

    // The size byte holds at most 255: 253 letters, the zero and the length byte just reach it,
    // and one more letter would need 256.
    EXPECT_TRUE(client.SendCheatToServer(std::string(253, 'a')));
    EXPECT_FALSE(client.SendCheatToServer(std::string(254, 'a')));
    // The refused command must leave nothing behind, so the count grows only by the one that
    // fitted.
    EXPECT_EQ(sink.GetSent().size(), 2u);
    // The sink is destroyed before the client, so the session must not keep pointing at it.
    client.GetGameSession().SetMessageSink(nullptr);
}

}  // namespace
}  // namespace tvk::quellmark

namespace tvk::quellmark {
namespace {

// Stands in for the script engine and notes each trigger with the active tile and the operation
// limit it was run with.
class TriggerRecorder : public ScriptEngine {
public:
    bool RunTrigger(vd2lib::ClientTriggerType::ID trigger, int32_t, int32_t, int32_t maxOps) override {
        // The tile is not an argument: the scene leaves it in the shared script state before
        // running the trigger. It is copied here, during the call, because the next trigger
        // overwrites it.
        runs.push_back({int32_t(trigger), g_SRStatics.m_activeTile.GetX(), g_SRStatics.m_activeTile.GetZ(), maxOps});
        return true;
    }
    void RunHook(const HookReq&, int32_t) override {}
    std::vector<std::array<int32_t, 4>> runs;
};

TEST(SceneMouseOver, EachNewGroundTileRunsTriggerFortyEightOnce) {
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    TriggerRecorder engine;
    // The engine is shared by the whole process, so the old one is put back at the end, before the
    // local recorder goes.
    ScriptEngine* previous = g_SRStatics.GetEngine();
    g_SRStatics.SetEngine(&engine);
    // Does what a drawn frame does for the mouse: it leaves the tile under the pointer in the
    // world's globals, with level -1 for none, and then lets the scene compare it with the last
    // one.
    auto hover = [&](int32_t level, int32_t x, int32_t z) {
        dash3d::world::m_mouseoverGroundY = level;
        dash3d::world::m_mouseoverGroundX = x;
        dash3d::world::m_mouseoverGroundZ = z;
        client.GetSceneDraw().GlUpdateMouseOverTile();
    };
    // The mouse-over tile counts from the build area's corner but the trigger is given world
    // tiles, so the origin is added to the expected values.
    const int32_t ox = client.GetBuildArea().GetOriginX(), oz = client.GetBuildArea().GetOriginZ();
    hover(0, 10, 20);
    hover(0, 10, 20);  // moved within the tile
    ASSERT_EQ(engine.runs.size(), 1u);
    EXPECT_EQ(engine.runs[0], (std::array<int32_t, 4> {48, ox + 10, oz + 20, 500000}));
    hover(-1, 0, 0);   // off the ground: nothing, the tile kept
    hover(0, 10, 20);  // back on it: nothing either
    EXPECT_EQ(engine.runs.size(), 1u);
    hover(0, 11, 20);
    EXPECT_EQ(engine.runs.size(), 2u);
    // These globals outlast the test too, so the pointer is left off the ground for the next one.
    dash3d::world::m_mouseoverGroundY = -1;
    g_SRStatics.SetEngine(previous);
}

}  // namespace
}  // namespace tvk::quellmark

namespace tvk::quellmark {
namespace {


// A frame with three players and an NPC standing on the local player's tile
// centre: the NPC is hidden behind the local player (added first) and its
// overlays go just before the local player's; the local player's come after
// every other entity's and the priority player's last.
TEST(SceneOverlays, TheLocalAndPriorityPlayersComeLastWithWhatTheyHide) {
    const GoatType goat;
    {
        auto app = std::make_unique<QuellClient>();
        Client& client = app->GetClient();
        client.GetPlayerTable().SetLocalPlayerIndex(1);
        for (int32_t i : {1, 2, 3}) {
            ReadyPlayer(client, i, 40 + i, 40);
            // The frame takes its players from this list, which is filled from slot 0: players 1,
            // 2 and 3 go into slots 0, 1 and 2.
            ReceivePlayerPositions::m_lastID[size_t(i - 1)] = i;
        }
        ReceivePlayerPositions::m_lastNum = 3;
        client.GetPlayerTable().SetLocalPlayer(1);
        ASSERT_TRUE(GoatOnTheLocalPlayer(client));
        // The NPC must share player 1's tile centre on tile 41, or nothing would be hidden and the
        // order below would prove nothing.
        ASSERT_EQ(client.GetNpcTable().GetNpc(5)->m_x, client.GetPlayerTable().GetPlayer(1)->m_x);
        client.GetSceneDraw().SetPriorityPlayer(2);

        SharedArray<uint32_t> pixels(uint64_t(200) * 150);
        graphics::VYRPix2D canvas(pixels, 200, 150);
        client.GetFrameComposer().SetFrameTarget(&canvas);
        client.GameDrawMain(0, 0, 200, 150, 0);
        client.GetFrameComposer().SetFrameTarget(nullptr);
        EXPECT_TRUE(client.GetNpcTable().GetNpc(5)->IsHiddenBelowOtherEntity());
        const std::vector<ClientEntityID>& order = client.GetSceneDraw().GetLastOverlayOrder();
        // Guards the indexing from the end below, which would wrap round on a shorter list.
        ASSERT_GE(order.size(), 3u);
        // An ID is a kind and an index, with 0 for players and 1 for NPCs. The tail must read NPC
        // 5, local player 1, priority player 2; player 3 can only come before them.
        EXPECT_EQ(order[order.size() - 3], (ClientEntityID {1, 5}));
        EXPECT_EQ(order[order.size() - 2], (ClientEntityID {0, 1}));
        EXPECT_EQ(order.back(), (ClientEntityID {0, 2}));
        // The list is static, so its count is reset to keep these players out of later tests.
        ReceivePlayerPositions::m_lastNum = 0;
    }
}

}  // namespace
}  // namespace tvk::quellmark
