// The entity commands end to end: a real client logs in to the test world,
// whose player updates bring Ann and Bo into view (Bo leaves again), whose
// NPC script brings the gate guard (101, type 0) and two others (102 stays,
// 103 leaves), and whose zone messages lay ground objects down. Scripts in
// the fixture encoder's text form then read and choose NPCs, ground
// objects, locations, players and minimenu entries through the client.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "client_home.h"
#include "log_capture.h"
#include "login_first_message.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/clientvars/server_values.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/build_area.h"
#include "quellclient/scene/client_obj.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellclient/script/tests/script_text_test.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/tests/payload_model.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "testworld/world.h"
#include "testworld/world_messages/npc_messages.h"
#include "testworld/world_messages/player_world.h"
#include "testworld/world_messages/zone_messages.h"
#include "wait_for.h"
#include "world_login.h"

namespace tvk::quellmark::test {
namespace {

using minimenu::MinimenuOps;
using minimenu::MinimenuSubject;
using minimenu::MinimenuSubjType;
using shared::ServerProt;
using testworld::GameServer;
using testworld::PlayerWorld;
namespace zone = testworld::zone;

constexpr int32_t PLAYER_INFO = 31;
// This is an index into the client's NPC table. Because this NPC's type is 0, its packed uid,
// (type << 16) + index, is also 101, so the tests can pass GUARD both as index and as uid.
constexpr int32_t GUARD = 101;
// The objects' tile: zone base (48, 48), tile (1, 1) of the zone.
constexpr int32_t OBJ_X = 49;
constexpr int32_t OBJ_Z = 49;

// Builds one instruction of script text. The tests join instructions with "; ", and a bare command
// is written as its number and its secondary operand, as in "6751 0".
std::string Int(int32_t v) { return "push_constant_int " + std::to_string(v); }
// The text goes between the quotes as it is, with no escaping, so keep quote marks out of the
// strings passed here.
std::string Str(const std::string& s) { return "push_constant_string \"" + s + "\""; }

// A picked entity's type code: tile, level 0, entity kind and id.
int64_t Typecode(int32_t x, int32_t z, int32_t kind, int32_t id) {
    // The x takes bits 0 to 6 and the z bits 7 to 13, so both must stay below 128; bits 14 and 15
    // stay 0. Nothing is masked, so a larger value would spill into the next field. Each part is
    // widened before its shift, since an id of 2048 or more shifted by 20 would not fit 32 bits.
    // Typecode(50, 49, 1, 101) is 50 + 6272 + 65536 + 105906176 = 105978034.
    return int64_t(x) | int64_t(z) << 7 | int64_t(kind) << 16 | int64_t(id) << 20;
}

// Each test gets its own world, client, login and script archive, but the active entities live in
// g_SRStatics, which outlives the fixture. Scripts of one test therefore see what earlier scripts
// of that test chose, while the destructor clears the choices before the next test.
class EntityCommands : public ::testing::Test {
protected:
    EntityCommands() { m_app = std::make_unique<QuellClient>(); }
    // Runs after TearDown, so the interpreter has ended before the client does. The resets matter
    // to tests that expect to start with nothing chosen, such as the location test, whose first
    // reads must answer -1.
    ~EntityCommands() override {
        tvk::test::EndLoggedInClient(m_app);
        g_SRStatics.m_activeNpc = -1;
        g_SRStatics.m_activePlayer = -1;
        g_SRStatics.m_activeLoc = LocInfo();
        g_SRStatics.m_activeObj.reset();
        g_SRStatics.m_activeObjTile = vd2lib::CoordGrid();
        g_SRStatics.m_activeComponent = {};
    }
    // The order matters: the world's messages are queued first, then the login is awaited, then
    // the game loop applies the messages, and only then is the interpreter set up against the
    // running client.
    void SetUp() override {
        PlayerWorld players(tvk::test::kLoginPlayerIndex, tvk::test::kLoginPlayerX, tvk::test::kLoginPlayerZ);
        // The login positions and the map rebuild travel as one payload, positions first, in the
        // REBUILD_NORMAL message that comes with the login reply.
        std::vector<uint8_t> first = players.LoginPositions();
        const std::vector<uint8_t> rebuild = tvk::test::RebuildPart();
        first.insert(first.end(), rebuild.begin(), rebuild.end());
        tvk::test::StartTestWorldLogin(m_world, client(), GameServer::Reply::LoggedIn(ServerProt::REBUILD_NORMAL, first));
        for (const std::vector<uint8_t>& update : players.Updates()) server().SendServerMessage(PLAYER_INFO, update);
        for (const testworld::NpcScriptMessage& m : testworld::NpcWorldScript())
            server().SendServerMessage(m.type, m.payload);
        ASSERT_TRUE(tvk::test::WaitForTestWorldLogin(client()));
        client().GetMainStates().SetMainState(STATE_GAME);
        // Bo and NPC 103 are also missing before they come into view, so their absence alone would
        // not show that the messages were applied. Ann, the guard and the guard's hitmark of 7 are
        // therefore asked for as well. The guard is tested for null before the hitmark is read, as
        // the conditions run from left to right.
        ASSERT_TRUE(tvk::test::WaitFor([&] {
            client().GameLoop();
            return client().GetPlayerTable().GetPlayer(PlayerWorld::ANN) != nullptr &&
                   client().GetPlayerTable().GetPlayer(PlayerWorld::BO) == nullptr &&
                   client().GetNpcTable().GetNpc(GUARD) && !client().GetNpcTable().GetNpc(103) &&
                   client().GetNpcTable().GetNpc(GUARD)->GetHitmarks()[0].m_value == 7;
        }, std::chrono::seconds(20)));
        // The two checks after this make sure that scripts will act on this fixture's client and
        // not on some other host.
        UseInterpreter();
        ASSERT_NE(g_SRStatics.GetHost(), nullptr);
        ASSERT_EQ(g_SRStatics.GetHost()->GetClient(), &client());
    }
    // The failure state is handed on while the client still exists; the destructor ends the client
    // afterwards.
    void TearDown() override { EndInterpreter(m_archive, HasFailure()); }
    Client& client() { return m_app->GetClient(); }
    GameServer& server() { return m_world.Game(); }

    // Every call takes a fresh script id, counted up from 1, so one archive can hold all the
    // scripts of a test.
    ScriptRun RunText(const std::string& code) { return RunLineAs(m_archive, m_nextScript++, ScriptFromLine(code)); }
    // The code with the int stack and the string stack it must leave, each listed in the order of
    // pushing. A command that gives a string leaves no gap in the ints, so the two lists have to
    // be matched to the commands separately.
    struct Case {
        std::string code;
        std::vector<int32_t> ints;
        std::vector<std::string> strings;
    };
    // The rows run in order and share the active entities, so a row may read what the row before
    // it chose. Moving or removing a row can change the results of the later ones.
    void ExpectStacks(const std::vector<Case>& cases) {
        ExpectStacksOf(cases, [this](const std::string& code) { return RunText(code); });
    }
    // A run that must end with the fault's message.
    void ExpectFault(const std::string& code, const std::string& message) {
        SCOPED_TRACE(code);
        const ScriptRun run = RunText(code);
        EXPECT_TRUE(run.raised);
        EXPECT_EQ(run.message, message);
    }
    // The packed world coordinate of a build-area tile on level 0.
    int32_t World(int32_t x, int32_t z) {
        // Scripts speak in absolute world coordinates while the scene counts tiles from the build
        // area's origin, so the origin is added before packing.
        return vd2lib::CoordGrid::BitPack(0, client().GetBuildArea().GetOriginX() + x,
                                          client().GetBuildArea().GetOriginZ() + z);
    }
    // Zone messages at zone base (48, 48), applied by the client's loop.
    void SendZone(const std::vector<zone::ZoneMessage>& messages, const std::function<bool()>& done) {
        // Positions inside the messages are relative to the zone base: tile (1, 1) becomes 49, 49,
        // which is OBJ_X, OBJ_Z. The loop keeps running until done() holds or ten seconds pass. A
        // failed wait ends only this helper, not the calling test, as ASSERT_TRUE returns from the
        // function it stands in.
        server().SendServerMessage(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED, zone::EnclosedUpdate(48, 48, messages));
        ASSERT_TRUE(tvk::test::WaitFor([&] {
            client().GameLoop();
            return done();
        }, std::chrono::seconds(10)));
    }
    // Gives a reference, not a copy, so a condition that polls it sees the objects come and go as
    // the loop applies messages.
    BuildArea::ObjStack& Stack() { return client().GetBuildArea().GetObjStack(0, OBJ_X, OBJ_Z); }

    // The declaration order is the lifetime order: home and world exist before the client is made
    // in the constructor body, and as members are destroyed in reverse they also outlast it.
    tvk::test::ClientHome m_home;
    testworld::World m_world {{}, nullptr};
    std::unique_ptr<QuellClient> m_app;
    ScriptArchive m_archive;
    int32_t m_nextScript = 1;
};

TEST_F(EntityCommands, NpcsAreChosenByUidAndReadWhileTheyExist) {
    const shared_ptr<ClientNpc> guard = client().GetNpcTable().GetNpc(GUARD);
    ASSERT_TRUE(guard && guard->m_type);
    // Type 0 is what makes the bare index 101 a valid uid in the rows below. For 102, which has
    // type 1, the uid is 65536 + 102 = 65638.
    ASSERT_EQ(guard->m_type->m_id, 0);
    // The loop has walked the guard to its tile; the next step is queued.
    guard->PushRouteStep(guard->GetServerX() + 1, guard->GetServerZ(), 1);
    // The length is read after the step was pushed and serves twice: as the expected answer of
    // 6755 and as the first waypoint index past the end, for which 6756 answers -1.
    const int32_t route = guard->m_routeLength;
    ASSERT_GT(route, 0);
    const int32_t waypoint = World(guard->m_routeX[0], guard->m_routeZ[0]);
    // Scripts number the ops from 1, so op 5 in the table below is m_ops[4].
    const std::string lastOp = guard->m_type->m_ops[4];
    // The third row makes 102 active, so the fourth chooses the guard again before reading its
    // route. The fifth has no choice of its own and reads the guard left by the fourth.
    ExpectStacks({
        {Int(GUARD) + "; 6758 0; 6751 0; 6753 0; 6750 0", {1, GUARD, 0}, {"Gate guard"}},
        // Index 101 holds an NPC of type 0, not 1: the guard stays active.
        {Int((1 << 16) + GUARD) + "; 6758 0; 6751 0", {0, GUARD}, {}},
        {Int((1 << 16) + 102) + "; 6758 0; 6751 0", {1, (1 << 16) + 102}, {}},
        {Int(GUARD) + "; 6758 0; 6755 0; " + Int(0) + "; 6756 0; " + Int(route) + "; 6756 0; " + Int(-1) + "; 6756 0",
         {1, route, waypoint, -1, -1},
         {}},
        {Int(0) + "; " + Int(0) + "; 6759 0; " + Int(5) + "; " + Int(1) + "; 6760 0", {}, {"Gate guard", lastOp}},
        {Int(0) + "; " + Int(-1) + "; 6763 0; " + Int(-1) + "; 6765 0; " + Int(-1) + "; " + Int(0) + "; 6764 0; " +
             Int(-1) + "; 6754 0",
         {0, 0, -1, -1},
         {""}},
    });
    // With the level: the label carries its colour, which markup 0 strips.
    guard->m_combatLevel = 12;
    // Both operands matter: the first asks for the level, the second for markup. The same label is
    // read with markup 1 and then 0, so the only difference between the two strings should be the
    // colour tags.
    const ScriptRun label = RunText(Int(1) + "; " + Int(1) + "; 6759 0; " + Int(1) + "; " + Int(0) + "; 6759 0");
    ASSERT_EQ(label.strings.size(), 2u);
    EXPECT_NE(label.strings[0].find("<col="), std::string::npos) << label.strings[0];
    EXPECT_EQ(label.strings[1], "Gate guard  (level-12)");
    RunText(Str("Stand back") + "; " + Int(40) + "; 6757 0");
    EXPECT_EQ(guard->m_chatText, "Stand back");
    EXPECT_EQ(guard->m_chatTimer, 40);

    // Ops 0 and 6 lie just outside the range 1 to 5. Both messages carry the name of the active
    // NPC, so these lines need the guard still to be chosen.
    ExpectFault(Int(0) + "; " + Int(1) + "; 6760 0", "npc_getop error: npc: " + guard->m_type->m_name + ", op: 0");
    ExpectFault(Int(6) + "; " + Int(1) + "; 6760 0", "npc_getop error: npc: " + guard->m_type->m_name + ", op: 6");
    ExpectFault(Int(-1) + "; " + Int(1) + "; " + Int(1) + "; 6761 0", "nc_getopbase error: NPC type invalid");
    ExpectFault(Int(-1) + "; " + Int(1) + "; " + Int(1) + "; 6762 0", "nc_getop error: npc: not found, op: 1");
    // A type of -1 with the same -1 as second operand is written into the fault for -7 but not for
    // 0, which the table above passes without one.
    ExpectFault(Int(-7) + "; " + Int(-1) + "; 6763 0", "lc_getmultinpc error: npc type -7 not valid");

    // The active NPC leaves: its reads go on with neutral values.
    g_SRStatics.m_activeNpc = 103;
    // Made only now, so it can't pick up the message from an earlier part of the test.
    tvk::test::LogCapture log;
    // The last constant shows that the run reached its end. 6751, 6752 and 6756 each give -1, 6750
    // gives the empty string and 6757 gives nothing, which leaves the 1 on top.
    const ScriptRun gone = RunText("6751 0; 6752 0; 6750 0; " + Int(2) + "; 6756 0; " + Str("x") + "; " + Int(9) +
                                   "; 6757 0; " + Int(1));
    EXPECT_FALSE(gone.raised) << gone.message;
    EXPECT_EQ(gone.ints, (std::vector<int32_t> {-1, -1, -1, 1}));
    EXPECT_EQ(gone.strings, std::vector<std::string> {""});
    EXPECT_TRUE(log.Contains("Active NPC doesn't exist"));
    // Not every command is lenient: the label and op texts raise a fault for the same missing NPC
    // whose plain reads went on.
    ExpectFault(Int(0) + "; " + Int(0) + "; 6759 0", "npc_getopbase error: active_npc not found");
    ExpectFault(Int(1) + "; " + Int(0) + "; 6760 0", "npc_getop error: npc: not found, op: 1");
}

TEST_F(EntityCommands, GlobalMinimenuEntriesOfEachKindAreAddedAndRemoved) {
    using minimenu::Minimenu3DSubjectType;
    minimenu::Minimenu& menu = client().GetMinimenu();
    // The operands are the text, the key under which the entry is kept, and its value. 6700 files
    // "Mark" under key 5 for NPCs, and 6708 files "Dig" under key 2 for the ground.
    RunText(Str("Mark") + "; " + Int(5) + "; " + Int(9) + "; 6700 0; " + Str("Dig") + "; " + Int(2) + "; " + Int(3) +
            "; 6708 0");
    // Asserted rather than expected, because at(5) in the next lines throws if the key is missing.
    ASSERT_EQ(menu.GetGlobalEntries(Minimenu3DSubjectType::NPC).count(5), 1u);
    EXPECT_EQ(menu.GetGlobalEntries(Minimenu3DSubjectType::NPC).at(5).text, "Mark");
    EXPECT_EQ(menu.GetGlobalEntries(Minimenu3DSubjectType::NPC).at(5).value, 9);
    EXPECT_EQ(menu.GetGlobalEntries(Minimenu3DSubjectType::GROUND).count(2), 1u);
    // Removing from another kind leaves the entry.
    RunText(Int(5) + "; 6703 0");
    EXPECT_EQ(menu.GetGlobalEntries(Minimenu3DSubjectType::NPC).count(5), 1u);
    // These are the removals that match 6700 and 6708, and each is given only the key. Both maps
    // must be empty afterwards, so nothing else may have been filed in them.
    RunText(Int(5) + "; 6701 0; " + Int(2) + "; 6709 0");
    EXPECT_TRUE(menu.GetGlobalEntries(Minimenu3DSubjectType::NPC).empty());
    EXPECT_TRUE(menu.GetGlobalEntries(Minimenu3DSubjectType::GROUND).empty());
}

TEST_F(EntityCommands, GroundObjectsOfATileAndTheActiveObject) {
    zone::ZoneMessage coins = zone::ObjAdd(1, 1, 995, 3);
    coins.despawnTime = 100;
    coins.ownership = 2;
    zone::ZoneMessage bones = zone::ObjAdd(1, 1, 526, 1);
    // Both objects travel in one message, and the scripts start only once the client has put both
    // on the tile.
    SendZone({coins, bones}, [&] { return Stack().size() == 2; });
    const int32_t tile = World(OBJ_X, OBJ_Z);
    const int32_t outside = vd2lib::CoordGrid::BitPack(0, 6500, 100);
    // Which object comes first in the stack is read from the client and not assumed, so the table
    // holds for either order.
    const int32_t firstId = Stack().front()->m_id;
    const int32_t firstCount = Stack().front()->m_count;
    // The stack has two objects, so the valid indices are 0 and 1. Index 2 gives id -1 but count
    // 0, and both a negative index and a tile outside the build area give id -1. The last row
    // still reads 995 because a failed 6854 leaves the earlier choice alone.
    ExpectStacks({
        {Int(tile) + "; 7120 0; " + Int(outside) + "; 7120 0", {2, 0}, {}},
        {Int(tile) + "; " + Int(0) + "; 7121 0; " + Int(tile) + "; " + Int(0) + "; 7122 0",
         {firstId, firstCount},
         {}},
        {Int(tile) + "; " + Int(2) + "; 7121 0; " + Int(tile) + "; " + Int(2) + "; 7122 0; " + Int(tile) + "; " +
             Int(-1) + "; 7121 0; " + Int(outside) + "; " + Int(0) + "; 7121 0",
         {-1, 0, -1, -1},
         {}},
        {Int(tile) + "; " + Int(995) + "; 6854 0; 6852 0; 6853 0; 6851 0; 6863 0", {1, 995, 3, tile, 2}, {}},
        // No such object, and a tile of another region: the coins stay.
        {Int(tile) + "; " + Int(4151) + "; 6854 0; " + Int(outside) + "; " + Int(995) + "; 6854 0; 6852 0",
         {0, 0, 995},
         {}},
    });
    const std::shared_ptr<ClientObj> active = g_SRStatics.m_activeObj.lock();
    ASSERT_TRUE(active);
    const int32_t now = client().GetServerValues().GetServerTickCount();
    // 6861 answers the ticks left until this one, here 30. 6862 answers 0 while it lies ahead, 1
    // once it has passed, and 0 again when the object is marked private.
    active->m_revealTick = now + 30;
    EXPECT_EQ(RunText("6861 0; 6862 0").ints, (std::vector<int32_t> {30, 0}));
    // The timers passed: never a negative count.
    active->m_despawnTick = now - 5;
    active->m_revealTick = now - 5;
    EXPECT_EQ(RunText("6860 0; 6861 0; 6862 0").ints, (std::vector<int32_t> {0, 0, 1}));
    active->m_private = true;
    EXPECT_EQ(RunText("6862 0").ints, std::vector<int32_t> {0});

    // By position in the stack.
    const int32_t secondId = std::next(Stack().begin())->get()->m_id;
    // Unlike 6854, which looks for an object id, 6859 takes the place in the stack. Index 2 is
    // past the end, so it answers 0 and the second object stays active, which the fault further
    // down relies on for its name.
    EXPECT_EQ(RunText(Int(tile) + "; " + Int(1) + "; 6859 0; 6852 0").ints, (std::vector<int32_t> {1, secondId}));
    EXPECT_EQ(RunText(Int(tile) + "; " + Int(2) + "; 6859 0; 6852 0").ints, (std::vector<int32_t> {0, secondId}));

    ExpectFault(Int(0) + "; " + Int(1) + "; 6856 0",
                "obj_getop error: obj: " + configdecoder::ObjType::List(secondId)->m_name + ", op: 0");
    ExpectFault(Int(-1) + "; " + Int(1) + "; " + Int(1) + "; 6858 0", "oc_getop error: obj: not found, op: 1");
    ExpectFault(Int(-1) + "; " + Int(1) + "; 6857 0", "obj_getopbase error: active_obj not found");

    // The server takes both away: the active object is gone.
    SendZone({zone::ObjDel(1, 1, 995, 3), zone::ObjDel(1, 1, 526, 1)}, [&] { return Stack().empty(); });
    tvk::test::LogCapture log;
    // With the object gone the six number reads give -1, the name gives the empty string, and the
    // count of the tile is 0. The run still ends normally, while 6855 below raises a fault.
    ExpectStacks({{"6852 0; 6853 0; 6860 0; 6861 0; 6862 0; 6863 0; 6850 0; " + Int(tile) + "; 7120 0",
                   {-1, -1, -1, -1, -1, -1, 0},
                   {""}}});
    EXPECT_TRUE(log.Contains("Active object invalid"));
    ExpectFault(Int(1) + "; 6855 0", "obj_getopbase error: active_obj type not found");
}

TEST_F(EntityCommands, LocationsWithAndWithoutAType) {
    tvk::test::LogCapture log;
    // Relies on no location being active at the start of a test. 6802 and 6801 give the two -1
    // values and 6800 the empty string.
    ExpectStacks({{"6802 0; 6800 0; 6801 0", {-1, -1}, {""}}});
    EXPECT_TRUE(log.Contains("Active location invalid"));
    ExpectFault(Int(0) + "; " + Int(1) + "; 6805 0", "loc_getop error: loc: not found, op: 0");
    ExpectFault(Int(1) + "; 6804 0", "loc_getopbase error: active_loc type not found");
    ExpectFault("6810 0", "loc_width error: active loc invalid");
    ExpectFault("6811 0", "loc_length error: active loc invalid");

    const shared_ptr<configdecoder::LocType> type = configdecoder::LocType::List(50);
    // The location is set directly, with its tile in build-area coordinates; 6801 then has to
    // answer the world coordinate of (30, 31).
    ScriptRunner::SetActiveLoc(LocInfo(0, 30, 31, 0, LocLayer::SCENERY, type));
    ExpectStacks({
        {"6802 0; 6801 0; 6810 0; 6811 0; " + Int(50) + "; " + Int(-1) + "; 6808 0",
         {50, World(30, 31), type->m_width, type->m_length, 50},
         {}},
        {Int(50) + "; 6809 0", {}, {type->m_name}},
        // Outside the build area, and a tile without that location: the
        // active location stays.
        {Int(vd2lib::CoordGrid::BitPack(0, 6500, 10)) + "; " + Int(50) + "; 6803 0; " + Int(World(10, 10)) + "; " +
             Int(50) + "; 6803 0; 6801 0",
         {0, 0, World(30, 31)},
         {}},
    });
    // The same op 0 as above, but now the active location has a type, so the message names it
    // instead of saying that it was not found.
    ExpectFault(Int(0) + "; " + Int(1) + "; 6805 0", "loc_getop error: loc: " + type->m_name + ", op: 0");
    ExpectFault(Int(-1) + "; " + Int(1) + "; " + Int(1) + "; 6807 0", "lc_getop error: loc: not found, op: 1");
    ExpectFault(Int(-1) + "; " + Int(1) + "; 6806 0", "loc_getopbase error: active_loc not found");
    ExpectFault(Int(-3) + "; " + Int(-1) + "; 6808 0", "lc_getmultiloc error: loc type -3 not valid");
    ExpectFault(Int(-3) + "; 6809 0", "lc_name error: loc type -3 not valid");
}

// 6803 finds a location standing on a tile of the scene and makes it the
// active one, on its layer; 6801 answers the level below a bridge tile, as
// the map's bridge flag on level 1 makes it.
TEST_F(EntityCommands, ALocationOnItsTileBecomesActiveAndABridgeTileAnswersTheLevelBelow) {
    // Placed as the map build places scenery; the commands read only its
    // type code.
    dash3d::world& scene = client().GetBuildArea().GetScene();
    ASSERT_TRUE(scene.AddScenery(0, 50, 50, 0, 1, 1, dash3d::test::PayloadModel(), 0,
                                 dash3d::MousePickingHelper::GetPackedTypeCodeLoc(50, 50, 0, false, 50, 2), 0));
    // Confirms that the scene itself finds location 50 there, so that a failure of the script
    // below points at the command and not at the placing.
    ASSERT_TRUE(scene.GetLocLayer(0, 50, 50, 50).has_value());
    ExpectStacks({{Int(World(50, 50)) + "; " + Int(50) + "; 6803 0; 6802 0; 6801 0", {1, 50, World(50, 50)}, {}}});
    EXPECT_EQ(g_SRStatics.m_activeLoc.GetLayer(), LocLayer::SCENERY);
    EXPECT_EQ(g_SRStatics.m_activeLoc.GetX(), 50);

    const shared_ptr<configdecoder::LocType> type = configdecoder::LocType::List(50);
    ScriptRunner::SetActiveLoc(LocInfo(1, 30, 31, 0, LocLayer::SCENERY, type));
    const int32_t onLevel1 = vd2lib::CoordGrid::BitPack(1, client().GetBuildArea().GetOriginX() + 30,
                                                        client().GetBuildArea().GetOriginZ() + 31);
    ExpectStacks({{"6801 0", {onLevel1}, {}}});
    // The flags are static and shared by every build area, so the old value is kept and written
    // back at the end. Only the one flag is added; the others on the tile stay as they were.
    const int8_t flags = ClientBuildGround::Read3DArray(ClientBuildGround::m_mapl, 1, 30, 31);
    ClientBuildGround::Write3DArray<int8_t>(ClientBuildGround::m_mapl, 1, 30, 31,
                                            int8_t(flags | ClientBuildGround::MAPL_LINK_BELOW));
    // Same active location, same script: before the flag the answer was level 1, now it is level 0
    // with x and z unchanged.
    ExpectStacks({{"6801 0", {World(30, 31)}, {}}});
    ClientBuildGround::Write3DArray<int8_t>(ClientBuildGround::m_mapl, 1, 30, 31, flags);
}

TEST_F(EntityCommands, PlayersTheirOpTextsAndTheActiveTile) {
    const int32_t local = client().GetPlayerTable().GetLocalPlayerIndex();
    ClientPlayer* me = client().GetPlayerTable().GetLocalPlayer();
    ASSERT_NE(me, nullptr);
    // The player triggers of the updates chose a player; start without one.
    ScriptRunner::SetActivePlayer(-1);
    client().GetMinimenu().GetPlayerOpChoices().UpdatePlayerOpChoice(8, "<col=ff0000>Report</col>", false);
    // The first row needs no player to be active: the route is 0 long, the waypoint and index are
    // -1 and the name is empty. In the second row 6901 makes the local player active, which the
    // reads after it show.
    ExpectStacks({
        {"6902 0; " + Int(0) + "; 6903 0; 6900 0; 6904 0", {0, -1, -1}, {""}},
        {"6901 0; 6904 0; 6905 0; 6900 0", {1, local, local}, {me->GetName()}},
        {Int(8) + "; " + Int(0) + "; 6907 0; " + Int(8) + "; " + Int(1) + "; 6907 0",
         {},
         {"Report", "<col=ff0000>Report</col>"}},
        {Int(World(48, 48)) + "; 6951 0; " + Int(vd2lib::CoordGrid::BitPack(0, 6500, 40)) + "; 6951 0", {1, 0}, {}},
    });
    const ScriptRun bad = RunText(Int(9) + "; " + Int(1) + "; 6907 0; " + Int(1));
    EXPECT_TRUE(bad.raised);
    EXPECT_EQ(bad.message, "Player op index out of bounds. Must be between 1 and 8; received 9");
    EXPECT_TRUE(bad.ints.empty()) << "the run ended at the command";
    EXPECT_TRUE(bad.strings.empty());
    // The valid op numbers are 1 to 8, so 0 and the 9 above are the first refused values on either
    // side.
    EXPECT_TRUE(RunText(Int(0) + "; " + Int(1) + "; 6907 0").raised);

    ClientPlayer* ann = client().GetPlayerTable().GetPlayer(PlayerWorld::ANN);
    ScriptRunner::SetActivePlayer(PlayerWorld::ANN);
    ann->PushRouteStep(ann->GetServerX() + 1, ann->GetServerZ(), 1);
    // As with the guard, the length after the pushed step is both the answer of 6902 and the first
    // index for which 6903 gives -1.
    const int32_t route = ann->m_routeLength;
    ExpectStacks({{"6900 0; 6902 0; " + Int(0) + "; 6903 0; " + Int(route) + "; 6903 0; " + Int(-4) + "; 6903 0",
                   {route, World(ann->m_routeX[0], ann->m_routeZ[0]), -1, -1},
                   {"Ann"}}});
    RunText(Str("Hello") + "; " + Int(25) + "; 6906 0");
    EXPECT_EQ(ann->m_chatText, "Hello");
    EXPECT_EQ(ann->m_chatTimer, 25);

    // The local slot empties: 6901 answers -1 and Ann stays active.
    client().GetPlayerTable().SetLocalPlayerIndex(PlayerWorld::BO);
    EXPECT_EQ(RunText("6901 0; 6904 0").ints, (std::vector<int32_t> {-1, PlayerWorld::ANN}));
    client().GetPlayerTable().SetLocalPlayerIndex(local);
    // Bo's slot is empty: the player commands go on with defaults.
    ScriptRunner::SetActivePlayer(PlayerWorld::BO);
    tvk::test::LogCapture log;
    ExpectStacks({{"6902 0; 6900 0; " + Str("x") + "; " + Int(3) + "; 6906 0", {0}, {""}}});
    EXPECT_TRUE(log.Contains("Active player doesn't exist"));

    // The active tile is given in world coordinates already, so 6950 must return it without adding
    // the build area's origin.
    ScriptRunner::SetActiveTile(1, 3200, 3201);
    EXPECT_EQ(RunText("6950 0").ints, std::vector<int32_t> {vd2lib::CoordGrid::BitPack(1, 3200, 3201)});
}

TEST_F(EntityCommands, MinimenuEntriesUnderTheMouseAndByIndex) {
    minimenu::Minimenu& menu = client().GetMinimenu();
    menu.Reset();
    // The menu is empty: 7460 alone answers -1, as it gives an index and 0 would be a real entry.
    // The other number reads give 0 and 7101 gives two empty strings, one for the text and one for
    // the subject.
    ExpectStacks({{"7100 0; 7106 0; 7107 0; 7110 0; 7450 0; 7460 0; 7108 0; 7101 0", {0, 0, 0, 0, 0, -1, 0}, {"", ""}}});

    const shared_ptr<ClientNpc> guard = client().GetNpcTable().GetNpc(GUARD);
    // The entries' order fixes the indices used below: 0 is the walk entry, 1 the guard and 2 Ann.
    ASSERT_TRUE(menu.AddEntry("Walk here", MinimenuSubject::CreateSubject("", MinimenuSubjType::GROUND, 0, 0, -1),
                              MinimenuOps::OP_WALK, false, 0, 0, 0, 0));
    ASSERT_TRUE(menu.AddEntry("Talk-to", MinimenuSubject::CreateSubject("<col=ffff00>Gate guard", MinimenuSubjType::NPC,
                                                                         Typecode(50, 49, 1, GUARD), 0, -1),
                              MinimenuOps::OP_NPC1, false, 0, 0, 0, 0));
    ASSERT_TRUE(menu.AddEntry("Trade with", MinimenuSubject::CreateSubject("Ann", MinimenuSubjType::PLAYER,
                                                                            Typecode(51, 49, 0, PlayerWorld::ANN), 0, -1),
                              MinimenuOps::OP_PLAYER1, false, 0, 0, 0, 0));
    ASSERT_EQ(menu.GetNumEntries(), 3);
    // The tile under the mouse is static, so it is saved here and put back at the end of the test.
    const int32_t savedX = dash3d::world::m_mouseoverGroundX;
    const int32_t savedZ = dash3d::world::m_mouseoverGroundZ;
    dash3d::world::m_mouseoverGroundX = 10;
    dash3d::world::m_mouseoverGroundZ = 20;
    // Commands without an index operand use the default click entry, here Ann at 2. In the fourth
    // row 7453 makes the guard active, 7458 gives his type 0, and 7106 gives the tile of Ann's
    // entry. An entry of the wrong kind answers 0 and leaves the active player as it was, as 7456
    // on the walk entry shows.
    ExpectStacks({
        // Closed, the default click entry is the last.
        {"7100 0; 7460 0; 7450 0; 7110 0; 7101 0", {int32_t(MinimenuSubjType::PLAYER), 2, 3, 2}, {"Trade with", "Ann"}},
        {Int(0) + "; 7451 0; " + Int(-1) + "; 7451 0; " + Int(3) + "; 7452 0; " + Int(1) + "; 7452 0",
         {int32_t(MinimenuSubjType::GROUND), 0},
         {"", "", "Talk-to", "<col=ffff00>Gate guard"}},
        // The walk entry packs the tile under the mouse, the NPC entry its own.
        {Int(0) + "; 7457 0; " + Int(1) + "; 7457 0; " + Int(5) + "; 7457 0", {World(10, 20), World(50, 49), 0}, {}},
        {Int(1) + "; 7453 0; 6751 0; " + Int(1) + "; 7458 0; 7106 0", {1, GUARD, 0, World(51, 49)}, {}},
        {"7105 0; 6904 0; " + Int(0) + "; 7456 0; 6904 0", {1, PlayerWorld::ANN, 0, PlayerWorld::ANN}, {}},
        {Int(1) + "; 7454 0; " + Int(1) + "; 7455 0", {0, 0}, {}},
    });
    // The NPC of an entry has left: the active NPC stays.
    menu.GetEntry(1).SetSubjectTypecode(Typecode(50, 49, 1, 103));
    // The entry now names index 103, which is empty in the NPC table, so 7453 answers 0 and the
    // guard chosen before is still read.
    EXPECT_EQ(RunText(Int(1) + "; 7453 0; 6751 0").ints, (std::vector<int32_t> {0, GUARD}));

    // Not a component entry: the primary active component is cleared.
    g_SRStatics.m_activeComponent[0] = std::make_shared<vd2lib::IfType>(70);
    EXPECT_EQ(RunText("7109 0").ints, std::vector<int32_t> {0});
    EXPECT_FALSE(g_SRStatics.m_activeComponent[0]);
    // A component's entry, last and so the default click: it becomes the
    // primary active component.
    const auto button = std::make_shared<vd2lib::IfType>(71);
    ASSERT_TRUE(menu.AddEntry("Press", MinimenuSubject::CreateComponentSubject("Button", button),
                              MinimenuOps::OP_IF_OP, false, 0, -1, 71, 0));
    EXPECT_EQ(RunText("7109 0").ints, std::vector<int32_t> {1});
    EXPECT_EQ(g_SRStatics.m_activeComponent[0], button);
    g_SRStatics.m_activeComponent[0].reset();
    dash3d::world::m_mouseoverGroundX = savedX;
    dash3d::world::m_mouseoverGroundZ = savedZ;
}

TEST_F(EntityCommands, TheEntryOfAGroundObjectOrLocationBecomesActive) {
    // Two piles of the same id lie on one tile, so tile and id can't tell them apart. The entry
    // below carries the count 8, and the script must read back that pile and not the one of 3.
    SendZone({zone::ObjAdd(1, 1, 995, 3), zone::ObjAdd(1, 1, 995, 8)}, [&] { return Stack().size() == 2; });
    minimenu::Minimenu& menu = client().GetMinimenu();
    menu.Reset();
    ASSERT_TRUE(menu.AddEntry("Take", MinimenuSubject::CreateSubject("Coins", MinimenuSubjType::GROUND_OBJ,
                                                                      Typecode(OBJ_X, OBJ_Z, 3, 995), 8, 995),
                              MinimenuOps::OP_OBJ3, false, 0, 0, 0, 0));
    ASSERT_TRUE(menu.AddEntry("Open", MinimenuSubject::CreateSubject("Door", MinimenuSubjType::LOC,
                                                                      Typecode(30, 31, 2, 50) | int64_t(2) << 52, 0, -1),
                              MinimenuOps::OP_LOC1, false, 0, 0, 0, 0));
    // 7455 takes the index of an entry, while 7103 uses the default click entry, which is the door
    // because it was added last.
    ExpectStacks({
        {Int(0) + "; 7455 0; 6852 0; 6853 0; 6851 0; " + Int(0) + "; 7458 0",
         {1, 995, 8, World(OBJ_X, OBJ_Z), 995},
         {}},
        {"7103 0; 6802 0; 6801 0", {1, 50, World(30, 31)}, {}},
    });
    EXPECT_EQ(g_SRStatics.m_activeLoc.GetLayer(), LocLayer::SCENERY);
    // No object of that count on the tile: the active object is emptied.
    menu.GetEntry(0).SetSubjectTypecode(Typecode(OBJ_X, OBJ_Z + 1, 3, 995));
    // This differs from the NPC entry whose NPC is gone: there the old choice stays, here the
    // failed lookup clears it, so 6852 answers -1.
    EXPECT_EQ(RunText(Int(0) + "; 7455 0; 6852 0").ints, (std::vector<int32_t> {0, -1}));
}

TEST_F(EntityCommands, OpPropertyModesAndTheOneButtonMouse) {
    minimenu::Minimenu& menu = client().GetMinimenu();
    // Each command takes the property and then the mode. 7461 sets the add mode, 7462 the block
    // mode and 7464 the priority mode. Property 9 and mode 3 are accepted here, while property 10
    // and mode 4 are refused below.
    RunText(Int(0) + "; " + Int(1) + "; 7461 0; " + Int(9) + "; " + Int(3) + "; 7462 0; " + Int(2) + "; " + Int(2) +
            "; 7464 0");
    EXPECT_EQ(menu.GetAddMode(0), 1);
    EXPECT_EQ(menu.GetBlockMode(9), 3);
    EXPECT_EQ(menu.GetPriorityMode(2), 2);
    const std::vector<std::pair<std::string, std::string>> faults = {
        {Int(10) + "; " + Int(0) + "; 7461 0", "Minimenu op property 10 or mode 0 out of range"},
        {Int(-1) + "; " + Int(0) + "; 7462 0", "Minimenu op property -1 or mode 0 out of range"},
        {Int(0) + "; " + Int(4) + "; 7464 0", "Minimenu op property 0 or mode 4 out of range"},
    };
    for (const auto& [code, message] : faults) ExpectFault(code, message);
    // A refused call must change nothing: property 0 keeps the add mode 1 set at the start, and
    // its priority mode is still 0 after the attempt with mode 4.
    EXPECT_EQ(menu.GetAddMode(0), 1);
    EXPECT_EQ(menu.GetPriorityMode(0), 0);

    menu.Reset();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(menu.AddEntry("Walk here", MinimenuSubject::CreateSubject("", MinimenuSubjType::GROUND, 0, 0, -1),
                                  MinimenuOps::OP_WALK, false, 0, 0, 0, 0));
    // Three entries alone don't ask for the menu to open. The answer must change only through the
    // mouse setting that 7463 makes, with 1 turning the one-button mouse on and 2 turning it off.
    EXPECT_FALSE(menu.IsMiniMenuOpenRequired());
    RunText(Int(1) + "; 7463 0");
    EXPECT_TRUE(menu.UsingOneButtonMouse());
    EXPECT_TRUE(menu.IsMiniMenuOpenRequired()) << "a click on three entries opens the menu";
    RunText(Int(2) + "; 7463 0");
    EXPECT_FALSE(menu.UsingOneButtonMouse());
}

}  // namespace
}  // namespace tvk::quellmark::test
