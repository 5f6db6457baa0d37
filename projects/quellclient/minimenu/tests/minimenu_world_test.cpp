// The minimenu against the test world: a client loads from the test world
// program, logs in to its world script and builds the area; the script's
// first NPC and its second player end on one tile centre. A frame of the
// client's scene, boxes standing in for their models, picks both under the
// mouse; the menu built from the picked list holds the player's option and
// the NPC's, a right press through the input queue opens it (trigger 82), a
// click on the deprioritised "Attack" hands the entry to Client::DoAction
// with R as stored, starts the red cross with the op's haptic preset and
// closes the menu (trigger 83).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/model_encoder.h"
#include "hal/haptics/haptics.h"
#include "quellclient/actions/action_dispatch.h"
#include "quellclient/client/client.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/options/game_options.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/graphics/offscreen/offscreen_software_pix_toolkit.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "run_fixture.h"
#include "test_world.h"
#include "testworld/world_messages/player_world.h"
#include "testworld/world_script.h"
#include "world_script_client.h"

namespace tvk::quellmark::minimenu {
namespace {

using configdecoder::NpcType;
using dash3d::MousePickingHelper;
using testworld::PlayerWorld;
using testworld::WorldScript;
using vd2lib::ClientTriggerType;
using H = ClientInputHandler;

// The world script's NPC types 0 to 2, from our own records.
std::vector<cachegen::Bytes> NpcRecords() {
    std::vector<cachegen::Bytes> records;
    for (const char* name : {"Guard", "Goat", "Crow"}) {
        cachegen::NpcRecord npc;
        npc.name = name;
        npc.level = 5;
        npc.ops[0] = "Talk-to";
        npc.ops[1] = "Attack";
        records.push_back(cachegen::EncodeNpc(npc));
    }
    return records;
}

// Models drawn through the software rasteriser; grounds left out.
class ModelsOnlyRenderer final : public dash3d::WorldRenderer<dash3d::SoftwarePix3D> {
public:
    explicit ModelsOnlyRenderer(graphics::OffscreenSoftwarePixToolkit& toolkit) : m_toolkit(toolkit) {}
    dash3d::SoftwarePix3D* GetPix3D() override { return m_toolkit.GetPix3D(); }
    dash3d::ModelLitRenderer<dash3d::SoftwarePix3D>* GetModelLitRenderer() override {
        return m_toolkit.GetWorldRenderer().GetModelLitRenderer();
    }
    void RenderQuickGround(const dash3d::world&, int, int, int, int, int, int, int, int, int, int, int, int,
                           int) override {}
    void RenderGround(const dash3d::world&, const dash3d::Ground&, int, int, int, int, int, int, int) override {}
    void RenderSquareOverGround(const dash3d::world&, int, int, int, int, int, int, int, int, int, int,
                                int) override {}

private:
    graphics::OffscreenSoftwarePixToolkit& m_toolkit;
};

// A box of that half width and height standing on its base.
shared_ptr<dash3d::ModelSource> Box(int half, int height) {
    cachegen::ModelRecord m;
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({(i & 1) ? half : -half, (i & 2) ? 0 : -height, (i & 4) ? half : -half, 0, {}});
    const int faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                              {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (const auto& f : faces) {
        cachegen::ModelFace face;
        face.a = f[0], face.b = f[1], face.c = f[2], face.colour = 0x6040;
        m.faces.push_back(face);
    }
    const std::vector<uint8_t> bytes = cachegen::EncodeModel(m, cachegen::ModelLayout::OB3);
    auto unlit = make_shared<dash3d::ModelUnlitImpl>(bytes.data(), bytes.size(), 1);
    return unlit->Light(64, 768, -50, -10, -50);
}

class RecordingEngine : public ScriptEngine {
public:
    bool RunTrigger(ClientTriggerType::ID trigger, int32_t subject, int32_t category, int32_t maxOps) override {
        runs.push_back({int32_t(trigger), subject, category, maxOps});
        return true;
    }
    void RunHook(const HookReq&, int32_t) override {}
    std::vector<std::array<int32_t, 4>> runs;
};

class MinimenuWorld : public tvk::test::WorldScriptClientTest {
protected:
    MinimenuWorld() : types({{NpcType::CONFIG_GROUP, NpcRecords()}}) {}
    void TearDown() override {
        hal::Haptics::Instance().SetPresetSink({});
        actions::ActionDispatch::SetWatcher({});
        if (previousEngine != nullptr || g_SRStatics.GetEngine() == &engine) g_SRStatics.SetEngine(previousEngine);
        MousePickingHelper::SetMouseCoords(0, 0, false);
        javapal::RadiZeved::m_sWid = 0;
        javapal::RadiZeved::m_sHei = 0;
        WorldScriptClientTest::TearDown();
        NpcType::ResetCache();
        NpcType::Init(nullptr, nullptr);
    }
    Minimenu& menu() { return client().GetMinimenu(); }
    // One frame of the client's built scene through the software renderer
    // into a 512 x 334 view, a box standing in for each entity at its place
    // and the camera following the first from the south, with the mouse at
    // (x, y); the boxes leave the scene again. The picked codes stay.
    void PickingFrame(const std::vector<std::pair<const ClientEntity*, long long>>& entities, int x, int y) {
        if (toolkit == nullptr) {
            dash3d::Pix3D::InitTables();
            dash3d::Pix3D::InitColourTable(0.8);
            dash3d::ModelUnlitImpl::Init();
            toolkit = std::make_unique<graphics::OffscreenSoftwarePixToolkit>();
            toolkit->SetScreenSize(512, 334);
            toolkit->GetPix3D()->SetRenderDepth(3500);
            dash3d::world::ResetVisCalc(std::vector<int32_t>(9, -600), 500, 800, 445, 334);
            dash3d::world::SetDrawDistance(25);
            box = Box(32, 200);
        }
        dash3d::world& scene = client().GetBuildArea().GetScene();
        for (const auto& [e, code] : entities)
            scene.AddDynamic(0, e->m_x, e->m_z, client().GetAvH(e->m_x, e->m_z, 0), 60, box, 0, code, true);
        // The camera 1000 units from the focus at pitch 300, yaw 0.
        const ClientEntity& focus = *entities[0].first;
        constexpr int32_t kPitch = 300, kDistance = 1000;
        const int32_t p = -kPitch & 2047;
        const int32_t cy = client().GetAvH(focus.m_x, focus.m_z, 0) - 100 +
                           ((dash3d::Pix3D::GetSinTable()[size_t(p)] * kDistance) >> 16);
        const int32_t cz = focus.m_z - ((kDistance * dash3d::Pix3D::GetCosTable()[size_t(p)]) >> 16);
        MousePickingHelper::SetMouseCoords(x, y, true);
        ModelsOnlyRenderer renderer(*toolkit);
        scene.PrepRender(focus.m_x, cy, cz, kPitch, 0, 3);
        scene.Render(renderer, focus.m_x, cy, cz, kPitch, 0, 3, 1);
        scene.RemoveSprites();
    }
    void Tick() {
        client().DispatchInput();
        menu().GameLoop();
    }

    configdecoder::test::ConfigArchive types;
    std::unique_ptr<graphics::OffscreenSoftwarePixToolkit> toolkit;
    shared_ptr<dash3d::ModelSource> box;
    RecordingEngine engine;
    ScriptEngine* previousEngine = nullptr;
};

TEST_F(MinimenuWorld, TheChosenEntryReachesDoActionAsStoredWithTheRedCross) {
    tvk::test::TestWorld world(tvk::test::RunFixtureServed(), {"--world-script", "on"});
    ASSERT_NO_FATAL_FAILURE(LoadToTheTitleScreen(world));
    NpcType::ResetCache();
    NpcType::Init(types.archive, nullptr);
    ASSERT_NO_FATAL_FAILURE(LoginToTheScriptedWorld(world));

    // Wait for the NPC and the player to stand on the meeting tile. Without a
    // render device the game loop stops before the entities' moves, so the
    // wait runs them as the loop would.
    const int32_t centreX = WorldScript::MEETING_X * 128 + 64, centreZ = WorldScript::MEETING_Z * 128 + 64;
    auto atMeeting = [&](const ClientEntity* e) { return e != nullptr && e->m_x == centreX && e->m_z == centreZ; };
    ASSERT_TRUE(Run([&] {
        client().GetPlayerTable().GlMovePlayers();
        client().GetNpcTable().GlMoveNpcs();
        return atMeeting(client().GetNpcTable().GetNpc(101).get()) &&
               atMeeting(client().GetPlayerTable().GetPlayer(PlayerWorld::ANN)) &&
               client().GetPlayerTable().GetPlayer(PlayerWorld::ANN)->HasAppearance() &&
               !menu().GetPlayerOpChoices().GetText(WorldScript::PLAYER_OPTION - 1).empty();
    }, 10000)) << [&] {
        std::string where;
        const ClientEntity* npc = client().GetNpcTable().GetNpc(101).get();
        const ClientEntity* ann = client().GetPlayerTable().GetPlayer(PlayerWorld::ANN);
        for (const ClientEntity* e : {npc, ann})
            where += e ? std::to_string(e->m_x) + "," + std::to_string(e->m_z) + " route " +
                             std::to_string(e->m_routeX[0]) + "," + std::to_string(e->m_routeZ[0]) + "; "
                       : "none; ";
        return where + "option '" + menu().GetPlayerOpChoices().GetText(0) + "'";
    }();
    ASSERT_TRUE(client().GetNpcTable().GetNpc(101)->m_type);

    // The pointer's tick: the game's input handler on the queue, a safe area,
    // trigger runs recorded, the chosen entries watched, haptics played.
    client().GetInputHandler().Init();
    client().RegisterInputHandler(&client().GetInputHandler(), ClientInputHandler::INPUT_SLOT);
    javapal::RadiZeved::m_sWid = 765;
    javapal::RadiZeved::m_sHei = 503;
    client().SetSafeArea(0, 0, 0, 0);
    previousEngine = g_SRStatics.GetEngine();
    g_SRStatics.SetEngine(&engine);
    std::vector<actions::ActionRequest> chosen;
    actions::ActionDispatch::SetWatcher([&chosen](const actions::ActionRequest& r) { chosen.push_back(r); });
    std::vector<hal::Haptics::Preset> presets;
    hal::Haptics::Instance().SetPresetSink([&presets](hal::Haptics::Preset p) { presets.push_back(p); });
    option::GameOptions& options = client().GetGameOptions();
    options.SetHapticsEnabled(true);
    ASSERT_TRUE(options.GetOptionByName("HapticOnOp")->SetValueFromString("1"));
    menu().SetAttackPriorityNpc(1);  // Attack sinks below the plain ops

    // A frame of the scene with the mouse at the middle of the view picks
    // the NPC and the player standing on its tile.
    constexpr int32_t kX = 256, kY = 167;
    const long long npcCode = MousePickingHelper::GetPackedTypeCode(WorldScript::MEETING_X, WorldScript::MEETING_Z,
                                                                     0, 1, false, 101);
    const long long annCode = MousePickingHelper::GetPackedTypeCode(WorldScript::MEETING_X, WorldScript::MEETING_Z,
                                                                     0, 0, false, PlayerWorld::ANN);
    PickingFrame({{client().GetNpcTable().GetNpc(101).get(), npcCode},
                  {client().GetPlayerTable().GetPlayer(PlayerWorld::ANN), annCode}},
                 kX, kY);
    std::vector<long long> picked;
    for (int i = 0; i < MousePickingHelper::GetPickedEntityCount(); ++i)
        picked.push_back(MousePickingHelper::GetPickedEntityTypecode(i));
    ASSERT_NE(std::find(picked.begin(), picked.end(), npcCode), picked.end());
    ASSERT_NE(std::find(picked.begin(), picked.end(), annCode), picked.end());

    // The menu over them, as the interface pass builds it.
    menu().ResetMinimenu();
    menu().Build(kX, kY, 0, 0);
    std::vector<std::string> verbs;
    for (int32_t i = menu().GetNumEntries() - 1; i >= 0; --i) verbs.push_back(menu().GetEntry(i).GetVerb());
    // Each picked code adds the other one's options (they share a tile
    // centre) before its own, so both appear twice; the deprioritised
    // Attack sinks with Examine below "Walk here".
    const std::string trade = WorldScript::PLAYER_OPTION_TEXT;
    EXPECT_EQ(verbs, (std::vector<std::string> {trade, "Talk-to", "Talk-to", trade, "Walk here", "Examine", "Attack",
                                                "Examine", "Attack", "Cancel"}));
    const int32_t attack = 1;
    ASSERT_EQ(menu().GetEntry(attack).GetVerb(), "Attack");
    ASSERT_EQ(menu().GetEntry(attack).R(), 2010);

    // A right press opens it, a click on the Attack row chooses it.
    input::InputEventQueue& events = client().GetInputEventQueue();
    events.MouseMove(kX, kY, 0);
    events.PointerPress(0, H::BUTTON_RIGHT, kX, kY, 0);
    events.PointerRelease(0, H::BUTTON_RIGHT, kX, kY, 0);
    Tick();
    ASSERT_TRUE(menu().IsOpen());
    const int32_t rowY = menu().RowTop(attack) + menu().GetLineHeight() / 2;
    events.MouseMove(kX + 5, rowY, 0);
    events.PointerPress(0, H::BUTTON_LEFT, kX + 5, rowY, 0);
    events.PointerRelease(0, H::BUTTON_LEFT, kX + 5, rowY, 0);
    Tick();
    EXPECT_FALSE(menu().IsOpen());
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].verb, "Attack");
    EXPECT_EQ(chosen[0].r, 2010);
    EXPECT_EQ(chosen[0].t, 101);
    EXPECT_EQ(chosen[0].x, WorldScript::MEETING_X);
    EXPECT_EQ(chosen[0].z, WorldScript::MEETING_Z);
    EXPECT_EQ(chosen[0].subject.typecode, npcCode);
    EXPECT_TRUE(menu().IsFeedbackRed());
    EXPECT_EQ(menu().GetFeedbackX(), kX + 5);
    EXPECT_EQ(menu().GetFeedbackY(), rowY);
    m_app->ExecuteMainThreadEvents();
    EXPECT_EQ(presets, (std::vector<hal::Haptics::Preset> {hal::Haptics::IMPACT_LIGHT}));
    // Opening and closing the menu, and between them the op: its walk sets
    // the destination (47) and it fires the NPC's on-click trigger (80).
    EXPECT_EQ(engine.runs, (std::vector<std::array<int32_t, 4>> {
                               {82, -1, -1, 500000}, {47, -1, -1, 500000}, {80, 0, -1, 500000}, {83, -1, -1, 500000}}));
    options.SetHapticsEnabled(false);
    client().UnregisterInputHandler(ClientInputHandler::INPUT_SLOT);
}

}  // namespace
}  // namespace tvk::quellmark::minimenu
