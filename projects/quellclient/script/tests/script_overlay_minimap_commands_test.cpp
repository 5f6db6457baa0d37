// Entity overlays and minimap settings set by scripts in the fixture
// encoder's text form, run by the interpreter inside a real client in the
// game: an NPC the test world's update encoder added, a player in the
// client's table, locations and tiles of the build area, and the client's
// minimap.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "in_game_client.h"
#include "log_capture.h"
#include "quellclient/client/client.h"
#include "quellclient/minimap/minimap.h"
#include "quellclient/overlays/entity_overlays.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/build_area.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/npc_table.h"
#include "quellclient/scene/player_table.h"
#include "quellclient/script/tests/script_client_fixture.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "testworld/world_messages/npc_messages.h"

namespace tvk::quellmark::test {
namespace {

using configdecoder::NpcType;

// The index the update gives the added NPC, and the one the tests make active to have a subject
// for the NPC commands.
constexpr int32_t kNpc = 101;
constexpr int32_t kPlayer = 7;
// The build area's origin in world tiles.
constexpr int32_t kOriginX = 3200, kOriginZ = 3136;

// The level sits from bit 28 up, x from bit 14, and z in the low 14 bits. Packed(1, 3220, 3166) is
// 268435456 + 52756480 + 3166 = 321195102. Nothing is masked, so x and z must stay below 16384 or
// they run into the field above.
int32_t Packed(int32_t level, int32_t x, int32_t z) { return (level << 28) | (x << 14) | z; }

// Scripts act on whatever subject is active in g_SRStatics, so a test first sets the NPC, player,
// location or tile and then runs its text. All runs of a test share one client, which lets a later
// script find the overlays an earlier one made.
class OverlayCommands : public tvk::test::InGameClientTest {
protected:
    // One default NPC record makes up the whole NPC group. It is built here, ahead of SetUp,
    // because NpcType::Init takes the finished archive.
    OverlayCommands() : m_config({{NpcType::CONFIG_GROUP, {cachegen::EncodeNpc(cachegen::NpcRecord {})}}}) {}
    void SetUp() override {
        // The NPC types are static state shared by all tests. They are replaced before the base
        // class sets up the client and before the NPC update is applied.
        NpcType::ResetCache();
        NpcType::Init(m_config.archive, nullptr);
        InGameClientTest::SetUp();
        m_localPlayer.PushRouteStep(50, 60, 1);
        client().GetPlayerTable().SetLocalPlayerIndex(3);
        // The local player is a plain entity owned by the fixture, not an entry of the table.
        // Index 3 leads to it and every other index, kPlayer included, gets null from this lookup.
        client().GetPlayerTable().SetEntityLookup(
            [this](int32_t index) { return index == 3 ? &m_localPlayer : nullptr; });
        // With this origin, build area tile (20, 30) is world tile (3220, 3166). Locations below
        // are given in the first form, packed coordinates in the second.
        client().GetBuildArea().SetOriginForTesting(kOriginX, kOriginZ);
        testworld::NpcUpdate update;
        testworld::NpcAdded added;
        added.index = kNpc;
        update.added.push_back(added);
        const std::vector<uint8_t> bytes = testworld::EncodeNpcUpdate(update);
        core::SuperPacket packet(bytes.data(), bytes.size());
        // A fatal failure in SetUp skips the test body, so no test goes on without its NPC.
        ASSERT_TRUE(client().GetNpcTable().ApplyUpdate(false, packet));
        ASSERT_TRUE(client().GetNpcTable().GetNpc(kNpc));
        client().GetPlayerTable().CreatePlayer(kPlayer);
        UseInterpreter();
    }
    // The active subjects are globals that would otherwise carry over into the next test. The NPC
    // types are dropped only after the client is torn down, and Init(nullptr, nullptr) ends the
    // static reference to m_config.archive, which dies with the fixture.
    void TearDown() override {
        EndInterpreter(m_archive, HasFailure());
        g_SRStatics.m_activeNpc = -1;
        g_SRStatics.m_activePlayer = -1;
        g_SRStatics.m_activeLoc = LocInfo();
        g_SRStatics.m_activeTile.Unset();
        InGameClientTest::TearDown();
        NpcType::ResetCache();
        NpcType::Init(nullptr, nullptr);
    }
    ScriptRun RunScript(const std::string& code) { return RunLine(m_archive, m_next, code); }
    // Pushes the values in the order given, so the last one ends on top of the stack. Ints({4, 1})
    // gives "push_constant_int 4; push_constant_int 1; ", and the trailing separator lets a
    // command follow directly.
    static std::string Ints(std::initializer_list<int32_t> values) {
        std::string out;
        for (int32_t v : values) out += "push_constant_int " + std::to_string(v) + "; ";
        return out;
    }
    EntityOverlays& overlays() { return client().GetEntityOverlays(); }
    // The pointer is not checked, so the index must belong to an overlay that exists; assert the
    // script's result before passing it on.
    const vd2lib::IfType& Layer(int32_t index) { return *overlays().GetLayer(index); }

    configdecoder::test::ConfigArchive m_config;
    ClientEntity m_localPlayer;
    ScriptArchive m_archive;
    int32_t m_next = 1;
};

TEST_F(OverlayCommands, AnNpcSlotTakesANewOverlayAndFreesTheOld) {
    // 7200, 7205 and 7210 take a slot but no NPC: the active one is their subject.
    ScriptRunner::SetActiveNPC(kNpc);
    // slot, type, width, height, ignored
    const ScriptRun first = RunScript(Ints({4, 1, 30, 40, 0}) + "7200 0");
    ASSERT_EQ(first.ints.size(), 1u);
    const int32_t old = first.ints[0];
    EXPECT_EQ(Layer(old).m_width, 30);
    EXPECT_EQ(Layer(old).m_height, 40);
    EXPECT_EQ(Layer(old).m_overlayType, 1);
    // Slot 4 is taken, so this creation replaces its overlay. 7205 then reads the slot in the same
    // script and must give the new index.
    const ScriptRun second = RunScript(Ints({4, 2, 10, 20, 0}) + "7200 0; " + Ints({4}) + "7205 0");
    ASSERT_EQ(second.ints.size(), 2u);
    EXPECT_NE(second.ints[0], old);
    EXPECT_EQ(second.ints[1], second.ints[0]);
    EXPECT_FALSE(overlays().OverlayExistsAtIndex(old) && old != second.ints[0]);

    // A slot without an overlay: removal changes nothing.
    RunScript(Ints({9}) + "7210 0");
    // Size 1 shows two things: the replacement left no second entry behind, and removing the empty
    // slot 9 did not touch slot 4.
    EXPECT_EQ(client().GetNpcTable().GetNpc(kNpc)->GetScriptedOverlays().size(), 1u);
    RunScript(Ints({4}) + "7210 0");
    EXPECT_EQ(RunScript(Ints({4}) + "7205 0").ints, (std::vector<int32_t> {-1}));
    // Removal has to free the overlay itself as well as the NPC's slot entry; the -1 above would
    // hold even if the overlay stayed behind.
    EXPECT_FALSE(overlays().OverlayExistsAtIndex(second.ints[0]));
}

TEST_F(OverlayCommands, WithoutTheirSubjectCreationsLogAndPushMinusOne) {
    // The tile in the last case, offset (5, 5), lies within the build area, so its failure does
    // not come from the coordinate. A tile out of range is tried in the test of location and tile
    // overlays.
    struct Case {
        std::string code;
        std::string log;
    } cases[] = {
        {Ints({4, 1, 30, 40, 0}) + "7200 0", "Could not create NPC overlay (Overlay ID: 4)"},
        {Ints({5, 1, 30, 40, 0}) + "7203 0", "Could not create Player overlay (Overlay ID: 5)"},
        {Ints({6, 1, 30, 40, 0}) + "7201 0", "Could not create Loc overlay (Overlay ID: 6)"},
        {Ints({Packed(0, kOriginX + 5, kOriginZ + 5), 8, 1, 30, 40, 0}) + "7204 0",
         "Could not create Coord overlay"},
    };
    // Neither number names an entity of this client. The active location and tile are not set
    // here: those two cases rely on the reset in TearDown.
    ScriptRunner::SetActiveNPC(-1);
    ScriptRunner::SetActivePlayer(2048);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A new capture for each case, so a message logged by an earlier one cannot satisfy this
        // check.
        tvk::test::LogCapture log;
        const ScriptRun run = RunScript(c.code);
        // A missing subject is no script error. The script runs on and gets -1 in place of the
        // index.
        EXPECT_FALSE(run.raised) << run.message;
        EXPECT_EQ(run.ints, (std::vector<int32_t> {-1}));
        EXPECT_TRUE(log.Contains(c.log));
    }
    // Three commands but two results: the lookups 7208 and 7205 each push -1, while the removal
    // 7213 pushes nothing.
    EXPECT_EQ(RunScript(Ints({5}) + "7208 0; " + Ints({5}) + "7213 0; " + Ints({5}) + "7205 0").ints,
              (std::vector<int32_t> {-1, -1}));
}

TEST_F(OverlayCommands, PlayerOverlaysByTheirSlot) {
    ScriptRunner::SetActivePlayer(kPlayer);
    const ScriptRun made = RunScript(Ints({2, 0, 16, 16, 0}) + "7203 0; " + Ints({2}) + "7208 0");
    ASSERT_EQ(made.ints.size(), 2u);
    // Zero is a valid overlay index; only -1 stands for none.
    EXPECT_GE(made.ints[0], 0);
    EXPECT_EQ(made.ints[1], made.ints[0]);
    EXPECT_EQ(RunScript(Ints({2}) + "7213 0; " + Ints({2}) + "7208 0").ints, (std::vector<int32_t> {-1}));
}

TEST_F(OverlayCommands, LocationAndTileOverlaysAreKeptApart) {
    // Layer 2 of the location is static overlay type 2.
    ScriptRunner::SetActiveLoc(LocInfo(1, 20, 30, 0, LocLayer::SCENERY, nullptr));
    // The same tile as the active location's, now in world coordinates. Looking up number 12 on it
    // must find nothing while the location owns an overlay 12.
    const int32_t tile = Packed(1, kOriginX + 20, kOriginZ + 30);
    const ScriptRun made = RunScript(Ints({12, 3, 8, 9, 0}) + "7201 0; " + Ints({12}) + "7206 0; " +
                               Ints({tile, 12}) + "7209 0");
    ASSERT_EQ(made.ints.size(), 3u);
    EXPECT_GE(made.ints[0], 0);
    EXPECT_EQ(made.ints[1], made.ints[0]);
    EXPECT_EQ(made.ints[2], -1);
    EXPECT_EQ(overlays().GetStaticOverlayIndex(12, vd2lib::CoordGrid(1, 20, 30), StaticEntityOverlayType(2)),
              made.ints[0]);
    // This 3 is the type the script pushed after the slot. It is unrelated to the static overlay
    // type 2 used in the lookup above.
    EXPECT_EQ(Layer(made.ints[0]).m_overlayType, 3);
    RunScript(Ints({12}) + "7211 0");
    EXPECT_EQ(RunScript(Ints({12}) + "7206 0").ints, (std::vector<int32_t> {-1}));

    // Number 12 on the same tile again, this time owned by the tile. 7204 takes the packed tile
    // ahead of the number, unlike 7201.
    ScriptRunner::SetActiveTile(1, 20, 30);
    const ScriptRun onTile = RunScript(Ints({tile, 12, 0, 8, 9, 0}) + "7204 0; " + Ints({tile, 12}) + "7209 0");
    ASSERT_EQ(onTile.ints.size(), 2u);
    EXPECT_GE(onTile.ints[0], 0);
    EXPECT_EQ(onTile.ints[1], onTile.ints[0]);
    RunScript(Ints({tile, 12}) + "7214 0");
    EXPECT_EQ(RunScript(Ints({tile, 12}) + "7209 0").ints, (std::vector<int32_t> {-1}));

    // A tile beyond the build area.
    tvk::test::LogCapture log;
    // The logged numbers are the level and the offset from the origin, split by 64: 500 is 7 * 64
    // + 52 and 5 is 0 * 64 + 5, hence 0,7,0,52,5.
    const int32_t far = Packed(0, kOriginX + 500, kOriginZ + 5);
    EXPECT_EQ(RunScript(Ints({far, 13, 0, 8, 9, 0}) + "7204 0").ints, (std::vector<int32_t> {-1}));
    EXPECT_TRUE(log.Contains("Could not create Coord overlay (Invalid coord: 0,7,0,52,5)"));
}

TEST_F(OverlayCommands, MinimapSettings) {
    // Most cases set a value and read it back. 7252 keeps to 2 to 8, so 12 reads as 8 and 0 as 2.
    // The switches differ: 7250 takes 2 as off, while 7259 takes 9 and 7261 takes 4 as on. 7258
    // answers 0, 0, 2 for 7 and -1, which were never set.
    struct Case {
        std::string code;
        std::vector<int32_t> ints;
    } cases[] = {
        {"push_constant_int 12; 7252 0; 7253 0", {8}},
        {"push_constant_int 0; 7252 0; 7253 0", {2}},
        {"push_constant_int 1; 7250 0; 7251 0", {1}},
        {"push_constant_int 2; 7250 0; 7251 0", {0}},
        {"push_constant_int 5; 7254 0; 7255 0", {5}},
        {"push_constant_int 7; 7258 0", {0, 0, 2}},
        {"push_constant_int -1; 7258 0", {0, 0, 2}},
        {Ints({3, 0xff0000, 0x00ff00, 3}) + "7257 0; push_constant_int 3; 7258 0", {0xff0000, 0x00ff00, 3}},
        {"push_constant_int 2; push_constant_int 0; 7259 0; push_constant_int 2; 7260 0", {0}},
        {"push_constant_int 2; push_constant_int 9; 7259 0; push_constant_int 2; 7260 0", {1}},
        {"push_constant_int 1; push_constant_int 1; 7263 0; push_constant_int 1; 7264 0", {1}},
        {"push_constant_int 9; 7264 0", {0}},
        {"push_constant_int 0; 7261 0; 7262 0", {0}},
        {"push_constant_int 4; 7261 0; 7262 0", {1}},
        {"7256 0", {}},
    };
    // The cases share one client, so a setting made by one is still there for those after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const ScriptRun run = RunScript(c.code);
        EXPECT_FALSE(run.raised) << run.message;
        EXPECT_EQ(run.ints, c.ints);
    }
}

TEST_F(OverlayCommands, NumbersWithoutARowAreUnknown) {
    // All but 7299 lie right beside a number the tests above use, so a table row shifted by one
    // would show here.
    for (const int32_t number : {7202, 7207, 7212, 7215, 7249, 7265, 7299}) {
        SCOPED_TRACE(number);
        const ScriptRun run = RunScript(std::to_string(number) + " 0");
        EXPECT_TRUE(run.raised);
        // The type is kept in the shared statics, not in the ScriptRun, so it is read before the
        // next script runs.
        EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 2);
    }
}

}  // namespace
}  // namespace tvk::quellmark::test
