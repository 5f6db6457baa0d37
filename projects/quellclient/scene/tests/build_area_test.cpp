// The build area of a real client object, fed through its game loop with
// messages from the test world's encoder: rebuilds and zone sources, the
// shift of what the area holds, the zone messages with their object stacks,
// area sounds, location changes and effects, and the triggers they run.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "log_capture.h"
#include "in_game_client.h"
#include "quellclient/client/client.h"
#include "quellclient/connection/server_connection.h"
#include "quellclient/quell_client.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/configdecoder/tests/model_archive.h"
#include "quellmark/vd2lib/constants/loc_shape.h"
#include "testworld/world_messages/zone_messages.h"

namespace tvk::quellmark {

using shared::ClientProt;

using shared::ServerProt;
namespace {

namespace zone = testworld::zone;
using Bytes = std::vector<uint8_t>;
using shared::ZoneMessage;
using shared::ZoneProt;
using vd2lib::ClientTriggerType;
using vd2lib::CoordGrid;
using vd2lib::CoordZoneSource;

// Stands in for the script engine and keeps a log of the triggers the client fires, in firing
// order. Tests compare whole rows or just the trigger numbers, so one trigger too many, too few or
// out of order makes a check fail.
class RecordingEngine : public ScriptEngine {
public:
    // One call becomes one row of trigger, subject and category; the fourth argument is dropped.
    // Adding object 995 to a tile leaves {39, 995, -1} followed by {45, -1, -1}. The answer is
    // true whatever the trigger, so the caller sees every script as run.
    bool RunTrigger(ClientTriggerType::ID trigger, int32_t subject, int32_t category, int32_t) override {
        triggers.push_back({trigger, subject, category});
        return true;
    }
    void RunHook(const HookReq&, int32_t) override {}
    // Rows pile up across ticks until a test clears them. A test that checks exact contents
    // therefore clears the list after its own preparation.
    std::vector<std::vector<int32_t>> triggers;
};

// Tests queue encoded server messages, call Tick() and then read the client's state. Coordinates
// passed to the helpers are tiles of the loaded area, 0 to 103 on both axes, not world tiles.
class ClientZoneTest : public tvk::test::InGameClientTest {
protected:
    // The base set-up comes first. The recorder is handed to the global script state as a plain
    // pointer to a member of this fixture, so it must be taken out again before the fixture goes.
    void SetUp() override {
        InGameClientTest::SetUp();
        g_SRStatics.SetEngine(&m_engine);
    }
    void TearDown() override {
        // Cleared before the base class tears the client down, so nothing fired during that can
        // reach m_engine and the global keeps no pointer to a destroyed recorder.
        g_SRStatics.SetEngine(nullptr);
        InGameClientTest::TearDown();
    }
    // A zone message on its own, after the zone base message.
    void QueueZone(int32_t baseX, int32_t baseZ, const ZoneMessage& m) {
        // A zone message carries only a tile within its zone, so the base has to arrive first.
        // With base (8, 16) a message for tile (2, 3) lands on area tile (10, 19).
        Queue(ServerProt::UPDATE_ZONE_PARTIAL_FOLLOWS, zone::ZoneBase(baseX, baseZ));
        Queue(ZoneProt::ServerType(m.id), zone::Encode(m));
    }
    // Runs one in-game tick over what was queued.
    void Tick() {
        // The state is forced back to the game before each loop. A test can therefore go on
        // ticking after a rebuild message has left the client in STATE_MAP_BUILD, without running
        // the build itself.
        client().GetMainStates().SetMainState(STATE_GAME);
        client().GameLoop();
    }
    // Builds the area of a centre zone and returns to the game.
    void EnterArea(int32_t zoneX, int32_t zoneZ) {
        // The message needs one key for each map square the area touches. Centre 400, 400 touches
        // squares 49 and 50 on both axes, (400 - 6) / 8 to (400 + 6) / 8, so four blank keys are
        // sent.
        const Bytes rebuild =
            zone::Rebuild(zoneX, zoneZ, std::vector<zone::Key>(size_t(zone::RebuildSquareCount(zoneX, zoneZ))));
        core::SuperPacket p(rebuild.data(), rebuild.size());
        ASSERT_TRUE(client().RebuildPacket(false, p));
        // The packet is handed over directly instead of through the queue, so the build step is
        // run by hand as well. A single call is enough to bring the state back to the game.
        client().GetBuildArea().MapBuildLoop();
        ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
        // The build tells the scripts of every tile's object stack.
        EXPECT_EQ(m_engine.triggers.size(), size_t(104 * 104));
        // The count above holds only if the list was empty on entry: a test that enters an area a
        // second time must clear its triggers first. Emptying it here lets the test see just what
        // its own messages cause.
        m_engine.triggers.clear();
    }
    // Lists the object types on a tile from the front of its stack to the back, which is the order
    // they were added in. An empty tile gives an empty list.
    std::vector<int32_t> StackIds(int32_t x, int32_t z, int32_t level = 0) {
        std::vector<int32_t> ids;
        for (const auto& obj : client().GetBuildArea().GetObjStack(level, x, z)) ids.push_back(obj->m_id);
        return ids;
    }
    // Keeps just the trigger numbers, for tests that care about order but not about subject or
    // category.
    std::vector<int32_t> TriggerIds() {
        std::vector<int32_t> ids;
        for (const auto& t : m_engine.triggers) ids.push_back(t[0]);
        return ids;
    }

    RecordingEngine m_engine;
};

TEST_F(ClientZoneTest, NormalRebuildNamesTheSquaresAroundItsCentre) {
    // Close to the world's edge the lower bound is negative: 3 - 6 is -3, and C++ division rounds
    // toward zero, so the first square column is 0 and not -1.
    EnterArea(3, 43);
    // (3 - 6) / 8 = 0 to (3 + 6) / 8 = 1; (43 - 6) / 8 = 4 to (43 + 6) / 8 = 6.
    EXPECT_EQ(client().GetBuildArea().GetSquares(),
              (std::vector<BuildArea::MapSquare> {{0, 4}, {0, 5}, {0, 6}, {1, 4}, {1, 5}, {1, 6}}));
    EXPECT_EQ(BuildArea::MapSquareGroupName('m', 0, 4), "m0_4");
    EXPECT_EQ(BuildArea::MapSquareGroupName('l', 0, 4), "l0_4");
    EXPECT_EQ(BuildArea::MapSquareGroupName('e', 0, 4), "e0_4");
    // The area starts 48 tiles before the centre zone's first tile. Here that is 24 - 48 = -24 on
    // x, a negative origin, and 344 - 48 = 296 on z.
    EXPECT_EQ(client().GetBuildArea().GetOriginX(), 3 * 8 - 48);
    EXPECT_EQ(client().GetBuildArea().GetOriginZ(), 43 * 8 - 48);
    EXPECT_FALSE(client().GetBuildArea().IsRegionMode());
}

TEST_F(ClientZoneTest, RegionRebuildLoadsOneSquareForZonesOfOneSquare) {
    // One code for each zone of the area: 4 levels of 13 by 13 zones make 676. The fill keeps
    // every source within zones 400 to 407 on both axes, and 400 / 8 and 407 / 8 are both 50, so
    // they share one map square.
    std::vector<int32_t> codes(676);
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = CoordZoneSource::Pack(400 + int32_t(i % 8), 400 + int32_t(i / 8 % 8), int32_t(i % 4), 1);
    // A single key suffices because keys go by distinct square, not by zone. The first argument is
    // the force flag, which matters once the same centre is sent again below.
    Queue(ServerProt::REBUILD_REGION, zone::RegionRebuild(false, 401, 402, codes, {{5, 6, 7, 8}}));
    Tick();
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_MAP_BUILD);
    EXPECT_TRUE(client().GetBuildArea().IsRegionMode());
    EXPECT_EQ(client().GetBuildArea().GetSquares(), (std::vector<BuildArea::MapSquare> {{50, 50}}));
    // The last index runs fastest, so (0, 0, 1) is entry 1 of the codes: x 400 + 1, z 400 + 0,
    // level 1 % 4 = 1, and one quarter turn.
    EXPECT_EQ(client().GetBuildArea().GetRegionZoneSource(0, 0, 1), CoordZoneSource(401, 400, 1, 1));
    // Zone indexes run from 0 to 12. Index 13 gives an unset source instead of reading a
    // neighbouring entry.
    EXPECT_FALSE(client().GetBuildArea().GetRegionZoneSource(0, 13, 0).IsSet());
    // Finishing the build puts the client back in the game, which lets the next message show by
    // the unchanged state that it was skipped.
    client().GetBuildArea().MapBuildLoop();
    ASSERT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);

    // The same centre again: skipped unless forced, the area it would have
    // replaced kept whole; forced, no sources give no squares.
    Queue(ServerProt::REBUILD_REGION, zone::RegionRebuild(false, 401, 402, std::vector<int32_t>(676, -1), {}));
    Tick();
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_GAME);
    EXPECT_EQ(client().GetBuildArea().GetSquares(), (std::vector<BuildArea::MapSquare> {{50, 50}}));
    EXPECT_TRUE(client().GetBuildArea().GetRegionZoneSource(0, 0, 1).IsSet());
    Queue(ServerProt::REBUILD_REGION, zone::RegionRebuild(true, 401, 402, std::vector<int32_t>(676, -1), {}));
    Tick();
    EXPECT_EQ(client().GetMainStates().GetMainState(), STATE_MAP_BUILD);
    EXPECT_TRUE(client().GetBuildArea().GetSquares().empty());
    EXPECT_FALSE(client().GetBuildArea().GetRegionZoneSource(0, 0, 1).IsSet());
    client().GetBuildArea().MapBuildLoop();

    // A normal rebuild leaves region mode.
    Queue(ServerProt::REBUILD_NORMAL, zone::Rebuild(400, 400, std::vector<zone::Key>(4)));
    // Both squares on each axis need a key, hence four. The centre differs from the region's 401,
    // 402, so the message is not taken for a repeat.
    Tick();
    EXPECT_FALSE(client().GetBuildArea().IsRegionMode());
}

TEST_F(ClientZoneTest, FewerKeysThanSquaresDropsTheConnection) {
    // Capturing has to begin before the tick, since the complaint is logged while the message is
    // handled.
    test::LogCapture log;
    // Centre 400, 400 needs four squares but only three keys are sent. The message is then treated
    // as broken: neither a map build nor the game follows, and the connection is dropped.
    Queue(ServerProt::REBUILD_NORMAL, zone::Rebuild(400, 400, std::vector<zone::Key>(3)));
    Tick();
    EXPECT_NE(client().GetMainStates().GetMainState(), STATE_MAP_BUILD);
    EXPECT_NE(client().GetMainStates().GetMainState(), STATE_GAME);
    EXPECT_EQ(connection().GetConnectionState(), ServerConnection::DISCONNECTED);
    EXPECT_TRUE(log.Contains("carries fewer keys"));
}

TEST_F(ClientZoneTest, RebuildWhileDisconnectedIsIgnored) {
    // A client that has never connected.
    m_app.reset();
    // The previous client is destroyed before this one is constructed. Assigning alone would build
    // the new one while the old one still lived, and the two would overlap for a moment.
    m_app = std::make_unique<QuellClient>();
    test::LogCapture log;
    const Bytes rebuild = zone::Rebuild(400, 400, std::vector<zone::Key>(4));
    core::SuperPacket p(rebuild.data(), rebuild.size());
    // The packet goes straight in because without a connection no queue would deliver it. The
    // result is not looked at; the checks below go by the log and by what the client kept.
    client().RebuildPacket(false, p);
    EXPECT_TRUE(log.Contains("Ignoring build request while disconnected"));
    EXPECT_TRUE(client().GetBuildArea().GetSquares().empty()) << "nothing of the message is kept";
    EXPECT_NE(client().GetMainStates().GetMainState(), STATE_MAP_BUILD);
    // A centre of -1 means no rebuild has been accepted yet. Had the ignored message stored its
    // centre, the same area sent after connecting could be mistaken for a repeat.
    EXPECT_EQ(client().GetBuildArea().GetCentreZoneX(), -1);
}

TEST_F(ClientZoneTest, AMoveEastShiftsStacksAndDropsWhatLeavesTheArea) {
    EnterArea(400, 400);
    // Base 8 plus tile 2 puts both objects at x 10, on rows 1 and 2. A move of 8 tiles east leaves
    // them at x 2, still inside the area.
    Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED,
          zone::EnclosedUpdate(8, 0, {zone::ObjAdd(2, 1, 995, 1), zone::ObjAdd(2, 2, 996, 1)}));
    // These two sit at x 5 and x 3, so the same move would put them at -3 and -5, outside the
    // area. One is an object and one a location change, because stacks and changes are held
    // separately and both have to be trimmed.
    Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED,
          zone::EnclosedUpdate(0, 0, {zone::ObjAdd(5, 1, 997, 1), zone::LocAddChange(3, 4, 50, 10, 0)}));
    Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED, zone::EnclosedUpdate(16, 8, {zone::LocAddChange(4, 0, 51, 0, 0)}));
    Tick();
    ASSERT_EQ(StackIds(10, 1), std::vector<int32_t> {995});
    ASSERT_EQ(StackIds(5, 1), std::vector<int32_t> {997});
    // Neither change has an end, so both are still on record after the tick that handled them and
    // are there for the rebuild to move.
    ASSERT_EQ(client().GetBuildArea().GetLocChanges().size(), 2u);

    // One zone east: the base moves 8 tiles.
    Queue(ServerProt::REBUILD_NORMAL,
          zone::Rebuild(401, 400, std::vector<zone::Key>(size_t(zone::RebuildSquareCount(401, 400)))));
    // The shift happens when the rebuild message is handled; no map build is run before the checks
    // that follow.
    Tick();
    EXPECT_EQ(client().GetBuildArea().GetOriginX(), 401 * 8 - 48);
    EXPECT_EQ(StackIds(2, 1), std::vector<int32_t> {995});
    EXPECT_EQ(StackIds(2, 2), std::vector<int32_t> {996});
    EXPECT_TRUE(StackIds(10, 1).empty());
    EXPECT_TRUE(StackIds(5, 1).empty());
    // The whole row is searched, so a copy left at the old place or smeared across other tiles
    // would be found, not just a wrong tile 2.
    for (int32_t x = 0; x < 104; ++x) EXPECT_TRUE(StackIds(x, 1).empty() || x == 2) << x;
    // The change at x 3 left the area; the one at 20 now lies at 12.
    ASSERT_EQ(client().GetBuildArea().GetLocChanges().size(), 1u);
    EXPECT_EQ(client().GetBuildArea().GetLocChanges().front().x, 12);
    EXPECT_EQ(client().GetBuildArea().GetLocChanges().front().z, 8);

    // And back west: the stack returns to 10, nothing is lost on the way.
    Queue(ServerProt::REBUILD_NORMAL, zone::Rebuild(400, 400, std::vector<zone::Key>(4)));
    // Moving west shifts the other way, 2 to 10. A shift done in place has to read each tile
    // before writing over it, and the order for that differs with the direction, which is why both
    // are run. Object 997 is not expected back: what left the area is gone.
    Tick();
    EXPECT_EQ(StackIds(10, 1), std::vector<int32_t> {995});
    EXPECT_TRUE(StackIds(2, 1).empty());
}

TEST_F(ClientZoneTest, SourceCoordinatesOfARegionBuild) {
    // Centre zone 805 puts the area's first zone at 799 (x 6392); the source
    // of zone index 1 on level 0 is zone (100, 200) with one quarter turn, of
    // index 2 zone (101, 201) unturned.
    std::vector<int32_t> codes(676, -1);
    // The arithmetic is 805 * 8 - 48 = 6392, and 6392 >> 3 = 799. Zone indexes in the cases below
    // are a tile's zone less this number, so zone 800 is index 1.
    const int32_t base = (805 * 8 - 48) >> 3;
    ASSERT_EQ(base, 799);
    // The source names level 2 although the entry is for level 0. That makes the first case also
    // show that the converted coordinate keeps the level it came in with.
    codes[shared::RebuildArea::ZoneIndex(0, 1, 1)] = CoordZoneSource::Pack(100, 200, 2, 1);
    codes[shared::RebuildArea::ZoneIndex(0, 2, 1)] = CoordZoneSource::Pack(101, 201, 0, 0);
    // The same zone as the entry before, one level up and with another source. It proves that the
    // level of the argument picks the entry.
    codes[shared::RebuildArea::ZoneIndex(1, 2, 1)] = CoordZoneSource::Pack(102, 202, 0, 0);
    // All three source zones fall into square (12, 25), as 100 / 8 and 102 / 8 are both 12. More
    // keys than squares are accepted; too few end the connection.
    Queue(ServerProt::REBUILD_REGION, zone::RegionRebuild(true, 805, 805, codes, std::vector<zone::Key>(3)));
    Tick();
    ASSERT_TRUE(client().GetBuildArea().IsRegionMode());
    const int32_t zoneTile = 800 * 8;
    struct Case {
        CoordGrid in, out;
    };
    // In the first case x 6402 and z 6405 lie in zone 800, tile (2, 5). One quarter turn takes (x,
    // z) to (z, 7 - x), so three give (5, 5), (5, 2), then (2, 2), and the result is (802, 1602).
    // A coordinate with no source comes back as it went in.
    const Case cases[] = {
        // Rotation 1 is undone by three quarter turns: (2, 5) -> (2, 2).
        {{0, zoneTile + 2, zoneTile + 5}, {0, 100 * 8 + 2, 200 * 8 + 2}},
        // Unturned: only the zone changes; the level stays the argument's.
        {{0, zoneTile + 8 + 3, zoneTile + 5}, {0, 101 * 8 + 3, 201 * 8 + 5}},
        {{1, zoneTile + 8 + 3, zoneTile + 5}, {1, 102 * 8 + 3, 202 * 8 + 5}},
        // Zone index -1 and 13, an unset entry, a tile below 6400.
        {{0, 799 * 8 - 1, zoneTile}, {0, 799 * 8 - 1, zoneTile}},
        {{0, (799 + 13) * 8, zoneTile}, {0, (799 + 13) * 8, zoneTile}},
        {{2, zoneTile, zoneTile}, {2, zoneTile, zoneTile}},
        {{0, 3200, 3200}, {0, 3200, 3200}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(client().GetBuildArea().WorldCoordToSourceCoord(c.in), c.out) << c.in.GetX() << "," << c.in.GetZ();

    // A normal rebuild of the same centre is a duplicate: nothing changes.
    Queue(ServerProt::REBUILD_NORMAL,
          zone::Rebuild(805, 805, std::vector<zone::Key>(size_t(zone::RebuildSquareCount(805, 805)))));
    // Only the centre decides whether a message is a repeat. The kind of rebuild does not count,
    // so region mode survives a normal rebuild sent for centre 805, 805.
    Tick();
    EXPECT_TRUE(client().GetBuildArea().IsRegionMode());
    // Outside region mode every coordinate stays.
    Queue(ServerProt::REBUILD_NORMAL,
          zone::Rebuild(806, 805, std::vector<zone::Key>(size_t(zone::RebuildSquareCount(806, 805)))));
    // One zone further east is a new centre, so this rebuild is carried out and switches region
    // mode off.
    Tick();
    ASSERT_FALSE(client().GetBuildArea().IsRegionMode());
    EXPECT_EQ(client().GetBuildArea().WorldCoordToSourceCoord({0, zoneTile + 2, zoneTile + 5}),
              CoordGrid(0, zoneTile + 2, zoneTile + 5));
}

TEST_F(ClientZoneTest, LocationAnimationStopsOneRowShortOfTheOthers) {
    EnterArea(400, 400);
    // Tile 103 is taken by the location, object and map animation messages.
    Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED,
          zone::EnclosedUpdate(
              96, 96,
              {zone::LocAddChange(7, 7, 50, 10, 0), zone::LocAddChange(6, 6, 51, 10, 0), zone::ObjAdd(7, 7, 995, 1),
               zone::MapAnim(7, 7, 80, 0, 0), zone::LocAnim(7, 7, 10, 0, 77), zone::LocAnim(6, 6, 10, 0, 78)}));
    // Base 96 plus tile 7 is 103, the last of the 104 tiles, and tile 6 gives 102. Both animations
    // come after the changes they refer to, because here they are stored on a change that is
    // already on record.
    Tick();
    ASSERT_EQ(client().GetBuildArea().GetLocChanges().size(), 2u);
    const LocChange edge = client().FindLocChange(0, 103, 103, 50);
    ASSERT_TRUE(edge.found);
    EXPECT_EQ(edge.sequence, -1) << "the animation on 103 is ignored";
    const LocChange inner = client().FindLocChange(0, 102, 102, 51);
    ASSERT_TRUE(inner.found);
    // With no models loaded the scene holds neither location, so the animation is kept on the
    // pending change. An animation message adds no record of its own, which is why the count above
    // stays at two.
    EXPECT_EQ(inner.sequence, 78);
    EXPECT_EQ(StackIds(103, 103), std::vector<int32_t> {995});
    EXPECT_EQ(client().GetWorldEffects().GetMapSpotAnims().size(), 1u);

    // The rest of the zone messages reach 103 as well.
    client().GetPlayerTable().SetLocalPlayerSource([](PlayerTable::LocalPlayerPlace& place) {
        // The sound below needs a player nearby. From 101 to 103 is two tiles, within the three
        // that a range of 2 reaches.
        place.routeX = 101;
        place.routeZ = 101;
        return true;
    });
    ZoneMessage proj;
    proj.id = ZoneProt::PROJANIM;
    // Starting at 103 and going one tile west, the projectile ends at 102. Both ends have to be
    // inside the area or it is not created.
    proj.tileX = 7, proj.tileZ = 7, proj.dx = -1, proj.spotAnim = 5, proj.endTime = 10;
    // The object's count changes from 1 to 4 within this batch, so the removal sent later has to
    // name 4 to match.
    Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED,
          zone::EnclosedUpdate(96, 96,
                               {zone::SoundArea(7, 7, 300, 2, 1, 0), proj, zone::ObjEnabledOps(7, 7, 995, 2),
                                zone::ObjCount(7, 7, 995, 1, 4), zone::LocDel(7, 6, 0, 0)}));
    Tick();
    EXPECT_EQ(client().GetSoundSystem().GetSoundQueueCount(), 1);
    EXPECT_EQ(client().GetWorldEffects().GetProjectiles().size(), 1u);
    ASSERT_EQ(client().GetBuildArea().GetObjStack(0, 103, 103).size(), 1u);
    EXPECT_EQ(client().GetBuildArea().GetObjStack(0, 103, 103).front()->m_enabledOps, 2);
    EXPECT_EQ(client().GetBuildArea().GetObjStack(0, 103, 103).front()->m_count, 4);
    EXPECT_EQ(client().GetBuildArea().GetLocChanges().size(), 3u) << "the removal on (103, 102) is recorded";
    QueueZone(96, 96, zone::ObjDel(7, 7, 995, 4));
    Tick();
    EXPECT_TRUE(StackIds(103, 103).empty());
}

TEST_F(ClientZoneTest, ObjectMessagesMatchIdsMaskedAndTheAddKeepsItsId) {
    EnterArea(400, 400);
    // Matching ignores the top bit of the id: 0x8007 finds the object stored as 7. The messages of
    // a batch run in order, so the objects exist by the time the later two look for them.
    Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED,
          zone::EnclosedUpdate(0, 0,
                               {zone::ObjAdd(1, 1, 0x8123, 5), zone::ObjAdd(1, 1, 7, 5),
                                zone::ObjEnabledOps(1, 1, 0x8007, 0x3), zone::ObjCount(1, 1, 0x8007, 5, 9)}));
    Tick();
    // This refers to the client's own stack, not a copy. The checks below therefore read the
    // objects as the messages left them.
    const BuildArea::ObjStack& stack = client().GetBuildArea().GetObjStack(0, 1, 1);
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack.front()->m_id, 0x8123) << "stored as sent";
    EXPECT_EQ(stack.back()->m_enabledOps, 3);
    EXPECT_EQ(stack.back()->m_count, 9);
    // The removal matches type and count, masked too.
    Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED, zone::EnclosedUpdate(0, 0, {zone::ObjDel(1, 1, 0x8007, 9)}));
    Tick();
    // The removal named count 9, the value set by the earlier message, and took object 7 away. The
    // other object keeps its unmasked id.
    EXPECT_EQ(StackIds(1, 1), std::vector<int32_t> {0x8123});
}

TEST_F(ClientZoneTest, AddedObjectsCarryTheirTicksAndRunTheirTriggersInOrder) {
    EnterArea(400, 400);
    // The counter starts from a value other than zero so that absolute ticks can be told from the
    // relative times in the message. With the tick end queued next it stands at 1001 when the
    // object is added: 1001 + 100 = 1101 and 1001 + 200 = 1201.
    for (int i = 0; i < 1000; ++i) client().GetServerValues().CountServerTick();
    // The server's end of tick counts on into the object's ticks.
    Queue(ServerProt::SERVER_TICK_END, {});
    // The encoder helper fills in the basic fields; the rest are set by hand, each to a different
    // value, so that two swapped fields would show.
    ZoneMessage add = zone::ObjAdd(2, 3, 995, 10);
    add.isPrivate = true;
    add.revealTime = 100;
    add.despawnTime = 200;
    add.ownership = 2;
    add.enabledOps = 5;
    QueueZone(8, 16, add);
    Tick();
    const BuildArea::ObjStack& stack = client().GetBuildArea().GetObjStack(0, 10, 19);
    ASSERT_EQ(stack.size(), 1u);
    const ClientObj& obj = *stack.front();
    EXPECT_EQ(obj.m_revealTick, 1101);
    EXPECT_EQ(obj.m_despawnTick, 1201);
    EXPECT_EQ(obj.m_ownership, 2);
    EXPECT_TRUE(obj.m_private);
    EXPECT_EQ(obj.m_enabledOps, 5);
    // Trigger 39 with the type and its category, then 45 for the tile.
    ASSERT_EQ(m_engine.triggers.size(), 2u) << ::testing::PrintToString(m_engine.triggers);
    // The object's trigger comes before the tile's, and a script run by the first can already
    // count on the active object. Its category is -1, as no object type data gives it one.
    EXPECT_EQ(m_engine.triggers[0], (std::vector<int32_t> {39, 995, -1}));
    EXPECT_EQ(m_engine.triggers[1], (std::vector<int32_t> {45, -1, -1}));
    // The two places use different coordinates. The active tile is a world coordinate, 3152 + 10
    // and 3152 + 19, while the active object's tile is relative to the area, (10, 19).
    EXPECT_EQ(g_SRStatics.m_activeTile, CoordGrid(0, 400 * 8 - 48 + 10, 400 * 8 - 48 + 19));
    EXPECT_EQ(g_SRStatics.m_activeObjTile, CoordGrid(0, 10, 19));
    // The script state holds the object weakly, so it has to be locked to compare it, and it does
    // not keep a removed object alive by itself.
    EXPECT_EQ(g_SRStatics.m_activeObj.lock(), stack.front());
}

TEST_F(ClientZoneTest, RemovalWithoutAMatchStillRefreshesButAnEmptyStackDoesNothing) {
    EnterArea(400, 400);
    QueueZone(0, 0, zone::ObjDel(1, 1, 995, 1));
    Tick();
    EXPECT_TRUE(m_engine.triggers.empty()) << "an empty stack ends the message";

    QueueZone(0, 0, zone::ObjAdd(1, 1, 995, 1));
    Tick();
    // Adding the object fired triggers of its own. They are cleared so that the next check sees
    // only the two messages that fail to match.
    m_engine.triggers.clear();
    // The object's count is 1, while the removal names 2 and the count change names 7 as the old
    // value. With the stack not empty, each still ends with one 45 for the tile.
    QueueZone(0, 0, zone::ObjDel(1, 1, 995, 2));
    QueueZone(0, 0, zone::ObjCount(1, 1, 995, 7, 8));
    Tick();
    EXPECT_EQ(TriggerIds(), (std::vector<int32_t> {45, 45})) << "no 40 nor 46 without a match";
    EXPECT_EQ(StackIds(1, 1), std::vector<int32_t> {995});
    m_engine.triggers.clear();
    // Here the old count matches, so 46 runs and then 45. The removal after it has to name the new
    // count 8; it gives 40 and then 45, even though the stack is empty by then.
    QueueZone(0, 0, zone::ObjCount(1, 1, 995, 1, 8));
    QueueZone(0, 0, zone::ObjDel(1, 1, 995, 8));
    Tick();
    EXPECT_EQ(TriggerIds(), (std::vector<int32_t> {46, 45, 40, 45}));
    EXPECT_TRUE(StackIds(1, 1).empty());
}

TEST_F(ClientZoneTest, AreaSoundsAreQueuedNearThePlayerUpToFifty) {
    EnterArea(400, 400);
    client().GetPlayerTable().SetLocalPlayerSource([](PlayerTable::LocalPlayerPlace& place) {
        place.routeX = 20;
        place.routeZ = 20;
        return true;
    });
    // Range 2 reaches 3 tiles: 17 hears, 16 does not; loops 0 is never queued.
    QueueZone(16, 16, zone::SoundArea(1, 4, 300, 2, 1, 5));
    QueueZone(16, 16, zone::SoundArea(0, 4, 301, 2, 1, 5));
    QueueZone(16, 16, zone::SoundArea(4, 4, 302, 2, 0, 5));
    Tick();
    ASSERT_EQ(client().GetSoundSystem().GetSoundQueueCount(), 1);
    // The sound that would have come second was too far away and the third had no loops, so the
    // one queued entry is the first message's.
    const SoundSystem::QueuedSound& sound = client().GetSoundSystem().GetSoundQueue()[0];
    EXPECT_EQ(sound.id, 300);
    EXPECT_EQ(sound.loops, 1);
    EXPECT_EQ(sound.delay, 4) << "the tick's sound service counted it down once";
    // The position packs x, z and range into one number: 17 * 65536 + 20 * 256 + 2 = 1119234. The
    // tile is relative to the area, which makes the value meaningless once the area moves.
    EXPECT_EQ(sound.position, (17 << 16) | (20 << 8) | 2);
    // Sixty more sounds, all in reach of the player, are handled in two ticks of 40 and 20
    // messages. The limit is therefore on what the queue holds, not on what arrives in one tick.
    for (int i = 0; i < 60; ++i) {
        QueueZone(16, 16, zone::SoundArea(4, 4, 400 + i, 1, 2, 0));
        if (i % 40 == 39) Tick();
    }
    Tick();
    EXPECT_EQ(client().GetSoundSystem().GetSoundQueueCount(), 50);
    // Sound 300 still holds place 0, so 49 of the sixty fit: ids 400 to 448 in places 1 to 49.
    EXPECT_EQ(client().GetSoundSystem().GetSoundQueue()[49].id, 448) << "the 51st and later are dropped";
    // Muted area sounds queue nothing; a rebuild empties the queue.
    Queue(ServerProt::REBUILD_NORMAL,
          zone::Rebuild(401, 400, std::vector<zone::Key>(size_t(zone::RebuildSquareCount(401, 400)))));
    Tick();
    EXPECT_EQ(client().GetSoundSystem().GetSoundQueueCount(), 0);
    // The rebuild left a build pending. It is finished first, so that the last check is about the
    // volume alone and not about an area still loading.
    client().GetBuildArea().MapBuildLoop();
    client().GetGameOptions().SetAmbientVolume(0);
    QueueZone(16, 16, zone::SoundArea(4, 4, 300, 2, 1, 5));
    Tick();
    EXPECT_EQ(client().GetSoundSystem().GetSoundQueueCount(), 0);
}

TEST_F(ClientZoneTest, LocationMessagesKeepOneRecordPerTileAndLayer) {
    EnterArea(400, 400);
    // The first two messages share tile (9, 9) and layer 2, shapes 10 and 11 both being scenery.
    // The wall shape 0 on the same tile is layer 0 and gets a record of its own.
    Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED,
          zone::EnclosedUpdate(8, 8,
                               {zone::LocAddChange(1, 1, 50, 10, 2, 7), zone::LocAddChange(1, 1, 60, 11, 1),
                                zone::LocAddChange(1, 1, 70, 0, 3), zone::LocAddChange(2, 2, 90, 22, 1),
                                // Shapes past the table's 23 name no layer.
                                zone::LocAddChange(3, 3, 80, 23, 0), zone::LocDel(3, 3, 63, 0)}));
    Tick();
    // A reference to the live list, in order of creation. Updating a record leaves it where it is,
    // so the scenery record stays in front.
    const std::list<LocChange>& changes = client().GetBuildArea().GetLocChanges();
    ASSERT_EQ(changes.size(), 3u);
    auto it = changes.begin();
    // Scenery (layer 2): the second message updated the first's record.
    EXPECT_EQ(it->layer, 2);
    EXPECT_EQ(it->newId, 60);
    EXPECT_EQ(it->newShape, 11);
    EXPECT_EQ(it->newRotation, 1);
    // The second message named no options, and the record shows 31 rather than the 7 of the first.
    // An update replaces the options too.
    EXPECT_EQ(it->enabledOps, 31);
    // Nothing stood on the tile before, so there is nothing to put back if the change ends.
    EXPECT_EQ(it->oldId, -1);
    ++it;
    EXPECT_EQ(it->layer, 0);
    EXPECT_EQ(it->newId, 70);
    ++it;
    EXPECT_EQ(it->layer, 3);
    EXPECT_EQ(it->newId, 90);
    EXPECT_EQ(it->x, 10);
    EXPECT_EQ(it->z, 10);
    // The lookup compares the new id as well as the tile. Id 50 was overwritten by 60 and can no
    // longer be found.
    EXPECT_FALSE(client().FindLocChange(0, 9, 9, 50).found);
    EXPECT_TRUE(client().FindLocChange(0, 9, 9, 60).found);
}

TEST_F(ClientZoneTest, PendingChangesRunOnTheirDelaysAndEnd) {
    EnterArea(400, 400);
    // Placed at once, and then nothing is left to do: old and new are the same.
    client().LocChangeCreate(0, 5, 5, 2, -1, 10, 0, 31, 0, -1);
    // Placed after two ticks, put back three ticks later.
    client().LocChangeCreate(0, 6, 6, 2, 40, 10, 0, 31, 2, 5);
    // On the area's edge: never placed, kept until its end.
    client().LocChangeCreate(0, 0, 6, 2, 40, 10, 0, 31, 0, -1);
    // The first run drops the change with nothing to do. The second change goes from delays 2 and
    // 5 to 1 and 4: its end counts down from the start, not from the moment it is placed.
    client().GetBuildArea().LocChangeDoQueue();
    ASSERT_EQ(client().GetBuildArea().GetLocChanges().size(), 2u);
    EXPECT_EQ(client().GetBuildArea().GetLocChanges().front().startDelay, 1);
    EXPECT_EQ(client().GetBuildArea().GetLocChanges().front().endDelay, 4) << "both count down";
    // The start delay reaches 0 and the change is placed within the same run, which sets it to -1
    // so that it is not placed again. The change on the edge is due as well but stays at 0.
    client().GetBuildArea().LocChangeDoQueue();
    EXPECT_EQ(client().GetBuildArea().GetLocChanges().front().startDelay, -1) << "placed";
    EXPECT_EQ(client().GetBuildArea().GetLocChanges().back().startDelay, 0);
    // The end delay was 3 after the second run. This run and the next bring it to 2 and 1, so both
    // changes are still there.
    client().GetBuildArea().LocChangeDoQueue();
    client().GetBuildArea().LocChangeDoQueue();
    EXPECT_EQ(client().GetBuildArea().GetLocChanges().size(), 2u);
    // The end delay has counted down as well: 5 ticks after it was made.
    client().GetBuildArea().LocChangeDoQueue();
    EXPECT_EQ(client().GetBuildArea().GetLocChanges().size(), 1u);
    // What remains is the change on the edge. Its end delay of -1 never counts down, so waiting
    // alone would not remove it.
    EXPECT_EQ(client().GetBuildArea().GetLocChanges().front().x, 0);

    // A full zone update ends every change of the zone at the next tick.
    client().LocChangeCreate(0, 1, 6, 2, 40, 10, 0, 31, 100, -1);
    // Zone (0, 0) covers tiles 0 to 7 and so holds both changes: the one on the edge with no end,
    // and the one still waiting 100 ticks to start. Neither state protects a change from the
    // update.
    Queue(ServerProt::UPDATE_ZONE_FULL_FOLLOWS, zone::ZoneBase(0, 0));
    Tick();
    EXPECT_TRUE(client().GetBuildArea().GetLocChanges().empty()) << "the game loop ran them";
}

TEST_F(ClientZoneTest, FullZoneUpdateClearsTheZonesStacks) {
    EnterArea(400, 400);
    // Tiles (0, 0) and (7, 7) are the zone's opposite corners, area tiles 8 and 15. The object
    // queued next, at (16, 8), lies just over the border and has to survive.
    Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED,
          zone::EnclosedUpdate(8, 8, {zone::ObjAdd(0, 0, 1, 1), zone::ObjAdd(7, 7, 2, 1)}));
    Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED, zone::EnclosedUpdate(16, 8, {zone::ObjAdd(0, 0, 3, 1)}));
    Tick();
    m_engine.triggers.clear();
    Queue(ServerProt::UPDATE_ZONE_FULL_FOLLOWS, zone::ZoneBase(8, 8));
    Tick();
    EXPECT_TRUE(StackIds(8, 8).empty());
    EXPECT_TRUE(StackIds(15, 15).empty());
    EXPECT_EQ(StackIds(16, 8), std::vector<int32_t> {3});
    // Tiles that held nothing fire no trigger; otherwise one zone would give 64 of them.
    EXPECT_EQ(TriggerIds(), (std::vector<int32_t> {45, 45})) << "one per stack that was there";
    EXPECT_EQ(client().GetBuildArea().GetZoneBaseX(), 8);
}

TEST_F(ClientZoneTest, ABatchSkipsUnknownIdsAndStopsAtACutMessage) {
    EnterArea(400, 400);
    Bytes batch = zone::EnclosedUpdate(24, 32, {zone::ObjAdd(0, 0, 10, 1)});
    batch.push_back(200);  // no such zone message: the next byte is read as an id
    // The encoder yields a message without its id byte, so the id is pushed by hand before each
    // copy.
    const Bytes more = zone::Encode(zone::ObjAdd(1, 0, 11, 1));
    batch.push_back(ZoneProt::OBJ_ADD);
    batch.insert(batch.end(), more.begin(), more.end());
    batch.push_back(ZoneProt::OBJ_ADD);
    // The last three bytes are left off, so the message has its id but not all of its fields.
    // Reading on would take values from beyond the batch's end.
    batch.insert(batch.end(), more.begin(), more.end() - 3);
    test::LogCapture log;
    Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED, batch);
    QueueZone(0, 0, zone::ObjAdd(0, 0, 12, 1));
    Tick();
    EXPECT_EQ(StackIds(24, 32), std::vector<int32_t> {10});
    EXPECT_EQ(StackIds(25, 32), std::vector<int32_t> {11}) << "one copy: the cut one is not applied";
    EXPECT_EQ(StackIds(0, 0), std::vector<int32_t> {12}) << "the messages after the batch go on";
    EXPECT_EQ(log.Count("Stopping a zone batch at zone message 8"), 1u);
}

TEST_F(ClientZoneTest, ProjectilesStartFromTheirTileAndNeedBothEndsInTheArea) {
    EnterArea(400, 400);
    ZoneMessage proj;
    proj.id = ZoneProt::PROJANIM;
    // From base (8, 8) the start is tile (10, 11) and the target (15, 9). The offset to the target
    // is signed, so dz of -2 goes back along z.
    proj.tileX = 2, proj.tileZ = 3, proj.dx = 5, proj.dz = -2, proj.spotAnim = 90, proj.startTime = 10,
    proj.endTime = 40, proj.angle = 16, proj.startDistance = 64, proj.startHeight = 80, proj.endHeight = 20,
    proj.targetEntity = -3;
    // A copy that differs only in its message id and source, which shows that the two kinds share
    // the rest of their handling.
    ZoneMessage sourced = proj;
    sourced.id = ZoneProt::PROJANIM_SOURCE;
    sourced.sourceEntity = 7;
    ZoneMessage outside = proj;
    // Tile 10 - 20 is -10, outside the area, so this projectile is dropped although its start is
    // valid.
    outside.dx = -20;
    ZoneMessage none = proj;
    // 65535 stands for no effect, and nothing is created for it.
    none.spotAnim = 65535;
    Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED, zone::EnclosedUpdate(8, 8, {proj, sourced, outside, none}));
    // Read before the tick, because the start and end times of the message are added to the cycle
    // in force when it is handled.
    const int32_t cycle = client().GetGameSession().GetLoopCycle();
    Tick();
    ASSERT_EQ(client().GetWorldEffects().GetProjectiles().size(), 2u);
    const ClientProj& first = *client().GetWorldEffects().GetProjectiles().front();
    EXPECT_EQ(first.m_spotAnim, 90);
    // A tile is 128 units wide and the projectile leaves from its centre: 10 * 128 + 64 = 1344.
    EXPECT_EQ(first.m_sourceX, 10 * 128 + 64);
    EXPECT_EQ(first.m_sourceZ, 11 * 128 + 64);
    // Heights are stored negated, so a start 80 above the ground becomes -80 here.
    EXPECT_EQ(first.m_startY, -80);
    EXPECT_EQ(first.m_startCycle, cycle + 10);
    EXPECT_EQ(first.m_endCycle, cycle + 40);
    EXPECT_EQ(first.m_targetX, 15 * 128 + 64);
    EXPECT_EQ(first.m_targetZ, 9 * 128 + 64);
    EXPECT_EQ(first.m_targetY, -20);
    EXPECT_EQ(first.m_targetEntity, -3);
    EXPECT_EQ(first.m_sourceEntity, 0);
    EXPECT_EQ(client().GetWorldEffects().GetProjectiles().back()->m_sourceEntity, 7);
}

// The client with location types whose models are in: a wall, an
// interactive tree and a tree without options.
class ClientZoneSceneTest : public ClientZoneTest {
protected:
    // These are positions in the record list below and serve as location ids in the messages.
    enum : int { WALL = 0, TREE = 1, STUMP = 2 };
    void SetUp() override {
        ClientZoneTest::SetUp();
        m_models = std::make_unique<configdecoder::test::ModelArchive>(
            std::map<int, cachegen::Bytes> {{0, configdecoder::test::TriangleModel()}});
        ASSERT_TRUE(m_models->ok);
        // The three records differ only where the tests need it. The tree alone is made
        // interactive, and it is two tiles wide so that turning it changes which tiles it covers.
        std::vector<cachegen::LocRecord> records(3);
        records[WALL].shapedModels = {{{0, 0}}};
        records[TREE].models = std::vector<uint16_t> {0};
        records[TREE].active = 1;
        records[TREE].width = 2;
        records[STUMP].models = std::vector<uint16_t> {0};
        records[STUMP].active = 0;
        m_config = std::make_unique<configdecoder::test::ConfigArchive>(std::map<int, std::vector<cachegen::Bytes>> {
            {LocType::CONFIG_GROUP, configdecoder::test::EncodeAll(records, cachegen::EncodeLoc)}});
        ASSERT_TRUE(m_config->ok);
        // Types decoded by an earlier test would still be cached under the same ids, so the cache
        // is emptied before the new archives are set.
        LocType::ResetCache();
        LocType::Init(m_config->archive, m_models->archive, false);
    }
    // The type table is global while its archives belong to this fixture. Cache and archives are
    // let go here, before the members are destroyed and before the base class takes the client
    // down.
    void TearDown() override {
        LocType::ResetCache();
        LocType::Init(nullptr, nullptr, false);
        ClientZoneTest::TearDown();
    }
    using LocType = configdecoder::LocType;
    std::unique_ptr<configdecoder::test::ModelArchive> m_models;
    std::unique_ptr<configdecoder::test::ConfigArchive> m_config;
};

TEST_F(ClientZoneSceneTest, ChangesReplaceTheScenesLocationsAndRememberWhatStood) {
    EnterArea(400, 400);
    dash3d::world& scene = client().GetBuildArea().GetScene();
    // Scenery (shape 10) and a wall (shape 0) placed by the next tick.
    Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED,
          zone::EnclosedUpdate(8, 8, {zone::LocAddChange(2, 2, TREE, 10, 1), zone::LocAddChange(3, 3, WALL, 0, 2)}));
    Tick();
    // A typecode of 0 means that nothing stands there. The location's id is packed inside the code
    // and has to be extracted before it is compared.
    ASSERT_NE(scene.SceneType(0, 10, 10), 0);
    ASSERT_NE(scene.WallType(0, 11, 11), 0);
    EXPECT_EQ(dash3d::MousePickingHelper::GetEntityIdFromTypecode(scene.SceneType(0, 10, 10)), TREE);
    EXPECT_EQ(TriggerIds(), std::vector<int32_t> {37}) << "only the interactive tree is announced";
    // The active location is left over from the last trigger. As the wall fired none, it is still
    // the tree at x 10, turned once.
    EXPECT_EQ(g_SRStatics.m_activeLoc.GetX(), 10);
    EXPECT_EQ(g_SRStatics.m_activeLoc.GetRotate(), 1);

    // A removal remembers the location the build placed there and takes it
    // away; ending it puts it back.
    client().LocChangeUnchecked(0, 2, 20, 20, STUMP, 1, 10, -1);
    // Placing it directly leaves no change on record, just as a location from the map would have
    // none. The removal must therefore learn the old id, shape and rotation from the scene.
    ASSERT_NE(scene.SceneType(0, 20, 20), 0);
    Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED, zone::EnclosedUpdate(16, 16, {zone::LocDel(4, 4, 10, 1)}));
    Tick();
    EXPECT_EQ(scene.SceneType(0, 20, 20), 0);
    const LocChange removal = client().FindLocChange(0, 20, 20, -1);
    ASSERT_TRUE(removal.found);
    EXPECT_EQ(removal.oldId, STUMP);
    EXPECT_EQ(removal.oldShape, 10);
    EXPECT_EQ(removal.oldRotation, 1);
    // The same tile and layer, so this updates the removal's record instead of adding one. The end
    // delay of 0 makes the next run finish it and restore the remembered location.
    client().LocChangeCreate(0, 20, 20, 2, -1, 10, 1, 31, 0, 0);
    client().GetBuildArea().LocChangeDoQueue();
    EXPECT_EQ(dash3d::MousePickingHelper::GetEntityIdFromTypecode(scene.SceneType(0, 20, 20)), STUMP)
        << "the old one is back";
    EXPECT_FALSE(client().FindLocChange(0, 20, 20, -1).found);

    // A location swapped for another: the old one's end, the new one's start.
    m_engine.triggers.clear();
    Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED,
          zone::EnclosedUpdate(8, 8, {zone::LocAddChange(2, 2, STUMP, 10, 0)}));
    Tick();
    EXPECT_EQ(TriggerIds(), std::vector<int32_t> {38}) << "the stump has no options";
    EXPECT_EQ(dash3d::MousePickingHelper::GetEntityIdFromTypecode(scene.SceneType(0, 10, 10)), STUMP);

    // An animation of a location the scene holds goes to its models, not to
    // a pending change.
    Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED, zone::EnclosedUpdate(8, 8, {zone::LocAnim(3, 3, 0, 2, 99)}));
    // Base 8 plus tile 3 is the wall at (11, 11). Shape 0 tells the message to look on the wall
    // layer.
    Tick();
    const shared_ptr<dash3d::Wall> wall = scene.GetWall(0, 11, 11);
    ASSERT_TRUE(wall);
    ASSERT_TRUE(wall->m_model1);
    // The plain model has been replaced by an animated one. The change that placed the wall is
    // still on record, and its sequence stays at -1.
    EXPECT_TRUE(wall->m_model1->IsClientLocAnim());
    EXPECT_EQ(client().FindLocChange(0, 11, 11, WALL).sequence, -1);
}

TEST_F(ClientZoneSceneTest, AMergedLocationGoesToItsPlayerAndHidesTheRealOneMeanwhile) {
    EnterArea(400, 400);
    // The message names the player by slot, so slot 5 has to be filled before it arrives.
    ClientPlayer& player = client().GetPlayerTable().CreatePlayer(5);
    ZoneMessage m;
    m.id = ZoneProt::P_LOCMERGE;
    m.tileX = 2, m.tileZ = 2, m.shape = 10, m.rotation = 1, m.locId = TREE, m.offsetA = 2, m.offsetB = -1,
    m.offsetC = 0, m.offsetD = 1, m.startDelay = 3, m.endDelay = 10;
    // Slot 6 is empty. The message is then ignored as a whole, without hiding a location that no
    // player would carry.
    m.playerIndex = 6;
    QueueZone(8, 8, m);
    Tick();
    EXPECT_FALSE(client().FindLocChange(0, 10, 10, -1).found) << "no player in slot 6";
    m.playerIndex = 5;
    QueueZone(8, 8, m);
    const int32_t cycle = client().GetGameSession().GetLoopCycle();
    Tick();
    ASSERT_TRUE(player.m_mergeModel);
    // Both delays count from the same cycle, so the merge lasts 10 - 3 = 7 cycles.
    EXPECT_EQ(player.m_mergeEndCycle - player.m_mergeStartCycle, 7);
    EXPECT_GE(player.m_mergeStartCycle, cycle + 3);
    // The tree is 2 wide; turned once it covers 1 by 2 tiles from (10, 10).
    EXPECT_EQ(player.m_mergeX, 10 * 128 + 64);
    // The middle of the covered ground: one tile along x adds 64, two tiles along z add 128.
    // Unturned, the tree would have been two tiles along x instead.
    EXPECT_EQ(player.m_mergeZ, 10 * 128 + 128);
    // The first two offsets, 2 and -1, belong to x and are sorted before use: 10 - 1 = 9 and 10 +
    // 2 = 12. The other two, 0 and 1, give 10 and 11 on z.
    EXPECT_EQ(player.m_mergeMinX, 9);
    EXPECT_EQ(player.m_mergeMaxX, 12);
    EXPECT_EQ(player.m_mergeMinZ, 10);
    EXPECT_EQ(player.m_mergeMaxZ, 11);
    const LocChange hidden = client().FindLocChange(0, 10, 10, -1);
    ASSERT_TRUE(hidden.found) << "the real location is hidden while the player carries it";
    EXPECT_EQ(hidden.layer, 2);
}

// A location merged into a player is hidden while the merge lasts and
// stands again when its time is up, at its own rotation and shape, whether
// the map's build or a zone message put it there, and however many merges
// came over it; one a zone message placed keeps its record (with the options
// the message gave it), as it had before the merge.
TEST_F(ClientZoneSceneTest, AMergedLocationStandsAgainAtItsOwnRotationAndShapeWhenTheMergeEnds) {
    EnterArea(400, 400);
    client().GetPlayerTable().CreatePlayer(5);
    dash3d::world& scene = client().GetBuildArea().GetScene();
    enum class Placed { BY_THE_BUILD, BY_A_ZONE_MESSAGE };
    struct Case {
        const char* name;
        Placed placed;
        int32_t id, shape, rotation;
        int merges;  // the second while the first lasts
    };
    const Case cases[] = {
        {"a tree of the build", Placed::BY_THE_BUILD, TREE, 10, 1, 1},
        {"a wall of the build", Placed::BY_THE_BUILD, WALL, 0, 2, 1},
        {"a tree of a zone message", Placed::BY_A_ZONE_MESSAGE, TREE, 10, 3, 1},
        {"a wall of a zone message", Placed::BY_A_ZONE_MESSAGE, WALL, 0, 1, 1},
        {"a tree of a zone message merged twice", Placed::BY_A_ZONE_MESSAGE, TREE, 10, 2, 2},
        {"a tree of the build merged twice", Placed::BY_THE_BUILD, TREE, 10, 1, 2},
    };
    // Different from the 31 a message gives by default, so a record made anew after the merge
    // would be noticed.
    constexpr uint8_t kOptions = 5;
    constexpr int32_t kStart = 2, kEnd = 8;
    // A local variable with the same name as the namespace alias. The calls written zone:: still
    // compile, as a name before :: is looked up among namespaces and types only.
    int zone = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each in a zone of its own, on tile (2, 2) of it.
        const int32_t baseX = 8 * ++zone, baseZ = 8, x = baseX + 2, z = baseZ + 2;
        const int32_t layer = constants::LocShape::ToLayer(c.shape);
        // Reads the scene afresh at each call. Walls and scenery are stored apart, so the layer of
        // the case decides where to look.
        auto code = [&] { return layer == 0 ? scene.WallType(0, x, z) : scene.SceneType(0, x, z); };
        if (c.placed == Placed::BY_THE_BUILD) {
            // Goes around the list of changes, so the location stands without a record, as the
            // map's own do. That difference is what the check on record.found rests on at the end.
            client().LocChangeUnchecked(0, layer, x, z, c.id, c.rotation, c.shape, -1);
        } else {
            Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED,
                  zone::EnclosedUpdate(baseX, baseZ, {zone::LocAddChange(2, 2, c.id, c.shape, c.rotation, kOptions)}));
            Tick();
        }
        ASSERT_NE(code(), 0);
        ZoneMessage m = zone::LocMerge(2, 2, c.id, c.shape, c.rotation, 5, 0, 0, 0, 1, kStart, kEnd);
        for (int merge = 0; merge < c.merges; ++merge) {
            QueueZone(baseX, baseZ, m);
            Tick();
            // The message's own tick and three more make four, past the start delay of 2. A second
            // merge then arrives while the first still has time to run, and the hiding has to last
            // until the later end.
            for (int tick = 0; tick < kStart + 1; ++tick) Tick();
            EXPECT_EQ(code(), 0) << "hidden while merge " << merge << " lasts";
        }
        // Three more ticks make seven since the last merge message, one short of the end delay of
        // 8. For a double merge this is already past the first one's end.
        for (int tick = kStart + 2; tick < kEnd - 1; ++tick) Tick();
        EXPECT_EQ(code(), 0) << "hidden until the merge's end";
        Tick();
        Tick();
        EXPECT_NE(code(), 0) << "stands again";
        // The checks below decode the typecode, which means nothing when it is 0. The failure has
        // been recorded, so the remaining cases can still run.
        if (code() == 0) continue;
        EXPECT_EQ(dash3d::MousePickingHelper::GetEntityIdFromTypecode(code()), c.id);
        // The low five bits hold the shape and bits 6 and 7 the rotation. Shape 10 turned three
        // times gives 10 + 3 * 64 = 202 in those bits.
        const int32_t info = scene.TypeCode2(0, x, z, code());
        EXPECT_EQ(info & 0x1F, c.shape);
        EXPECT_EQ((info >> 6) & 3, c.rotation);
        const LocChange record = client().FindLocChange(0, x, z, c.id);
        EXPECT_EQ(record.found, c.placed == Placed::BY_A_ZONE_MESSAGE);
        if (record.found) {
            EXPECT_EQ(record.enabledOps, kOptions);
            // An end delay of -1 shows that the merge's time limit has been lifted from the
            // record; otherwise the location would vanish later.
            EXPECT_EQ(record.endDelay, -1);
        }
        EXPECT_FALSE(client().FindLocChange(0, x, z, -1).found) << "nothing left hiding it";
        // And it stays.
        for (int tick = 0; tick < kEnd; ++tick) Tick();
        EXPECT_EQ(dash3d::MousePickingHelper::GetEntityIdFromTypecode(code()), c.id);
    }
}

// While a merge lasts, a full zone update gives the zone back to the map:
// what the zone messages put there goes with it (the server sends it again).
// A rebuild drops the merge's hiding instead: the location a zone message
// placed stands again at once, as the map's own does.
TEST_F(ClientZoneSceneTest, AFullZoneUpdateOrARebuildWhileAMergeLastsLeavesWhatTheyLeave) {
    EnterArea(400, 400);
    client().GetPlayerTable().CreatePlayer(5);
    dash3d::world& scene = client().GetBuildArea().GetScene();
    // Places a tree by zone message on tile (2, 2) of the zone, merges it into player 5 at once
    // for 50 ticks, and returns while it is hidden.
    const auto merged = [&](int32_t baseX) {
        Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED,
              zone::EnclosedUpdate(baseX, 8, {zone::LocAddChange(2, 2, TREE, 10, 1)}));
        Tick();
        ASSERT_NE(scene.SceneType(0, baseX + 2, 10), 0);
        QueueZone(baseX, 8, zone::LocMerge(2, 2, TREE, 10, 1, 5, 0, 0, 0, 1, 0, 50));
        Tick();
        Tick();
        Tick();
        ASSERT_EQ(scene.SceneType(0, baseX + 2, 10), 0);
    };
    // A failed ASSERT inside the lambda leaves only the lambda. This wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(merged(8));
    Queue(ServerProt::UPDATE_ZONE_FULL_FOLLOWS, zone::ZoneBase(8, 8));
    Tick();
    Tick();
    EXPECT_EQ(scene.SceneType(0, 10, 10), 0) << "the map had nothing there";
    EXPECT_TRUE(client().GetBuildArea().GetLocChanges().empty());

    ASSERT_NO_FATAL_FAILURE(merged(16));
    // EnterArea counts the triggers of the build and expects exactly 104 * 104, so those fired by
    // the merge must not be in the list.
    m_engine.triggers.clear();
    ASSERT_NO_FATAL_FAILURE(EnterArea(400, 400));
    Tick();
    ASSERT_NE(scene.SceneType(0, 18, 10), 0) << "the zone message's tree after the rebuild";
    EXPECT_EQ(dash3d::MousePickingHelper::GetEntityIdFromTypecode(scene.SceneType(0, 18, 10)), TREE);
    EXPECT_EQ((scene.TypeCode2(0, 18, 10, scene.SceneType(0, 18, 10)) >> 6) & 3, 1);
    EXPECT_TRUE(client().FindLocChange(0, 18, 10, TREE).found);
    // Sixty ticks go past the merge's end at 50, so a restore or removal still pending from it
    // would have run by now.
    for (int tick = 0; tick < 60; ++tick) Tick();
    EXPECT_NE(scene.SceneType(0, 18, 10), 0) << "and stays after the merge's time";
}

TEST_F(ClientZoneTest, ObjectStacksShowInTheSceneUntilEmpty) {
    EnterArea(400, 400);
    dash3d::world& scene = client().GetBuildArea().GetScene();
    Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED,
          zone::EnclosedUpdate(0, 8, {zone::ObjAdd(4, 4, 995, 1), zone::ObjAdd(4, 4, 996, 1)}));
    Tick();
    // The scene keeps its own entry for the tile, built from the stack. The objects are of two
    // types, so the entry has a second model besides the top one.
    ASSERT_TRUE(scene.GetObjStack(0, 4, 12));
    EXPECT_TRUE(scene.GetObjStack(0, 4, 12)->m_model2) << "a second kind below the top";
    Queue(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED,
          zone::EnclosedUpdate(0, 8, {zone::ObjDel(4, 4, 995, 1), zone::ObjDel(4, 4, 996, 1)}));
    Tick();
    // With the last object gone the entry is removed altogether and the lookup gives null, not an
    // entry without models.
    EXPECT_FALSE(scene.GetObjStack(0, 4, 12));
}

TEST_F(ClientZoneTest, TheFollowCameraOrbitsItsFocusAndMovesStaffInFreeMode) {
    dash3d::Pix3D::InitTables();
    EnterArea(400, 400);
    // The distance depends on the size of the view, so it is asked for with the same 600 by 334
    // that CamFollow gets below.
    const int32_t distance = client().GetCameraState().GetAdjustedCameraZoom(600, 334);
    client().CamFollow(5000, -100, 6000, 0, 0, 600, 334);
    EXPECT_EQ(client().GetCameraState().GetCamera(), (CameraPlace {5000, -100, 6000 - distance, 0, 0}));
    // A quarter turn of yaw puts the camera on the x axis.
    client().CamFollow(5000, -100, 6000, 0, 512, 600, 334);
    // 512 is a quarter of a circle. The offset moves from z to x, and the check on x allows a
    // difference of 1 for rounding.
    EXPECT_EQ(client().GetCameraState().GetCamera().z, 6000);
    EXPECT_NEAR(client().GetCameraState().GetCamera().x, 5000 + distance, 1);
    // With the cinematic camera on, the follow camera is still worked out but goes to the camera
    // to return to.
    client().GetCameraState().SetCinemaCamera(true);
    client().CamFollow(1, 2, 3, 0, 0, 600, 334);
    EXPECT_EQ(client().GetCameraState().GetCameraReturn(), (CameraPlace {1, 2, 3 - distance, 0, 0}));
    EXPECT_EQ(client().GetCameraState().GetCamera().z, 6000) << "the cinematic camera keeps the drawn one";
    client().GetCameraState().SetCinemaCamera(false);

    // Free camera, staff level 2: the player goes where the focus is, on
    // ticks that are multiples of 50 and only when the tile differs.
    connection().TakeOutgoingMessages();
    client().GetCameraState().SetFollowCameraMode(shared::FOLLOW_CAMERA_FREE);
    client().GetLoginAttempt().SetStaffModLevel(2);
    client().GetCameraState().SetFreecamKey(0x01020304);
    client().GetPlayerTable().SetLocalPlayerSource([](PlayerTable::LocalPlayerPlace& place) {
        // The player stands in the middle of tile (48, 48). Dividing fine units by 128 gives the
        // tile that is compared with the focus.
        place.fineX = 48 * 128 + 64;
        place.fineZ = 48 * 128 + 64;
        place.level = 1;
        return true;
    });
    // Empties the outgoing queue and keeps the bodies of the teleports, without their first byte.
    // Each call therefore sees only what was sent since the one before.
    const auto teleports = [&] {
        std::vector<Bytes> out;
        for (shared::ClientMessage& m : connection().TakeOutgoingMessages()) {
            if (m.GetType() == ClientProt::TELEPORT)
                out.emplace_back(m.p.GetDataPtr() + 1, m.p.GetDataPtr() + m.p.GetPos());
        }
        return out;
    };
    client().GetCameraState().SetFollowFocus(48 * 128 + 10, 48 * 128 + 100);
    // 100 is a multiple of 50, so the only thing holding the teleport back is that (10, 100) lies
    // within the player's own tile.
    client().GetGameSession().SetLoopCycleForTesting(100);
    client().CamFollow(0, 0, 0, 0, 0, 600, 334);
    EXPECT_TRUE(teleports().empty()) << "the focus is on the player's tile";
    client().GetCameraState().SetFollowFocus(50 * 128, 49 * 128);
    // The focus is now on another tile, and cycle 101 alone prevents the message. At 150 both
    // conditions are met.
    client().GetGameSession().SetLoopCycleForTesting(101);
    client().CamFollow(0, 0, 0, 0, 0, 600, 334);
    EXPECT_TRUE(teleports().empty()) << "not a fiftieth tick";
    client().GetGameSession().SetLoopCycleForTesting(150);
    client().CamFollow(0, 0, 0, 0, 0, 600, 334);
    const std::vector<Bytes> sent = teleports();
    ASSERT_EQ(sent.size(), 1u);
    // Level (negated), z, the key (alt3 order), x (little-endian, low + 128).
    const int32_t x = 400 * 8 - 48 + 50;
    // World z is 3201, or 0x0C81, sent as 0x0C, 0x81. World x is 3202, or 0x0C82: its low byte
    // becomes 0x82 + 128, which wraps to 0x02, followed by 0x0C.
    const int32_t z = 400 * 8 - 48 + 49;
    EXPECT_EQ(sent[0], (Bytes {uint8_t(-1), uint8_t(z >> 8), uint8_t(z), 0x02, 0x01, 0x04, 0x03, uint8_t(x + 128),
                               uint8_t(x >> 8)}));
    // A rebuild turns the cinematic camera off and moves the camera and the
    // focus with the area.
    client().GetCameraState().SetCinemaCamera(true);
    const CameraPlace before = client().GetCameraState().GetCamera();
    Queue(ServerProt::REBUILD_NORMAL,
          zone::Rebuild(401, 400, std::vector<zone::Key>(size_t(zone::RebuildSquareCount(401, 400)))));
    Tick();
    EXPECT_FALSE(client().GetCameraState().IsCinemaCamera());
    // One zone is 8 * 128 = 1024 units. The focus moves by the same amount, from tile 50 to 42, so
    // that both keep pointing at the same place in the world.
    EXPECT_EQ(client().GetCameraState().GetCamera().x, before.x - 8 * 128);
    EXPECT_EQ(client().GetCameraState().GetFollowFocusX(), 42 * 128);
}

}  // namespace
}  // namespace tvk::quellmark
