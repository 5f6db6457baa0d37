#include "quellmark/torvik3/clientbuild/client_build.h"

#include <gtest/gtest.h>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/config_record_encoder.h"
#include "cachegen/map_loc_encoder.h"
#include "quellmark/torvik3/clientbuild/client_loc_anim.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/configdecoder/tests/model_archive.h"
#include "quellmark/vd2lib/movement/collision_map.h"

namespace tvk::quellmark {
namespace {

using cachegen::LocRecord;
using configdecoder::LocType;
using configdecoder::test::ConfigArchive;
using configdecoder::test::ModelArchive;
using movement::CollisionMap;
using MPH = dash3d::MousePickingHelper;

// Location ids of the fixture.
enum : int {
    kWall = 0,          // straight wall, blocks projectiles, casts shadow, occludes
    kTree = 1,          // 1 x 1 scene object
    kTable = 2,         // 2 x 1 scene object, holds items, no shadow
    kRug = 3,           // ground decoration blocking its tile
    kBanner = 4,        // wall decoration
    kThickWall = 5,     // straight wall of width 24
    kMissing = 6,       // scene object whose model is not in the archive
    kFountain = 7,      // animated scene object
    kBoulder = 8,       // 3 x 3 scene object
    kInactive = 9,      // scene object with no options and active 0
    kSlab = 10,         // 3 x 3 ground decoration
    kRoof = 11,         // roof pieces of shapes 12 and 13
    kCorner = 12,       // diagonal wall corner
};

LocRecord Scene(uint16_t model) {
    LocRecord r;
    r.models = std::vector<uint16_t>{model};
    return r;
}

std::vector<LocRecord> Records() {
    std::vector<LocRecord> r(13);
    r[kWall].shapedModels = {{{0, 0}, {0, 2}}};
    r[kWall].raw = {23};  // occludes
    r[kTree] = Scene(1);
    r[kTable] = Scene(1);
    r[kTable].width = 2;
    r[kTable].raiseObjects = 1;
    r[kTable].raw = {64};  // casts no shadow
    r[kRug].shapedModels = {{{1, 22}}};
    r[kRug].blockWalk = true;  // collision type 1
    r[kBanner].shapedModels = {{{1, 4}}};
    r[kThickWall].shapedModels = {{{0, 0}}};
    r[kThickWall].raw = {28, 24};  // wall width
    r[kMissing] = Scene(40);
    r[kFountain] = Scene(1);
    r[kFountain].anim = 0;
    r[kBoulder] = Scene(1);
    r[kBoulder].width = 3;
    r[kBoulder].length = 3;
    r[kInactive] = Scene(1);
    r[kInactive].active = 0;
    r[kSlab].shapedModels = {{{1, 22}}};
    r[kSlab].width = 3;
    r[kSlab].length = 3;
    r[kRoof].shapedModels = {{{1, 12}, {1, 13}}};
    r[kCorner].shapedModels = {{{0, 1}}};
    return r;
}

class Build : public ::testing::Test {
protected:
    void SetUp() override {
        m_models = std::make_unique<ModelArchive>(std::map<int, cachegen::Bytes>{
            {0, configdecoder::test::TriangleModel()}, {1, configdecoder::test::TriangleModel(64, 0x1234)}});
        ASSERT_TRUE(m_models->ok);
        m_config = std::make_unique<ConfigArchive>(std::map<int, std::vector<cachegen::Bytes>>{
            {LocType::CONFIG_GROUP, configdecoder::test::EncodeAll(Records(), cachegen::EncodeLoc)}});
        ASSERT_TRUE(m_config->ok);
        LocType::ResetCache();
        LocType::Init(m_config->archive, m_models->archive, false);
        ClientBuild::Init();
        for (int x = 1; x < 99; ++x)
            for (int z = 1; z < 99; ++z) m_collision.RemCMap(x, z, CollisionMap::NOT_LOADED);
    }
    void TearDown() override {
        LocType::ResetCache();
        LocType::Init(nullptr, nullptr, false);
        ClientBuild::Init();
    }

    std::unique_ptr<ModelArchive> m_models;
    std::unique_ptr<ConfigArchive> m_config;
    dash3d::world m_world{4, 104, 104, 25, ClientBuild::m_groundh, nullptr};
    CollisionMap m_collision{104, 104};
};

TEST_F(Build, AWallIsPlacedWithItsCollisionShadowAndOccluder) {
    ASSERT_TRUE(ClientBuild::AddLoc(1, 10, 10, kWall, 0, 0, m_world, &m_collision, 0));
    const long long code = m_world.WallType(1, 10, 10);
    // Without options the wall is not interactive: its code carries the inactive flag.
    EXPECT_EQ(code, MPH::GetPackedTypeCodeLoc(10, 10, 1, true, kWall, 0));
    EXPECT_EQ(m_world.TypeCode2(1, 10, 10, code), 0);
    EXPECT_EQ(m_world.GetWall(1, 10, 10)->m_type1, 1);
    EXPECT_EQ(m_collision.GetFlags(10, 10), 0x10080);
    EXPECT_EQ(m_collision.GetFlags(9, 10), 0x1008);
    EXPECT_EQ(ClientBuild::Read3DArray(ClientBuild::m_shadow, 1, 10, 10), 50);
    EXPECT_EQ(ClientBuild::Read3DArray(ClientBuild::m_shadow, 1, 10, 11), 50);
    EXPECT_EQ(ClientBuild::Read3DArray(ClientBuild::m_mapo, 1, 10, 10), 585);
    EXPECT_EQ(ClientBuild::minusedlevel, 1);
}

TEST_F(Build, AChangedSceneObjectReturnsItsLocInfo) {
    const LocInfo info = ClientBuild::ChangeLocUnchecked(0, 0, 20, 30, kTable, 1, 10, -1, m_world, &m_collision, 5);
    ASSERT_TRUE(info.IsSet());
    EXPECT_EQ(info.GetLevel(), 0);
    EXPECT_EQ(info.GetX(), 20);
    EXPECT_EQ(info.GetZ(), 30);
    EXPECT_EQ(info.GetRotate(), 1);
    EXPECT_EQ(info.GetLayer(), LocLayer::SCENERY);
    ASSERT_TRUE(info.GetLocType());
    EXPECT_EQ(info.GetLocType()->m_id, kTable);
    const shared_ptr<dash3d::Sprite> loc = m_world.GetScene(0, 20, 30);
    ASSERT_TRUE(loc);
    // 2 x 1 turned: one tile wide, two long.
    EXPECT_EQ(loc->m_maxTileX, 20);
    EXPECT_EQ(loc->m_maxTileZ, 31);
    EXPECT_EQ(m_world.TypeCode2(0, 20, 30, loc->m_typeCode), 64 + 10);
    EXPECT_EQ(loc->m_info, 256 + 64 + 10);
    EXPECT_TRUE(loc->m_model->IsLit());
    EXPECT_EQ(m_collision.GetFlags(20, 31), 0x20100);
    EXPECT_EQ(m_collision.GetFlags(21, 30), 0);
}

TEST_F(Build, ASceneObjectWithoutItsModelBlocksButIsNotPlaced) {
    EXPECT_FALSE(ClientBuild::ChangeLocAvailable(kMissing, 10));
    EXPECT_TRUE(ClientBuild::ChangeLocAvailable(kTree, 11));
    const LocInfo info = ClientBuild::ChangeLocUnchecked(0, 0, 40, 40, kMissing, 0, 10, -1, m_world, &m_collision, 0);
    EXPECT_FALSE(info.IsSet());
    EXPECT_FALSE(info.GetLocType());
    EXPECT_EQ(m_world.SceneType(0, 40, 40), 0);
    EXPECT_EQ(m_collision.GetFlags(40, 40), 0x20100);
}

TEST_F(Build, WallDecorationsTakeTheWallsWidth) {
    // Straight outside decorations on a standard wall tile, on a wide wall's
    // tile and on a tile without a wall; diagonal ones half that.
    ASSERT_TRUE(ClientBuild::AddLoc(0, 10, 10, kThickWall, 0, 0, m_world, &m_collision, 0));
    ASSERT_TRUE(ClientBuild::AddLoc(0, 10, 10, kBanner, 0, 5, m_world, &m_collision, 0));
    EXPECT_EQ(m_world.GetDecor(0, 10, 10)->m_xOffset, 24);
    EXPECT_EQ(m_world.GetDecor(0, 10, 10)->m_zOffset, 0);
    ASSERT_TRUE(ClientBuild::AddLoc(0, 12, 12, kBanner, 3, 5, m_world, &m_collision, 0));
    EXPECT_EQ(m_world.GetDecor(0, 12, 12)->m_xOffset, 0);
    EXPECT_EQ(m_world.GetDecor(0, 12, 12)->m_zOffset, 16);
    ASSERT_TRUE(ClientBuild::AddLoc(0, 14, 14, kBanner, 1, 6, m_world, &m_collision, 0));
    const shared_ptr<dash3d::Decor> diagonal = m_world.GetDecor(0, 14, 14);
    EXPECT_EQ(diagonal->m_type, dash3d::DECOR_DIAGONAL);
    EXPECT_EQ(diagonal->m_angle, 1);
    EXPECT_EQ(diagonal->m_xOffset, -8);
    EXPECT_EQ(diagonal->m_zOffset, -8);
    // Decorations leave the collision map alone.
    EXPECT_EQ(m_collision.GetFlags(12, 12), 0);
    EXPECT_EQ(m_collision.GetFlags(14, 14), 0);
}

TEST_F(Build, AWideWallMovesTheDecorationAlreadyOnItsTile) {
    ASSERT_TRUE(ClientBuild::AddLoc(0, 10, 10, kBanner, 0, 5, m_world, &m_collision, 0));
    EXPECT_EQ(m_world.GetDecor(0, 10, 10)->m_xOffset, 16);
    ASSERT_TRUE(ClientBuild::AddLoc(0, 10, 10, kThickWall, 0, 0, m_world, &m_collision, 0));
    EXPECT_EQ(m_world.GetDecor(0, 10, 10)->m_xOffset, 24);
}

TEST_F(Build, GroundDecorationsBlockTheirTileByCollisionType) {
    ASSERT_TRUE(ClientBuild::AddLoc(0, 30, 30, kRug, 2, 22, m_world, &m_collision, 0));
    EXPECT_EQ(m_collision.GetFlags(30, 30), CollisionMap::GROUND_DECOR);
    EXPECT_EQ(m_world.TypeCode2(0, 30, 30, m_world.GdType(0, 30, 30)), 2 * 64 + 22);
    // Without a collision map (a bridge tile of level 0) only the scene changes.
    ASSERT_TRUE(ClientBuild::AddLoc(0, 31, 30, kRug, 0, 22, m_world, nullptr, 0));
    EXPECT_EQ(m_collision.GetFlags(31, 30), 0);
}

TEST_F(Build, SceneObjectShadowsAndTheirHeight) {
    for (int x = 0; x < 105; ++x)
        for (int z = 0; z < 105; ++z)
            ClientBuild::Write3DArray(ClientBuild::m_groundh, 0, x, z, int32_t(-x * 10 - z));
    // A 3 x 3 object at x 100 stands on its centre's columns and rows.
    // One at x 102 reaches past the scene's east edge: not placed.
    EXPECT_FALSE(ClientBuild::AddLoc(0, 102, 50, kBoulder, 0, 10, m_world, &m_collision, 0));
    EXPECT_FALSE(m_world.GetScene(0, 102, 50));
    ASSERT_TRUE(ClientBuild::AddLoc(0, 100, 50, kBoulder, 0, 10, m_world, &m_collision, 0));
    const shared_ptr<dash3d::Sprite> placed = m_world.GetScene(0, 100, 50);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->m_y, (-(101 * 10 + 51) - (102 * 10 + 51) - (101 * 10 + 52) - (102 * 10 + 52)) >> 2);
    // Its shadow covers the vertices of its footprint, 0 to 3 each way.
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 3; ++j) EXPECT_GT(ClientBuild::Read3DArray(ClientBuild::m_shadow, 0, 100 + i, 50 + j), 0);
    EXPECT_EQ(ClientBuild::Read3DArray(ClientBuild::m_shadow, 0, 104, 50), 0);
    // The collision of the one at 102 is marked inside the map all the same.
    EXPECT_EQ(m_collision.GetFlags(103, 52), 0xFFFFFF);
    EXPECT_EQ(m_collision.GetFlags(102, 52), 0xFFFFFF);
}

TEST_F(Build, TheEdgeHeightRuleUsesTheTilesOwnVertices) {
    for (int x = 0; x < 105; ++x)
        for (int z = 0; z < 105; ++z)
            ClientBuild::Write3DArray(ClientBuild::m_groundh, 0, x, z, int32_t(-x * 10));
    // A 3 x 3 ground decoration at x 102: x + 3 passes 104, so columns 102
    // and 103 give its height instead of its centre's 103 and 104.
    ASSERT_TRUE(ClientBuild::AddLoc(0, 102, 50, kSlab, 0, 22, m_world, nullptr, 0));
    EXPECT_EQ(m_world.GetGroundDecor(0, 102, 50)->m_y, -(1020 + 1030 + 1020 + 1030) / 4);
    ASSERT_TRUE(ClientBuild::AddLoc(0, 98, 50, kSlab, 0, 22, m_world, nullptr, 0));
    EXPECT_EQ(m_world.GetGroundDecor(0, 98, 50)->m_y, -(990 + 1000 + 990 + 1000) / 4);
}

TEST_F(Build, ObjectsHoldItemsAndInactiveOnesAreMarked) {
    ASSERT_TRUE(ClientBuild::AddLoc(0, 50, 50, kInactive, 0, 10, m_world, &m_collision, 0));
    EXPECT_TRUE(MPH::GetEntityInactiveFromTypecode(m_world.SceneType(0, 50, 50)));
    ASSERT_TRUE(ClientBuild::AddLoc(0, 52, 50, kTree, 0, 10, m_world, &m_collision, 0));
    const long long tree = m_world.SceneType(0, 52, 50);
    EXPECT_EQ(MPH::GetEntityIdFromTypecode(tree), kTree);
    EXPECT_EQ(MPH::GetLocLayerFromTypecode(tree), 2);
    // A tree blocks (collision type 2) and so supports items by default.
    EXPECT_EQ(m_world.GetScene(0, 52, 50)->m_info, 256 + 10);
    // Shape 11 is turned by 45 degrees.
    ASSERT_TRUE(ClientBuild::AddLoc(0, 54, 50, kTree, 2, 11, m_world, &m_collision, 0));
    EXPECT_EQ(m_world.GetScene(0, 54, 50)->m_angle, 256);
    // Shapes past 22 are not locations.
    EXPECT_FALSE(ClientBuild::AddLoc(0, 56, 50, kTree, 0, 23, m_world, &m_collision, 0));
    EXPECT_FALSE(ClientBuild::ChangeLocUnchecked(0, 0, 56, 50, kTree, 0, 63, -1, m_world, &m_collision, 0).IsSet());
    EXPECT_EQ(m_collision.GetFlags(56, 50), 0);
}

TEST_F(Build, AnimatedLocationsDrawThroughAnAnimatedSource) {
    ASSERT_TRUE(ClientBuild::AddLoc(0, 60, 60, kFountain, 0, 10, m_world, &m_collision, 7));
    const shared_ptr<dash3d::Sprite> fountain = m_world.GetScene(0, 60, 60);
    ASSERT_TRUE(fountain);
    ASSERT_TRUE(fountain->m_model->IsClientLocAnim());
    const auto& anim = static_cast<ClientLocAnim&>(*fountain->m_model);
    EXPECT_EQ(anim.GetId(), kFountain);
    // A change that asks for no animation of a static type gets a lit model.
    const LocInfo tree = ClientBuild::ChangeLocUnchecked(0, 0, 62, 60, kTree, 0, 10, -1, m_world, &m_collision, 7);
    ASSERT_TRUE(tree.IsSet());
    EXPECT_TRUE(m_world.GetScene(0, 62, 60)->m_model->IsLit());
    const LocInfo bridge = ClientBuild::ChangeLocUnchecked(0, 1, 64, 60, kTree, 0, 10, 3, m_world, &m_collision, 7);
    ASSERT_TRUE(bridge.IsSet());
    EXPECT_TRUE(m_world.GetScene(0, 64, 60)->m_model->IsClientLocAnim());
}

TEST_F(Build, LoadingASquareSkipsTheBorderAndRecordsWhatWasPlaced) {
    const std::vector<uint8_t> data = cachegen::EncodeMapLocs({
        {kWall, 0, 10, 10, 0, 1},
        {kTree, 1, 20, 20, 10, 0},
        {kTable, 0, 30, 30, 10, 0},  // casts no shadow: placed, not recorded
        {kTree, 0, 39, 5, 10, 0},    // x 103 in the build area
        {kTree, 0, 5, 0, 10, 0},     // z 64 + 0 is fine, z 0 is not (below)
        {kRug, 2, 30, 40, 22, 3},
    });
    GamePacket packet(data);
    movement::CollisionMap level1(104, 104), level2(104, 104);
    movement::CollisionMap* maps[4] = {&m_collision, &level1, &level2, nullptr};
    // Square at (64, 0): x offsets 64, z offset 0.
    const std::vector<LocInfo> placed = ClientBuild::LoadLocations(packet, 64, 0, m_world, maps, 0);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].GetLocType()->m_id, kWall);
    EXPECT_EQ(placed[0].GetX(), 74);
    EXPECT_EQ(placed[0].GetRotate(), 1);
    EXPECT_EQ(placed[0].GetLayer(), LocLayer::WALL);
    EXPECT_EQ(placed[1].GetLocType()->m_id, kTree);
    EXPECT_EQ(placed[1].GetLevel(), 1);
    EXPECT_EQ(placed[2].GetLayer(), LocLayer::GROUNDDECOR);
    EXPECT_EQ(placed[2].GetLevel(), 2);
    EXPECT_TRUE(m_world.GetScene(0, 94, 30));
    EXPECT_FALSE(m_world.GetScene(0, 103, 5));
    EXPECT_FALSE(m_world.GetScene(0, 69, 0));
    EXPECT_EQ(level1.GetFlags(84, 20) & CollisionMap::LOC, CollisionMap::LOC);
    EXPECT_EQ(ClientBuild::minusedlevel, 0);
}

TEST_F(Build, ARotatedZoneKeepsItsLocationsInsideIt) {
    // Source zone (8, 16) of level 0; the zone is copied to (40, 48) of level 1, turned once.
    const std::vector<uint8_t> data = cachegen::EncodeMapLocs({
        {kTable, 0, 8, 16, 10, 0},  // 2 x 1 at (0, 0): lands at (0, 6), turned to rotation 1
        {kWall, 0, 11, 16, 0, 0},   // (3, 0): lands at (0, 4)
        {kTree, 0, 16, 16, 10, 0},  // outside the source zone
        {kTree, 1, 8, 16, 10, 0},   // another level
    });
    GamePacket packet(data);
    movement::CollisionMap level1(104, 104);
    for (int x = 1; x < 99; ++x)
        for (int z = 1; z < 99; ++z) level1.RemCMap(x, z, CollisionMap::NOT_LOADED);
    movement::CollisionMap* maps[4] = {&m_collision, &level1, nullptr, nullptr};
    const std::vector<LocInfo> placed =
        ClientBuild::LoadLocationsRegion(packet, 1, 40, 48, 0, 8, 16, 1, m_world, maps, 0);
    const shared_ptr<dash3d::Sprite> table = m_world.GetScene(1, 40, 54);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->m_maxTileX, 40);
    EXPECT_EQ(table->m_maxTileZ, 55);
    EXPECT_EQ(table->m_info, 256 + 64 + 10);
    ASSERT_EQ(placed.size(), 1u);  // the table casts no shadow: placed, not recorded
    EXPECT_EQ(placed[0].GetLocType()->m_id, kWall);
    EXPECT_EQ(placed[0].GetX(), 40);
    EXPECT_EQ(placed[0].GetZ(), 52);
    EXPECT_EQ(placed[0].GetRotate(), 1);
    EXPECT_EQ(m_world.GetWall(1, 40, 52)->m_type1, ClientBuild::WSHAPE0[1]);
    EXPECT_FALSE(m_world.GetScene(1, 48, 48));
    EXPECT_EQ(level1.GetFlags(40, 55) & CollisionMap::LOC, CollisionMap::LOC);
}

TEST_F(Build, BridgeTilesBuildOneLevelLower) {
    ClientBuild::Write3DArray(ClientBuild::m_mapl, 1, 20, 20, ClientBuild::MAPL_LINK_BELOW);
    const std::vector<uint8_t> data = cachegen::EncodeMapLocs({{kTree, 1, 20, 20, 10, 0}, {kTree, 0, 20, 20, 10, 0}});
    GamePacket packet(data);
    movement::CollisionMap level1(104, 104);
    movement::CollisionMap* maps[4] = {&m_collision, &level1, nullptr, nullptr};
    const std::vector<LocInfo> placed = ClientBuild::LoadLocations(packet, 0, 0, m_world, maps, 0);
    ASSERT_EQ(placed.size(), 2u);
    // The level-1 tree collides on level 0's map and is recorded on level 0;
    // the level-0 one (under the bridge) has no collision map.
    EXPECT_EQ(placed[0].GetLevel(), 0);
    EXPECT_EQ(placed[1].GetLevel(), 0);
    EXPECT_EQ(m_collision.GetFlags(20, 20) & CollisionMap::LOC, CollisionMap::LOC);
    EXPECT_EQ(level1.GetFlags(20, 20), CollisionMap::NOT_LOADED);
}

TEST_F(Build, TheStreamsSmartsAndItsEnd) {
    // A location type far up the id range: 32771 is -1 plus an id delta of
    // 32767 followed by 5.
    std::vector<LocRecord> records = Records();
    records.resize(32772);
    records[32771] = Scene(1);
    m_config = std::make_unique<ConfigArchive>(std::map<int, std::vector<cachegen::Bytes>>{
        {LocType::CONFIG_GROUP, configdecoder::test::EncodeAll(records, cachegen::EncodeLoc)}});
    ASSERT_TRUE(m_config->ok);
    LocType::ResetCache();
    LocType::Init(m_config->archive, m_models->archive, false);

    // A first position delta of 1 is position 0; the stream may end
    // without its closing zeros.
    cachegen::MapLocWriter w;
    w.ExtendedSmart(32772).Smart(1).Byte(10 << 2);
    const std::vector<uint8_t> bytes = w.Bytes();
    ASSERT_EQ(bytes.size(), 5u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
    GamePacket packet(bytes);
    // Position 0 lies outside 1 to 102 with offsets 0; offsets 1 put it at (1, 1).
    const std::vector<LocInfo> placed = ClientBuild::LoadLocations(packet, 1, 1, m_world, nullptr, 0);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].GetLocType()->m_id, 32771);
    EXPECT_EQ(placed[0].GetX(), 1);
    EXPECT_EQ(placed[0].GetZ(), 1);
    EXPECT_TRUE(ClientBuild::LoadLocations(packet, 0, 0, m_world, nullptr, 0).empty());
    // A stream cut inside a placement adds nothing and ends.
    const std::vector<uint8_t> cut = {2, 5};
    GamePacket cutPacket(cut);
    EXPECT_TRUE(ClientBuild::LoadLocations(cutPacket, 10, 10, m_world, nullptr, 0).empty());
}

TEST_F(Build, CheckingASquareCountsTypesWithoutTheirModels) {
    const std::vector<uint8_t> data = cachegen::EncodeMapLocs({
        {kMissing, 0, 10, 10, 10, 0},
        {kMissing, 0, 11, 10, 10, 0},
        {kTree, 0, 12, 10, 10, 0},
        {kMissing + 1, 0, 0, 0, 10, 0},  // outside 1 to 102 with offsets 0: not checked
    });
    GamePacket packet(data);
    EXPECT_EQ(ClientBuild::CheckLocations(packet, 0, 0), 1);
    ClientBuild::PrefetchLocations(packet);
}

// Frame-based sequences: three frames of 4 cycles looping back two frames;
// the same without a loop; two frames without delays looping back two.
class LocAnim : public Build {
protected:
    void SetUp() override {
        Build::SetUp();
        using cachegen::ConfigRecordWriter;
        const cachegen::Bytes looping =
            ConfigRecordWriter().Op(1).P2(3).P2(4).P2(4).P2(4).P2(0).P2(1).P2(2).P2(0).P2(0).P2(0).Op(2).P2(2).Finish();
        const cachegen::Bytes once =
            ConfigRecordWriter().Op(1).P2(3).P2(4).P2(4).P2(4).P2(0).P2(1).P2(2).P2(0).P2(0).P2(0).Finish();
        const cachegen::Bytes instant = ConfigRecordWriter().Op(1).P2(2).P2(0).P2(0).P2(0).P2(1).P2(0).P2(0).Op(2).P2(2).Finish();
        // Key-framed over 10 cycles, looping back 3; and without a loop.
        const cachegen::Bytes keyed = ConfigRecordWriter().Op(14).P4(11).Op(16).P2(0).P2(10).Op(2).P2(3).Finish();
        const cachegen::Bytes keyedOnce = ConfigRecordWriter().Op(14).P4(11).Op(16).P2(0).P2(10).Finish();
        m_seqs = std::make_unique<ConfigArchive>(std::map<int, std::vector<cachegen::Bytes>>{
            {configdecoder::SeqType::CONFIG_GROUP, {looping, once, instant, keyed, keyedOnce}}});
        ASSERT_TRUE(m_seqs->ok);
        configdecoder::SeqType::ResetCache();
        configdecoder::SeqType::Init(m_seqs->archive, nullptr, nullptr);
    }
    void TearDown() override {
        configdecoder::SeqType::ResetCache();
        configdecoder::SeqType::Init(nullptr, nullptr, nullptr);
        Build::TearDown();
    }
    std::unique_ptr<ConfigArchive> m_seqs;
};

TEST_F(LocAnim, FramesAdvanceByTheCyclesPassedAndLoopBack) {
    ClientLocAnim anim(kTree, 10, 0, 0, 20, 20, 0, false, {}, 10);
    EXPECT_TRUE(anim.IsAnimating());
    struct Step {
        int cycle, frame;
    };
    // Frame 0 from cycle 9: a frame moves on once more cycles than its
    // delay have passed.
    for (const Step& s : {Step{12, 0}, Step{14, 1}, Step{18, 2}, Step{30, 1}, Step{34, 2}, Step{38, 1}}) {
        anim.GetTempModel(s.cycle);
        EXPECT_EQ(anim.GetFrame(), s.frame) << "cycle " << s.cycle;
    }
    EXPECT_TRUE(anim.IsAnimating());
}

TEST_F(LocAnim, ASequenceWithoutALoopStopsAtItsEnd) {
    ClientLocAnim anim(kTree, 10, 0, 0, 20, 20, 1, false, {}, 0);
    anim.GetTempModel(100);
    EXPECT_FALSE(anim.IsAnimating());
    ClientLocAnim still(kTree, 10, 0, 0, 20, 20, -1, false, {}, 0);
    EXPECT_FALSE(still.IsAnimating());
    EXPECT_TRUE(still.GetTempModel(5));  // the type's lit model
}

TEST_F(LocAnim, FramesWithoutDelaysCannotHoldTheLoop) {
    ClientLocAnim anim(kTree, 10, 0, 0, 20, 20, 2, false, {}, 0);
    anim.GetTempModel(1000000);
    EXPECT_TRUE(anim.IsAnimating());
    EXPECT_GE(anim.GetFrame(), 0);
    EXPECT_LT(anim.GetFrame(), 2);
}

TEST_F(LocAnim, RandomStartsNeedALoopingSequenceAndTheTypesConsent) {
    for (int i = 0; i < 20; ++i) {
        ClientLocAnim once(kTree, 10, 0, 0, 20, 20, 1, true, {}, 0);
        EXPECT_EQ(once.GetFrame(), 0);  // no loop: always from the start
        ClientLocAnim looping(kTree, 10, 0, 0, 20, 20, 0, true, {}, 0);
        EXPECT_LT(looping.GetFrame(), 3);
    }
}

TEST_F(Build, CornersShadowOneVertexAndRoofsMarkFloorOccluders) {
    struct Case {
        int rotation, x, z;  // the shadowed vertex from (10, 10)
    };
    for (const Case& c : {Case{0, 10, 11}, Case{1, 11, 11}, Case{2, 11, 10}, Case{3, 10, 10}}) {
        ClientBuild::Init();
        ASSERT_TRUE(ClientBuild::AddLoc(0, 10, 10, kCorner, c.rotation, 1, m_world, &m_collision, 0));
        int shadowed = 0;
        for (int x = 9; x <= 12; ++x)
            for (int z = 9; z <= 12; ++z) shadowed += ClientBuild::Read3DArray(ClientBuild::m_shadow, 0, x, z) != 0;
        EXPECT_EQ(shadowed, 1) << c.rotation;
        EXPECT_EQ(ClientBuild::Read3DArray(ClientBuild::m_shadow, 0, c.x, c.z), 50) << c.rotation;
        EXPECT_EQ(m_world.GetWall(0, 10, 10)->m_type1, 16 << c.rotation);
    }
    ClientBuild::Init();
    // An L-shaped wall that occludes, turned south and west: both bits on its own tile.
    ASSERT_TRUE(ClientBuild::AddLoc(1, 20, 20, kWall, 3, 2, m_world, nullptr, 0));
    EXPECT_EQ(ClientBuild::Read3DArray(ClientBuild::m_mapo, 1, 20, 20), 585 | 1170);
    const shared_ptr<dash3d::Wall> wall = m_world.GetWall(1, 20, 20);
    EXPECT_EQ(wall->m_type1, 8);
    EXPECT_EQ(wall->m_type2, 1);
    EXPECT_TRUE(wall->m_model2);
    // Flat roofs of shape 12 above the ground are floor occluders; 13 is not.
    ASSERT_TRUE(ClientBuild::AddLoc(1, 30, 30, kRoof, 0, 12, m_world, nullptr, 0));
    ASSERT_TRUE(ClientBuild::AddLoc(1, 31, 30, kRoof, 0, 13, m_world, nullptr, 0));
    ASSERT_TRUE(ClientBuild::AddLoc(0, 32, 30, kRoof, 0, 12, m_world, nullptr, 0));
    EXPECT_EQ(ClientBuild::Read3DArray(ClientBuild::m_mapo, 1, 30, 30), 0x924);
    EXPECT_EQ(ClientBuild::Read3DArray(ClientBuild::m_mapo, 1, 31, 30), 0);
    EXPECT_EQ(ClientBuild::Read3DArray(ClientBuild::m_mapo, 0, 32, 30), 0);
    // A location change after the build leaves shadows and occluders alone.
    ClientBuild::Init();
    ASSERT_TRUE(ClientBuild::ChangeLocUnchecked(1, 1, 40, 40, kWall, 0, 0, -1, m_world, nullptr, 0).IsSet());
    EXPECT_EQ(ClientBuild::Read3DArray(ClientBuild::m_mapo, 1, 40, 40), 0);
    EXPECT_EQ(ClientBuild::Read3DArray(ClientBuild::m_shadow, 1, 40, 40), 0);
    EXPECT_EQ(ClientBuild::minusedlevel, 99);
}

TEST_F(LocAnim, KeyFramedSequencesCountCyclesAndLoopFromTheirEnd) {
    ClientLocAnim anim(kTree, 10, 0, 0, 20, 20, 3, false, {}, 0);
    anim.GetTempModel(5);  // six cycles from cycle -1
    EXPECT_EQ(anim.GetFrame(), 6);
    anim.GetTempModel(9);  // 10 reaches the end: back to 10 - 3
    EXPECT_EQ(anim.GetFrame(), 7);
    EXPECT_TRUE(anim.IsAnimating());
    // A long pause counts as at most 100 cycles for a looping sequence.
    anim.GetTempModel(100000);
    EXPECT_EQ(anim.GetFrame(), 7);
    ClientLocAnim once(kTree, 10, 0, 0, 20, 20, 4, false, {}, 0);
    once.GetTempModel(20);
    EXPECT_FALSE(once.IsAnimating());
    for (int i = 0; i < 10; ++i) {
        ClientLocAnim random(kTree, 10, 0, 0, 20, 20, 3, true, {}, 0);
        EXPECT_GE(random.GetFrame(), 0);
        EXPECT_LT(random.GetFrame(), 10);
    }
}

TEST_F(Build, APickedLocationsRecordComesFromItsTypeCode) {
    const LocInfo info(MPH::GetPackedTypeCodeLoc(12, 34, 2, false, kBanner, 1));
    EXPECT_TRUE(info.IsSet());
    EXPECT_EQ(info.GetLevel(), 2);
    EXPECT_EQ(info.GetX(), 12);
    EXPECT_EQ(info.GetZ(), 34);
    EXPECT_EQ(info.GetRotate(), 0);
    EXPECT_EQ(info.GetLayer(), LocLayer::DECOR);
    EXPECT_EQ(info.GetLocType()->m_id, kBanner);
    const LocInfo empty;
    EXPECT_FALSE(empty.IsSet());
    EXPECT_EQ(empty.GetLayer(), LocLayer::TILE);
}

}  // namespace
}  // namespace tvk::quellmark
