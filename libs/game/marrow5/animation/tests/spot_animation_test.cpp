// The spot effect over a real config provider (its effect records served by
// a scripted store beside a one-triangle model file our encoder writes) and a Mesa core
// that builds the effect's model: server-synchronised readiness, the
// record's rotation, a model that will never come, still effects that
// finish at once, and what leaving the world does to the node.
#include "game/marrow5/animation/spot_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "cask/store/tests/scripted_worker.h"
#include "game/marrow5/assetbuilder/tests/model_build_fixture.h"
#include "game/marrow5/config/tests/config_provider_harness.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/world/server_syncing.h"
#include "graphics/marrow7/particles/detached_particle_systems_drawable.h"
#include "hal/thread/this_thread.h"

namespace tvk::game {
namespace {

using graphics::GraphNode;

constexpr int32_t kModel = 5;
constexpr int32_t kMissingModel = 6;
enum Effect : int32_t { PLAIN = 1, TURNED = 2, NO_MODEL = 3 };

// Model (opcode 1, a two-byte smart), then the given opcodes; no sequence.
cachegen::Bytes EffectRecord(int32_t model, const cachegen::Bytes& more = {}) {
    cachegen::Bytes bytes = {1, uint8_t(model >> 8), uint8_t(model)};
    bytes.insert(bytes.end(), more.begin(), more.end());
    bytes.push_back(0);
    return bytes;
}

class SpotAnimationTest : public test::ModelBuildFixture, public tvk::test::ConfigProviderHarness {
protected:
    void SetUp() override {
        ModelBuildFixture::SetUp();
        if (IsSkipped()) return;
        this_thread::SetMainThread(true);
        const uint32_t spots = CaskArchive::CASK_CONFIG_SPOT->GetArchiveID();
        m_store.layouts[spots].groups = {tvk::test::IndexGroup(0, {PLAIN, TURNED, NO_MODEL})};
        m_store.groups[spots << 24 | 0] = tvk::test::StoredGroup(
            {EffectRecord(kModel), EffectRecord(kModel, {6, 0, 90}), EffectRecord(kMissingModel)});
        const uint32_t models = CaskArchive::CASK_MODELSMW7->GetArchiveID();
        m_store.layouts[models].groups = {tvk::test::IndexGroup(kModel, {0})};
        m_store.groups[models << 24 | kModel] = test::Record({test::Triangle()});
        m_strategies[CaskConfigGroup::SPOTTYPE->GetGroupID()] = configtype::NO_PRELOAD;
        Start();
        ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
        ASSERT_NO_FATAL_FAILURE(Ready());
        new ServerSyncing();
        ServerSyncing::InstancePtr()->Reset(10);
        m_world = make_shared<WorldBase>();
        m_detached = make_shared<graphics::DetachedParticleSystemsDrawable>();
        m_world->SetDetachedParticleSystems(m_detached);
    }
    void TearDown() override {
        m_effects.clear();
        ServerSyncing::Destroy();
        m_world.reset();
        m_config.reset();
        ModelBuildFixture::TearDown();
    }

    SpotAnimation& Make(int32_t effect, bool synced = false, uint32_t cycle = 0, float rotation = 0.0f) {
        SpotAnimPosition position;
        position.x = 3 * 128 + 64;
        position.y = 12;
        position.z = 5 * 128 + 64;
        position.rotation = rotation;
        position.level = 1;
        SpotAnimData data;
        data.effectAnimID = effect;
        data.synced = synced;
        data.syncCycle = cycle;
        m_effects.push_back(SpotAnimation::Pool::MakeUnique(*m_core, *m_builder, *m_config, new GraphNode(8), m_world,
                                                            position, data));
        return *m_effects.back();
    }
    // Builds every effect, the provider and the builder serving between,
    // until each has answered true.
    bool BuildAll() {
        return FramesUntil([&] {
            Step();
            m_builder->Service();
            bool all = true;
            for (auto& e : m_effects) all = e->Build(m_tick) && all;
            ++m_tick;
            return all;
        });
    }

    shared_ptr<WorldBase> m_world;
    shared_ptr<graphics::DetachedParticleSystemsDrawable> m_detached;
    std::vector<SpotAnimation::Pool::unique_ptr> m_effects;
    unsigned m_tick = 1;
};

// The frame count of a test is the tick handed in: each IsReady below asks
// on the frame of the last Build.
TEST_F(SpotAnimationTest, EffectsOfOneCycleBecomeReadyOnTheSameFrame) {
    SpotAnimation& a = Make(PLAIN, true, 10);
    SpotAnimation& b = Make(TURNED, true, 10);
    SpotAnimation& alone = Make(PLAIN);
    ASSERT_TRUE(BuildAll());
    EXPECT_TRUE(a.IsBuilt() && b.IsBuilt());
    EXPECT_TRUE(alone.IsReady());
    // Cycle 10 is still being received: built early, not ready.
    EXPECT_FALSE(a.IsReady());
    EXPECT_FALSE(b.IsReady());
    ServerSyncing::InstancePtr()->NewCycle();
    bool aReady = false, bReady = false;
    for (int frame = 0; frame < 4 && !(aReady || bReady); ++frame) {
        for (auto& e : m_effects) e->Build(m_tick);
        ++m_tick;
        aReady = a.IsReady();
        bReady = b.IsReady();
    }
    EXPECT_TRUE(aReady);
    EXPECT_EQ(aReady, bReady);
}

TEST_F(SpotAnimationTest, TheRecordsRotationIsAddedToTheGivenOne) {
    SpotAnimation& plain = Make(PLAIN, false, 0, 0.5f);
    SpotAnimation& turned = Make(TURNED, false, 0, 0.5f);
    ASSERT_TRUE(BuildAll());
    // The node turns about the up axis by the angle, as one quaternion does.
    const auto turnedBy = [](const SpotAnimation& e, float radians) {
        math::QuaternionT<float> expected;
        expected.FromAxisAngle(math::Vector3T<float>(0.0f, 1.0f, 0.0f), radians);
        const math::QuaternionT<float>& q = e.GetNode()->GetRotation();
        return std::fabs(q.x * expected.x + q.y * expected.y + q.z * expected.z + q.w * expected.w);
    };
    EXPECT_NEAR(turnedBy(plain, 0.5f), 1.0f, 1e-5f);
    EXPECT_NEAR(turnedBy(turned, 0.5f + float(std::numbers::pi / 2)), 1.0f, 1e-5f);
    EXPECT_LT(turnedBy(turned, 0.5f), 0.99f);
    EXPECT_EQ(plain.GetNode()->GetTranslation(), math::Vector3T<float>(3 * 128 + 64, 12, 5 * 128 + 64));
}

// A model the store does not have ends the build at once and frees the
// cycle, so the rest of the cycle is not held up by it.
TEST_F(SpotAnimationTest, AMissingModelEndsTheBuildAndLeavesTheCycle) {
    SpotAnimation& lost = Make(NO_MODEL, true, 10);
    SpotAnimation& other = Make(PLAIN, true, 10);
    ASSERT_TRUE(BuildAll());
    EXPECT_FALSE(lost.IsBuilt());
    EXPECT_EQ(lost.GetModel(), nullptr);
    EXPECT_FALSE(lost.CanRender());
    ServerSyncing::InstancePtr()->NewCycle();
    bool ready = false;
    for (int frame = 0; frame < 4 && !ready; ++frame) {
        other.Build(m_tick++);
        ready = other.IsReady();
    }
    EXPECT_TRUE(ready);
    EXPECT_FALSE(lost.IsReady());
}

// Without a sequence the effect is a still model: drawable after its first
// logic, finished at once (no particles to wait for), and gone from the
// graph when it leaves the world.
TEST_F(SpotAnimationTest, AStillEffectFinishesAtOnceAndLeavesTheGraph) {
    SpotAnimation& e = Make(PLAIN);
    GraphNode parent(8);
    ASSERT_TRUE(parent.AddChild(e.GetNode()));
    EXPECT_FALSE(e.IsFinished());
    EXPECT_FALSE(e.CanRender());
    ASSERT_TRUE(BuildAll());
    ASSERT_NE(e.GetModel(), nullptr);
    EXPECT_TRUE(e.CanRender());
    EXPECT_FALSE(e.IsDelayed());
    EXPECT_TRUE(e.MayMove(1));
    EXPECT_FALSE(e.AbortOnMove());
    EXPECT_EQ(e.GetDuplicateBehaviour(), 0);
    EXPECT_EQ(e.GetSeqType(), nullptr);
    EXPECT_TRUE(e.GetCombinedID() == NO_ENTITY);
    e.MainLogic(*m_core, m_tick, e.GetNode()->GetWorldTransformationMatrix());
    EXPECT_TRUE(e.IsDrawable());
    EXPECT_TRUE(e.IsFinished());
    e.Destruct();
    EXPECT_FALSE(e.GetNode()->IsAttached());
    EXPECT_TRUE(parent.GetChildren().empty());
    EXPECT_TRUE(m_detached->GetClassicSystems().empty());
    EXPECT_TRUE(m_detached->GetModularSystems().empty());
}

}  // namespace
}  // namespace tvk::game
