#pragma once
// A world the scene manager makes over the run fixture's village, its
// squares built on the real builder so that heights and links are the
// village's, with the wanderer's NPC types, base animation set and
// sequences in the store, and a bare character standing in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "cachegen/anim_encoder.h"
#include "cachegen/config_record_encoder.h"
#include "cachegen/engine_npc_encoder.h"
#include "cachegen/engine_record_encoder.h"
#include "cachegen/engine_seq_encoder.h"
#include "cachegen/entity_overlay_record_encoder.h"
#include "cachegen/map_loc_encoder.h"
#include "game/marrow5/characters/npc_entity.h"
#include "game/marrow5/characters/pathing_entity.h"
#include "game/marrow5/engineworld/entities/terrain.h"
#include "game/marrow5/engineworld/testsupport/village_fixture.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/scene/loaders/location_loader.h"
#include "game/marrow5/types/world_area_type.h"
#include "game/marrow5/world/server_syncing.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "hal/thread/this_thread.h"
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
constexpr int SHIFTER_NPC = 6;
constexpr int RUNNER_NPC = 7;
// The wanderer's look driven by animation state machine 9.
constexpr int PUPPET_NPC = 8;
constexpr int PUPPET_MACHINE = 9;
// Ready STAND_SEQ, walk WALK_SEQ, run PRIORITY_3_SEQ.
constexpr int RUNNER_BAS = 2;
constexpr int WANDERER_MODEL = 30;
// The player variable that switches the shifter.
constexpr int SHIFT_VAR = 0;
// The skeleton the sequences' frame set (0) moves, one frame that leaves
// every vertex where it is, so that a picture does not depend on timing.
constexpr int SKELETON = 1;
// A spot effect of the wanderer's model playing the stand sequence.
constexpr int SPOT_EFFECT = 1;
// The customisation defaults' title lists, by gender.
constexpr int TITLES = 4;
constexpr int TITLES_SECOND = 5;
constexpr int LOST_TITLE = 3;
constexpr int HEADBAR = 0;

// A kind with no body model of its own: what the base does is what is tested.
class Walker final : public PathingEntity {
public:
    using PathingEntity::PathingEntity;
    const DataStatus& GetBodyModel(game::BuildRequest<graphics::Model, game::BuildModelMain>& /*request*/) override {
        return DataStatus::NOTLOADED;
    }
    const DataStatus& GetHeadModel(game::BuildRequest<graphics::Model, game::BuildModelMain>& /*request*/) override {
        return DataStatus::NOTLOADED;
    }
    bool IsAppearanceChangePending() const override { return false; }
    void UpdateAABB() override {}
    void SetChatLine(const std::string& text, EntityChatLine::ChatColour colour,
                     EntityChatLine::ChatEffect effect) override {
        SetPathingEntityChatLine(text, colour, effect, FrameTime::GetCurrentTimeMS() + 1000u);
    }
};

// A name, a size, the wanderer's base animation set and a fade-in in
// steps of 20 ms (0 none).
inline std::vector<uint8_t> NpcRecord(const std::string& name, int size, int fadeSteps, int bas = WANDERER_BAS) {
    cachegen::EngineNpcRecord record;
    record.models = {WANDERER_MODEL};
    record.name = name;
    if (size != 1) record.size = uint8_t(size);
    record.bas = uint16_t(bas);
    if (fadeSteps > 0) record.fadeInSteps = uint8_t(fadeSteps);
    return cachegen::EncodeEngineNpc(record);
}

// The run fixture's wanderer: its model, name, option, level and set.
inline std::vector<uint8_t> WandererRecord() {
    cachegen::EngineNpcRecord record;
    record.models = {WANDERER_MODEL};
    record.name = "Wanderer";
    record.ops[0] = "Talk-to";
    record.combatLevel = 2;
    record.bas = WANDERER_BAS;
    return cachegen::EncodeEngineNpc(record);
}

inline std::vector<uint8_t> PuppetRecord() {
    cachegen::EngineNpcRecord record;
    record.models = {WANDERER_MODEL};
    record.name = "Puppet";
    record.bas = WANDERER_BAS;
    record.animationStateMachine = PUPPET_MACHINE;
    return cachegen::EncodeEngineNpc(record);
}

// The wanderer while player variable 0 is 0, no NPC otherwise.
inline std::vector<uint8_t> ShifterRecord() {
    cachegen::EngineNpcRecord record;
    record.name = "Shifter";
    record.variants = cachegen::EngineNpcRecord::Variants{.varBit = -1, .varp = SHIFT_VAR, .ids = {WANDERER_NPC, -1}, .fallback = std::nullopt};
    return cachegen::EncodeEngineNpc(record);
}

inline std::vector<uint8_t> Seq(int priority) {
    cachegen::EngineSeqRecord record;
    record.frames = {{0, 5}};
    record.priority = uint8_t(priority);
    return cachegen::EncodeEngineSeq(record);
}

class CharacterFixture : public game::VillageFixture {
protected:
    void SetUp() override {
        VillageFixture::SetUp();
        if (IsSkipped()) return;
        FrameTime::NewFrame();
        this_thread::SetMainThread(true);
        if (graphics::AnimationManager::InstancePtr() == nullptr) graphics::AnimationManager::Create();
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
                // the wanderer's set), one that fades in over 800 ms, one of
                // two tiles and one that a player variable switches.
                archives[uint8_t(CaskArchive::CASK_CONFIG_NPC->GetArchiveID())].groups = {
                    {.id = 0,
                     .fileIds = {uint32_t(WANDERER_NPC), uint32_t(FADING_NPC), uint32_t(WIDE_NPC),
                                 uint32_t(SHIFTER_NPC), uint32_t(RUNNER_NPC), uint32_t(PUPPET_NPC)},
                     .files = {WandererRecord(), NpcRecord("Fader", 1, 40), NpcRecord("Wide", 2, 0),
                               ShifterRecord(), NpcRecord("Runner", 1, 0, RUNNER_BAS), PuppetRecord()}}};
                cachegen::SkeletonRecord skeleton;
                skeleton.types = {1};
                skeleton.labels = {{1}};
                archives[uint8_t(CaskArchive::CASK_BASES->GetArchiveID())].groups = {
                    {.id = uint32_t(SKELETON), .fileIds = {0}, .files = {cachegen::EncodeSkeleton(skeleton)}}};
                cachegen::SkeletonFrameRecord still;
                still.skeletonId = SKELETON;
                still.flags = {0x01};
                still.values = {0};
                archives[uint8_t(CaskArchive::CASK_ANIMSMW7->GetArchiveID())].groups = {
                    {.id = 0, .fileIds = {0}, .files = {cachegen::EncodeSkeletonFrame(still)}}};
                archives[uint8_t(CaskArchive::CASK_CONFIG_SPOT->GetArchiveID())].groups = {
                    {.id = 0,
                     .fileIds = {uint32_t(SPOT_EFFECT)},
                     .files = {{1, 0, uint8_t(WANDERER_MODEL), 2, 0, uint8_t(STAND_SEQ), 10, 0}}}};
                const auto titles = [](const char* title) {
                    cachegen::EnumRecord e;
                    e.inputType = 'i';
                    e.outputType = 's';
                    e.stringValues = std::vector<std::pair<int32_t, std::string>>{{LOST_TITLE, title}};
                    return cachegen::EncodeEnum(e);
                };
                archives[uint8_t(CaskArchive::CASK_CONFIG_ENUM->GetArchiveID())].groups = {
                    {.id = 0,
                     .fileIds = {uint32_t(TITLES), uint32_t(TITLES_SECOND)},
                     .files = {titles("<name> the Lost"), titles("Lady <name>")}}};
                for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_DEFAULTS->GetArchiveID())].groups) {
                    if (g.id == uint32_t(game::DefaultsGroup::CUSTOMIZATION))
                        g.files = {{1, 0, uint8_t(TITLES), 0, uint8_t(TITLES_SECOND), 0}};
                }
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
                cachegen::EngineBasRecord bas;
                bas.ready = STAND_SEQ;
                bas.walk[0] = WALK_SEQ;
                cachegen::EngineBasRecord runner = bas;
                runner.run[0] = PRIORITY_3_SEQ;
                config.push_back({.id = game::CaskConfigGroup::BASTYPE->GetGroupID(),
                                  .fileIds = {uint32_t(WANDERER_BAS), uint32_t(RUNNER_BAS)},
                                  .files = {cachegen::EncodeEngineBas(bas), cachegen::EncodeEngineBas(runner)}});
                // A plain head bar type, shown as long as it is asked to be.
                config.push_back({.id = game::CaskConfigGroup::HEADBARTYPE->GetGroupID(),
                                  .fileIds = {uint32_t(HEADBAR)},
                                  .files = {cachegen::EncodeHeadbar({})}});
                cachegen::EngineVarRecord integer;
                integer.dataType = 0;
                config.push_back({.id = game::CaskConfigGroup::VAR_PLAYER->GetGroupID(),
                                  .fileIds = {uint32_t(SHIFT_VAR)},
                                  .files = {cachegen::EncodeEngineVar(integer)}});
                std::sort(config.begin(), config.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
            },
            {game::CaskConfigGroup::SEQTYPE, game::CaskConfigGroup::SEQGROUPTYPE, game::CaskConfigGroup::NPCTYPE,
             game::CaskConfigGroup::VAR_PLAYER, game::CaskConfigGroup::SPOTTYPE, game::CaskConfigGroup::ENUMTYPE,
             game::CaskConfigGroup::HITMARKTYPE, game::CaskConfigGroup::HEADBARTYPE},
            {game::CaskConfigGroup::BASTYPE}));
        new game::ServerSyncing();
        game::ServerSyncing::InstancePtr()->Reset(10);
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
        for (const shared_ptr<NPCEntity>& npc : m_keptNpcs) npc->Destruct();
        m_keptNpcs.clear();
        if (m_walker != nullptr) m_walker->Destruct();
        m_walker.reset();
        m_world.reset();
        m_manager.reset();
        if (game::ServerSyncing::InstancePtr() != nullptr) game::ServerSyncing::Destroy();
        VillageFixture::TearDown();
    }
    // A looping spot effect of the wanderer's model at the tile.
    SpotAnimation::Pool::unique_ptr Spot(const CoordFine& at) {
        game::SpotAnimPosition position;
        position.x = int32_t(at.position.x);
        position.z = int32_t(at.position.z);
        game::SpotAnimData data;
        data.attached = true;
        data.effectAnimID = SPOT_EFFECT;
        data.loop = true;
        return SpotAnimation::Pool::MakeUnique(*m_core, *m_builder, *m_config, graphics::GraphNode::Create(), m_world,
                                               position, data);
    }
    // Logic updates of a character (the store served between them) until
    // `done`; the tick goes on from test to test.
    template <class Done>
    bool Tick(PathingEntity& who, Done done) {
        return Serve([&] {
            ++m_tick;
            FrameTime::NewFrame();
            who.UpdateEntity(int(m_tick));
            who.Build(int(m_tick), false, PathingEntityPriorityData{});
            who.MainLogic(*m_core, m_tick, who.GetNode()->GetWorldTransformationMatrix());
            return done();
        });
    }
    static V3 Corner() { return {float(SQUARE) * 8192.0f, 0.0f, float(SQUARE) * 8192.0f}; }
    // A tile centre of the village, `dx`, `dz` tiles from the squares' corner.
    static CoordFine Tile(int dx, int dz) {
        return CoordFine(0, Corner().x + float(dx) * 128.0f + 64.0f, Corner().z + float(dz) * 128.0f + 64.0f);
    }
    float Floor(const V3& at) const { return m_walker->GetFloorHeight(at, game::HEIGHT_OFFSET_GROUND_DECOR); }
    // An NPC of the slot in the village world, on a node of its own.
    shared_ptr<NPCEntity> MakeNpc(int slot) {
        return NPCEntity::Pool::MakeShared(Params(slot), nullptr, graphics::GraphNode::Create(), m_world,
                                           game::ENTITY_TYPE_NPC, 0);
    }
    // One made so that the fixture destructs it at tear-down.
    shared_ptr<NPCEntity> KeptNpc(int slot) { return m_keptNpcs.emplace_back(MakeNpc(slot)); }

    std::unique_ptr<game::SceneManager> m_manager;
    shared_ptr<game::World> m_world;
    shared_ptr<Walker> m_walker;
    std::vector<shared_ptr<NPCEntity>> m_keptNpcs;
    unsigned m_tick = 1;
};

}  // namespace tvk::characters_test
