#include "quellmark/torvik3/clientbuild/client_build.h"

#include <gtest/gtest.h>

#include "cachegen/classic_record_encoder.h"
#include "quellmark/torvik3/clientbuild/client_loc_anim.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"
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
};

LocRecord Scene(uint16_t model) {
    LocRecord r;
    r.models = std::vector<uint16_t>{model};
    return r;
}

std::vector<LocRecord> Records() {
    std::vector<LocRecord> r(10);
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

}  // namespace
}  // namespace tvk::quellmark
