// Highlights applied to a real client's scene: the area the test world's
// script builds around zone (400, 400) with its NPCs, players, locations
// and ground objects, and its region rebuild of copied zones; the looks are
// read back from the scene objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert_capture.h"
#include "cachegen/classic_record_encoder.h"
#include "quellclient/highlighting/highlight_manager.h"
#include "quellclient/messages/server_message_dispatch.h"
#include "quellclient/minimenu/op_group.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/npc_table.h"
#include "quellclient/scene/player_table.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "run_fixture.h"
#include "testworld/world_messages/npc_messages.h"
#include "testworld/world_messages/player_world.h"
#include "testworld/world_messages/zone_messages.h"
#include "world_script_client.h"

namespace tvk::quellmark::highlight {
namespace {

using shared::ServerProt;
using testworld::WorldScript;
using vd2lib::CoordGrid;

constexpr uint16_t MODEL_OUTLINE = dash3d::EntityHighlight::MODEL_OUTLINE;
constexpr uint16_t TILE_OUTLINE = dash3d::EntityHighlight::TILE_OUTLINE;
// The fixture's wall type, standing along x 5 of zone (400, 400).
constexpr int32_t WALL_TYPE = 0;

// The NPC types of the world script's NPCs 101 to 103.
std::vector<cachegen::Bytes> NpcRecords() {
    std::vector<cachegen::Bytes> records;
    for (const char* name : {"Guard", "Goat", "Crow"}) {
        cachegen::NpcRecord npc;
        npc.name = name;
        npc.ops[0] = "Talk-to";
        records.push_back(cachegen::EncodeNpc(npc));
    }
    return records;
}

class HighlightSceneTest : public test::WorldScriptClientTest {
protected:
    HighlightSceneTest() : m_types({{configdecoder::NpcType::CONFIG_GROUP, NpcRecords()}}) {}
    void SetUp() override {
        test::WorldScriptClientTest::SetUp();
        m_world = std::make_unique<test::TestWorld>(test::RunFixtureServed(),
                                                    std::vector<std::string> {"--world-script", "on"});
        ASSERT_NO_FATAL_FAILURE(LoadToTheTitleScreen(*m_world));
        configdecoder::NpcType::ResetCache();
        configdecoder::NpcType::Init(m_types.archive, nullptr);
        ASSERT_NO_FATAL_FAILURE(LoginToTheScriptedWorld(*m_world));
        // The script's NPCs, the other players and the object stack arrive
        // after the build.
        ASSERT_TRUE(Run([&] {
            const ClientPlayer* ann = client().GetPlayerTable().GetPlayer(testworld::PlayerWorld::ANN);
            return client().GetNpcTable().GetNpc(101) && client().GetNpcTable().GetNpc(102) &&
                   client().GetNpcTable().GetNpc(103) == nullptr && ann != nullptr && ann->HasAppearance() &&
                   client().GetBuildArea().GetObjStack(0, WorldScript::OBJECT_X, WorldScript::OBJECT_Z).size() == 2;
        }, 10000)) << m_world->Log();
    }
    void TearDown() override {
        test::WorldScriptClientTest::TearDown();
        m_world.reset();
        configdecoder::NpcType::ResetCache();
        configdecoder::NpcType::Init(nullptr, nullptr);
    }
    HighlightManager& highlights() { return client().GetWorldEffects().GetHighlightManager(); }
    dash3d::world& scene() { return client().GetBuildArea().GetScene(); }
    CoordGrid World(int32_t level, int32_t x, int32_t z) {
        return client().GetBuildArea().WorldCoordFromBuildCoord(level, x, z);
    }
    bool Dispatch(int32_t type, const std::vector<uint8_t>& payload) {
        shared::ServerMessage message(type, core::SuperPacket(payload.data(), payload.size()));
        return messages::DispatchServerMessage(client(), message);
    }
    // Ticks of the game until done() holds.
    template <class Done>
    void Tick(Done done) {
        ASSERT_TRUE(Run(done, 5000));
    }

    configdecoder::test::ConfigArchive m_types;
    std::unique_ptr<test::TestWorld> m_world;
};

TEST_F(HighlightSceneTest, AnObjectChannelBeatsAnObjectTypeChannelOnOneStack) {
    // The script's stack by the player: 250 of type 995 and one of type 1.
    const int32_t x = WorldScript::OBJECT_X, z = WorldScript::OBJECT_Z;
    highlights().ConfigureChannel(OBJ, 3, 0x0333, 2, 0, MODEL_OUTLINE);
    highlights().ConfigureChannel(OBJTYPE, 0, 0x0444, 2, 0, MODEL_OUTLINE);
    highlights().AddObjTypeHighlight(WorldScript::SECOND_OBJECT_TYPE, 0, true);
    ASSERT_TRUE(scene().GetObjStack(0, x, z));
    EXPECT_EQ(scene().GetObjStack(0, x, z)->m_highlight.m_colour, 0x0444) << "the type group found the object";
    highlights().AddObjHighlight(WorldScript::OBJECT_TYPE, World(0, x, z), 3, false, true);
    EXPECT_EQ(scene().GetObjStack(0, x, z)->m_highlight.m_colour, 0x0333) << "priority 3 before priority 32";
    for (const std::shared_ptr<ClientObj>& obj : client().GetBuildArea().GetObjStack(0, x, z)) {
        const HighlightCategory category = obj->m_id == WorldScript::OBJECT_TYPE ? OBJ : OBJTYPE;
        EXPECT_EQ(obj->m_highlight, highlights().GetHighlightProperties(category == OBJ ? 3 : 0, category));
    }
    highlights().RemoveObjHighlight(WorldScript::OBJECT_TYPE, World(0, x, z), 3, false);
    EXPECT_EQ(scene().GetObjStack(0, x, z)->m_highlight.m_colour, 0x0444);
    // An object of the type added later takes the type's look, and the
    // group keeps it for the next change.
    const int32_t laterX = x + 2;
    ASSERT_TRUE(Dispatch(ServerProt::UPDATE_ZONE_PARTIAL_ENCLOSED,
                         testworld::zone::EnclosedUpdate(laterX & ~7, z & ~7,
                                                         {testworld::zone::ObjAdd(laterX & 7, z & 7,
                                                                                  WorldScript::SECOND_OBJECT_TYPE, 1)})));
    ASSERT_TRUE(scene().GetObjStack(0, laterX, z));
    EXPECT_EQ(scene().GetObjStack(0, laterX, z)->m_highlight.m_colour, 0x0444);
    highlights().ConfigureChannel(OBJTYPE, 0, 0, 0, 0, 0);
    EXPECT_FALSE(scene().GetObjStack(0, x, z)->m_highlight.HasModelHighlight()) << "the channel draws nothing now";
    EXPECT_FALSE(scene().GetObjStack(0, laterX, z)->m_highlight.HasModelHighlight());
}

TEST_F(HighlightSceneTest, AnNpcShowsItsUniqueLookBeforeItsTypesAndAReusedKeyGoes) {
    ClientNpc* guard = client().GetNpcTable().GetNpc(101).get();
    ASSERT_NE(guard, nullptr);
    ASSERT_TRUE(guard->m_type);
    EXPECT_EQ(guard->GetUID(), (guard->m_type->m_id << 16) + 101);
    const int32_t uid = guard->GetUID(), cycle = guard->GetCreationCycle();
    highlights().ConfigureChannel(NPCTYPE, 1, 0x0111, 1, 0, MODEL_OUTLINE);
    highlights().ConfigureChannel(NPC, 2, 0x0222, 1, 0, MODEL_OUTLINE);
    highlights().AddNPCTypeHighlight(guard->m_type->m_id, 1, true);
    EXPECT_EQ(guard->GetHighlight(), highlights().GetHighlightProperties(1, NPCTYPE));
    highlights().AddNPCHighlight(uid, cycle, 2);
    EXPECT_EQ(guard->GetHighlight(), highlights().GetHighlightProperties(2, NPC));
    highlights().ConfigureChannel(NPC, 2, 0, 0, 0, 0);
    EXPECT_EQ(guard->GetHighlight(), highlights().GetHighlightProperties(1, NPCTYPE)) << "the unique channel is off";

    // A key of the slot's earlier NPC is erased when it is next updated; the
    // NPC there keeps its look.
    highlights().ConfigureChannel(NPC, 4, 0x0444, 1, 0, MODEL_OUTLINE);
    highlights().AddNPCHighlight(uid, cycle - 1, 4);
    EXPECT_FALSE(highlights().IsNPCHighlighted(uid, cycle - 1, 4));
    EXPECT_EQ(guard->GetHighlight(), highlights().GetHighlightProperties(1, NPCTYPE));
    highlights().RemoveNPCTypeHighlight(guard->m_type->m_id, 1);
    EXPECT_EQ(guard->GetHighlight(), nullptr);
}

TEST_F(HighlightSceneTest, ALaterNpcDropsTheKeyItsSlotLeftAndTakesAnOpGroupItMatchesAsAPattern) {
    ClientNpc* guard = client().GetNpcTable().GetNpc(101).get();
    ASSERT_NE(guard, nullptr);
    // The guard's own group with any name: a pattern no NPC equals.
    OpGroup pattern = OpGroup::Create(*guard);
    pattern.m_name = "*";
    highlights().ConfigureChannel(OPGROUP, 0, 0x0555, 3, 128, 0x0045);
    highlights().AddOpGroupHighlight(pattern, 0, true);
    EXPECT_EQ(guard->GetHighlight(), highlights().GetHighlightProperties(0, OPGROUP)) << "collected";

    // NPC 103 comes back: the two known NPCs stay, one of the guard's type
    // is added.
    const int32_t known = client().GetNpcTable().GetCount();
    testworld::NpcUpdate update;
    update.known.assign(size_t(known), {});
    testworld::NpcAdded added;
    added.index = 103;
    added.dx = 1;
    added.dz = 1;
    added.creationCycle = 4242;
    added.type = uint16_t(guard->m_type->m_id);
    update.added = {added};
    // A key left from the NPC that held the slot before: kept while the slot
    // is empty, dropped when the slot's next NPC comes.
    const int32_t laterUid = (guard->m_type->m_id << 16) + 103;
    highlights().ConfigureChannel(NPC, 9, 0x0999, 1, 0, MODEL_OUTLINE);
    highlights().AddNPCHighlight(laterUid, 17, 9);
    EXPECT_TRUE(highlights().IsNPCHighlighted(laterUid, 17, 9));
    ASSERT_TRUE(Dispatch(ServerProt::NPC_INFO, testworld::EncodeNpcUpdate(update)));
    EXPECT_FALSE(highlights().IsNPCHighlighted(laterUid, 17, 9));
    ClientNpc* later = client().GetNpcTable().GetNpc(103).get();
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->GetCreationCycle(), 4242);
    EXPECT_EQ(later->GetHighlight(), highlights().GetHighlightProperties(0, OPGROUP));
    highlights().ConfigureChannel(OPGROUP, 0, 0, 0, 0, 0);
    EXPECT_EQ(later->GetHighlight(), nullptr) << "the group recorded the later NPC";
}

TEST_F(HighlightSceneTest, APlayerHighlightMatchesTheShownNameByteForByte) {
    ClientPlayer* other = client().GetPlayerTable().GetPlayer(testworld::PlayerWorld::ANN);
    ASSERT_NE(other, nullptr);
    const std::string name = other->GetName();
    std::string changedCase = name;
    for (char& c : changedCase) c = char(c >= 'a' && c <= 'z' ? c - 32 : (c >= 'A' && c <= 'Z' ? c + 32 : c));
    ASSERT_NE(changedCase, name);
    highlights().ConfigureChannel(PLAYER, 6, 0x0666, 2, 0, MODEL_OUTLINE);
    highlights().AddPlayerHighlight(changedCase, 6, true);
    EXPECT_EQ(other->GetHighlight(), nullptr);
    highlights().AddPlayerHighlight(name, 6, true);
    EXPECT_EQ(other->GetHighlight(), highlights().GetHighlightProperties(6, PLAYER));
    highlights().RemovePlayerHighlight(name, 6);
    EXPECT_EQ(other->GetHighlight(), nullptr);
}

TEST_F(HighlightSceneTest, APlayerComingIntoViewShowsItsNamesHighlight) {
    using testworld::PlayerWorld;
    ASSERT_NO_FATAL_FAILURE(Tick([&] { return client().GetPlayerTable().GetPlayer(PlayerWorld::BO) == nullptr; }));
    highlights().ConfigureChannel(PLAYER, 6, 0x0666, 2, 0, MODEL_OUTLINE);
    highlights().AddPlayerHighlight("Bo", 6, true);
    // The script's updates again, to code Bo's return against them.
    PlayerWorld players(WorldScript::PLAYER_INDEX, WorldScript::PLAYER_X, WorldScript::PLAYER_Z);
    players.LoginPositions();
    players.Updates();
    testworld::PlayerInfoEncoder::Update back;
    back.kind = testworld::PlayerInfoEncoder::Update::Kind::ADD;
    back.x = WorldScript::PLAYER_X - 1;
    back.z = WorldScript::PLAYER_Z;
    testworld::AppearanceBlock looks;
    looks.name = "Bo";
    looks.slots[4] = 256 + 3;
    testworld::PlayerExtended extended;
    extended.appearance = testworld::EncodeAppearance(looks, true);
    back.extended = testworld::EncodeExtended(extended);
    ASSERT_TRUE(Dispatch(ServerProt::PLAYER_INFO, players.GetEncoder().Encode({{PlayerWorld::BO, back}})));
    const ClientPlayer* bo = client().GetPlayerTable().GetPlayer(PlayerWorld::BO);
    ASSERT_NE(bo, nullptr);
    EXPECT_EQ(bo->GetName(), "Bo");
    EXPECT_EQ(bo->GetHighlight(), highlights().GetHighlightProperties(6, PLAYER));
}

TEST_F(HighlightSceneTest, ALocationTypeCollectsALocationOnTheAreasLastColumn) {
    // The map build places no location on the area's edge; a wall set
    // there in the scene stands for one.
    constexpr int32_t x = 103, z = 50;
    const shared_ptr<dash3d::Wall> fixtureWall = scene().GetWall(0, 48 + 5, 48 + 3);
    ASSERT_TRUE(fixtureWall);
    ASSERT_TRUE(scene().SetWall(0, x, z, 0, fixtureWall->m_model1, {}, dash3d::EDGE_WEST, 0,
                                dash3d::MousePickingHelper::GetPackedTypeCodeLoc(x, z, 0, false, WALL_TYPE, 0), 0));
    highlights().ConfigureChannel(LOCTYPE, 7, 0x0777, 2, 0, MODEL_OUTLINE);
    highlights().AddLocTypeHighlight(WALL_TYPE, 7, true);
    EXPECT_EQ(scene().GetWall(0, x, z)->m_highlight.m_colour, 0x0777);
    // The fixture's wall along x 5 of square (50, 50) took it too, and a
    // channel change reaches every member the group collected.
    EXPECT_EQ(scene().GetWall(0, 48 + 5, 48 + 3)->m_highlight.m_colour, 0x0777);
    highlights().ConfigureChannel(LOCTYPE, 7, 0x0778, 2, 0, MODEL_OUTLINE);
    EXPECT_EQ(scene().GetWall(0, x, z)->m_highlight.m_colour, 0x0778);
    EXPECT_EQ(scene().GetWall(0, 48 + 5, 48 + 3)->m_highlight.m_colour, 0x0778);
    highlights().RemoveLocTypeHighlight(WALL_TYPE, 7);
    EXPECT_FALSE(scene().GetWall(0, x, z)->m_highlight.HasModelHighlight());
    EXPECT_FALSE(scene().GetWall(0, 48 + 5, 48 + 3)->m_highlight.HasModelHighlight());
}

TEST_F(HighlightSceneTest, ANewBuildGivesItsLocationsTheirLooksAsTheyArePlaced) {
    highlights().ConfigureChannel(LOCTYPE, 7, 0x0777, 2, 0, MODEL_OUTLINE);
    highlights().ConfigureChannel(LOC, 2, 0x0222, 2, 0, MODEL_OUTLINE);
    highlights().AddLocTypeHighlight(WALL_TYPE, 7, true);
    // The wall piece at (5, 3) of square (50, 50) on its own.
    const CoordGrid piece(0, 3200 + 5, 3200 + 3);
    highlights().AddLocHighlight(WALL_TYPE, piece, 2, false, true);
    // One zone east: everything 8 tiles further west, in a new scene.
    const std::vector<uint8_t> payload = testworld::zone::Rebuild(
        401, 400,
        std::vector<testworld::zone::Key>(size_t(testworld::zone::RebuildSquareCount(401, 400)), WorldScript::MAP_KEY));
    core::SuperPacket message(payload.data(), payload.size());
    ASSERT_TRUE(client().RebuildPacket(false, message));
    ASSERT_NO_FATAL_FAILURE(
        Tick([&] { return client().GetMainStates().GetMainState() == STATE_GAME && client().GetBuildArea().IsMapBuilt(); }));
    const int32_t x = piece.GetX() - client().GetBuildArea().GetOriginX();
    const int32_t z = piece.GetZ() - client().GetBuildArea().GetOriginZ();
    ASSERT_EQ(x, 48 - 8 + 5);
    EXPECT_EQ(scene().GetWall(0, x, z)->m_highlight.m_colour, 0x0222) << "its own key before its type";
    EXPECT_EQ(scene().GetWall(0, x, z + 1)->m_highlight.m_colour, 0x0777);
    // The type group recorded the new pieces, and its old ones are gone
    // with the old scene.
    highlights().RemoveLocTypeHighlight(WALL_TYPE, 7);
    EXPECT_FALSE(scene().GetWall(0, x, z + 1)->m_highlight.HasModelHighlight());
    EXPECT_EQ(scene().GetWall(0, x, z)->m_highlight.m_colour, 0x0222);
}

// The region rebuild copies zone (400, 400) to zone (3, 6) unturned and to
// zone (6, 6) turned once.
TEST_F(HighlightSceneTest, AStoredPlaceShowsAtEveryCopyInTheRegion) {
    constexpr int32_t plainX = WorldScript::REGION_UNTURNED_WALL_ZONE_X * 8;
    constexpr int32_t plainZ = WorldScript::REGION_UNTURNED_WALL_ZONE_Z * 8;
    constexpr int32_t turnedX = WorldScript::REGION_WALL_ZONE_X * 8, turnedZ = WorldScript::REGION_WALL_ZONE_Z * 8;
    const int32_t sourceX = WorldScript::CENTRE_ZONE_X * 8, sourceZ = WorldScript::CENTRE_ZONE_Z * 8;
    highlights().ConfigureChannel(TILE, 0, 0x0100, 2, 0, TILE_OUTLINE);
    highlights().ConfigureChannel(LOC, 1, 0x0101, 2, 0, MODEL_OUTLINE);
    highlights().AddTileHighlight(CoordGrid(0, sourceX + 3, sourceZ + 5), 0, false, true);
    highlights().AddLocHighlight(WALL_TYPE, CoordGrid(0, sourceX + 5, sourceZ + 3), 1, false, true);

    const std::vector<uint8_t> payload = WorldScript::RegionRebuildPayload();
    core::SuperPacket message(payload.data(), payload.size());
    ASSERT_TRUE(client().RebuildPacket(true, message));
    ASSERT_NO_FATAL_FAILURE(
        Tick([&] { return client().GetMainStates().GetMainState() == STATE_GAME && client().GetBuildArea().IsMapBuilt(); }));
    ASSERT_TRUE(client().GetBuildArea().IsRegionMode());

    auto marked = [&] {
        std::vector<std::pair<int32_t, int32_t>> tiles;
        for (int32_t x = 0; x < 104; ++x)
            for (int32_t z = 0; z < 104; ++z)
                if (const shared_ptr<dash3d::Square> s = scene().GetSquare(0, x, z); s && s->m_tileHighlight.HasTileHighlight())
                    tiles.emplace_back(x, z);
        return tiles;
    };
    // Tile (3, 5) of the zone: as it is in the first copy, at (5, 4) in the
    // turned one.
    EXPECT_EQ(marked(), (std::vector<std::pair<int32_t, int32_t>> {{plainX + 3, plainZ + 5}, {turnedX + 5, turnedZ + 4}}));
    // The wall piece at (5, 3): at (3, 2) once turned.
    EXPECT_EQ(scene().GetWall(0, plainX + 5, plainZ + 3)->m_highlight.m_colour, 0x0101);
    EXPECT_EQ(scene().GetWall(0, turnedX + 3, turnedZ + 2)->m_highlight.m_colour, 0x0101);
    EXPECT_FALSE(scene().GetWall(0, plainX + 5, plainZ + 4)->m_highlight.HasModelHighlight());
    EXPECT_FALSE(scene().GetWall(0, turnedX + 4, turnedZ + 2)->m_highlight.HasModelHighlight());

    // Added with convert at a copy, a tile is stored at its source and
    // shows at both copies; without convert it stays with this region.
    highlights().AddTileHighlight(World(0, plainX + 1, plainZ + 1), 0, true, true);
    EXPECT_TRUE(highlights().IsTileHighlighted(CoordGrid(0, sourceX + 1, sourceZ + 1).ToBitPacked(), 0, false));
    highlights().AddTileHighlight(World(0, 20, 20), 0, false, true);
    EXPECT_EQ(marked(), (std::vector<std::pair<int32_t, int32_t>> {{20, 20},
                                                                   {plainX + 1, plainZ + 1},
                                                                   {plainX + 3, plainZ + 5},
                                                                   {turnedX + 1, turnedZ + 6},
                                                                   {turnedX + 5, turnedZ + 4}}));

    // A channel change in the region waits for the tick's service, or for a
    // query that depends on it.
    highlights().ConfigureChannel(TILE, 0, 0x0200, 2, 0, TILE_OUTLINE);
    EXPECT_EQ(scene().GetSquare(0, turnedX + 5, turnedZ + 4)->m_tileHighlight.m_colour, 0x0100);
    EXPECT_EQ(scene().GetSquare(0, 20, 20)->m_tileHighlight.m_colour, 0x0200) << "the region's own tile at once";
    EXPECT_TRUE(highlights().IsTileHighlighted(CoordGrid(0, sourceX + 3, sourceZ + 5).ToBitPacked(), 0, false));
    EXPECT_EQ(scene().GetSquare(0, turnedX + 5, turnedZ + 4)->m_tileHighlight.m_colour, 0x0200);
    // A channel that ignores rebuilds leaves the copies as they are.
    highlights().ConfigureChannel(TILE, 0, 0x0300, 2, 0, TILE_OUTLINE | dash3d::EntityHighlight::IGNORE_REBUILD);
    highlights().ServiceRegionHighlights();
    EXPECT_EQ(scene().GetSquare(0, turnedX + 5, turnedZ + 4)->m_tileHighlight.m_colour, 0x0200);
}

TEST(HighlightRegion, ARebuildOutsideAnInstancedRegionAssertsAndTheServiceOnlyClearsItsFlags) {
    HighlightManager manager;
    test::AssertCapture asserts;
    manager.RebuildRegionHighlights();
    EXPECT_EQ(asserts.LastMessage(), "client->IsMapBuildRegionMode()");
    const size_t count = asserts.Count();
    manager.ConfigureChannel(TILE, 0, 1, 1, 0, TILE_OUTLINE);
    manager.ServiceRegionHighlights();
    EXPECT_EQ(asserts.Count(), count) << "nothing rebuilt outside a region";
}

}  // namespace
}  // namespace tvk::quellmark::highlight
