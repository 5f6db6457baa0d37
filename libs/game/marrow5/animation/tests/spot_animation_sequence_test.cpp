// The spot effect with a sequence: its effect record, sequence, model,
// skeleton and frames all served by the test world's store to one real
// config provider, the builder making the model and the animation from
// the same store on Mesa. A delayed effect draws nothing until its delay has
// run out; a finished one draws its live particles but not its model; a
// resync waits for the new cycle, then restarts the loop count without
// restarting the animation.
#include <gtest/gtest.h>

#include <memory>

#include "cachegen/anim_encoder.h"
#include "cachegen/engine_seq_encoder.h"
#include "game/marrow5/animation/spot_animation.h"
#include "game/marrow5/assetbuilder/tests/model_build_fixture.h"
#include "game/marrow5/config/tests/engine_store.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/world/server_syncing.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/model/model_drawable.h"
#include "graphics/marrow7/particles/detached_particle_systems_drawable.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "graphics/marrow7/particles/particle_system.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "hal/thread/this_thread.h"

namespace tvk::game {
namespace {

using graphics::GraphNode;
using graphics::RenderPassType;

constexpr int32_t kModel = 5;
constexpr uint32_t kSkeleton = 1;
constexpr uint32_t kFrameSet = 3;
constexpr int kFrames = 6;
// Six frames of a tick each, looping over all six, three loops at most.
constexpr int32_t kSeq = 7;
constexpr int32_t kEffect = 1;  // model kModel, sequence kSeq, obeying the sequence's loop settings

cachegen::Bytes EffectRecord() { return {1, 0, uint8_t(kModel), 2, 0, uint8_t(kSeq), 10, 0}; }

cachegen::Bytes SeqRecord() {
    cachegen::EngineSeqRecord seq;
    for (int i = 0; i < kFrames; ++i) seq.frames.push_back({kFrameSet << 16 | uint32_t(i), 1});
    seq.raw = {2, 0, uint8_t(kFrames), 8, 3};
    return cachegen::EncodeEngineSeq(seq);
}

cachegen::CaskFixtureGroup Group(uint32_t id, std::vector<uint32_t> fileIds, std::vector<cachegen::Bytes> files) {
    return {.id = id, .fileIds = std::move(fileIds), .files = std::move(files)};
}

class SpotAnimationSequenceTest : public test::ModelBuildFixture {
protected:
    void SetUp() override {
        ModelBuildFixture::SetUp();
        if (IsSkipped()) return;
        this_thread::SetMainThread(true);
        if (graphics::AnimationManager::InstancePtr() == nullptr) graphics::AnimationManager::Create();
        CaskArchive::Initialise(nullptr);
        m_server = std::make_unique<testworld::World>(cachegen::StoredContainers{}, [](const std::string&) {});
        tvk::test::EngineArchives archives = tvk::test::BaseEngineArchives();
        const auto id = [](const CaskArchiveSettings* a) { return uint8_t(a->GetArchiveID()); };
        archives[id(CaskArchive::CASK_CONFIG_SPOT)].groups = {Group(0, {kEffect}, {EffectRecord()})};
        archives[id(CaskArchive::CASK_CONFIG_SEQ)].groups = {Group(0, {kSeq}, {SeqRecord()})};
        archives[id(CaskArchive::CASK_MODELSMW7)].groups = {Group(kModel, {0}, {test::Record({test::Triangle()})})};
        cachegen::SkeletonRecord skeleton;
        skeleton.types = {1};
        skeleton.labels = {{1}};
        archives[id(CaskArchive::CASK_BASES)].groups = {Group(kSkeleton, {0}, {cachegen::EncodeSkeleton(skeleton)})};
        cachegen::CaskFixtureGroup frames = Group(kFrameSet, {}, {});
        for (int i = 0; i < kFrames; ++i) {
            cachegen::SkeletonFrameRecord f;
            f.skeletonId = kSkeleton;
            f.flags = {0x01};
            f.values = {i};
            frames.fileIds.push_back(uint32_t(i));
            frames.files.push_back(cachegen::EncodeSkeletonFrame(f));
        }
        archives[id(CaskArchive::CASK_ANIMSMW7)].groups = {frames};
        m_net = tvk::test::ServeEngineStore(*m_server, archives, m_settings);
        configtype::ConfigTypeListContainerStrategyArray strategies{};
        strategies.fill(configtype::NOT_LOADED);
        for (const CaskConfigGroup* g : {CaskConfigGroup::SPOTTYPE, CaskConfigGroup::SEQTYPE, CaskConfigGroup::SEQGROUPTYPE}) {
            strategies[g->GetGroupID()] = configtype::NO_PRELOAD;
        }
        m_config = tvk::test::MakeEngineConfigProvider(*m_net, strategies);
        ASSERT_TRUE(FramesUntil([&] {
            Serve();
            return m_config->Ready();
        }));
        m_builder->Initialise(m_net.get(), m_config.get());
        ASSERT_NO_FATAL_FAILURE(Ready());
        new ServerSyncing();
        ServerSyncing::InstancePtr()->Reset(10);
        m_world = make_shared<WorldBase>();
    }
    void TearDown() override {
        m_effects.clear();
        if (ServerSyncing::InstancePtr() != nullptr) ServerSyncing::Destroy();
        m_world.reset();
        if (m_builder) m_builder->Initialise(nullptr, nullptr);
        m_config.reset();
        m_net.reset();
        CaskWorkerThread::SetFactory({});
        m_server.reset();
        CaskArchive::Destroy();
        ModelBuildFixture::TearDown();
    }

    void Serve() {
        getTaskRunner().Service();
        m_net->Service();
        m_config->MainLogic();
        m_builder->Service();
    }
    SpotAnimation& Make(uint32_t delay, bool synced = false, uint32_t cycle = 0) {
        SpotAnimPosition position;
        position.x = 3 * 128 + 64;
        position.z = 5 * 128 + 64;
        SpotAnimData data;
        data.effectAnimID = kEffect;
        data.delay = int32_t(delay);
        data.synced = synced;
        data.syncCycle = cycle;
        m_effects.push_back(SpotAnimation::Pool::MakeUnique(*m_core, *m_builder, *m_config, new GraphNode(8), m_world,
                                                            position, data));
        return *m_effects.back();
    }
    bool BuildAll() {
        return FramesUntil([&] {
            Serve();
            bool all = true;
            for (auto& e : m_effects) all = e->Build(m_tick) && all;
            ++m_tick;
            return all;
        });
    }
    // One update of the owner: logic at the current tick.
    void Logic(SpotAnimation& e) { e.MainLogic(*m_core, m_tick, e.GetNode()->GetWorldTransformationMatrix()); }
    // What the effect puts into a forward view's queue: every element, or
    // those of the model alone.
    size_t Drawn(SpotAnimation& e, bool modelOnly = false) {
        graphics::test::GatherView gather(*m_core, {RenderPassType::FORWARD_LIGHTING});
        e.GatherDrawableElements(*gather.queue, *m_core, e.GetNode()->GetWorldTransformationMatrix(), gather.view,
                                 m_core->GetEffectManager());
        size_t n = gather.Total();
        if (modelOnly) {
            n = 0;
            for (unsigned g = 0; g < graphics::DRAWABLE_GROUP_TYPE_COUNT; ++g) {
                for (const auto& info : gather.In(RenderPassType::FORWARD_LIGHTING, graphics::DrawableGroupType(g))) {
                    if (info.m_drawable == &graphics::GeometryBatchDrawable::Instance()) ++n;
                }
            }
        }
        gather.queue->ClearAllGroupsInAllPasses();
        return n;
    }
    const graphics::AnimationParameters& Playback(const SpotAnimation& e) {
        return *e.GetAnimation()->GetAnimationParameters();
    }

    std::unique_ptr<testworld::World> m_server;
    SystemSettings m_settings;
    std::unique_ptr<CaskResourceProvider> m_net;
    std::unique_ptr<ConfigProvider> m_config;
    shared_ptr<WorldBase> m_world;
    std::vector<SpotAnimation::Pool::unique_ptr> m_effects;
    unsigned m_tick = 1;
};

TEST_F(SpotAnimationSequenceTest, ADelayedEffectDrawsNothingUntilItsDelayHasRunOut) {
    SpotAnimation& now = Make(0);
    SpotAnimation& later = Make(3);
    EXPECT_TRUE(later.IsDelayed());
    ASSERT_TRUE(BuildAll());
    ASSERT_NE(now.GetSeqType(), nullptr);
    EXPECT_EQ(now.GetSeqType()->GetMyID(), kSeq);
    Logic(now);
    Logic(later);
    EXPECT_FALSE(now.IsDelayed());
    EXPECT_GT(Drawn(now), 0u);
    // Started: the delay now lives in the animation.
    EXPECT_TRUE(later.IsDrawable());
    EXPECT_TRUE(later.IsDelayed());
    EXPECT_EQ(Drawn(later), 0u);
    int ticks = 0;
    while (later.IsDelayed() && ticks < 10) {
        ++m_tick;
        ++ticks;
        Logic(later);
        if (later.IsDelayed()) {
            EXPECT_EQ(Drawn(later), 0u) << "tick " << ticks;
        }
    }
    EXPECT_EQ(ticks, 3);
    EXPECT_GT(Drawn(later), 0u);
    EXPECT_FALSE(later.IsFinished());
}

// The particle stands for one the model's emitters left behind: the model
// goes when the animation ends, the particle shows until it dies, and only
// then is the effect finished.
TEST_F(SpotAnimationSequenceTest, AFinishedEffectDrawsOnlyItsLiveParticles) {
    SpotAnimation& e = Make(0);
    ASSERT_TRUE(BuildAll());
    shared_ptr<graphics::ParticleSystem> system = graphics::ParticleSystem::Create(&m_core->GetParticleManager());
    graphics::Particle particle;
    particle.m_position = math::Vector3T<float>(float(3 * 128 + 64), 20.0f, float(5 * 128 + 64));
    particle.m_size = 30.0f;
    particle.m_lifetime = 100.0f;
    system->AddEmitter()->AddParticle(particle);
    system->Update(0.0f);
    ASSERT_EQ(system->GetParticleCount(), 1u);
    e.GetParticleSystems().push_back(system);
    Logic(e);
    const size_t modelElements = Drawn(e, true);
    const size_t all = Drawn(e);
    EXPECT_GT(modelElements, 0u);
    EXPECT_GT(all, modelElements);
    int ticks = 0;
    while (!e.GetAnimation()->IsFinished() && ticks < 10 * kFrames) {
        ++m_tick;
        ++ticks;
        Logic(e);
    }
    ASSERT_TRUE(e.GetAnimation()->IsFinished());
    // Asked each update by the owner, which marks the end for drawing.
    EXPECT_FALSE(e.IsFinished());
    EXPECT_EQ(Drawn(e, true), 0u);
    EXPECT_EQ(Drawn(e), all - modelElements);
    system->GetEmitters()[0].GetParticles().clear();
    system->Update(0.0f);
    EXPECT_TRUE(e.IsFinished());
}

TEST_F(SpotAnimationSequenceTest, AResyncWaitsForItsCycleThenRestartsTheLoopCount) {
    SpotAnimation& e = Make(0);
    ASSERT_TRUE(BuildAll());
    Logic(e);
    ASSERT_EQ(Playback(e).GetLoopLimit(), 3u);
    // Into its second loop of six one-tick frames.
    for (int i = 0; i < kFrames + 1; ++i) {
        ++m_tick;
        Logic(e);
    }
    ASSERT_EQ(Playback(e).GetLoopsCompleted(), 1u);
    const uint32_t index = Playback(e).GetCurrentIndex();
    const int64_t startedAt = Playback(e).GetStartTimeNS();

    SpotAnimData data;
    data.effectAnimID = kEffect;
    data.delay = 2;
    data.synced = true;
    data.syncCycle = 10;
    e.ReSync(data);
    EXPECT_TRUE(e.IsDelayed());
    // Cycle 10 has not come: the effect is not advanced.
    for (int i = 0; i < 2; ++i) {
        ++m_tick;
        Logic(e);
    }
    EXPECT_EQ(Playback(e).GetLoopsCompleted(), 1u);
    EXPECT_EQ(Playback(e).GetCurrentIndex(), index);
    ServerSyncing::InstancePtr()->NewCycle();
    bool restarted = false;
    for (int i = 0; i < 3 && !restarted; ++i) {
        ++m_tick;
        Logic(e);
        restarted = Playback(e).GetLoopsCompleted() == 0;
    }
    ASSERT_TRUE(restarted);
    // Not reset: it keeps the start it had, the loop count alone starts
    // again, and the new delay holds it where it stands.
    EXPECT_EQ(Playback(e).GetStartTimeNS(), startedAt);
    EXPECT_EQ(Playback(e).GetDelay(), 2u);
    EXPECT_TRUE(e.IsDelayed());
    EXPECT_EQ(Drawn(e), 0u);
    // Three more loops before it ends, where it had less than two left.
    int ticks = 0;
    while (!e.IsFinished() && ticks < 10 * kFrames) {
        ++m_tick;
        ++ticks;
        Logic(e);
    }
    EXPECT_TRUE(e.IsFinished());
    EXPECT_GT(ticks, 2 * kFrames);
}

}  // namespace
}  // namespace tvk::game
