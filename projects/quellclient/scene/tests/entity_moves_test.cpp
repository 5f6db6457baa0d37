// The per-tick entity logic of a real client object: route walking speeds
// and animations, jumps, stalls, forced moves, turning, facing requests, the
// bounds check and sequence and spot animation stepping.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/config_record_encoder.h"
#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/sound/sound_system.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/configdecoder/spot_type.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "testworld/world_messages/npc_messages.h"

namespace tvk::quellmark {
namespace {

using cachegen::ConfigRecordWriter;
using configdecoder::SeqType;
using configdecoder::SpotType;

// Packed as effect id << 8 | loops << 4 | range in tiles.
constexpr uint32_t kFrameSound1 = (7 << 8) | (1 << 4) | 5;
// Differs from kFrameSound1 in effect, loops and range, so mixing up the two would show.
constexpr uint32_t kFrameSound2 = (9 << 8) | (2 << 4) | 3;

// Writes the count, then the delays as one run, then the frame numbers 0, 1, 2 and so on, then a
// run of zeros. The writer is returned unfinished so that a caller can append further opcodes
// before Finish.
ConfigRecordWriter Frames(const std::vector<uint16_t>& delays) {
    ConfigRecordWriter w;
    w.Op(1).P2(uint16_t(delays.size()));
    for (uint16_t d : delays) w.P2(d);
    for (size_t i = 0; i < delays.size(); ++i) w.P2(uint16_t(i));
    for (size_t i = 0; i < delays.size(); ++i) w.P2(0);
    return w;
}

// Sequences: 0 three frames of one tick; 1 two frames of two ticks, played
// once; 2 the same, walking on while it plays (opcode 10 = 1), flagged
// (opcode 4); 3 two frames looping back one frame, at most twice; 4 three
// frames of one tick with a sound on frames 1 and 2.
// Spot animations: 0 plays sequence 0, 1 has none.
std::vector<cachegen::Bytes> SeqRecords() {
    // A record's position in this list is its sequence id, so inserting one would shift the later
    // ids that the tests put into m_seq.
    return {Frames({1, 1, 1}).Finish(), Frames({2, 2}).Finish(), Frames({2, 2}).Op(10).P1(1).Op(4).Finish(),
            Frames({1, 1}).Op(2).P2(1).Op(8).P1(2).Finish(),
            Frames({1, 1, 1}).Op(13).P1(3).P3(0).P3(kFrameSound1).P3(kFrameSound2).Finish()};
}

std::vector<cachegen::Bytes> SpotRecords() {
    cachegen::SpotRecord played;
    played.anim = 0;
    // The default record names no animation, which makes spot animation 1 the one without a
    // sequence.
    return {cachegen::EncodeSpot(played), cachegen::EncodeSpot({})};
}

// None of these ids has a record among the five sequences, so the tests can tell them apart but
// they have no frames to step through.
constexpr int32_t kWalk = 101, kRun = 102, kCrawl = 103, kReady = 100, kTurnLeft = 104, kTurnRight = 105;

class EntityLogicTest : public ::testing::Test {
protected:
    EntityLogicTest()
        : m_config({{SeqType::CONFIG_GROUP, SeqRecords()}, {SpotType::CONFIG_GROUP, SpotRecords()}}) {}
    // The caches are cleared before Init so that records decoded from another test's archive are
    // not found again, and the client is built once the types can be read. The fixed cycle of 1000
    // is the base for the start times in the tests.
    void SetUp() override {
        SeqType::ResetCache();
        SpotType::ResetCache();
        SeqType::Init(m_config.archive, nullptr, nullptr);
        SpotType::Init(m_config.archive, nullptr);
        m_app = std::make_unique<QuellClient>();
        client().GetGameSession().SetLoopCycleForTesting(1000);
    }
    // The client goes first, while the types it may use are still set up. The types are then
    // detached, because their state is static and would outlive the archive held by this fixture.
    void TearDown() override {
        m_app.reset();
        SeqType::ResetCache();
        SpotType::ResetCache();
        SeqType::Init(nullptr, nullptr, nullptr);
        SpotType::Init(nullptr, nullptr);
    }
    Client& client() { return m_app->GetClient(); }
    // Standing on tile (50, 50) facing east, with walk, run and crawl forms.
    static void Place(ClientEntity& e) {
        e.m_routeX[0] = 50;
        e.m_routeZ[0] = 50;
        // 64 is half a tile, so this is the centre of tile 50, at 6464.
        e.m_x = 50 * 128 + 64;
        e.m_z = 50 * 128 + 64;
        // Both angles are equal, so the entity is not turning unless a test changes one of them.
        e.m_yaw = e.m_targetYaw = 1536;
        e.m_readyAnim = kReady;
        e.m_walkAnim = kWalk;
        e.m_runAnim = kRun;
        e.m_crawlAnim = kCrawl;
        e.m_turnLeftAnim = kTurnLeft;
        e.m_turnRightAnim = kTurnRight;
    }
    // A route of `length` points, all on (52, 50), the next of speed kind.
    static void Route(ClientEntity& e, int32_t length, int8_t kind) {
        e.m_routeLength = length;
        for (int32_t i = 0; i < length; ++i) {
            e.m_routeX[size_t(i)] = 52;
            e.m_routeZ[size_t(i)] = 50;
            e.m_routeSpeed[size_t(i)] = 1;
        }
        // The route is stored newest first: the next point to walk to is the last one, and its
        // speed kind counts for this tick.
        e.m_routeSpeed[size_t(length - 1)] = kind;
    }

    // Declared before the client so that the archive is destroyed after it.
    configdecoder::test::ConfigArchive m_config;
    std::unique_ptr<QuellClient> m_app;
};

TEST_F(EntityLogicTest, WalkSpeedFollowsTheRouteAndTheSpeedKind) {
    struct Case {
        const char* name;
        int32_t length;
        int8_t kind;
        bool turning;
        bool faceTarget;
        int32_t turnSpeed;
        bool slowTurnType;  // an NPC whose type moves at the plain speeds
        int32_t speed;
        int32_t anim;
    };
    // The base speed is 4, rising to 6 above two points and 8 above three; the plain NPC type gets
    // 6 above one and 8 above two. Turning lowers 4 to 2 unless the entity faces a target, cannot
    // turn, or is of the plain type. Kind 2 then doubles the speed and kind 0 halves it. A speed
    // of 8 shows the run animation and 2 the crawl.
    const Case cases[] = {
        {"four points run", 4, 1, false, false, 32, false, 8, kRun},
        {"three points", 3, 1, false, false, 32, false, 6, kWalk},
        {"two points", 2, 1, false, false, 32, false, 4, kWalk},
        {"turning crawls", 1, 1, true, false, 32, false, 2, kCrawl},
        {"turning towards a target", 1, 1, true, true, 32, false, 4, kWalk},
        {"never turns", 1, 1, true, false, 0, false, 4, kWalk},
        {"run kind doubles", 1, 2, false, false, 32, false, 8, kRun},
        {"slow kind halves", 2, 0, false, false, 32, false, 2, kCrawl},
        {"plain NPC three points", 3, 1, false, false, 32, true, 8, kRun},
        {"plain NPC two points", 2, 1, false, false, 32, true, 6, kWalk},
        {"plain NPC turning", 1, 1, true, false, 32, true, 4, kWalk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClientNpc e;
        e.m_type = make_shared<configdecoder::NpcType>();
        // Negated, because the column is true for the type that does not slow down while turning.
        e.m_type->m_slowTurnWhileMoving = !c.slowTurnType;
        Place(e);
        Route(e, c.length, c.kind);
        if (c.turning) e.m_yaw = 1536 - 100;
        // No entity 4 is created; having a face target set is enough to keep the full speed.
        if (c.faceTarget) e.m_faceEntity = 4;
        e.m_turnSpeed = c.turnSpeed;
        client().GetEntityMoves().GlRouteMove(e);
        // The entity starts on the tile centre and the point is two tiles off, so the distance
        // covered is exactly this tick's speed.
        EXPECT_EQ(e.m_x - (50 * 128 + 64), c.speed);
        EXPECT_EQ(e.m_moveAnim, c.anim);
        EXPECT_EQ(e.m_targetYaw, 1536);
    }
}

// D up to 256 either way is a plain walk, 257 to 767 plays animation 7 and -768 to -257 plays 6;
// the rest step backwards. The limits are not symmetric: at 768 the entity steps back, at -768 it
// still steps sideways.
TEST_F(EntityLogicTest, SideAndBackStepsPickTheirAnimations) {
    struct Case {
        int32_t yaw;
        int32_t anim;
    };
    // Target 1536 (east): D = target - yaw, taken into -1023..1024.
    const Case cases[] = {{1536 - 256, kWalk}, {1536 + 256, kWalk}, {1536 - 257, 7}, {1536 - 767, 7},
                          {1536 + 257, 6},     {1536 + 768, 6},     {1536 - 768, 8}, {1536 + 1024, 8}};
    for (const Case& c : cases) {
        ClientEntity e;
        Place(e);
        e.m_walkLeftAnim = 6;
        e.m_walkRightAnim = 7;
        e.m_walkBackAnim = 8;
        Route(e, 2, 1);
        e.m_turnSpeed = 0;  // no slowing while it turns
        // Keeps the angle within 0 to 2047: 1536 + 1024 = 2560 becomes 512.
        e.m_yaw = c.yaw & 2047;
        client().GetEntityMoves().GlRouteMove(e);
        EXPECT_EQ(e.m_moveAnim, c.anim) << c.yaw;
    }
}

TEST_F(EntityLogicTest, FarPointIsReachedInOneTick) {
    ClientEntity e;
    Place(e);
    Route(e, 2, 1);
    // The points from Route are 256 units away and are walked; this one is beyond that and is
    // jumped to.
    e.m_routeX[1] = 53;  // three tiles: 384 units
    e.m_preanimSteps = 2;
    client().GetEntityMoves().GlRouteMove(e);
    EXPECT_EQ(e.m_x, 53 * 128 + 64);
    EXPECT_EQ(e.m_routeLength, 1);
    // A jump counts as reaching the point, so it uses up one of these steps just as it shortens
    // the route.
    EXPECT_EQ(e.m_preanimSteps, 1);
}

TEST_F(EntityLogicTest, StalledWalkCatchesUpAtFullSpeed) {
    ClientEntity e;
    Place(e);
    // Three points would normally give a speed of 6, which sets the catch-up speed of 8 below
    // apart from ordinary walking.
    Route(e, 3, 1);
    e.m_seq = 1;  // holds the walk: its move setting is 0
    // Each tick held back adds one to the stall count and leaves the position alone.
    for (int i = 0; i < 2; ++i) client().GetEntityMoves().GlRouteMove(e);
    EXPECT_EQ(e.m_routeStall, 2);
    EXPECT_EQ(e.m_x, 50 * 128 + 64);
    EXPECT_EQ(e.m_moveAnim, kReady);
    e.m_seq = 2;  // walks on
    // One tick of catching up moves 8 instead of 6 and pays back one of the two stalled ticks.
    client().GetEntityMoves().GlRouteMove(e);
    EXPECT_EQ(e.m_x, 50 * 128 + 64 + 8);
    EXPECT_EQ(e.m_routeStall, 1);
    e.m_seq = -1;
    Route(e, 1, 1);
    client().GetEntityMoves().GlRouteMove(e);  // one point left: no catch-up
    EXPECT_EQ(e.m_x, 50 * 128 + 64 + 8 + 4);
    EXPECT_EQ(e.m_routeStall, 1);
}

TEST_F(EntityLogicTest, ReachingAPointShortensTheRoute) {
    ClientEntity e;
    Place(e);
    Route(e, 1, 1);
    // Three units short of the centre, less than the walking speed of 4, so the step has to be cut
    // to fit.
    e.m_x = 52 * 128 + 64 - 3;
    client().GetEntityMoves().GlRouteMove(e);
    EXPECT_EQ(e.m_x, 52 * 128 + 64);  // no overshoot
    EXPECT_EQ(e.m_routeLength, 0);
    // With the route empty the next tick goes back to the ready animation and clears the stall
    // count.
    client().GetEntityMoves().GlRouteMove(e);
    EXPECT_EQ(e.m_moveAnim, kReady);
    EXPECT_EQ(e.m_routeStall, 0);
}

TEST_F(EntityLogicTest, TurningAHalfTurnTakes32TicksToTheRight) {
    ClientEntity e;
    Place(e);
    e.m_yaw = 0;
    e.m_targetYaw = 1024;
    int ticks = 0;
    std::vector<int32_t> diffs;
    // The limit of 100 ends the test should the turn never arrive at its target.
    while (e.m_yaw != 1024 && ticks < 100) {
        // Put back each time because a turn animation replaces the ready animation alone; the
        // previous tick may have left one here.
        e.m_moveAnim = e.m_readyAnim;
        diffs.push_back(client().GetEntityMoves().GlEntityFace(e));
        ++ticks;
        if (ticks == 1) {
            EXPECT_EQ(e.m_yaw, 32);  // diff 1024 turns right
            EXPECT_EQ(e.m_moveAnim, kTurnRight);
        }
    }
    EXPECT_EQ(ticks, 32);
    // The returned value is the difference before the step, so it runs from 1024 down to 32 and is
    // 0 once nothing is left to turn.
    EXPECT_EQ(diffs.front(), 1024);
    EXPECT_EQ(diffs.back(), 32);
    EXPECT_EQ(client().GetEntityMoves().GlEntityFace(e), 0);
    EXPECT_EQ(e.m_turnTicks, 0);
}

TEST_F(EntityLogicTest, ShortTurnsSnapAndShowTheTurnOnlyWhenLong) {
    ClientEntity e;
    Place(e);
    e.m_yaw = 1000;
    e.m_targetYaw = 980;  // 20 to the left: below the turn speed
    e.m_moveAnim = kReady;
    // The difference is returned as an angle from 0 to 2047, not as a signed one: 980 - 1000 = -20
    // becomes 2028, which still means a turn to the left.
    EXPECT_EQ(client().GetEntityMoves().GlEntityFace(e), 2028);
    EXPECT_EQ(e.m_yaw, 980);
    EXPECT_EQ(e.m_moveAnim, kReady) << "a turn finished at once shows no turn";
    // After 25 ticks of turning even a snap shows it.
    e.m_targetYaw = 960;
    e.m_turnTicks = 25;
    e.m_moveAnim = kReady;
    client().GetEntityMoves().GlEntityFace(e);
    EXPECT_EQ(e.m_yaw, 960);
    EXPECT_EQ(e.m_moveAnim, kTurnLeft);
    // A walking entity keeps its walk animation.
    e.m_targetYaw = 100;
    e.m_moveAnim = kWalk;
    client().GetEntityMoves().GlEntityFace(e);
    EXPECT_EQ(e.m_moveAnim, kWalk);
}

TEST_F(EntityLogicTest, FacingAnEntityUntilItVanishes) {
    ClientEntity e;
    Place(e);
    // References from 65536 up are player slots, so 65538 is player 2.
    e.m_faceEntity = 65536 + 2;  // a player slot without a lookup: gone
    e.m_targetYaw = 700;
    e.m_yaw = 700;
    client().GetEntityMoves().GlEntityFace(e);
    EXPECT_EQ(e.m_targetYaw, 700) << "keeps its last target";
    EXPECT_EQ(e.m_faceEntity, 65538);
    // A request made for one time is cleared after a single pass, even though the entity was not
    // found.
    e.m_faceEntityOnce = true;
    client().GetEntityMoves().GlEntityFace(e);
    EXPECT_EQ(e.m_faceEntity, -1);
    EXPECT_FALSE(e.m_faceEntityOnce);

    ClientEntity player;
    player.m_x = e.m_x - 128;  // one tile west
    player.m_z = e.m_z;
    // Answers for slot 2 alone, matching the reference set next.
    client().GetPlayerTable().SetEntityLookup([&player](int32_t index) { return index == 2 ? &player : nullptr; });
    e.m_faceEntity = 65536 + 2;
    // A full turn per tick, so the yaw reaches its target at once and both can be checked after
    // one call.
    e.m_turnSpeed = 2048;
    client().GetEntityMoves().GlEntityFace(e);
    EXPECT_EQ(e.m_targetYaw, 512);
    EXPECT_EQ(e.m_yaw, 512);
    // The lookup refers to a local entity, and the table lives on until TearDown, so it must not
    // keep it.
    client().GetPlayerTable().SetEntityLookup({});
}

TEST_F(EntityLogicTest, PendingFacingAppliesOnceStanding) {
    // Puts world tile 3250 at local tile 50, where the entity stands.
    client().GetBuildArea().SetOriginForTesting(3200, 3200);
    ClientEntity e;
    Place(e);
    e.m_turnSpeed = 2048;
    // A tile due north: faces 1024, instantly.
    e.m_pendingFaceTile = vd2lib::CoordGrid(0, 3250, 3260);
    e.m_pendingFaceInstant = true;
    e.m_routeLength = 1;  // walking: not yet
    e.m_routeX[0] = 50;
    // A pending facing must survive ticks spent walking; it is applied and cleared on the first
    // tick with an empty route.
    client().GetEntityMoves().GlEntityFace(e);
    EXPECT_TRUE(e.m_pendingFaceTile.IsSet());
    e.m_routeLength = 0;
    client().GetEntityMoves().GlEntityFace(e);
    EXPECT_FALSE(e.m_pendingFaceTile.IsSet());
    EXPECT_FALSE(e.m_pendingFaceInstant);
    EXPECT_EQ(e.m_targetYaw, 1024);
    EXPECT_EQ(e.m_yaw, 1024);
    // An angle; the tile it stands on gives none.
    e.m_pendingFaceAngle = 256;
    client().GetEntityMoves().GlEntityFace(e);
    EXPECT_EQ(e.m_targetYaw, 256);
    EXPECT_EQ(e.m_pendingFaceAngle, -1);
    // World tile (3250, 3250) is the entity's own tile, which has no direction, so the angle of
    // 256 set before remains.
    e.m_pendingFaceTile = vd2lib::CoordGrid(0, 3250, 3250);
    client().GetEntityMoves().GlEntityFace(e);
    EXPECT_EQ(e.m_targetYaw, 256);
}

TEST_F(EntityLogicTest, ForcedMoveGlidesThenInterpolates) {
    ClientEntity e;
    Place(e);
    // The move has two legs: to tile (52, 50) by cycle 1002, then on to (52, 54) by cycle 1006.
    e.m_exactStartX = 52;
    e.m_exactStartZ = 50;
    e.m_exactEndX = 52;
    e.m_exactEndZ = 54;
    e.m_exactStartCycle = 1002;
    e.m_exactEndCycle = 1006;
    e.m_exactDirection = 1024;
    e.m_routeStall = 5;
    // Two cycles remain for the first leg's 256 units, so this tick covers 128. A forced move also
    // throws away the stalled walking ticks.
    client().GetEntityMoves().GlMoveEntity(e);  // cycle 1000: half of 256 units
    EXPECT_EQ(e.m_x, 50 * 128 + 64 + 128);
    EXPECT_EQ(e.m_routeStall, 0);
    EXPECT_EQ(e.m_targetYaw, 1024);
    // One of the four cycles of the second leg has passed, so z is 512 / 4 = 128 units on.
    client().GetGameSession().SetLoopCycleForTesting(1003);
    client().GetEntityMoves().GlMoveEntity(e);  // a quarter of the second leg
    EXPECT_EQ(e.m_x, 52 * 128 + 64);
    EXPECT_EQ(e.m_z, 50 * 128 + 64 + 128);
    EXPECT_EQ(e.m_yaw, 1024);
    client().GetGameSession().SetLoopCycleForTesting(1006);
    client().GetEntityMoves().GlMoveEntity(e);
    EXPECT_EQ(e.m_z, 54 * 128 + 64);
}

TEST_F(EntityLogicTest, LeavingTheAreaPutsTheEntityBack) {
    struct Case {
        int32_t x;
        bool local;
        bool reset;
    };
    // The upper limit is 103 * 128 = 13184 in general and 92 * 128 = 11776 for the local player;
    // the limit itself is already outside. Below, 127 is less than one tile from the edge.
    const Case cases[] = {{13184, false, true}, {13183, false, false}, {127, false, true},
                          {11776, true, true},  {11775, true, false},  {11776, false, false}};
    for (const Case& c : cases) {
        ClientEntity e;
        Place(e);
        e.m_x = c.x;
        e.m_seq = 1;
        // The delay keeps the sequence from running out within the single tick, so -1 afterwards
        // can come from the reset alone.
        e.m_seqDelay = 5;
        e.AddSpotAnim(0, 0, 0, 0, 1000);
        client().GetPlayerTable().SetLocalPlayerIndex(1);
        // The entity counts as the local player when the lookup for the local index returns that
        // very object.
        client().GetPlayerTable().SetEntityLookup([&](int32_t index) { return index == 1 && c.local ? &e : nullptr; });
        client().GetEntityMoves().GlMoveEntity(e);
        EXPECT_EQ(e.m_x == 50 * 128 + 64, c.reset) << c.x;
        EXPECT_EQ(e.m_seq == -1, c.reset) << c.x;
        EXPECT_EQ(e.GetSpotAnims().empty(), c.reset) << c.x;
        // The lookup holds references to this round's variables and must go before they do.
        client().GetPlayerTable().SetEntityLookup({});
    }
}

TEST_F(EntityLogicTest, SequenceFramesAdvanceByTheirDelaysThenStop) {
    ClientEntity e;
    Place(e);
    e.m_seq = 1;  // frames of 2 ticks, played once
    e.m_seqDelay = 1;
    client().GetEntityMoves().GlEntityAnim(e);
    EXPECT_EQ(e.m_seqDelay, 0);
    EXPECT_EQ(e.m_seqCycle, 0) << "not counted while delayed";
    std::vector<int32_t> frames;
    for (int i = 0; i < 6 && e.m_seq != -1; ++i) {
        client().GetEntityMoves().GlEntityAnim(e);
        frames.push_back(e.m_seqFrame);
    }
    // A frame of 2 ticks is left when the count exceeds 2, so each shows twice in the list. The
    // closing 3 is where the counter stands when the sequence stops; it is no frame, so m_seq has
    // to be checked before m_seqFrame is used.
    EXPECT_EQ(frames, (std::vector<int32_t> {0, 0, 1, 1, 3}));
    EXPECT_EQ(e.m_seq, -1);
    EXPECT_EQ(e.m_seqLoops, 1);

    e.m_seq = 2;
    // Frame and cycle are set back by hand, since the finished sequence left its last values
    // behind.
    e.m_seqFrame = 0;
    e.m_seqCycle = 0;
    client().GetEntityMoves().GlEntityAnim(e);
    EXPECT_TRUE(e.m_animFlag);
    e.m_seq = -1;
    client().GetEntityMoves().GlEntityAnim(e);
    EXPECT_FALSE(e.m_animFlag);
}

TEST_F(EntityLogicTest, AFramePastItsDelayPlaysItsSoundWhereTheEntityStands) {
    ClientEntity e;
    Place(e);
    e.m_seq = 4;
    const SoundSystem& sounds = client().GetSoundSystem();
    // Checked first so that a silent volume setting is not mistaken for a missing frame sound in
    // the counts below.
    ASSERT_GT(sounds.GetFinalAmbientVolume(), 0);
    std::vector<int32_t> queued;
    for (int i = 0; i < 4; ++i) {
        client().GetEntityMoves().GlEntityAnim(e);
        queued.push_back(sounds.GetSoundQueueCount());
    }
    // Frame 0 holds no sound; frames 1 and 2 are reached on ticks 2 and 3.
    EXPECT_EQ(queued, (std::vector<int32_t> {0, 1, 2, 2}));
    const SoundSystem::QueuedSound& first = sounds.GetSoundQueue()[0];
    EXPECT_EQ(first.id, 7);
    EXPECT_EQ(first.loops, 1);
    // Packs tile x, tile z and the range into one number: 50 * 65536 + 50 * 256 + 5 = 3289605.
    EXPECT_EQ(first.position, (50 << 16) | (50 << 8) | 5);
    EXPECT_EQ(sounds.GetSoundQueue()[1].id, 9);
}

TEST_F(EntityLogicTest, ReachingTheHighlightedDestinationClearsTheRoute) {
    RouteHighlighter& route = client().GetWorldEffects().GetPlayerRouteHighlighter();
    route.m_enabled = true;
    // The two origins differ, so swapping x and z would miss the destination.
    client().GetBuildArea().SetOriginForTesting(3200, 3100);
    route.AddRoutePoint(3200 + 52, 3100 + 50);  // the destination comes first
    route.AddRoutePoint(3200 + 51, 3100 + 50);
    ClientPlayer& local = client().GetPlayerTable().CreatePlayer(7);
    client().GetPlayerTable().SetLocalPlayer(7);
    Place(local);
    client().GetPlayerTable().GlMovePlayers();
    EXPECT_EQ(route.GetCount(), 2) << "still on the way";
    // The centre of the destination tile. Arriving there clears both points, not just the one that
    // was reached.
    local.m_x = 52 * 128 + 64;
    client().GetPlayerTable().GlMovePlayers();
    EXPECT_TRUE(route.Empty());
}

TEST_F(EntityLogicTest, LoopingSequenceStepsBackUntilItsLoopsAreUsed) {
    ClientEntity e;
    Place(e);
    e.m_seq = 3;  // frames of 1 tick, back 1 frame, at most 2 loops
    std::vector<int32_t> frames;
    for (int i = 0; i < 8 && e.m_seq != -1; ++i) {
        client().GetEntityMoves().GlEntityAnim(e);
        frames.push_back(e.m_seqFrame);
    }
    // Frame 1 steps to 2, past the end, and goes back by one to 1. That happens on the third and
    // the fourth tick, and the second time uses up the allowed loops and stops the sequence.
    EXPECT_EQ(frames, (std::vector<int32_t> {0, 1, 1, 1}));
    EXPECT_EQ(e.m_seq, -1);
    EXPECT_EQ(e.m_seqLoops, 2);
}

TEST_F(EntityLogicTest, BaseAnimationLoopsAndAMissingOneStops) {
    ClientEntity e;
    Place(e);
    e.m_moveAnim = 0;  // three frames of one tick
    std::vector<int32_t> frames;
    for (int i = 0; i < 8; ++i) {
        client().GetEntityMoves().GlEntityAnim(e);
        frames.push_back(e.m_moveAnimFrame);
    }
    // The tick counter starts (and restarts) at 0: the first frame shows a
    // tick longer.
    EXPECT_EQ(frames, (std::vector<int32_t> {0, 1, 2, 0, 0, 1, 2, 0}));
    e.m_moveAnim = 40;  // no such sequence: no frames
    client().GetEntityMoves().GlEntityAnim(e);
    EXPECT_EQ(e.m_moveAnim, -1);
}

TEST_F(EntityLogicTest, SpotAnimationsStartAfterTheirDelayAndEnd) {
    ClientEntity e;
    Place(e);
    e.AddSpotAnim(1, 0, 0, 2, 1000);  // starts at 1002
    e.AddSpotAnim(2, 1, 0, 0, 1000);  // its type has no sequence
    client().GetEntityMoves().GlEntityAnim(e);
    // The animation whose type has no sequence is removed on the first tick, while the delayed one
    // waits with its frame at -1.
    ASSERT_EQ(e.GetSpotAnims().size(), 1u);
    EXPECT_EQ(e.GetSpotAnims().at(1).m_frame, -1);
    std::vector<int32_t> frames;
    for (int32_t cycle = 1002; cycle < 1012 && !e.GetSpotAnims().empty(); ++cycle) {
        client().GetGameSession().SetLoopCycleForTesting(cycle);
        client().GetEntityMoves().GlEntityAnim(e);
        // -2 marks the removed animation, as -1 already stands for one that is waiting to start.
        frames.push_back(e.GetSpotAnims().empty() ? -2 : e.GetSpotAnims().at(1).m_frame);
    }
    EXPECT_EQ(frames, (std::vector<int32_t> {0, 1, 2, -2}));
}

TEST_F(EntityLogicTest, MovingNpcsRunTrigger50WhenTheirRouteChanges) {
    struct Engine : ScriptEngine {
        // Records the active NPC at the moment of the call, because it is a shared static and may
        // be different once the call has returned.
        bool RunTrigger(vd2lib::ClientTriggerType::ID trigger, int32_t subject, int32_t category, int32_t) override {
            runs.push_back({trigger, subject, category, g_SRStatics.m_activeNpc});
            return true;
        }
        void RunHook(const HookReq&, int32_t) override {}
        std::vector<std::vector<int32_t>> runs;
    } engine;
    // The bytes are kept in a local so that they outlive the packet that reads them.
    auto apply = [this](const testworld::NpcUpdate& u) {
        const std::vector<uint8_t> bytes = testworld::EncodeNpcUpdate(u);
        core::SuperPacket packet(bytes.data(), bytes.size());
        return client().GetNpcTable().ApplyUpdate(false, packet);
    };
    testworld::NpcUpdate add;
    testworld::NpcAdded a;
    a.index = 12;
    a.dx = 10;
    a.dz = 10;
    add.added.push_back(a);
    ASSERT_TRUE(apply(add));
    testworld::NpcUpdate walk;
    // Direction 4 is one tile east, from x 10 to 11. The NPC has to be added by an earlier update
    // before it can be listed as known.
    walk.known = {{testworld::NpcKnownMove::Kind::WALK, 4}};
    ASSERT_TRUE(apply(walk));
    ClientNpc& npc = *client().GetNpcTable().GetNpc(12);
    ASSERT_EQ(npc.m_routeLength, 1);
    // Set after both updates so that the ticks below alone can be recorded.
    g_SRStatics.SetEngine(&engine);
    client().GetNpcTable().GlMoveNpcs();  // 4 units on: the route is unchanged
    EXPECT_TRUE(engine.runs.empty());
    // Two units short of the centre of tile 11, so the next tick arrives and the route goes from
    // one point to none.
    npc.m_x = 11 * 128 + 64 - 2;
    client().GetNpcTable().GlMoveNpcs();
    // The engine is a local object and the pointer to it is static, so it is taken out before the
    // test ends.
    g_SRStatics.SetEngine(nullptr);
    EXPECT_EQ(npc.m_routeLength, 0);
    // A single run of trigger 50 with no subject or category; the NPC, index 12, is passed as the
    // active one.
    EXPECT_EQ(engine.runs, (std::vector<std::vector<int32_t>> {{50, -1, -1, 12}}));
}

}  // namespace
}  // namespace tvk::quellmark
