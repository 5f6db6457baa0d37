// The client's small services: the chat-restricted area, the resume-pause
// message, writing below public storage, key-frame set preloading, and the
// application context's lifetime.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bytepacking/shuffled_packet.h"
#include "file_test_folder.h"
#include "log_capture.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/player_table.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/dash3d/model/model_source.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "recording_client.h"

namespace tvk::quellmark {
namespace {

using shared::ClientProt;
namespace fs = std::filesystem;

// Exercises small client services from the outside: calls go in through the client or one of its
// parts, and results come back as return values, sent packets, files or script state. Two plain
// tests cover the tile rule and the application context's lifetime; the others use fixtures over
// RecordingClientTest, whose Sent() holds the packets the client produced. The chat history, the
// scripts' active subjects and XDG_DATA_HOME belong to the process, not to one client, so they
// outlast a test's objects unless something clears or restores them.
TEST(SpecialAreaTest, TheTwoAreasLessTheirCutOut) {
    struct Case {
        int32_t x, z;
        bool in;
    };
    // Most pairs straddle an edge. The first area runs over x 3053 to 3156 and z 3056 to 3136,
    // both ends included. Its cut-out begins at x 3139 and reaches up to z 3062, so 3138, 3062 and
    // 3139, 3063 are still inside the area while 3139, 3062 is not.
    const Case cases[] = {
        {3053, 3056, true},  {3156, 3136, true},  {3100, 3100, true},  {3052, 3056, false}, {3157, 3100, false},
        {3100, 3055, false}, {3100, 3137, false}, {3072, 9492, true},  {3118, 9535, true},  {3100, 9500, true},
        {3071, 9500, false}, {3100, 9536, false}, {3140, 3060, false}, {3139, 3062, false}, {3138, 3062, true},
        {3139, 3063, true},  {3150, 3030, false}, {0, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(PlayerTable::IsSpecialAreaTile(c.x, c.z), c.in) << c.x << ", " << c.z;
}

// The application context is the process's; one a client was given refers
// to that client's store integration, so it goes with the client: the next
// client's login start-up must not read the first one's freed members.
TEST(ClientApplicationContextTest, AGivenContextGoesWithItsClient) {
    auto first = std::make_unique<QuellClient>();
    auto given = tvk::make_shared<DesktopApplicationContext>(first->GetSteamSDK());
    first->GetClient().SetApplicationContext(given);
    ASSERT_EQ(first->GetClient().GetApplicationContext(), given);
    first.reset();
    // The one reference left is the test's own, so neither the ended client nor a process-wide
    // holder still keeps the context.
    EXPECT_EQ(given.use_count(), 1);
    auto next = std::make_unique<QuellClient>();
    shared_ptr<ApplicationContext> context = next->GetClient().GetApplicationContext();
    // The first context is still alive through given, so its address cannot be reused and the
    // comparison is meaningful.
    ASSERT_NE(context, given);
    context->InitAuthLibWrapper("https://auth.invalid/", "", "", "", "");
    EXPECT_NE(context->GetAuthLibWrapper(), nullptr);
}

class ClientSmallServicesTest : public tvk::test::RecordingClientTest {
protected:
    // The local player stands at a world tile: build area origin plus fine position.
    void StandAt(int32_t x, int32_t z) {
        // A tile is 128 fine units wide and 64 puts the player at its middle. The callers add
        // 3136, which cancels the one taken off here while the origin is 0: 3136 + 3100 gives 3100
        // * 128 + 64 = 396864, which is tile 3100.
        m_place = {0, 0, (x - 3136) * 128 + 64, (z - 3136) * 128 + 64, 0};
        // The source reads m_place when it is asked, not when it is installed, and refers to this
        // fixture, so it must not be called after the fixture is gone.
        client().GetPlayerTable().SetLocalPlayerSource([this](PlayerTable::LocalPlayerPlace& place) {
            place = m_place;
            return true;
        });
    }
    PlayerTable::LocalPlayerPlace m_place;
};

TEST_F(ClientSmallServicesTest, TheSpecialAreaFollowsTheLocalPlayersWorldTile) {
    // Without a build area moved the origin is (0, 0): the fine position alone counts.
    ASSERT_EQ(client().GetBuildArea().GetOriginX(), 0);
    StandAt(3136 + 3100, 3136 + 3100);
    EXPECT_TRUE(client().GdmGetSpecialArea());
    // The stored flag is read after GdmGetSpecialArea, which must leave it matching its own
    // answer.
    EXPECT_TRUE(client().GetPlayerTable().IsSpecialArea());
    // Tile 3140, 3060 is within the first area's outer bounds but in its cut-out, so the flag set
    // above has to be cleared again.
    StandAt(3136 + 3140, 3136 + 3060);
    EXPECT_FALSE(client().GdmGetSpecialArea());
    EXPECT_FALSE(client().GetPlayerTable().IsSpecialArea());
    // No local player: clear.
    client().GetPlayerTable().SetSpecialArea(true);
    // The flag was just forced on, so a false answer cannot be left over from the tile before.
    client().GetPlayerTable().SetLocalPlayerSource({});
    EXPECT_FALSE(client().GdmGetSpecialArea());
}

TEST_F(ClientSmallServicesTest, ALoginAfterTheSpecialAreaStartsWithoutTheChatHistory) {
    for (const bool inside : {false, true}) {
        // The history is static and would otherwise carry lines over from the previous case. Each
        // case then starts with exactly one line of type 0, which the login drops if the flag is
        // set and keeps if not.
        ChatHistory::ResetHistory();
        ChatHistory::AddChat(0, "", "kept?", "");
        client().GetPlayerTable().SetSpecialArea(inside);
        client().LoginDone();
        EXPECT_EQ(ChatHistory::GetHistoryLength(0), inside ? 0 : 1) << inside;
    }
}

TEST_F(ClientSmallServicesTest, PauseContinueSendsTheComponentThenTheSubIndex) {
    tvk::test::LogCapture log;
    client().GetInterfaceTree().PauseContinue(161 << 16 | 5, -1);
    EXPECT_EQ(log.Count("Sending pausecontinue prot"), 0u) << "only with debug logging";
    client().GetInterfaceTree().SetDebugLogging(true);
    client().GetInterfaceTree().PauseContinue(161 << 16 | 5, -1);
    client().GetInterfaceTree().SetDebugLogging(false);
    // The component id holds the interface in its upper 16 bits: 161 << 16 | 5 is 10551301, and
    // shifting it back down gives the 161 logged after "if:".
    EXPECT_TRUE(log.Contains("Sending pausecontinue prot - com:" + std::to_string(161 << 16 | 5) + " if:161 subid:-1"));
    // Both calls send a packet; debug logging changes only what is logged.
    ASSERT_EQ(Sent().size(), 2u);
    for (const auto& sent : Sent()) {
        EXPECT_EQ(sent.type, ClientProt::RESUME_PAUSEBUTTON);
        ASSERT_EQ(sent.payload.size(), 6u);
        // The packet reads from a mutable copy, which has to live as long as p does.
        std::vector<uint8_t> bytes = sent.payload;
        BucketPacket p(bytes.data(), bytes.size());
        // Reads must follow the order of writing: four bytes of component id, then two of
        // sub-index, which make up the 6 bytes checked above.
        EXPECT_EQ(int32_t(ShuffledPacket2(p).g4()), 161 << 16 | 5);
        // A sub-index of -1 keeps only its low 16 bits on the wire, hence 0xffff.
        EXPECT_EQ(ShuffledPacket2(p).g2(), 0xffff);
    }
}

TEST_F(ClientSmallServicesTest, PreloadingAnUnknownSequenceQueuesNothing) {
    client().GetSceneDraw().PreloadKeyFrameSet(-1);
    client().GetSceneDraw().PreloadKeyFrameSet(999999);
    EXPECT_TRUE(client().GetSceneDraw().GetPendingKeyFrameSets().empty());
}

// Public storage in a folder of the test's own, through the desktop context
// the client makes.
class PublicStorageTest : public tvk::test::RecordingClientTest {
protected:
    void SetUp() override {
        RecordingClientTest::SetUp();
        const char* old = std::getenv("XDG_DATA_HOME");
        // The value is copied before setenv runs, since changing the environment may invalidate
        // the pointer getenv returned.
        m_oldDataHome = old != nullptr ? old : "";
        // Kept apart from the string because an unset variable and an empty one both save as "",
        // yet must be restored differently.
        m_hadDataHome = old != nullptr;
        setenv("XDG_DATA_HOME", m_folder.Path().c_str(), 1);
    }
    void TearDown() override {
        if (m_hadDataHome) setenv("XDG_DATA_HOME", m_oldDataHome.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        RecordingClientTest::TearDown();
    }
    fs::path Root() const { return fs::path(m_folder.Path()) / "Quellmark"; }

    tvk::test::TempFolder m_folder;
    std::string m_oldDataHome;
    bool m_hadDataHome = false;
};

TEST_F(PublicStorageTest, WritesLandBelowTheClientsFolderOfTheDataHome) {
    Filename written;
    Error error;
    ASSERT_TRUE(client().WriteToPublicStorage(Filename("logs/buildinfo.txt"), written, "build", error));
    // The returned path has its links resolved, so the expected one is made canonical too. That
    // works only after the write, as canonical needs the folder to exist.
    EXPECT_EQ(fs::path(written.c_str()), fs::canonical(Root()) / "logs" / "buildinfo.txt");
    EXPECT_TRUE(fs::exists(Root() / "logs" / "buildinfo.txt"));
}

TEST_F(PublicStorageTest, PathsThatWouldLeaveItAreRefusedAndWriteNothing) {
    tvk::test::TempFolder elsewhere;
    const fs::path outside = fs::path(elsewhere.Path());
    fs::create_directories(Root());
    // A link planted inside, to a folder outside, and a link in place of the file.
    fs::create_directory_symlink(outside, Root() / "escape");
    // The link's target does not exist, so a write that followed it would create target.txt
    // outside, which the emptiness check below would catch.
    fs::create_symlink(outside / "target.txt", Root() / "file.txt");
    // The names cover an empty path, an absolute one, climbing out with "..", a linked folder, a
    // linked file and a path that names no file. In "logs/../../x.txt" the first ".." only undoes
    // logs and the second leaves the root, so the file would land in the data home itself, where
    // the last check looks.
    const char* const refused[] = {"", "/etc/quellmark-test", "../x.txt", "logs/../../x.txt", "..", "escape/x.txt",
                                   "file.txt", "logs/"};
    for (const char* name : refused) {
        Filename written;
        Error error;
        EXPECT_FALSE(client().WriteToPublicStorage(Filename(name), written, "x", error)) << name;
        EXPECT_TRUE(error.IsError()) << name;
    }
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_FALSE(fs::exists(fs::path(m_folder.Path()) / "x.txt"));
    // A plain name with dots in it is fine.
    Filename written;
    Error error;
    // The ".." here is part of a longer name, so the refusal has to go by whole path components
    // and not by searching the text for two dots.
    EXPECT_TRUE(client().WriteToPublicStorage(Filename("a.b..c.txt"), written, "x", error));
}

TEST_F(PublicStorageTest, TheDataHomeFallsBackToTheHomesShareFolder) {
    // TearDown puts the original value back, so the test may change the variable freely. The
    // expected path is built from HOME, which must be set.
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(SystemPaths::GetPublicDataFolder(), Filename(std::getenv("HOME")) / ".local" / "share");
    setenv("XDG_DATA_HOME", "relative/folder", 1);  // not absolute: ignored
    EXPECT_EQ(SystemPaths::GetPublicDataFolder(), Filename(std::getenv("HOME")) / ".local" / "share");
    EXPECT_EQ(client().GetApplicationContext()->GetPublicStorage(), SystemPaths::GetPublicDataFolder());
}

// A location's model as the scene holds it; only its type code matters here.
class LocationModel : public dash3d::ModelSource {
public:
    // The scene is never drawn here, so an empty model is enough.
    shared_ptr<dash3d::ModelLit> GetTempModel(int) override { return {}; }
    bool IsLit() const override { return false; }
    bool IsUnlit() const override { return true; }
    bool IsClientLocAnim() const override { return false; }
};

TEST_F(ClientSmallServicesTest, ALocationIsOnThePlayersLevelOnlyWhereTheSceneHasItsTypeCode) {
    dash3d::world& scene = client().GetBuildArea().GetScene();
    ASSERT_TRUE(scene.SetGroundDecor(0, 5, 6, 0, make_shared<LocationModel>(), 1234, 0));
    EXPECT_TRUE(client().IsLocOnPlayersLevel(5, 6, 1234));
    EXPECT_FALSE(client().IsLocOnPlayersLevel(5, 6, 99)) << "another location";
    EXPECT_FALSE(client().IsLocOnPlayersLevel(6, 6, 1234)) << "another tile";
    // The location stays on level 0; only the level the client looks at changes.
    client().GetBuildArea().SetCurrentLevel(1);
    EXPECT_FALSE(client().IsLocOnPlayersLevel(5, 6, 1234)) << "another level";
}

TEST_F(ClientSmallServicesTest, TheMinimapFlagIsTheDestinationOnTheCurrentLevel) {
    // The destination carries just x and z, so the flag's level must come from the build area; 2
    // tells it apart from a default of 0.
    client().GetBuildArea().SetCurrentLevel(2);
    client().GetWorldEffects().SetPlayerDestination(12, 34);
    const vd2lib::CoordGrid flag = client().GetMinimapFlagCoord();
    EXPECT_EQ(flag.GetLevel(), 2);
    EXPECT_EQ(flag.GetX(), 12);
    EXPECT_EQ(flag.GetZ(), 34);
}

// The scripts' active subjects name what one session's scene showed: a
// logout forgets them, and so does the client's end, so a later client's
// scripts do not find another session's player, tile, NPC or location.
TEST_F(ClientSmallServicesTest, TheScriptsActiveSubjectsEndWithTheSessionAndWithTheClient) {
    const auto expectForgotten = [](const char* when) {
        EXPECT_FALSE(g_SRStatics.m_activeTile.IsSet()) << when;
        EXPECT_EQ(g_SRStatics.m_activePlayer, -1) << when;
        EXPECT_EQ(g_SRStatics.m_activeNpc, -1) << when;
        EXPECT_FALSE(g_SRStatics.m_activeLoc.IsSet()) << when;
        EXPECT_FALSE(g_SRStatics.m_activeComponent[0]) << when;
    };
    const auto pointScriptsAtTheScene = [&](int32_t x, int32_t z) {
        // This must come before the destination is set, because that call hands the local player's
        // index to the scripts, and 3 is expected below.
        client().GetPlayerTable().SetLocalPlayerIndex(3);
        // A new destination tells the scripts the local player and the tile.
        client().GetWorldEffects().SetPlayerDestination(x, z);
        ScriptRunner::SetActiveNPC(5);
        ScriptRunner::SetActiveLoc(LocInfo(0, 10, 11, 0, LocLayer::SCENERY, nullptr));
        g_SRStatics.m_activeComponent[0] = std::make_shared<vd2lib::IfType>(7);
        // Without these checks the test could pass on subjects that were never set.
        ASSERT_TRUE(g_SRStatics.m_activeTile.IsSet());
        ASSERT_EQ(g_SRStatics.m_activePlayer, 3);
    };
    pointScriptsAtTheScene(12, 34);
    client().GetGameSession().Logout();
    expectForgotten("after the logout");

    // The logout has already cleared the subjects, so they are set afresh to test the client's end
    // on its own, this time without a logout.
    pointScriptsAtTheScene(20, 30);
    m_app.reset();
    expectForgotten("after the client ended");
    m_app = std::make_unique<QuellClient>();
    // Building a client must not bring any subject back.
    expectForgotten("in the next client");
}

TEST_F(ClientSmallServicesTest, TheSpriteArchiveIsTheOneLoadingOpened) {
    graphics::test::SpriteArchive sprites(AssetLoader::SPRITE_ARCHIVE, {{"g0", {{"", {0}}}}});
    client().GetAssetLoader().GetAssets().SetArchiveForTesting(AssetLoader::SPRITE_ARCHIVE, sprites.archive);
    EXPECT_EQ(client().GetSprites(), sprites.archive);
    // Takes the archive out of the loader again before sprites goes out of scope.
    client().GetAssetLoader().GetAssets().SetArchiveForTesting(AssetLoader::SPRITE_ARCHIVE, nullptr);
}

}  // namespace
}  // namespace tvk::quellmark
