// Item piles in a world built over the run fixture's village on Mesa, with
// item records and models of our encoders in the newer store: a pile of
// three builds its models through the real builder's workers, stands on the
// real ground at the tile's centre and is drawn through the core's renderer
// as the golden picture shows; an item that asks for a random spot lands 48
// to 80 units from the tile's corner and stays there while the ground does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/engine_model_encoder.h"
#include "game/marrow5/assetbuilder/tests/engine_builder_fixture.h"
#include "game/marrow5/characters/obj_stack_list.h"
#include "game/marrow5/characters/tests/entity_drawable.h"
#include "game/marrow5/characters/tests/tile.h"
#include "game/marrow5/engineworld/testsupport/village_store.h"
#include "game/marrow5/engineworld/world/map_square.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/types/world_area_type.h"
#include "golden_image.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "hal/render/targets/render_targets.h"

namespace tvk::game {
namespace {

using V3 = math::Vector3T<float>;

enum : uint32_t { kCoins = 0, kSword = 1, kBones = 2, kShell = 3 };
enum : uint16_t { kCoinModel = 30001, kSwordModel = 30002, kBonesModel = 30003 };

// A flat quad on the ground, facing up.
cachegen::EngineBatchRecord Flat(uint16_t colour, int16_t x0, int16_t z0, int16_t x1, int16_t z1, int16_t y = 0) {
    cachegen::EngineBatchRecord b;
    b.faceColours = {colour, colour};
    b.positions = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    b.uvs = {{0, 0}, {0x3C00, 0}, {0x3C00, 0x3C00}, {0, 0x3C00}};
    b.normals = {{0, 127, 0}, {0, 127, 0}, {0, 127, 0}, {0, 127, 0}};
    b.lods = {{0, 2, 1, 0, 3, 2}};
    return b;
}
std::vector<uint8_t> ModelOf(cachegen::EngineBatchRecord batch) {
    return cachegen::EncodeEngineModel(cachegen::EngineModelRecord(2, 4, {std::move(batch)}));
}

std::vector<uint8_t> Item(const std::string& name, uint16_t model, int32_t cost, bool stackable, bool random) {
    cachegen::ObjRecord r;
    r.name = name;
    r.model = model;
    r.cost = cost;
    r.stackable = stackable;
    r.randomPosition = random;
    return cachegen::EncodeObj(r);
}

// A pile drawn through the renderer as the scene would.
using PileDrawable = EntityDrawable;

class ObjStackVillageTest : public tvk::test::EngineBuilderFixture {
protected:
    void TearDown() override {
        m_list.reset();
        if (m_scene != nullptr) m_scene->Clear();
        m_scene.reset();
        EngineBuilderFixture::TearDown();
    }
    void Start() {
        tvk::test::EngineArchives archives = tvk::test::BaseEngineArchives();
        ASSERT_NO_FATAL_FAILURE(tvk::test::VillageArchives(archives));
        archives[uint8_t(CaskArchive::CASK_CONFIG_OBJ->GetArchiveID())].groups = {
            {.id = 0,
             .fileIds = {kCoins, kSword, kBones, kShell},
             .files = {Item("Coins", kCoinModel, 1, true, false), Item("Sword", kSwordModel, 100, false, false),
                       Item("Bones", kBonesModel, 5, false, false), Item("Shell", kBonesModel, 1, false, true)}}};
        std::vector<cachegen::CaskFixtureGroup>& models =
            archives[uint8_t(CaskArchive::CASK_MODELSMW7->GetArchiveID())].groups;
        models.push_back({.id = kCoinModel, .fileIds = {0}, .files = {ModelOf(Flat(0x23D0, -24, -24, 24, 24, 2))}});
        models.push_back({.id = kSwordModel, .fileIds = {0}, .files = {ModelOf(Flat(0x005A, -8, -56, 8, 56, 4))}});
        models.push_back({.id = kBonesModel, .fileIds = {0}, .files = {ModelOf(Flat(0x03BC, -40, 20, -10, 50, 1))}});
        std::sort(models.begin(), models.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        configtype::ConfigTypeListContainerStrategyArray strategies = tvk::test::VillageStrategies();
        strategies[CaskConfigGroup::OBJTYPE->GetGroupID()] = configtype::NO_PRELOAD;
        ASSERT_NO_FATAL_FAILURE(StartStore(archives, strategies));
        ASSERT_TRUE(Serve([&] { return m_core->GetMaterialManager().MaterialsReady() && m_config->GetMapDefaults(); }));
        using tvk::test::VILLAGE_SQUARE_X;
        using tvk::test::VILLAGE_SQUARE_Z;
        m_scene = tvk::make_shared<World>(nullptr, m_core.get(), m_net.get(), m_config.get(), nullptr, m_builder.get(),
                                          shared_ptr<WorldAreaType>(), BUILD_MODE_WORLD_AREA, VILLAGE_SQUARE_X - 1,
                                          VILLAGE_SQUARE_Z - 1, VILLAGE_SQUARE_X, VILLAGE_SQUARE_Z,
                                          shared_ptr<World::RegionData>());
        const V3 corner{float(VILLAGE_SQUARE_X) * MapSquare::FINE_SIDE, 0.0f,
                        float(VILLAGE_SQUARE_Z) * MapSquare::FINE_SIDE};
        EntityLoadMetrics metrics;
        metrics.set(2);
        ASSERT_TRUE(Serve([&] { return m_scene->Build(++m_tick, corner, metrics, 0) == 100; }));
        m_list = std::make_unique<ObjStackList>(math::Point<int>(VILLAGE_SQUARE_X * 64, VILLAGE_SQUARE_Z * 64), 63);
    }
    // The list built and the world's logic run, frame by frame, until the
    // pile is placed with a model for each item shown.
    bool UntilPlaced(ObjStackEntity& pile) {
        return Serve([&] {
            m_list->MainLogic(*m_core, *m_builder);
            m_scene->MainLogic(++m_tick);
            const auto& shown = pile.GetDisplayItems();
            return pile.IsPlaced() && !shown.empty() &&
                   std::all_of(shown.begin(), shown.end(), [](const ObjStackEntry& e) { return e.m_model != nullptr; });
        });
    }

    shared_ptr<World> m_scene;
    std::unique_ptr<ObjStackList> m_list;
    unsigned m_tick = 0;
};

TEST_F(ObjStackVillageTest, APileOfThreeStandsOnTheGroundAtTheTileCentreAsThePictureShows) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const CoordGrid tile = Tile(3210, 3212);
    m_list->AddObjStack(m_scene, m_config.get(), tile, kBones, 1);
    m_list->AddObjStack(m_scene, m_config.get(), tile, kCoins, 10);
    m_list->AddObjStack(m_scene, m_config.get(), tile, kSword, 1);
    ObjStackEntity* pile = m_list->Find(tile);
    ASSERT_NE(pile, nullptr);
    ASSERT_TRUE(UntilPlaced(*pile));
    ASSERT_TRUE(pile->CanRender());
    std::vector<uint32_t> shown;
    for (const ObjStackEntry& e : pile->GetDisplayItems()) shown.push_back(e.m_id);
    EXPECT_EQ(shown, (std::vector<uint32_t>{kSword, kCoins, kBones}));

    // The node stands on the ground at the tile's corner; each model sits
    // 15 above the ground at the tile's centre.
    const float cornerX = 3210.0f * 128.0f, cornerZ = 3212.0f * 128.0f;
    EXPECT_EQ(pile->GetPosition().x, cornerX);
    EXPECT_EQ(pile->GetPosition().z, cornerZ);
    EXPECT_NE(pile->GetPosition().y, -1.0f);
    EXPECT_EQ(pile->GetPosition().y, pile->GetAbsoluteFloorHeight(0, 0, HEIGHT_OFFSET_HIGHEST));
    const float ground = pile->GetAbsoluteFloorHeight(64, 64, HEIGHT_OFFSET_HIGHEST);
    for (const ObjStackEntry& e : pile->GetDisplayItems()) {
        const V3 at = e.m_transform[3].GetXYZ();
        EXPECT_NEAR(at.x, cornerX + 64.0f, 0.01f) << e.m_id;
        EXPECT_NEAR(at.z, cornerZ + 64.0f, 0.01f) << e.m_id;
        EXPECT_NEAR(at.y, ground + 15.0f, 0.01f) << e.m_id;
        EXPECT_EQ(e.m_shadowState, ObjStackEntry::SHADOW_CASTS);
    }

    PileDrawable drawable(*pile);
    constexpr int SIDE = 96;
    shared_ptr<render::RenderTargets> targets = SquareTargets("Pile", SIDE);
    ASSERT_NE(targets, nullptr);
    const V3 centre(cornerX + 64.0f, ground + 15.0f, cornerZ + 64.0f);
    const auto draw = [&] {
        std::vector<uint8_t> rows;
        DrawForwardFrom(targets.get(), SIDE, math::Vector4T<float>(0.0f, 0.0f, 0.25f, 1.0f), {&drawable}, rows,
                        centre + V3(0.0f, 110.0f, -80.0f), centre);
        return TopRowFirst(rows, SIDE);
    };
    const auto drawn = [](const std::vector<uint8_t>& pixels) { return CountDrawnPixels(pixels); };
    // The models' programs compile on the pool: frames until they show.
    std::vector<uint8_t> picture;
    ASSERT_TRUE(FramesUntil([&] {
        m_core->MainLogic();
        picture = draw();
        return drawn(picture) > 0;
    }));
    picture = draw();
    tvk::test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 2;
    const std::string failure = tvk::test::CompareWithGoldenWithin(
        picture, SIDE, SIDE, std::string(TVK_CHARACTERS_GOLDEN_DIR) + "/obj_stack_three.png", tolerance);
    EXPECT_TRUE(failure.empty()) << failure;

    // Hidden by the switch, the pile draws nothing.
    ObjStackEntity::m_showObjStacks = false;
    EXPECT_EQ(drawn(draw()), 0u);
    ObjStackEntity::m_showObjStacks = true;
    render::RenderTargets::SafeReset(targets);
}

TEST_F(ObjStackVillageTest, ARandomSpotIsWithinTheTileAndStaysWhileTheGroundDoes) {
    ASSERT_NO_FATAL_FAILURE(Start());
    const CoordGrid tile = Tile(3220, 3205);
    m_list->AddObjStack(m_scene, m_config.get(), tile, kShell, 1);
    ObjStackEntity* pile = m_list->Find(tile);
    ASSERT_NE(pile, nullptr);
    ASSERT_TRUE(UntilPlaced(*pile));
    const ObjStackEntry& shell = pile->GetDisplayItems()[0];
    const V3 at = shell.m_transform[3].GetXYZ();
    const float dx = at.x - 3220.0f * 128.0f, dz = at.z - 3205.0f * 128.0f;
    EXPECT_GE(dx, 48.0f);
    EXPECT_LT(dx, 80.0f);
    EXPECT_GE(dz, 48.0f);
    EXPECT_LT(dz, 80.0f);
    EXPECT_NEAR(at.y, pile->GetAbsoluteFloorHeight(int(dx), int(dz), HEIGHT_OFFSET_HIGHEST) + 15.0f, 0.01f);
    // More ticks on the same ground leave it where it is.
    const math::Matrix44T<float> placed = shell.m_transform;
    for (int i = 0; i < 5; ++i) {
        m_list->MainLogic(*m_core, *m_builder);
        m_scene->MainLogic(++m_tick);
    }
    EXPECT_EQ(pile->GetDisplayItems()[0].m_transform, placed);
    // Something raising what stands on the tile moves the floor: the item
    // is placed anew, at a new random spot, on the raised ground.
    m_scene->GetHeightMap().AddLocationHeightOffset(0, 3220, 3205, 1, 1, 0, 40);
    m_list->MainLogic(*m_core, *m_builder);
    m_scene->MainLogic(++m_tick);
    ASSERT_TRUE(pile->IsPlaced());
    const math::Matrix44T<float>& moved = pile->GetDisplayItems()[0].m_transform;
    EXPECT_NE(moved, placed);
    EXPECT_NEAR(moved[3].y, pile->GetAbsoluteFloorHeight(int(moved[3].x - 3220.0f * 128.0f),
                                                         int(moved[3].z - 3205.0f * 128.0f), HEIGHT_OFFSET_HIGHEST) +
                                15.0f,
                0.01f);
}

}  // namespace
}  // namespace tvk::game
