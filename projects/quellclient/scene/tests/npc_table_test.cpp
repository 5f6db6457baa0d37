// NPC updates from the test world's encoder through a real client object:
// the three passes, the triggers they fire and in which order, every block
// of the extended information, and the protocol errors that drop the
// connection.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/config_record_encoder.h"
#include "in_game_client.h"
#include "log_capture.h"
#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "testworld/world_messages/npc_messages.h"

namespace tvk::quellmark {
namespace {
using shared::ServerProt;

using configdecoder::NpcType;
using configdecoder::SeqType;
using testworld::NpcAdded;
using testworld::NpcExtended;
using testworld::NpcKnownMove;
using testworld::NpcUpdate;
using vd2lib::ClientTriggerType;
using Kind = NpcKnownMove::Kind;


// One trigger as the engine saw it. For the NPC triggers here the subject is the type id and the
// category is the type's, -1 when it has none; activeNpc is the NPC's index.
struct Trigger {
    int32_t trigger, subject, category, activeNpc;
    // Lets whole vectors be compared, so a missing, extra or reordered trigger fails the test.
    bool operator==(const Trigger&) const = default;
};

// Takes the place of the script engine and runs no script, so a trigger has no effect beyond being
// recorded.
class RecordingEngine : public ScriptEngine {
public:
    bool RunTrigger(ClientTriggerType::ID trigger, int32_t subject, int32_t category, int32_t) override {
        // The active NPC is read from the global inside the call, because a test looking
        // afterwards could not tell which NPC was active for each trigger.
        triggers.push_back({trigger, subject, category, g_SRStatics.m_activeNpc});
        return true;
    }
    void RunHook(const HookReq&, int32_t) override {}
    std::vector<Trigger> triggers;
};

// NPC 0 "Guard"; NPC 1 never turns; NPC 2 with animations, two recolours,
// one retexture and category 7. Sequence 0 ignores a repeat, 1 restarts,
// 2 only resets its loops (priority 5 each); 3 has priority 9.
std::vector<cachegen::Bytes> NpcRecords() {
    cachegen::NpcRecord guard;
    guard.name = "Guard";
    cachegen::NpcRecord still;
    still.raw = {103, 0, 0};
    cachegen::NpcRecord dancer;
    dancer.readyAnim = 10;
    dancer.walkAnims = std::array<uint16_t, 4> {11, 12, 13, 14};
    dancer.recolour = {{1, 2}, {3, 4}};
    dancer.raw = {18, 0, 7, 41, 1, 0, 5, 0, 6};
    return {cachegen::EncodeNpc(guard), cachegen::EncodeNpc(still), cachegen::EncodeNpc(dancer)};
}

std::vector<cachegen::Bytes> SeqRecords() {
    using cachegen::ConfigRecordWriter;
    // Sequence 2 has an empty record, so its replay mode 2 and priority 5 are the decoder's
    // defaults. Sequences 0 and 1 set only the mode, sequence 3 only the priority.
    return {ConfigRecordWriter().Op(11).P1(0).Finish(), ConfigRecordWriter().Op(11).P1(1).Finish(),
            ConfigRecordWriter().Finish(), ConfigRecordWriter().Op(5).P1(9).Finish()};
}

// Runs each test on a client with a local player at tile (50, 60), loop cycle 1000 and the small
// type archive above. Updates go through the encoder into ApplyUpdate, and the tests then look at
// the table, the NPC objects and the recorded triggers.
class NpcUpdateTest : public test::InGameClientTest {
protected:
    NpcUpdateTest() : m_config({{NpcType::CONFIG_GROUP, NpcRecords()}, {SeqType::CONFIG_GROUP, SeqRecords()}}) {}
    void SetUp() override {
        // The type caches are static and outlive a test, so they are emptied before the new
        // archive is set; otherwise types decoded for another test could be returned.
        NpcType::ResetCache();
        SeqType::ResetCache();
        NpcType::Init(m_config.archive, nullptr);
        SeqType::Init(m_config.archive, nullptr, nullptr);
        InGameClientTest::SetUp();
        // Added NPCs are placed relative to this tile, so an offset of -3 in x gives 47.
        m_localPlayer.PushRouteStep(50, 60, 1);
        client().GetPlayerTable().SetLocalPlayerIndex(3);
        client().GetPlayerTable().SetEntityLookup([this](int32_t index) { return index == 3 ? &m_localPlayer : nullptr; });
        // Cycles in an update are mostly delays from now, so expected values read as 1000 plus the
        // delay sent.
        client().GetGameSession().SetLoopCycleForTesting(1000);
        g_SRStatics.SetEngine(&m_engine);
    }
    void TearDown() override {
        // The engine is a member of the fixture, so the global pointer is cleared before the
        // fixture goes away. The archive is detached from the types below for the same reason.
        g_SRStatics.SetEngine(nullptr);
        InGameClientTest::TearDown();
        NpcType::ResetCache();
        SeqType::ResetCache();
        NpcType::Init(nullptr, nullptr);
        SeqType::Init(nullptr, nullptr, nullptr);
    }
    // The size of the view is handed over beside the bytes, as ApplyUpdate needs it to read the
    // offsets. In the game loop the message type supplies it.
    bool Apply(const NpcUpdate& update) {
        const std::vector<uint8_t> bytes = testworld::EncodeNpcUpdate(update);
        core::SuperPacket packet(bytes.data(), bytes.size());
        return client().GetNpcTable().ApplyUpdate(update.largeView, packet);
    }
    // For bytes the encoder would not produce by itself, such as a message with a surplus byte.
    // The small view is used throughout.
    bool ApplyBytes(const std::vector<uint8_t>& bytes) {
        core::SuperPacket packet(bytes.data(), bytes.size());
        return client().GetNpcTable().ApplyUpdate(false, packet);
    }
    // Adds NPCs at offsets (i, 0) from the local player, types as given.
    void AddNpcs(const std::vector<std::pair<uint16_t, uint16_t>>& indexAndType) {
        // The update lists no known NPCs, so whatever the table held before is removed and the new
        // list has just these entries, in the order given.
        NpcUpdate u;
        int32_t dx = 0;
        for (const auto& [index, type] : indexAndType) {
            NpcAdded a;
            a.index = index;
            // The first NPC stands on the local player's tile at x 50, the next at 51, and so on.
            a.dx = dx++;
            a.type = type;
            u.added.push_back(a);
        }
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(Apply(u));
        // Forgets the triggers of the set-up, so that a test compares only those of its own
        // updates.
        m_engine.triggers.clear();
    }
    // The order matters as well as the content: entries of NpcUpdate::known are matched to this
    // list by position and not by index.
    std::vector<int32_t> List() {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < client().GetNpcTable().GetCount(); ++i)
            out.push_back(client().GetNpcTable().GetLastNpcId(i));
        return out;
    }
    // The index must be in the table, since the pointer is dereferenced unchecked. Tests for an
    // absent NPC ask GetNpc directly.
    ClientNpc& Npc(int32_t index) { return *client().GetNpcTable().GetNpc(index); }
    // One NPC known, its extended block applied.
    ClientNpc& WithExtended(const NpcExtended& e, uint16_t type = 0) {
        AddNpcs({{7, type}});
        NpcUpdate u;
        // FLAG_ONLY keeps the NPC where it is and announces an extended block. Blocks follow in
        // the order of the flagged NPCs, so one flag needs one entry in extended.
        u.known = {{Kind::FLAG_ONLY}};
        u.extended = {e};
        EXPECT_TRUE(Apply(u));
        return Npc(7);
    }

    configdecoder::test::ConfigArchive m_config;
    ClientEntity m_localPlayer;
    RecordingEngine m_engine;
};

TEST_F(NpcUpdateTest, NewNpcsAreListedPlacedAndAnnounced) {
    NpcUpdate u;
    NpcAdded a;
    a.index = 9;
    a.dx = -3;
    a.dz = 15;
    a.direction = 4;  // 1536
    a.creationCycle = 77;
    u.added.push_back(a);
    NpcAdded b;
    // Above 32767, so an index held as a signed 16-bit number would turn negative.
    b.index = 60000;
    b.type = 1;  // never turns
    b.direction = 4;
    u.added.push_back(b);
    ASSERT_TRUE(Apply(u));
    EXPECT_EQ(List(), (std::vector<int32_t> {9, 60000}));
    ClientNpc& first = Npc(9);
    EXPECT_EQ(first.GetServerX(), 47);
    EXPECT_EQ(first.GetServerZ(), 75);
    // Fine coordinates have 128 units to a tile and the NPC stands at its centre: 47 * 128 + 64 =
    // 6080.
    EXPECT_EQ(first.m_x, 47 * 128 + 64);
    EXPECT_EQ(first.m_yaw, 1536);
    EXPECT_EQ(first.m_targetYaw, 1536);
    EXPECT_EQ(first.GetCreationCycle(), 77);
    EXPECT_EQ(first.m_lastUpdateCycle, 1000);
    // Direction 4 was sent for this one too, but its type does not turn, so the yaw stays 0.
    EXPECT_EQ(Npc(60000).m_yaw, 0);
    EXPECT_EQ(Npc(60000).GetCreationCycle(), 0);
    // Each new NPC gets 35 and then 50 before the next one has its turn.
    const std::vector<Trigger> expected = {{35, 0, -1, 9}, {50, 0, -1, 9}, {35, 1, -1, 60000}, {50, 1, -1, 60000}};
    EXPECT_EQ(m_engine.triggers, expected);
}

TEST_F(NpcUpdateTest, OffsetsAreSignedByTheView) {
    struct Case {
        bool large;
        int32_t code;
        int32_t x;
    };
    // The offset is a two's complement number, in 5 bits for the normal view and 8 for the large
    // one. Code 31 is -1 and gives 49, while in the large view 128 is -128 and gives -78.
    const Case cases[] = {{false, 16, 50 - 16}, {false, 15, 65}, {false, 31, 49},
                          {true, 128, 50 - 128}, {true, 127, 177}, {true, 255, 49}};
    for (const Case& c : cases) {
        // An empty update removes NPC 4 of the case before, so each case places a new one.
        NpcUpdate clear;
        ASSERT_TRUE(Apply(clear));
        NpcUpdate u;
        u.largeView = c.large;
        NpcAdded a;
        a.index = 4;
        a.dx = c.code;
        u.added.push_back(a);
        ASSERT_TRUE(Apply(u));
        EXPECT_EQ(Npc(4).GetServerX(), c.x) << c.code;
    }
}

TEST_F(NpcUpdateTest, NoKnownNpcsRemovesEveryOneWithTrigger36) {
    AddNpcs({{5, 0}, {6, 2}});
    ASSERT_TRUE(Apply(NpcUpdate {}));
    EXPECT_TRUE(List().empty());
    EXPECT_FALSE(client().GetNpcTable().GetNpc(5));
    EXPECT_FALSE(client().GetNpcTable().GetNpc(6));
    // The leaving NPC is still the active one during its trigger, and its type and category are
    // passed: type 2 has category 7.
    const std::vector<Trigger> expected = {{36, 0, -1, 5}, {36, 2, 7, 6}};
    EXPECT_EQ(m_engine.triggers, expected);
}

TEST_F(NpcUpdateTest, RemovedAndAddedAgainKeepsItsObject) {
    AddNpcs({{5, 0}, {6, 0}});
    // Kept only to compare identity: the same address afterwards shows that the object was reused
    // and not built again.
    const ClientNpc* before = client().GetNpcTable().GetNpc(5).get();
    NpcUpdate u;
    u.known = {{Kind::REMOVE}, {Kind::STAY}};
    NpcAdded again;
    again.index = 5;
    u.added.push_back(again);
    ASSERT_TRUE(Apply(u));
    EXPECT_EQ(client().GetNpcTable().GetNpc(5).get(), before);
    // The NPC that stayed comes first and the one added again goes to the end, although it was
    // first before.
    EXPECT_EQ(List(), (std::vector<int32_t> {6, 5}));
    // Only trigger 50 of the new-visible pass: no 36, no 35.
    const std::vector<Trigger> expected = {{50, 0, -1, 5}};
    EXPECT_EQ(m_engine.triggers, expected);
}

TEST_F(NpcUpdateTest, KnownNpcsMoveAndTriggersFollowThePassOrder) {
    // The four start at x 50, 51, 52 and 53, all at z 60, and the entries of known below apply to
    // them in that order.
    AddNpcs({{1, 0}, {2, 0}, {3, 0}, {4, 0}});
    NpcUpdate u;
    u.known = {{Kind::WALK, 4}, {Kind::RUN, 1, 2}, {Kind::CRAWL, 6, 0, true}, {Kind::REMOVE}};
    NpcAdded a;
    a.index = 8;
    a.extended = true;
    u.added.push_back(a);
    NpcExtended exact;
    exact.exactMove = NpcExtended::ExactMove {1, 2, 3, 4, 10, 20, 512};
    // The first block belongs to NPC 3, flagged among the known ones, the second to the new NPC 8.
    u.extended = {NpcExtended {}, exact};
    ASSERT_TRUE(Apply(u));
    EXPECT_EQ(Npc(1).GetServerX(), 51);
    // Route speeds are 0 for a crawl, 1 for a walk and 2 for a run.
    EXPECT_EQ(Npc(1).m_routeSpeed[0], 1);
    EXPECT_EQ(Npc(2).GetServerX(), 52);  // up then north-east
    EXPECT_EQ(Npc(2).GetServerZ(), 62);
    // A run adds two steps, from (51, 60) to (51, 61) and then (52, 62).
    EXPECT_EQ(Npc(2).m_routeLength, 2);
    EXPECT_EQ(Npc(2).m_routeSpeed[1], 2);
    EXPECT_EQ(Npc(3).GetServerZ(), 59);
    EXPECT_EQ(Npc(3).m_routeSpeed[0], 0);
    EXPECT_FALSE(client().GetNpcTable().GetNpc(4));
    // Moves of known NPCs come first, then the new NPC, then the blocks. The empty block of NPC 3
    // adds nothing, while NPC 8 with its exact move gets a second 50. Trigger 36 waits until the
    // end, which is what lets an NPC removed and added in one update survive.
    const std::vector<Trigger> expected = {{50, 0, -1, 1}, {50, 0, -1, 2}, {50, 0, -1, 3}, {35, 0, -1, 8},
                                           {50, 0, -1, 8}, {50, 0, -1, 8}, {36, 0, -1, 4}};
    EXPECT_EQ(m_engine.triggers, expected);
    // Exact moves are offsets from the NPC's own tile (50, 60): start x is 50 + 1, end z is 60 +
    // 4, and the cycles are 1000 + 10 and 1000 + 20.
    EXPECT_EQ(Npc(8).m_exactStartX, 51);
    EXPECT_EQ(Npc(8).m_exactEndZ, 64);
    EXPECT_EQ(Npc(8).m_exactStartCycle, 1010);
    EXPECT_EQ(Npc(8).m_exactEndCycle, 1020);
    EXPECT_EQ(Npc(8).m_exactDirection, 512);
    EXPECT_EQ(Npc(8).m_routeLength, 1);
}

TEST_F(NpcUpdateTest, TeleportWithoutJumpWalksUpToEightTiles) {
    for (const int32_t distance : {8, 9}) {
        // Removes the NPC of the previous round, so both distances are measured from a newly
        // placed one at x 50.
        ASSERT_TRUE(Apply(NpcUpdate {}));
        AddNpcs({{3, 0}});
        NpcUpdate u;
        u.known = {{Kind::STAY}};
        NpcAdded a;
        a.index = 3;
        a.dx = distance;
        a.jump = false;
        u.added.push_back(a);
        ASSERT_TRUE(Apply(u));
        EXPECT_EQ(Npc(3).GetServerX(), 50 + distance);
        // Eight tiles become a route step, and the drawn position stays at 50 * 128 + 64 = 6464
        // until it is walked. Nine tiles place the NPC at once, with no route and m_x at 59 * 128
        // + 64 = 7616.
        EXPECT_EQ(Npc(3).m_routeLength, distance == 8 ? 1 : 0) << distance;
        EXPECT_EQ(Npc(3).m_x, distance == 8 ? 50 * 128 + 64 : (50 + distance) * 128 + 64);
    }
}

TEST_F(NpcUpdateTest, HitmarksAndHeadbarsReadEveryEntryForm) {
    NpcExtended e;
    e.hits = true;
    testworld::NpcHitmark empty;
    empty.empty = true;
    empty.delay = 4;
    testworld::NpcHitmark two;
    two.withSecond = true;
    two.type = 2, two.value = 300, two.type2 = 1, two.value2 = 5;
    e.hitmarks = {empty, two};
    // The third bar, with duration 32767, leaves nothing in the list, so two remain. The 99 of the
    // first is not used, as its duration is 0.
    e.headbars = {{0, 0, 3, 20, 99}, {1, 40, 0, 30, 10}, {2, 32767}};
    e.say = "Halt!";
    const ClientNpc& npc = WithExtended(e);
    const auto& hits = npc.GetHitmarks();
    EXPECT_EQ(hits[0].m_type, -1);
    EXPECT_EQ(hits[0].m_endCycle, 1004);  // its delay was read
    EXPECT_EQ(hits[1].m_value, 300);
    EXPECT_EQ(hits[1].m_type2, 1);
    EXPECT_EQ(hits[1].m_value2, 5);
    ClientNpc& mutableNpc = Npc(7);
    ASSERT_EQ(mutableNpc.GetHeadbars().size(), 2u);
    // Duration 0: one fill byte for both fills.
    const auto& zero = *mutableNpc.GetHeadbars()[1]->GetEvents()[0];
    EXPECT_EQ(zero.m_startFill, 20);
    EXPECT_EQ(zero.m_endFill, 20);
    // Delay 3 counted from cycle 1000.
    EXPECT_EQ(zero.m_startCycle, 1003);
    const auto& timed = *mutableNpc.GetHeadbars()[0]->GetEvents()[0];
    EXPECT_EQ(timed.m_endFill, 10);
    EXPECT_EQ(npc.m_chatText, "Halt!");  // the block after them still lines up
}

TEST_F(NpcUpdateTest, EveryOtherBlockIsApplied) {
    NpcExtended e;
    testworld::NpcCustomisation head;
    head.models = std::vector<int32_t> {5, -1};
    // Two recolours and one retexture match the counts of type 2, which the NPC is given below.
    // The reader takes these counts from the type.
    head.recolours = std::vector<int16_t> {100, 200};
    head.retextures = std::vector<int16_t> {300};
    head.usePlayerModel = true;
    e.head = head;
    e.faceCoord = NpcExtended::FaceCoord {3205, 3210, true};
    e.spotAnims = std::vector<testworld::NpcSpotAnim> {{2, 40, -20, 0}, {3, 41, 10, 6}};
    // 65548 does not fit in 16 bits, so a reader that kept only the low half would store 12.
    e.faceEntity = 65536 + 12;
    // The mask 0x05 has bits 0 and 2, so slot 1 is not sent and stays at -1 instead of taking the
    // 0 in the list.
    e.headIcons = NpcExtended::HeadIcons {0x05, {40000, 0, 7}, {300, 0, -1}};
    e.name = "Sir Rowan";
    // Nothing is expected of this block itself, but its bytes must be consumed exactly for the
    // rest of the update to be read correctly.
    e.skipped = true;
    e.tint = NpcExtended::Tint {5, 50, -3, 4, -5, 6};
    testworld::NpcCustomisation body;
    body.models = std::vector<int32_t> {9};
    e.body = body;
    // 0x12 is binary 10010, so operations 1 and 4 are enabled and 0 is not.
    e.ops = 0x12;
    e.combatLevel = 126;
    const ClientNpc& npc = WithExtended(e, 2);
    ASSERT_NE(npc.GetHeadCustomisation(), nullptr);
    EXPECT_EQ(npc.GetHeadCustomisation()->GetModelList(), (std::vector<int32_t> {5, -1}));
    EXPECT_EQ(npc.GetHeadCustomisation()->GetRecolourDest(), (Array<int16_t> {100, 200}));
    EXPECT_EQ(npc.GetHeadCustomisation()->GetRetextureDest(), (Array<int16_t> {300}));
    EXPECT_TRUE(npc.GetHeadCustomisation()->UsePlayerModel());
    EXPECT_EQ(npc.m_pendingFaceTile, vd2lib::CoordGrid(0, 3205, 3210));
    EXPECT_TRUE(npc.m_pendingFaceInstant);
    ASSERT_EQ(npc.GetSpotAnims().size(), 2u);
    // Spot animations are looked up by their slot, 2 and 3 here, not by their position in the
    // message.
    EXPECT_EQ(npc.GetSpotAnims().at(2).m_height, -20);
    EXPECT_EQ(npc.GetSpotAnims().at(3).m_startCycle, 1006);
    EXPECT_EQ(npc.m_faceEntity, 65548);
    EXPECT_EQ(npc.GetHeadIconGraphics(), (std::vector<int32_t> {40000, -1, 7, -1, -1, -1, -1, -1}));
    EXPECT_EQ(npc.GetHeadIconIndices(), (std::vector<int32_t> {300, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(npc.GetDisplayName(), "Sir Rowan");
    // Both tint cycles count from now: 1000 + 5 and 1000 + 50.
    EXPECT_EQ(npc.m_tintStartCycle, 1005);
    EXPECT_EQ(npc.m_tintEndCycle, 1050);
    EXPECT_EQ(npc.m_tintHue, -3);
    EXPECT_EQ(npc.m_tintSaturation, 4);
    EXPECT_EQ(npc.m_tintLuminance, -5);
    EXPECT_EQ(npc.m_tintAmount, 6);
    ASSERT_NE(npc.GetBodyCustomisation(), nullptr);
    EXPECT_EQ(npc.GetBodyCustomisation()->GetModelList(), std::vector<int32_t> {9});
    EXPECT_FALSE(npc.GetBodyCustomisation()->UsePlayerModel());
    EXPECT_FALSE(npc.IsOpEnabled(0));
    EXPECT_TRUE(npc.IsOpEnabled(1));
    EXPECT_TRUE(npc.IsOpEnabled(4));
    EXPECT_EQ(npc.m_combatLevel, 126);
}

TEST_F(NpcUpdateTest, OldServersGiveTheFaceDirectionAtOnce) {
    // Under this version the coordinate is turned into an angle while the update is read, instead
    // of being kept as a pending tile.
    client().GetConfigDocument().SetServerMajorVersion(211);
    client().GetBuildArea().SetOriginForTesting(3200, 3200);
    NpcExtended e;
    // Half tiles: the NPC stands at tile (3250, 3260) + (0.5, 0.5); face
    // (3250.5, 3250.5), straight south of it.
    e.faceCoord = NpcExtended::FaceCoord {6501, 6501, false};
    AddNpcs({{7, 0}});
    ClientNpc& npc = Npc(7);
    NpcUpdate u;
    u.known = {{Kind::FLAG_ONLY}};
    u.extended = {e};
    ASSERT_TRUE(Apply(u));
    EXPECT_EQ(npc.m_pendingFaceAngle, 0);
    EXPECT_FALSE(npc.m_pendingFaceTile.IsSet());
    // Facing the tile it stands on: no direction.
    npc.m_pendingFaceAngle = -1;
    e.faceCoord = NpcExtended::FaceCoord {6501, 6521, false};
    u.extended = {e};
    ASSERT_TRUE(Apply(u));
    EXPECT_EQ(npc.m_pendingFaceAngle, -1);
    client().GetConfigDocument().SetServerMajorVersion(216);
}

TEST_F(NpcUpdateTest, AnimationRequestsFollowRestartModeAndPriority) {
    struct Case {
        int32_t current;
        int32_t requested;
        int32_t seq, frame, delay, loops;
    };
    // The NPC plays `current` at frame 3, delay 2, loop 4; the request has delay 9.
    const Case cases[] = {
        {0, 0, 0, 3, 2, 4},    // restart mode 0: nothing changes, not even the delay
        {1, 1, 1, 0, 9, 0},    // 1: restarts
        {2, 2, 2, 3, 2, 0},    // 2: only the loops
        {3, 2, 3, 3, 2, 4},    // lower priority: ignored
        {2, 3, 3, 0, 9, 0},    // higher: replaces
        {3, -1, -1, 0, 9, 0},  // -1 always stops
        {-1, 2, 2, 0, 9, 0},
    };
    // One NPC serves all the rows, so each row first sets every field that is compared afterwards.
    AddNpcs({{7, 0}});
    for (const Case& c : cases) {
        ClientNpc& npc = Npc(7);
        npc.m_seq = c.current;
        npc.m_seqFrame = 3;
        npc.m_seqDelay = 2;
        npc.m_seqLoops = 4;
        npc.m_routeLength = 0;
        NpcExtended e;
        e.anim = NpcExtended::Anim {c.requested, 9};
        NpcUpdate u;
        u.known = {{Kind::FLAG_ONLY}};
        u.extended = {e};
        ASSERT_TRUE(Apply(u));
        EXPECT_EQ(npc.m_seq, c.seq) << c.current << " " << c.requested;
        EXPECT_EQ(npc.m_seqFrame, c.frame) << c.current << " " << c.requested;
        EXPECT_EQ(npc.m_seqDelay, c.delay) << c.current << " " << c.requested;
        EXPECT_EQ(npc.m_seqLoops, c.loops) << c.current << " " << c.requested;
    }
}

TEST_F(NpcUpdateTest, BaseAnimationsMaskZeroRestoresTheTypes) {
    NpcExtended e;
    // 0x4005 has bits 0, 2 and 14, which pick 20, 21 and 65000 from the list. The zeros between
    // them are not sent and change nothing.
    e.baseAnims = NpcExtended::BaseAnims {0x4005, {20, 0, 21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 65000}};
    ClientNpc& npc = WithExtended(e, 2);
    EXPECT_EQ(npc.m_turnLeftAnim, 20);
    EXPECT_EQ(npc.m_walkAnim, 21);
    // Not wrapped into a negative number, as a signed 16-bit field would do.
    EXPECT_EQ(npc.m_readyAnim, 65000);  // stored as read
    EXPECT_EQ(npc.m_walkBackAnim, 12);  // the type's
    NpcUpdate u;
    u.known = {{Kind::FLAG_ONLY}};
    u.extended = {NpcExtended {}};
    // A mask of 0 does not mean no change: it discards all overrides. Type 2 has no turn
    // animation, hence -1, and gives back 11 for walking and 10 for standing.
    u.extended[0].baseAnims = NpcExtended::BaseAnims {};
    ASSERT_TRUE(Apply(u));
    EXPECT_EQ(npc.m_turnLeftAnim, -1);
    EXPECT_EQ(npc.m_walkAnim, 11);
    EXPECT_EQ(npc.m_readyAnim, 10);
}

TEST_F(NpcUpdateTest, TransformationTakesTheNewTypesAnimationsAndDropsHeadIcons) {
    AddNpcs({{7, 0}});
    ClientNpc& npc = Npc(7);
    // An icon is set beforehand so that its absence after the transformation means something.
    npc.SetHeadIcon(0, 1, 1);
    NpcExtended e;
    e.transform = 2;
    NpcUpdate u;
    u.known = {{Kind::FLAG_ONLY}};
    u.extended = {e};
    ASSERT_TRUE(Apply(u));
    EXPECT_EQ(npc.m_type->m_id, 2);
    EXPECT_EQ(npc.m_readyAnim, 10);
    EXPECT_EQ(npc.GetHeadIconCustomisation(), nullptr);
}

// The body customisation comes after the transform in the block: its
// recolours are counted by the new type (the guard has none, the dancer two),
// and the fields after it are read where they lie.
TEST_F(NpcUpdateTest, ABodyCustomisationAfterATransformIsReadForTheNewType) {
    AddNpcs({{7, 0}});
    NpcExtended e;
    e.transform = 2;
    testworld::NpcCustomisation body;
    body.recolours = std::vector<int16_t> {700, 800};
    e.body = body;
    e.ops = 0x15;
    NpcUpdate u;
    u.known = {{Kind::FLAG_ONLY}};
    u.extended = {e};
    ASSERT_TRUE(Apply(u));
    const ClientNpc& npc = Npc(7);
    EXPECT_EQ(npc.m_type->m_id, 2);
    ASSERT_NE(npc.GetBodyCustomisation(), nullptr);
    EXPECT_EQ(npc.GetBodyCustomisation()->GetRecolourDest(), (Array<int16_t> {700, 800}));
    EXPECT_EQ(npc.GetEnabledOpsBitMask(), 0x15);
}

TEST_F(NpcUpdateTest, ProtocolErrorsDropTheConnection) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* line;
    };
    NpcUpdate tooMany;
    // Claims three known NPCs while the table holds only NPC 7.
    tooMany.knownCount = 3;
    NpcUpdate leftOver;
    // An empty update encodes to one byte. With the extra byte the reader stops at position 1 of
    // 2, as the expected line says.
    std::vector<uint8_t> extra = testworld::EncodeNpcUpdate(leftOver);
    extra.push_back(0);
    NpcUpdate flagged;
    flagged.known = {{Kind::FLAG_ONLY}};
    std::vector<uint8_t> cut = testworld::EncodeNpcUpdate(flagged);  // its block is missing
    const Case cases[] = {
        {"more than known", testworld::EncodeNpcUpdate(tooMany), "Received more npcs (3) than expected (1)"},
        {"bytes left over", extra, "gnp1 pos : 1 psize : 2"},
        {"cut short", cut, "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case ends disconnected and in the reconnect state, so the session, main state and
        // NPC are set up again for each.
        client().GetGameSession().GetOrCreateConnection().BeginGameSession({1, 2, 3, 4});
        client().GetMainStates().SetMainState(STATE_GAME);
        ASSERT_TRUE(Apply(NpcUpdate {}));
        AddNpcs({{7, 0}});
        // The game loop ran a moment ago: a lost connection reconnects.
        s_nowMs = javapal::RadiZeved::GetLastGameLoopTimeMillis() + 1000;
        core::SafeTime::ResetForTesting();
        // Created after the set-up, so only lines logged for the bad update are counted.
        test::LogCapture log;
        EXPECT_FALSE(ApplyBytes(c.bytes));
        size_t lines = 0;
        for (const std::string& line : log.Lines())
            if (line.find(c.line) != std::string::npos) ++lines;
        // Exactly one, so the error must not be logged a second time on the way out.
        EXPECT_EQ(lines, 1u);
        EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_RECONNECT);
        // The connection was closed: its end report is what comes next.
        ServerConnection& connection = client().GetGameSession().GetOrCreateConnection();
        shared::ServerMessage next;
        EXPECT_FALSE(connection.GetNextServerMessage(next));
        EXPECT_EQ(connection.GetConnectionState(), ServerConnection::DISCONNECTED);
    }
}

// NPC 5 was already updated in cycle 1000, the cycle of the removal as well. Judging a removal by
// an older m_lastUpdateCycle alone would miss it.
TEST_F(NpcUpdateTest, SecondUpdateOfATickStillRemoves) {
    AddNpcs({{5, 0}});
    NpcUpdate keep;
    keep.known = {{Kind::STAY}};
    ASSERT_TRUE(Apply(keep));
    NpcUpdate remove;
    remove.known = {{Kind::REMOVE}};
    ASSERT_TRUE(Apply(remove));  // same loop cycle
    EXPECT_FALSE(client().GetNpcTable().GetNpc(5));
    ASSERT_EQ(m_engine.triggers.size(), 1u);
    EXPECT_EQ(m_engine.triggers[0].trigger, 36);
}

TEST_F(NpcUpdateTest, DestroyedNpcTakesItsScriptedOverlays) {
    AddNpcs({{5, 0}});
    const int32_t overlay = client().GetEntityOverlays().CreateOverlay();
    Npc(5).SetScriptedOverlay(1, overlay);
    client().GetNpcTable().DestroyNpc(5);
    EXPECT_FALSE(client().GetEntityOverlays().OverlayExistsAtIndex(overlay));
    EXPECT_FALSE(client().GetNpcTable().GetNpc(5));
    // The weak pointer no longer locks, so the table was the last owner of the object.
    EXPECT_FALSE(client().GetNpcTable().GetClientNpcWeakPtr(5).lock());
    // 65536 is one past the largest 16-bit index and gives an empty pointer, just as list
    // positions outside the table give -1 below.
    EXPECT_FALSE(client().GetNpcTable().GetClientNpcWeakPtr(65536).lock());
    EXPECT_EQ(client().GetNpcTable().GetLastNpcId(-1), -1);
    EXPECT_EQ(client().GetNpcTable().GetLastNpcId(NpcTable::MAX_NPCS), -1);
}

TEST_F(NpcUpdateTest, ANewAreaShiftsEveryNpc) {
    AddNpcs({{5, 0}, {60000, 0}});
    // One step east makes the route hold 51 and, behind it, 50. The shift must move both entries,
    // and also m_x, which is still at tile 50.
    Npc(5).MoveCode(4, 1);
    client().GetNpcTable().Shift(8, -8);  // the origin moved 8 tiles east and 8 south
    EXPECT_EQ(Npc(5).GetServerX(), 51 - 8);
    EXPECT_EQ(Npc(5).m_routeX[1], 42);
    // Subtracting a shift of -8 raises z: 60 + 8 = 68.
    EXPECT_EQ(Npc(5).GetServerZ(), 68);
    EXPECT_EQ(Npc(5).m_x, 42 * 128 + 64);
    EXPECT_EQ(Npc(60000).m_z, 68 * 128 + 64);
}

TEST_F(NpcUpdateTest, TheGameLoopAppliesBothTypes) {
    ServerConnection& connection = client().GetGameSession().GetOrCreateConnection();
    NpcUpdate normal;
    NpcAdded a;
    a.index = 2;
    a.dx = 16;
    normal.added.push_back(a);
    NpcUpdate large = normal;
    large.largeView = true;
    large.added[0].index = 3;
    large.added[0].dx = 128;
    // When the second message is applied, NPC 2 is already in the table. Without this entry it
    // would count as gone and be removed.
    large.known = {{Kind::STAY}};
    for (const NpcUpdate* u : {&normal, &large}) {
        const std::vector<uint8_t> bytes = testworld::EncodeNpcUpdate(*u);
        connection.QueueServerMessage(
            shared::ServerMessage(u->largeView ? ServerProt::NPC_INFO_LARGE : ServerProt::NPC_INFO,
                                  core::SuperPacket(bytes.data(), bytes.size())));
    }
    // A single pass of the loop has to take both queued messages, in the order they were queued.
    client().GameLoop();
    EXPECT_EQ(List(), (std::vector<int32_t> {2, 3}));
    // Code 16 is -16 in the normal view, and code 128 is -128 in the large one, so each message
    // must reach ApplyUpdate with its own view size.
    EXPECT_EQ(Npc(2).GetServerX(), 34);
    EXPECT_EQ(Npc(3).GetServerX(), -78);
}

}  // namespace
}  // namespace tvk::quellmark
