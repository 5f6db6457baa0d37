// Item piles over item records served by the test world's store: the value
// order (stackables by count), the three items shown, the re-sort when a
// late record arrives, count changes; the zone manager keeping entities by
// tile inside its built area, refusing a used tile with its log line and
// dropping what a moved area leaves; the pile list making, feeding and
// removing piles. Piles stand in a world that has built nothing, so they
// wait for their ground.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "game/marrow5/characters/link_constants.h"
#include "game/marrow5/characters/obj_stack_list.h"
#include "game/marrow5/characters/tests/tile.h"
#include "game/marrow5/config/tests/engine_store.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/types/obj_type.h"
#include "game/marrow5/types/world_area_type.h"
#include "graphics/marrow7/batchrender/tests/renderer_fixture.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "log_capture.h"
#include "logger/logger.h"

namespace tvk::game {
namespace {

// Item ids of the store's records.
enum : uint32_t { kCoins = 0, kSword = 1, kA = 2, kB = 3, kC = 4, kD = 5, kLate = 256 };

// One item record of our encoder: its name, cost and stackable flag.
std::vector<uint8_t> ItemRecord(const std::string& name, int32_t cost, bool stackable) {
    cachegen::ObjRecord r;
    r.name = name;
    r.cost = cost;
    r.stackable = stackable;
    return cachegen::EncodeObj(r);
}

class ObjStackTest : public tvk::test::EngineStoreFixture {
protected:
    void SetUp() override {
        graphics::GraphNode::InitPool();
        tvk::test::EngineArchives archives = OpenStore();
        cachegen::CaskFixtureArchive& objs = archives[uint8_t(CaskArchive::CASK_CONFIG_OBJ->GetArchiveID())];
        objs.groups = {{.id = 0,
                        .fileIds = {kCoins, kSword, kA, kB, kC, kD},
                        .files = {ItemRecord("Coins", 1, true), ItemRecord("Sword", 100, false),
                                  ItemRecord("A", 400, false), ItemRecord("B", 300, false),
                                  ItemRecord("C", 200, false), ItemRecord("D", 100, false)}},
                       {.id = 1, .fileIds = {0}, .files = {ItemRecord("Late", 5, false)}}};
        m_world->Store().Withhold(uint8_t(CaskArchive::CASK_CONFIG_OBJ->GetArchiveID()), 1);
        ServeStore(archives);
        configtype::ConfigTypeListContainerStrategyArray strategies{};
        strategies.fill(configtype::NOT_LOADED);
        strategies[CaskConfigGroup::OBJTYPE->GetGroupID()] = configtype::NO_PRELOAD;
        m_config = tvk::test::MakeEngineConfigProvider(*m_net, strategies);
        ASSERT_TRUE(Serve([&] { return m_config->Ready(); }));
        for (uint32_t id : {kCoins, kSword, kA, kB, kC, kD}) ASSERT_TRUE(Loaded(id)) << id;
        m_scene = tvk::make_shared<World>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          shared_ptr<WorldAreaType>(), BUILD_MODE_WORLD_AREA, 40, 40, 60, 60,
                                          shared_ptr<World::RegionData>());
    }
    void TearDown() override {
        m_scene.reset();
        EngineStoreFixture::TearDown();
        graphics::GraphNode::DeletePool();
    }
    bool Loaded(uint32_t id) {
        return Serve([&] {
            const DataStatus* status = nullptr;
            m_config->GetConfig<ObjType>(int32_t(id), &status);
            return status == &DataStatus::READY;
        });
    }
    shared_ptr<ObjStackEntity> Pile() {
        return ObjStackEntity::Pool::MakeShared(graphics::GraphNode::Create(3), m_scene, m_config.get(),
                                                CoordFine(0, 3200.0f * 128.0f, 3200.0f * 128.0f));
    }
    static std::vector<uint32_t> Ids(const std::vector<ObjStackEntry>& items) {
        std::vector<uint32_t> ids;
        for (const ObjStackEntry& e : items) ids.push_back(e.m_id);
        return ids;
    }

    shared_ptr<World> m_scene;
};

TEST_F(ObjStackTest, TenCoinsAreWorthElevenAndTheSwordComesFirst) {
    shared_ptr<ObjStackEntity> pile = Pile();
    pile->AddObj(kCoins, 10);
    pile->AddObj(kSword, 1);
    EXPECT_EQ(pile->GetItems()[1].GetObjEntrySortValue(m_config->GetConfig<ObjType>(kCoins)), 11);
    EXPECT_EQ(pile->GetItems()[0].GetObjEntrySortValue(m_config->GetConfig<ObjType>(kSword)), 100);
    EXPECT_EQ(Ids(pile->GetDisplayItems()), (std::vector<uint32_t>{kSword, kCoins}));
    EXPECT_TRUE(pile->IsSorted());
    // A pile waits for its ground: nothing is built in this world.
    EXPECT_EQ(pile->GetPosition().y, -1.0f);
    EXPECT_FALSE(pile->CanRender());
}

// What is shown, by the items added in order.
TEST_F(ObjStackTest, ThePileShowsTheFirstTheNextAndTheLeastOfTheRest) {
    struct Case {
        std::vector<uint32_t> added;
        std::vector<uint32_t> shown;
    };
    const Case cases[] = {
        {{kD, kB, kA, kC}, {kA, kB, kD}},
        {{kA, kB, kC, kD, kA, kB}, {kA, kB, kD}},
        {{kC, kC, kC}, {kC}},
        {{kB, kD}, {kB, kD}},
        {{kD}, {kD}},
    };
    for (const Case& c : cases) {
        shared_ptr<ObjStackEntity> pile = Pile();
        for (uint32_t id : c.added) pile->AddObj(id, 1);
        EXPECT_EQ(Ids(pile->GetDisplayItems()), c.shown) << ::testing::PrintToString(c.added);
        pile->Destruct();
    }
}

// The late record is held back by the store: unloaded it sorts first and
// the pile stays unsorted although other records are in; once it arrives,
// the next sort puts the cheap late item last, where its value says.
TEST_F(ObjStackTest, APileSortsAgainUntilEveryRecordHasArrived) {
    shared_ptr<ObjStackEntity> pile = Pile();
    pile->AddObj(kD, 1);
    pile->AddObj(kLate, 1);
    pile->AddObj(kA, 1);
    EXPECT_EQ(Ids(pile->GetItems()), (std::vector<uint32_t>{kLate, kA, kD}));
    EXPECT_FALSE(pile->IsSorted());
    pile->SortAllObjs();  // still waiting: the order stands
    EXPECT_FALSE(pile->IsSorted());
    ASSERT_TRUE(m_world->Store().Release(uint8_t(CaskArchive::CASK_CONFIG_OBJ->GetArchiveID()), 1));
    ASSERT_TRUE(Loaded(kLate));
    pile->SortAllObjs();
    EXPECT_TRUE(pile->IsSorted());
    EXPECT_EQ(Ids(pile->GetItems()), (std::vector<uint32_t>{kA, kD, kLate}));
    EXPECT_EQ(Ids(pile->GetDisplayItems()), (std::vector<uint32_t>{kA, kD, kLate}));
}

TEST_F(ObjStackTest, CountChangesReSortOnlyWhenAnEntryMatches) {
    shared_ptr<ObjStackEntity> pile = Pile();
    pile->AddObj(kCoins, 10);
    pile->AddObj(kC, 1);
    EXPECT_EQ(Ids(pile->GetItems()), (std::vector<uint32_t>{kC, kCoins}));
    pile->AdjustCount(kCoins, 9, 500);  // no entry of 9 coins
    EXPECT_TRUE(pile->IsSorted());
    pile->AdjustCount(kCoins, 10, 500);  // 501 > 200
    EXPECT_FALSE(pile->IsSorted());
    pile->SortAllObjs();
    EXPECT_EQ(Ids(pile->GetItems()), (std::vector<uint32_t>{kCoins, kC}));
    EXPECT_EQ(pile->GetItems()[0].m_count, 500u);
    pile->DelObj(kCoins);
    EXPECT_EQ(Ids(pile->GetDisplayItems()), (std::vector<uint32_t>{kC}));
    EXPECT_FALSE(pile->Contains(kCoins));
    EXPECT_TRUE(pile->Contains(kC));
}

TEST_F(ObjStackTest, AnEmptyPileShowsNothingAndIsNotSorted) {
    shared_ptr<ObjStackEntity> pile = Pile();
    pile->SortAllObjs();
    EXPECT_FALSE(pile->IsSorted());
    EXPECT_TRUE(pile->IsEmpty());
    EXPECT_TRUE(pile->GetDisplayItems().empty());
    EXPECT_FALSE(pile->CanRender());
}

TEST(ObjStackFilterTest, PilesDrawInNoShadowAndNoReflectionView) {
    using graphics::RenderPassType;
    struct Case {
        RenderPassType pass;
        bool drawn;
    };
    for (const Case c : {Case{RenderPassType::FORWARD_LIGHTING, true}, Case{RenderPassType::WATER_REFLECTION, false},
                         Case{RenderPassType::SUN_SHADOW_CASCADE, false},
                         Case{RenderPassType::POINT_LIGHT_SHADOW, false}}) {
        graphics::test::TypedPass pass(c.pass);
        graphics::SceneViewData view;
        view.RenderPassPushBack(&pass);
        EXPECT_EQ(ObjStackEntity::FilterRenderPasses(view), c.drawn) << int(c.pass);
    }
}

TEST(LinkConstantsTest, OnlyRemovableRoofsAboveTheRenderLevelAreCut) {
    struct Case {
        int level, roof, render;
        bool cut;
    };
    for (const Case c : {Case{2, -1, 0, false}, Case{2, 1, 1, true}, Case{2, 0, 1, false}, Case{1, 3, 1, false},
                         Case{3, 3, 0, true}}) {
        EXPECT_EQ(LinkConstants::IsAffectedByMaxRenderLevel(c.level, c.roof, c.render), c.cut)
            << c.level << " " << c.roof << " " << c.render;
    }
}

// The pile list over the same store: piles by tile inside the built area.
class ObjStackListTest : public ObjStackTest {};

TEST_F(ObjStackListTest, PilesAreMadeFedAndRemovedByTile) {
    ObjStackList list(math::Point<int>(3200, 3200), 10);
    list.AddObjStack(m_scene, m_config.get(), Tile(3205, 3205), kCoins, 10);
    list.AddObjStack(m_scene, m_config.get(), Tile(3205, 3205), kSword, 1);  // same pile
    list.AddObjStack(m_scene, m_config.get(), Tile(3210, 3200), kA, 1);     // the area's far edge
    list.AddObjStack(m_scene, m_config.get(), Tile(3211, 3200), kA, 1);     // outside: nothing
    ASSERT_EQ(list.GetEntities().size(), 2u);
    ObjStackEntity* pile = list.Find(Tile(3205, 3205));
    ASSERT_NE(pile, nullptr);
    EXPECT_EQ(Ids(pile->GetDisplayItems()), (std::vector<uint32_t>{kSword, kCoins}));
    EXPECT_EQ(pile->GetPosition().x, 3205.0f * 128.0f);
    EXPECT_EQ(list.Find(Tile(3211, 3200)), nullptr);

    list.DelObjStack(Tile(3205, 3205), kD);  // not held: the pile stays
    list.DelObjStack(Tile(3205, 3205), kSword);
    ASSERT_EQ(list.GetEntities().size(), 2u);
    list.DelObjStack(Tile(3205, 3205), kCoins);  // the last item: the pile goes
    EXPECT_EQ(list.Find(Tile(3205, 3205)), nullptr);
    EXPECT_EQ(list.GetEntities().size(), 1u);
    list.ClearObjStack();
    EXPECT_TRUE(list.GetEntities().empty());
}

TEST_F(ObjStackListTest, MovingTheAreaDropsExactlyThePilesOutside) {
    ObjStackList list(math::Point<int>(3200, 3200), 10);
    for (uint32_t x : {3200u, 3204u, 3208u}) list.AddObjStack(m_scene, m_config.get(), Tile(x, 3202), kB, 1);
    ObjStackEntity* leaving = list.Find(Tile(3200, 3202));
    ASSERT_NE(leaving, nullptr);
    shared_ptr<ObjStackEntity> held = leaving->shared_from_this();
    list.SetBuiltArea(math::Point<int>(3204, 3200), 10);
    EXPECT_EQ(list.GetEntities().size(), 2u);
    EXPECT_EQ(list.Find(Tile(3200, 3202)), nullptr);
    // Destructed on the way out: no items, no world.
    EXPECT_TRUE(held->IsEmpty());
    EXPECT_EQ(held->GetWorld(), nullptr);
    // Growing areas never drop.
    list.GetBuiltArea().SetMode(ZoneBuiltArea::MODE_GROW);
    list.SetBuiltArea(math::Point<int>(4000, 4000), 10);
    EXPECT_EQ(list.GetEntities().size(), 2u);
}

TEST_F(ObjStackListTest, ASecondEntityOnAUsedTileIsRefusedWithItsLogLine) {
    ObjStackList list(math::Point<int>(3200, 3200), 10);
    list.AddObjStack(m_scene, m_config.get(), Tile(3201, 3201), kB, 1);
    tvk::test::LogCapture log;
    shared_ptr<ObjStackEntity> other = ObjStackEntity::Pool::MakeShared(
        graphics::GraphNode::Create(3), m_scene, m_config.get(), CoordFine(Tile(3201, 3201), false));
    EXPECT_FALSE(list.AddZoneEntity(Tile(3201, 3201), other));
    EXPECT_TRUE(log.Contains("ZoneEntityManager: Tried to add an entity to a location which is already used"));
    EXPECT_EQ(list.GetEntities().size(), 1u);
    other->Destruct();
}

}  // namespace
}  // namespace tvk::game
