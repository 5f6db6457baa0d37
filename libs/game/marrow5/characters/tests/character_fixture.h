#pragma once
// A world the scene manager makes over the run fixture's village, its
// squares built on the real builder so that heights and links are the
// village's, with the wanderer's NPC types, base animation set and
// sequences in the store, and a bare character standing in it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "cachegen/engine_seq_encoder.h"
#include "cachegen/map_loc_encoder.h"
#include "game/marrow5/assetbuilder/entities/terrain.h"
#include "game/marrow5/characters/pathing_entity.h"
#include "game/marrow5/engineworld/scene_manager.h"
#include "game/marrow5/engineworld/tests/village_fixture.h"
#include "game/marrow5/engineworld/world.h"
#include "game/marrow5/scene/loaders/location_loader.h"
#include "game/marrow5/types/world_area_type.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "hal/time/frame_time.h"
#include "log_capture.h"
#include "math/scalar/angle_conversion.h"

namespace tvk::characters_test {

using V3 = math::Vector3T<float>;
using game::CoordFine;
using game::CoordGrid;

constexpr int SQUARE = 50;
// The wanderer's stand and walk sequences and its base animation set, as
// the run fixture describes them; then three sequences of plain priorities.
constexpr int STAND_SEQ = 0;
constexpr int WALK_SEQ = 1;
constexpr int WANDERER_BAS = 0;
constexpr int PRIORITY_9_SEQ = 5;
constexpr int PRIORITY_5_SEQ = 6;
constexpr int PRIORITY_3_SEQ = 7;
constexpr int MISSING_BAS = 40;
constexpr int WANDERER_NPC = 3;
constexpr int FADING_NPC = 4;
constexpr int WIDE_NPC = 5;

// A kind with no body model of its own: what the base does is what is tested.
class Walker final : public PathingEntity {
public:
    using PathingEntity::PathingEntity;
    const DataStatus& GetBodyModel(game::BuildRequest<graphics::Model, game::BuildModelMain>& /*request*/) override {
        return DataStatus::NOTLOADED;
    }
    bool IsAppearanceChangePending() const override { return false; }
    void UpdateAABB() override {}
};

// A name, a size, the wanderer's base animation set and a fade-in in
// steps of 20 ms (0 none).
inline std::vector<uint8_t> NpcRecord(const std::string& name, int size, int fadeSteps) {
    std::vector<uint8_t> record{2};
    record.insert(record.end(), name.begin(), name.end());
    record.insert(record.end(), {0, 12, uint8_t(size), 127, 0, uint8_t(WANDERER_BAS)});
    if (fadeSteps > 0) record.insert(record.end(), {180, uint8_t(fadeSteps)});
    record.push_back(0);
    return record;
}

inline std::vector<uint8_t> Seq(int priority) {
    cachegen::EngineSeqRecord record;
    record.frames = {{0, 5}};
    record.raw = {5, uint8_t(priority)};
    return cachegen::EncodeEngineSeq(record);
}

class CharacterFixture : public game::VillageFixture {
protected:
    void SetUp() override {
        VillageFixture::SetUp();
        if (IsSkipped()) return;
        FrameTime::NewFrame();
        ASSERT_NO_FATAL_FAILURE(StartVillage(
            false,
            [](tvk::test::EngineArchives& archives) {
                // The village's squares stand empty of locations.
                for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())].groups) {
                    for (int x = SQUARE - 1; x <= SQUARE; ++x) {
                        for (int z = SQUARE - 1; z <= SQUARE; ++z) {
                            if (g.id != game::Terrain::GetTerrainDataGroup(x, z)) continue;
                            g.fileIds.insert(g.fileIds.begin(), game::LocationLoader::FIRST_FILE);
                            g.files.insert(g.files.begin(), cachegen::EncodeEngineMapLocs({}));
                        }
                    }
                }
                // The wanderer as the run fixture describes it (type 3, size 1,
                // the wanderer's set), one that fades in over 800 ms and one of
                // two tiles.
                archives[uint8_t(CaskArchive::CASK_CONFIG_NPC->GetArchiveID())].groups = {
                    {.id = 0,
                     .fileIds = {uint32_t(WANDERER_NPC), uint32_t(FADING_NPC), uint32_t(WIDE_NPC)},
                     .files = {NpcRecord("Wanderer", 1, 0), NpcRecord("Fader", 1, 40), NpcRecord("Wide", 2, 0)}}};
                cachegen::CaskFixtureArchive& seqs = archives[uint8_t(CaskArchive::CASK_CONFIG_SEQ->GetArchiveID())];
                seqs.groups = {{.id = 0,
                                .fileIds = {uint32_t(STAND_SEQ), uint32_t(WALK_SEQ), uint32_t(PRIORITY_9_SEQ),
                                            uint32_t(PRIORITY_5_SEQ), uint32_t(PRIORITY_3_SEQ)},
                                .files = {Seq(5), Seq(5), Seq(9), Seq(5), Seq(3)}}};
                // Ready STAND_SEQ, walk WALK_SEQ. The description's group of
                // that number holds records of the classic client's numbering.
                std::vector<cachegen::CaskFixtureGroup>& config = archives[ConfigArchive()].groups;
                std::erase_if(config, [](const cachegen::CaskFixtureGroup& g) {
                    return g.id == game::CaskConfigGroup::BASTYPE->GetGroupID();
                });
                config.push_back(
                    {.id = game::CaskConfigGroup::BASTYPE->GetGroupID(),
                     .fileIds = {uint32_t(WANDERER_BAS)},
                     .files = {{1, 0, uint8_t(STAND_SEQ), 0, uint8_t(WALK_SEQ), 0}}});
            },
            {game::CaskConfigGroup::SEQTYPE, game::CaskConfigGroup::SEQGROUPTYPE, game::CaskConfigGroup::NPCTYPE},
            {game::CaskConfigGroup::BASTYPE}));
        m_manager = std::make_unique<game::SceneManager>(m_net.get(), m_core.get(), m_config.get(), nullptr,
                                                         m_builder.get());
        m_manager->CreateWorldFromWorldArea(shared_ptr<game::WorldAreaType>(), SQUARE - 1, SQUARE - 1, SQUARE,
                                            SQUARE, true);
        m_world = m_manager->GetActiveWorld();
        ASSERT_NE(m_world, game::World::NullWorld);
        game::EntityLoadMetrics metrics;
        metrics.set(2);  // location containers count
        unsigned tick = 0;
        ASSERT_TRUE(Serve([&] { return m_world->Build(++tick, Corner(), metrics, 0) == 100; }));
        PathingEntityParams params;
        params.assetBuilder = m_builder.get();
        params.configProvider = m_config.get();
        params.sceneManager = m_manager.get();
        params.mw7Core = m_core.get();
        params.slotID = 7;
        m_walker = tvk::make_shared<Walker>(params, graphics::GraphNode::Create(), m_world, game::ENTITY_TYPE_NPC, 0);
    }
    PathingEntityParams Params(int slot) const {
        PathingEntityParams params;
        params.assetBuilder = m_builder.get();
        params.configProvider = m_config.get();
        params.sceneManager = m_manager.get();
        params.mw7Core = m_core.get();
        params.slotID = slot;
        return params;
    }
    void TearDown() override {
        if (m_walker != nullptr) m_walker->Destruct();
        m_walker.reset();
        m_world.reset();
        m_manager.reset();
        VillageFixture::TearDown();
    }
    static V3 Corner() { return {float(SQUARE) * 8192.0f, 0.0f, float(SQUARE) * 8192.0f}; }
    // A tile centre of the village, `dx`, `dz` tiles from the squares' corner.
    static CoordFine Tile(int dx, int dz) {
        return CoordFine(0, Corner().x + float(dx) * 128.0f + 64.0f, Corner().z + float(dz) * 128.0f + 64.0f);
    }
    float Floor(const V3& at) const { return m_walker->GetFloorHeight(at, game::HEIGHT_OFFSET_GROUND_DECOR); }

    std::unique_ptr<game::SceneManager> m_manager;
    shared_ptr<game::World> m_world;
    shared_ptr<Walker> m_walker;
};

}  // namespace tvk::characters_test
