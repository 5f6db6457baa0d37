// One logic tick of 1,024 NPCs walking over sloping ground: each follows its
// route (a square of two-tile legs, refilled when it runs out), eases its
// drawn position, turns towards where it goes, chooses its walk or ready
// animation from its base animation set, builds its animated model and
// works out its highlight (a quarter of them under the mouse each tick),
// as the scene's logic update runs them. Against the same NPCs' bare
// position copies in the same run. "tick_share" is the path's share of the
// 20 ms tick; "fine_heights" the ground-height look-ups per NPC and tick;
// "settled" how many NPCs had their type, set, body and animation when the
// timing began (all of them, or the figure is not the whole tick's).
//
// The NPC type, its body model (a box), its base animation set, its
// sequences and their skeleton frame come from a scripted store (our
// encoders' records) through the config provider and the render asset
// builder; the world is the scene manager's, its nine squares given
// sloping terrain grids directly (no map files), their ground counted on
// the way through. The NPCs walk from their first tick, while their
// records and models are still on their way, until all have settled.
// Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "cachegen/anim_encoder.h"
#include "cachegen/engine_npc_encoder.h"
#include "cachegen/engine_seq_encoder.h"
#include "game/marrow5/assetbuilder/render_asset_builder.h"
#include "game/marrow5/characters/npc_entity.h"
#include "game/marrow5/config/tests/config_provider_harness.h"
#include "game/marrow5/engineworld/entities/terrain.h"
#include "game/marrow5/engineworld/world/map_square.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/world/server_syncing.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "hal/thread/this_thread.h"
#include "hal/time/frame_time.h"
#include "marrow7/empty_store_core.h"
#include "support/baseline.h"
#include "support/scene_slot.h"
#include "support/skip_run.h"

namespace {

using namespace tvk;
using namespace tvk::game;
using V3 = math::Vector3T<float>;

constexpr size_t kNpcs = 1024;
constexpr int32_t kNpcType = 0;
constexpr int32_t kBas = 0;
constexpr int32_t kStandSeq = 0;
constexpr int32_t kWalkSeq = 1;
constexpr uint32_t kSkeleton = 1;
constexpr int32_t kMiddleSquare = 50;
constexpr int32_t kBodyModel = 0;

std::atomic<uint64_t> g_fineHeights{0};

// A square's terrain as the world reads it, each height look-up counted.
class CountingGround final : public TerrainGround {
public:
    explicit CountingGround(TerrainGround& inner) : m_inner(inner) {}
    bool IsHeightZero() const override { return m_inner.IsHeightZero(); }
    int GetTileLink(int level, int x, int z) const override { return m_inner.GetTileLink(level, x, z); }
    int GetRemoveRoofID(int level, int x, int z) const override { return m_inner.GetRemoveRoofID(level, x, z); }
    const DataStatus* GetFineHeight(int& out, int level, int fineX, int fineZ, bool water,
                                    HeightOffsetType type) const override {
        g_fineHeights.fetch_add(1, std::memory_order_relaxed);
        return m_inner.GetFineHeight(out, level, fineX, fineZ, water, type);
    }
    int32_t GetFineWaterDepth(int level, int fineX, int fineZ) const override {
        return m_inner.GetFineWaterDepth(level, fineX, fineZ);
    }
    const RawHeightMap* GetRawHeightMap(int level) const override { return m_inner.GetRawHeightMap(level); }
    const RawHeightMap* GetRawWaterHeights() const override { return m_inner.GetRawWaterHeights(); }
    void AddLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int g, int m) override {
        m_inner.AddLocationHeightOffset(level, x, z, sizeX, sizeZ, g, m);
    }
    void RemoveLocationHeightOffset(int level, int x, int z, int sizeX, int sizeZ, int g, int m) override {
        m_inner.RemoveLocationHeightOffset(level, x, z, sizeX, sizeZ, g, m);
    }
    int GetLocationHeightOffset(int level, int x, int z, HeightOffsetType type) const override {
        return m_inner.GetLocationHeightOffset(level, x, z, type);
    }

private:
    TerrainGround& m_inner;
};

template <class T>
shared_ptr<TerrainGrid<T>> Grid(T value) {
    return tvk::make_shared<TerrainGrid<T>>(size_t(Terrain::SIDE), std::vector<T>(Terrain::SIDE, value));
}

// A map square of the world whose ground is a terrain of sloping grids.
class SlopeSquare final : public MapSquare {
public:
    SlopeSquare(const shared_ptr<WorldBase>& world, graphics::MW7Core* core, int x, int z)
        : MapSquare(graphics::GraphNode::Create(), world, core, x, z, shared_ptr<ClientCompositeData>()) {
        TerrainInputData input;
        input.m_mapSquareX = x;
        input.m_mapSquareZ = z;
        m_terrain = std::make_unique<Terrain>(nullptr, shared_ptr<WorldBase>(), input, nullptr);
        std::array<TerrainLevelGrids*, Terrain::LEVELS> levels{};
        m_grids.m_heights = Grid<int32_t>(0);
        for (size_t i = 0; i < size_t(Terrain::SIDE); ++i) {
            for (size_t j = 0; j < size_t(Terrain::SIDE); ++j) {
                (*m_grids.m_heights)[i][j] = int32_t((i * 7 + j * 3) % 96);
            }
        }
        // No water: its surface is the ground, which is what a walker's
        // floor reads.
        m_grids.m_waterHeights = m_grids.m_heights;
        m_grids.m_tileLinks = Grid<uint8_t>(0);
        m_grids.m_underworldMap = Grid<uint8_t>(0);
        levels[0] = &m_grids;
        m_terrain->TakeBuildResult(levels, 0, 0);
        m_counting = std::make_unique<CountingGround>(*m_terrain);
    }

private:
    TerrainGround* GetAnsweringGround() const override { return m_counting.get(); }

    TerrainLevelGrids m_grids;
    std::unique_ptr<Terrain> m_terrain;
    std::unique_ptr<CountingGround> m_counting;
};

// The NPC's body: a box standing on its feet.
std::vector<uint8_t> BodyRecord() { return bench::BoxModelRecord(40, 40, -160, 0, 0x4080C0u); }

std::vector<uint8_t> StandInSeq() {
    cachegen::EngineSeqRecord record;
    record.frames = {{0, 5}};
    record.priority = 5;
    return cachegen::EncodeEngineSeq(record);
}

// The NPC, its set and sequences, and the one still frame they show.
class NpcRecords : public tvk::test::ConfigProviderHarness {
public:
    NpcRecords() {
        cachegen::EngineNpcRecord npc;
        npc.models = {kBodyModel};
        npc.name = "Walker";
        npc.ops[0] = "Talk-to";
        npc.combatLevel = 2;
        npc.bas = uint16_t(kBas);
        Serve(CaskArchive::CASK_CONFIG_NPC->GetArchiveID(), 0, {uint32_t(kNpcType)}, {cachegen::EncodeEngineNpc(npc)});
        // The body's source, which its animations are built against.
        Serve(CaskArchive::CASK_MODELSMW7->GetArchiveID(), uint32_t(kBodyModel), {0}, {BodyRecord()});
        Serve(CaskArchive::CASK_CONFIG_SEQ->GetArchiveID(), 0, {uint32_t(kStandSeq), uint32_t(kWalkSeq)},
              {StandInSeq(), StandInSeq()});
        cachegen::SkeletonRecord skeleton;
        skeleton.types = {1};
        skeleton.labels = {{1}};
        Serve(CaskArchive::CASK_BASES->GetArchiveID(), kSkeleton, {0}, {cachegen::EncodeSkeleton(skeleton)});
        cachegen::SkeletonFrameRecord still;
        still.skeletonId = kSkeleton;
        still.flags = {0x01};
        still.values = {0};
        Serve(CaskArchive::CASK_ANIMSMW7->GetArchiveID(), 0, {0}, {cachegen::EncodeSkeletonFrame(still)});
        cachegen::EngineBasRecord bas;
        bas.ready = kStandSeq;
        bas.walk[0] = kWalkSeq;
        const uint32_t basGroup = CaskConfigGroup::BASTYPE->GetGroupID();
        // Sequences are decoded once the sequence groups are in: one plain group.
        const uint32_t seqGroups = CaskConfigGroup::SEQGROUPTYPE->GetGroupID();
        auto& config = m_store.layouts[tvk::test::kConfig].groups;
        config.push_back(tvk::test::IndexGroup(basGroup, {uint32_t(kBas)}));
        config.push_back(tvk::test::IndexGroup(seqGroups, {0}));
        m_store.groups[tvk::test::kConfig << 24 | seqGroups] = {0};
        m_strategies[seqGroups] = configtype::PRELOAD_ALL;
        std::sort(config.begin(), config.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        // A group of one file is that record, as every group served here.
        m_store.groups[tvk::test::kConfig << 24 | basGroup] = cachegen::EncodeEngineBas(bas);
        for (const CaskConfigGroup* g : {CaskConfigGroup::NPCTYPE, CaskConfigGroup::SEQTYPE, CaskConfigGroup::BASTYPE}) {
            m_strategies[g->GetGroupID()] = configtype::NO_PRELOAD;
        }
        Start();
    }

private:
    void Serve(uint32_t archive, uint32_t group, std::vector<uint32_t> files, std::vector<cachegen::Bytes> records) {
        m_store.layouts[archive].groups = {tvk::test::IndexGroup(group, std::move(files))};
        m_store.groups[archive << 24 | group] =
            records.size() == 1 ? records[0] : tvk::test::StoredGroup(std::move(records));
    }
};

class NpcCrowd {
public:
    NpcCrowd() : m_core("npc_walk_benchXXXXXX", bench::PlainModelArchives()) { m_failure = Start(); }
    // The NPCs, the world, the builder's contexts and the types' model
    // caches go before the core.
    ~NpcCrowd() {
        for (const shared_ptr<NPCEntity>& npc : m_npcs) npc->Destruct();
        m_npcs.clear();
        m_manager.reset();
        if (m_builder) m_builder->SecondaryContextDestroy();
        m_builder.reset();
        m_records.m_config.reset();
        if (ServerSyncing::InstancePtr() != nullptr) ServerSyncing::Destroy();
    }
    NpcCrowd(const NpcCrowd&) = delete;
    NpcCrowd& operator=(const NpcCrowd&) = delete;

    void Tick() {
        ++m_tick;
        FrameTime::NewFrame();
        graphics::MW7Core& core = *m_core.m_core;
        for (size_t i = 0; i < m_npcs.size(); ++i) {
            NPCEntity& npc = *m_npcs[i];
            if (!npc.GetRoute().HasMovement()) {
                static const float kLeg[4][2] = {{256, 0}, {0, 256}, {-256, 0}, {0, -256}};
                const int leg = m_legs[i]++ & 3;
                const V3& at = npc.GetTranslation();
                npc.AddRouteWaypointFine(CoordFine(0, at.x + kLeg[leg][0], at.z + kLeg[leg][1]), &MoveSpeed::WALK,
                                         false);
            }
            npc.UpdateEntity(int(m_tick));
            npc.Build(int(m_tick), false, PathingEntityPriorityData{});
            npc.MainLogic(core, m_tick, npc.GetNode()->GetWorldTransformationMatrix());
            if ((i + m_tick) % 4 == 0) npc.NotifyMouseover(m_tick);
        }
        benchmark::ClobberMemory();
    }
    void CopyPositions() {
        for (size_t i = 0; i < m_npcs.size(); ++i) m_copies[i] = m_npcs[i]->GetTranslation();
        benchmark::ClobberMemory();
    }
    // NPCs of their type and set, in their body, playing an animation.
    size_t Settled() const {
        size_t n = 0;
        for (const shared_ptr<NPCEntity>& npc : m_npcs) {
            const PathingEntityAnimatedModel& animated = npc->GetAnimatedModelConst();
            if (npc->GetResolvedType() != nullptr && npc->GetBASType() != nullptr &&
                animated.GetCurrentModel() != nullptr && animated.GetDefaultAnimation() != nullptr)
                ++n;
        }
        return n;
    }
    const char* Failure() const { return m_failure; }

private:
    template <class Done>
    bool Serve(Done done) {
        return m_core.Frames([&] {
            m_records.Step();
            if (m_builder) m_builder->Service();
            return done();
        });
    }
    const char* Start() {
        this_thread::SetMainThread(true);
        if (graphics::AnimationManager::InstancePtr() == nullptr) graphics::AnimationManager::Create();
        if (ServerSyncing::InstancePtr() == nullptr) new ServerSyncing();
        ServerSyncing::Instance().Reset(10);
        graphics::MW7Core& core = *m_core.m_core;
        if (!m_records.RunUntilStage(ConfigProvider::STAGE_LOADED)) return "the config did not load";
        m_builder = std::make_unique<RenderAssetBuilder>(2);
        m_builder->Initialise(m_records.m_store.provider.get(), m_records.m_config.get());
        if (!m_builder->SecondaryContextCreate()) return "no worker context";
        if (!Serve([&] { return graphics::Model::IsReadyToConstruct(&core); })) return "models cannot be built";
        m_manager = std::make_unique<SceneManager>(m_records.m_store.provider.get(), &core, m_records.m_config.get(),
                                                   nullptr, m_builder.get());
        m_manager->CreateWorldFromWorldArea(shared_ptr<WorldAreaType>(), kMiddleSquare - 1, kMiddleSquare - 1,
                                            kMiddleSquare + 1, kMiddleSquare + 1, true);
        const shared_ptr<World>& world = m_manager->GetActiveWorld();
        if (world == World::NullWorld) return "no world";
        for (int x = kMiddleSquare - 1; x <= kMiddleSquare + 1; ++x) {
            for (int z = kMiddleSquare - 1; z <= kMiddleSquare + 1; ++z) {
                MapSquareStatus& cell = world->GetMapSquares().At(x, z);
                cell.mapSquare = tvk::make_shared<SlopeSquare>(world, &core, x, z);
                cell.status = &DataStatus::READY;
                cell.targeted = true;
            }
        }
        PathingEntityParams params;
        params.assetBuilder = m_builder.get();
        params.configProvider = m_records.m_config.get();
        params.sceneManager = m_manager.get();
        params.mw7Core = &core;
        // One NPC every other tile of the middle square, 32 a side.
        const float corner = float(kMiddleSquare) * 8192.0f;
        for (size_t i = 0; i < kNpcs; ++i) {
            params.slotID = int32_t(i);
            shared_ptr<NPCEntity> npc = NPCEntity::Pool::MakeShared(params, nullptr, graphics::GraphNode::Create(),
                                                                    world, ENTITY_TYPE_NPC, 0);
            npc->SetAppearanceNPC(kNpcType);
            npc->SetHiddenByOtherEntity(false);
            npc->TeleportFine(CoordFine(0, corner + float(i % 32) * 256.0f + 64.0f, corner + float(i / 32) * 256.0f + 64.0f),
                              true);
            m_npcs.push_back(std::move(npc));
        }
        m_legs.assign(kNpcs, 0);
        m_copies.resize(kNpcs);
        // Walking all the while, until every NPC has its type and set, is in
        // its body and plays its set's animation.
        if (!Serve([&] {
                Tick();
                return Settled() == kNpcs;
            }))
            return "the NPCs did not settle";
        return nullptr;
    }
    // The current scene (another subject's) ends before the archive table is
    // made: the table is one a process, and a scene holding one that ended in
    // the middle of the set-up took the new table with it.
    bench::EndsCurrentScene m_endsScene;
    NpcRecords m_records;  // the archive table the store's settings need, first
    bench::EmptyStoreCore m_core;
    std::unique_ptr<RenderAssetBuilder> m_builder;
    std::unique_ptr<SceneManager> m_manager;
    std::vector<shared_ptr<NPCEntity>> m_npcs;
    std::vector<int> m_legs;
    std::vector<V3> m_copies;
    uint32_t m_tick = 1;
    const char* m_failure = "not started";
};

void BM_NpcWalkTick1024(benchmark::State& state) {
    NpcCrowd crowd;
    if (tvk::bench::SkipRunIf(state, crowd.Failure())) return;
    const size_t withModel = crowd.Settled();
    g_fineHeights = 0;
    tvk::bench::CompareWithBaseline(state, [&] { crowd.Tick(); }, [&] { crowd.CopyPositions(); });
    const double ticks = state.iterations() > 0 ? double(state.iterations()) : 1.0;
    state.counters["tick_share"] = state.counters["path_ns"].value / 20.0e6;
    state.counters["fine_heights"] = double(g_fineHeights.load()) / (ticks * double(kNpcs));
    state.counters["settled"] = double(withModel);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kNpcs));
}
BENCHMARK(BM_NpcWalkTick1024)->Unit(benchmark::kMillisecond);

}  // namespace
