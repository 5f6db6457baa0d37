// The minimap's frame as the client gathers it, inside a real client fed by
// the test world's player updates: players by kind, hidden kinds left out,
// the hint on a player or a tile and the walk flag.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "quellclient/client/client.h"
#include "quellclient/minimap/minimap.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/util/player_model.h"
#include "testworld/world_messages/player_messages.h"

namespace tvk::quellmark::minimap {
namespace {

using Update = testworld::PlayerInfoEncoder::Update;

constexpr int kLocal = 5;
// Build centre zone 400: local tile (0, 0) is world tile (3152, 3152).
constexpr int kBase = 3152;

// Triggers the player updates run are taken and dropped.
class QuietEngine : public ScriptEngine {
public:
    bool RunTrigger(vd2lib::ClientTriggerType::ID, int32_t, int32_t, int32_t) override { return true; }
    void RunHook(const HookReq&, int32_t) override {}
};

class MinimapClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        vd2lib::PlayerModel::CopyRecolourTables();
        m_app = std::make_unique<QuellClient>();
        g_SRStatics.SetEngine(&m_engine);
        ReceivePlayerPositions::Reset();
        client().GetBuildArea().SetCentreZoneForTesting(400, 400);
        client().GetPlayerTable().SetLocalPlayer(kLocal);
        const testworld::Bytes login = m_encoder.AbsolutePositions(kLocal, 0, kBase + 50, kBase + 40);
        core::SuperPacket p(login.data(), login.size());
        ASSERT_TRUE(ReceivePlayerPositions::GetAbsolutePlayerPositions(client(), p));
        // Three others come into view around the local player.
        std::map<int, Update> adds;
        for (const auto& [index, name, x, z] : {std::tuple{9, "Ann", 52, 41}, {10, "Bo", 48, 40}, {11, "Cy", 50, 43}}) {
            Update add;
            add.kind = Update::Kind::ADD;
            add.x = kBase + x;
            add.z = kBase + z;
            testworld::AppearanceBlock look;
            look.name = name;
            look.slots[4] = 256 + 3;
            testworld::PlayerExtended ext;
            ext.appearance = testworld::EncodeAppearance(look, true);
            add.extended = testworld::EncodeExtended(ext);
            adds[index] = add;
        }
        const testworld::Bytes update = m_encoder.Encode(adds);
        core::SuperPacket u(update.data(), update.size());
        ASSERT_TRUE(ReceivePlayerPositions::GetPlayerInfo(client(), u, int32_t(update.size())));
        ASSERT_NE(client().GetPlayerTable().GetPlayer(11), nullptr);
    }
    void TearDown() override {
        g_SRStatics.SetEngine(nullptr);
        ReceivePlayerPositions::Reset();
        m_app.reset();
    }
    Client& client() { return m_app->GetClient(); }
    ClientPlayer& player(int index) { return *client().GetPlayerTable().GetPlayer(index); }
    static const MinimapFrame::Dot* DotOf(const MinimapFrame& frame, const std::string& name) {
        for (const MinimapFrame::Dot& dot : frame.dots)
            if (dot.name == name) return &dot;
        return nullptr;
    }

    QuietEngine m_engine;
    std::unique_ptr<QuellClient> m_app;
    testworld::PlayerInfoEncoder m_encoder;
};

TEST_F(MinimapClientTest, PlayersAreDotsOfTheirKind) {
    // Ann is an online friend, Bo on the local player's team, Cy nobody.
    player(9).m_onlineFriendState = ClientPlayer::RELATION_YES;
    player(kLocal).m_team = 3;
    player(10).m_team = 3;
    Minimap& minimap = client().GetMinimap();
    minimap.SetDotStyles();  // as loading leaves them: every kind shown
    MinimapFrame frame = GatherFrame(client(), minimap, 20);
    EXPECT_EQ(frame.playerFineX, 50 * 128 + 64);
    EXPECT_EQ(frame.playerFineZ, 40 * 128 + 64);
    ASSERT_EQ(frame.dots.size(), 3u);  // not the local player
    ASSERT_NE(DotOf(frame, "Ann"), nullptr);
    EXPECT_EQ(DotOf(frame, "Ann")->category, Minimap::DOT_FRIEND);
    EXPECT_EQ(DotOf(frame, "Ann")->fineX, 52 * 128 + 64);
    ASSERT_NE(DotOf(frame, "Bo"), nullptr);
    EXPECT_EQ(DotOf(frame, "Bo")->category, Minimap::DOT_TEAM);
    ASSERT_NE(DotOf(frame, "Cy"), nullptr);
    EXPECT_EQ(DotOf(frame, "Cy")->category, Minimap::DOT_PLAYER);
    EXPECT_EQ(DotOf(frame, "Cy")->fineZ, 43 * 128 + 64);

    // A kind switched off is left out; a hidden player too.
    minimap.SetDotVisible(Minimap::DOT_PLAYER, false);
    player(10).m_hidden = true;
    frame = GatherFrame(client(), minimap, 20);
    ASSERT_EQ(frame.dots.size(), 1u);
    EXPECT_EQ(frame.dots[0].name, "Ann");
}

TEST_F(MinimapClientTest, TheHintAndTheFlagComeFromTheWorldEffects) {
    Minimap& minimap = client().GetMinimap();
    MinimapFrame frame = GatherFrame(client(), minimap, 20);
    EXPECT_EQ(frame.hintTileX, -1);
    EXPECT_FALSE(frame.hintOnEntity);
    EXPECT_EQ(frame.flagX, 0);

    messages::HintArrow arrow;
    arrow.kind = Minimap::HINT_PLAYER;
    arrow.player = 10;
    client().GetWorldEffects().SetHintArrow(arrow);
    client().GetWorldEffects().SetPlayerDestination(55, 44);
    frame = GatherFrame(client(), minimap, 20);
    EXPECT_TRUE(frame.hintOnEntity);
    EXPECT_EQ(frame.hintFineX, 48 * 128 + 64);
    EXPECT_EQ(frame.hintFineZ, 40 * 128 + 64);
    EXPECT_EQ(frame.flagX, 55);
    EXPECT_EQ(frame.flagZ, 44);

    // A tile hint is at the world tile made local.
    arrow.kind = Minimap::HINT_TILE;
    arrow.x = kBase + 45;
    arrow.z = kBase + 47;
    client().GetWorldEffects().SetHintArrow(arrow);
    frame = GatherFrame(client(), minimap, 20);
    EXPECT_FALSE(frame.hintOnEntity);
    EXPECT_EQ(frame.hintTileX, 45);
    EXPECT_EQ(frame.hintTileZ, 47);
}

}  // namespace
}  // namespace tvk::quellmark::minimap
