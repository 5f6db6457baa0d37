// The animated model on a real engine core (Mesa under Xvfb), its sequences
// decoded by their own decoder and their frames served by the test world's
// store, animations built on the asset builder's threads: default and
// override slots, the override refused while it plays, a default that
// loops and counts its runs, the same default again keeping its progress,
// and an override's end reported to the owner.
#include "game/marrow5/animation/animated_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "cask/store/cask_archive.h"
#include "game/marrow5/assetbuilder/asset_builder.h"
#include "bytepacking/packet_view.h"
#include "cachegen/engine_model_encoder.h"
#include "cachegen/particle_record_encoder.h"
#include "cachegen/vfx_encoder.h"
#include "game/marrow5/animation/tests/six_frames.h"
#include "golden_image.h"
#include "graphics/marrow7/particles/modular_particle_system.h"
#include "graphics/marrow7/particles/modular_particle_system_template.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "graphics/marrow7/particles/tests/particle_render_fixture.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "wait_for.h"

namespace tvk::game {
namespace {

using graphics::AnimationLoopBehaviour;
using graphics::Model;
using test::AnimatableModel;
using test::SeqOfSixFrames;

// An owner with one model for its standing animations and one for actions.
class OwnedModel final : public AnimatedModel {
public:
    using AnimatedModel::AnimatedModel;
    shared_ptr<Model> m_standing = AnimatableModel(1);
    shared_ptr<Model> m_acting = AnimatableModel(2);
    std::vector<int32_t> m_finished;
    bool m_keepLastFrame = false;

protected:
    void OnOverrideAnimationFinished(int32_t seqID) override { m_finished.push_back(seqID); }
    bool RepeatLastOverrideAnimationFrameWhenFinished(int32_t) const override { return m_keepLastFrame; }
    bool GetDefaultModels(AnimatedModelPair& pair, int32_t) const override {
        pair = {m_standing, m_standing};
        return true;
    }
    bool GetOverrideModels(AnimatedModelPair& pair, int32_t) const override {
        pair = {m_acting, m_acting};
        return true;
    }
};

// On a plain core, or on one that also draws particles into a picture.
template <class CoreFixture>
class AnimatedModelFixture : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure()) return;
        // The store's and the builder's threads start only now: the video
        // set-up above forks the process (the desktop bus is looked for), and
        // a thread allocating meanwhile can leave the child stuck on a lock
        // that nobody in it will ever give back, and the set-up waiting on it.
        m_store = std::make_unique<tvk::test::AnimationStore>();
        m_builder = std::make_unique<AssetBuilder>(2);
        test::ServeSixFrames(Store(), Builder());
        for (int32_t id : {1, 2, 3}) m_seqs[id] = SeqOfSixFrames(id);
        m_animated = std::make_unique<OwnedModel>(
            *this->m_core, Builder(),
            [this](int32_t id, const DataStatus** status) {
                *status = &DataStatus::READY;
                return m_seqs.count(id) != 0 ? m_seqs[id] : shared_ptr<SeqType>();
            },
            AnimationLoopBehaviour::Never, false, AnimationWrapper::AudioTrigger());
    }
    void TearDown() override {
        m_animated.reset();
        m_builder.reset();
        m_store.reset();
        CoreFixture::TearDown();
    }
    // One owner tick at m_time, frame m_frame; the builder and the store
    // serve between.
    void Tick() {
        Store().Pump([] { return true; });
        Builder().Service();
        m_animated->Build(m_frame++, m_time++, false, 0);
    }
    // Ticks until the override is active, the request kept fresh meanwhile:
    // an override promoted later than its own length would end as it starts.
    // `syncCycle` is the server cycle the request is synchronised to (0: none).
    bool TickUntilOverride(int32_t seqID, uint32_t syncCycle = 0) {
        return TickUntil([&] {
            if (m_animated->HasRequestedOverrideAnimation()) m_animated->SetOverrideSourceTicks(m_time, syncCycle);
            return m_animated->GetOverrideAnimationSeqID() == seqID;
        });
    }
    bool TickUntil(const std::function<bool()>& done) {
        return tvk::test::WaitFor([&] {
            Tick();
            return done();
        });
    }

    tvk::test::AnimationStore& Store() { return *m_store; }
    AssetBuilder& Builder() { return *m_builder; }

    std::unique_ptr<tvk::test::AnimationStore> m_store;
    std::unique_ptr<AssetBuilder> m_builder;
    std::map<int32_t, shared_ptr<SeqType>> m_seqs;
    std::unique_ptr<OwnedModel> m_animated;
    uint32_t m_time = 100;
    uint32_t m_frame = 1;
};

using AnimatedModelTest = AnimatedModelFixture<tvk::test::MW7CoreFixture>;

TEST_F(AnimatedModelTest, WithoutRequestsTheOwnersPlainModelIsShown) {
    Tick();
    EXPECT_EQ(m_animated->GetCurrentModel(), m_animated->m_standing);
    EXPECT_FALSE(m_animated->InUse());
}

TEST_F(AnimatedModelTest, TheOverridePlayingIsRefusedAndTheOneRequestedAnswersTrue) {
    m_animated->RequestDefaultAnimation(1, true, false);
    ASSERT_TRUE(TickUntil([&] { return m_animated->GetDefaultAnimationSeqID() == 1; }));
    EXPECT_EQ(m_animated->GetCurrentModel(), m_animated->m_standing);
    m_animated->SetOverrideSourceTicks(m_time, 0);  // asked for now: not late
    EXPECT_TRUE(m_animated->RequestOverrideAnimation(false, 2, 0, false));
    EXPECT_TRUE(m_animated->RequestOverrideAnimation(false, 2, 0, false));  // already requested
    EXPECT_EQ(m_animated->GetOverrideAnimationRequestedSeqID(), 2);
    ASSERT_TRUE(TickUntilOverride(2));
    EXPECT_EQ(m_animated->GetCurrentModel(), m_animated->m_acting);
    const shared_ptr<AnimationWrapper> playing = m_animated->GetOverrideAnimation();
    EXPECT_FALSE(m_animated->RequestOverrideAnimation(false, 2, 0, false));  // already playing
    EXPECT_EQ(m_animated->GetOverrideAnimation(), playing);
    EXPECT_FALSE(m_animated->HasRequestedOverrideAnimation());
    EXPECT_FALSE(m_animated->RequestOverrideAnimation(false, -1, 0, false));
}

TEST_F(AnimatedModelTest, AFinishedOverrideIsReportedUnlessItsLastFrameIsKept) {
    for (bool keep : {false, true}) {
        m_animated->ResetOverrideAnimation();
        m_animated->m_finished.clear();
        m_animated->m_keepLastFrame = keep;
        m_animated->RequestDefaultAnimation(1, true, false);
        ASSERT_TRUE(TickUntil([&] { return m_animated->GetDefaultAnimationSeqID() == 1; }));
        // Asked for now; an override that is late by its whole length would
        // end as it starts.
        m_animated->SetOverrideSourceTicks(m_time, 0);
        ASSERT_TRUE(m_animated->RequestOverrideAnimation(false, 2, 0, false));
        ASSERT_TRUE(TickUntilOverride(2)) << keep;
        for (int i = 0; i < 20; ++i) Tick();  // well past six frames
        if (keep) {
            EXPECT_EQ(m_animated->GetOverrideAnimationSeqID(), 2);
            EXPECT_TRUE(m_animated->m_finished.empty());
        } else {
            EXPECT_EQ(m_animated->GetOverrideAnimationSeqID(), -1);
            EXPECT_EQ(m_animated->m_finished, (std::vector<int32_t>{2}));
        }
    }
}

TEST_F(AnimatedModelTest, AFinishedDefaultRestartsAndCountsARun) {
    m_animated->RequestDefaultAnimation(1, false, false);
    ASSERT_TRUE(TickUntil([&] { return m_animated->GetDefaultAnimationSeqID() == 1; }));
    EXPECT_EQ(m_animated->GetDefaultAnimationRunCount(), 0);
    ASSERT_TRUE(TickUntil([&] { return m_animated->GetDefaultAnimationRunCount() == 1; }));
    const graphics::AnimationParameters& parameters = *m_animated->GetDefaultAnimation()->GetAnimationParameters();
    EXPECT_FALSE(parameters.IsFinished());  // restarted at once
    ASSERT_TRUE(TickUntil([&] { return m_animated->GetDefaultAnimationRunCount() == 2; }));
    EXPECT_EQ(m_animated->GetDefaultAnimationSeqID(), 1);
}

TEST_F(AnimatedModelTest, TheSameDefaultAgainKeepsItsProgress) {
    m_animated->RequestDefaultAnimation(1, false, false);
    ASSERT_TRUE(TickUntil([&] { return m_animated->GetDefaultAnimationSeqID() == 1; }));
    for (int i = 0; i < 3; ++i) Tick();
    const auto ticksThrough = [&] {
        return m_animated->GetDefaultAnimation()->GetAnimationParameters()->GetTicksThroughAnimation();
    };
    const uint32_t before = ticksThrough();
    ASSERT_GE(before, 2u);
    m_animated->RequestDefaultAnimation(1, false, nullptr, true, true);  // the same again, forced
    ASSERT_TRUE(m_animated->HasRequestedDefaultAnimation());
    ASSERT_TRUE(TickUntil([&] { return !m_animated->HasRequestedDefaultAnimation(); }));
    EXPECT_EQ(m_animated->GetDefaultAnimationSeqID(), 1);
    EXPECT_GE(ticksThrough(), before);  // not back at frame 0

    // Without force and on the same model only the flag changes.
    m_animated->RequestDefaultAnimation(1, true, m_animated->m_standing.get(), true, false);
    EXPECT_FALSE(m_animated->HasRequestedDefaultAnimation());
    EXPECT_TRUE(m_animated->IsDefaultAnimationReadyAnim());
}

TEST_F(AnimatedModelTest, WrappersAreCachedPerSequenceAndModel) {
    m_animated->RequestDefaultAnimation(1, false, false);
    ASSERT_TRUE(TickUntil([&] { return m_animated->GetDefaultAnimationSeqID() == 1; }));
    const shared_ptr<AnimationWrapper> first = m_animated->GetDefaultAnimation();
    m_animated->RequestDefaultAnimation(3, false, nullptr, true, false);
    ASSERT_TRUE(TickUntil([&] { return m_animated->GetDefaultAnimationSeqID() == 3; }));
    m_animated->RequestDefaultAnimation(1, false, nullptr, true, false);
    ASSERT_TRUE(TickUntil([&] { return m_animated->GetDefaultAnimationSeqID() == 1; }));
    EXPECT_EQ(m_animated->GetDefaultAnimation(), first);  // from the cache, not rebuilt
}

TEST_F(AnimatedModelTest, ADefaultWaitsWhileAnOverrideRequestIsPending) {
    // Sequence 3's wrapper built and cached first, then 1 standing.
    for (int32_t seq : {3, 1}) {
        m_animated->RequestDefaultAnimation(seq, false, nullptr, true, false);
        ASSERT_TRUE(TickUntil([&] { return m_animated->GetDefaultAnimationSeqID() == seq; })) << seq;
    }
    m_animated->SetOverrideSourceTicks(m_time, 0);
    ASSERT_TRUE(m_animated->RequestOverrideAnimation(false, 2, 0, false));  // still to be built
    m_animated->RequestDefaultAnimation(3, false, nullptr, true, false);  // ready at once, from the cache
    Tick();
    EXPECT_EQ(m_animated->GetDefaultAnimationSeqID(), 1);
    EXPECT_TRUE(m_animated->HasRequestedDefaultAnimation());
    // Once the override has started, the default goes on.
    ASSERT_TRUE(TickUntilOverride(2));
    ASSERT_TRUE(TickUntil([&] { return m_animated->GetDefaultAnimationSeqID() == 3; }));
    EXPECT_EQ(m_animated->GetOverrideAnimationSeqID(), 2);
}

TEST_F(AnimatedModelTest, ItIsNamedByItsOwnerWhileTheOwnerLives) {
    EXPECT_STREQ(m_animated->ToString(), "AnimatedModel");
    auto owner = make_shared<Entity>(nullptr, shared_ptr<WorldBase>(), ENTITY_TYPE_NPC, 0);
    m_animated->SetOwner(owner);
    EXPECT_STREQ(m_animated->ToString(), "{ NPC }");
    owner.reset();
    EXPECT_STREQ(m_animated->ToString(), "AnimatedModel");
}

// An override synchronised to a server cycle is built and promoted, but
// shows only once everything of its cycle is ready, from the next frame on.
TEST_F(AnimatedModelTest, ASyncedOverrideWaitsForItsServerCycle) {
    new ServerSyncing();
    ServerSyncing& syncing = ServerSyncing::Instance();
    syncing.Reset(10);
    ServerSyncingUser other;  // another thing the server started in cycle 10
    other.Sync(10);
    m_animated->RequestDefaultAnimation(1, true, false);
    ASSERT_TRUE(TickUntil([&] { return m_animated->GetDefaultAnimationSeqID() == 1; }));
    m_animated->SetOverrideSourceTicks(m_time, 10);
    ASSERT_TRUE(m_animated->RequestOverrideAnimation(true, 2, 0, false));
    syncing.NewCycle();  // cycle 10 is whole
    // Kept fresh while it builds: on a loaded machine the build can take
    // longer than the sequence, which would then end as it is promoted.
    ASSERT_TRUE(TickUntilOverride(2, 10));
    for (int i = 0; i < 5; ++i) Tick();
    EXPECT_EQ(m_animated->GetCurrentModel(), m_animated->m_standing);
    EXPECT_EQ(m_animated->GetCurrentModel(m_frame), m_animated->m_standing);
    EXPECT_EQ(m_animated->GetOverrideAnimation()->GetAnimationParameters()->GetTicksThroughAnimation(), 0u);

    other.SetReady(true);
    Tick();  // the cycle completes in this frame; its members start in the next
    EXPECT_EQ(m_animated->GetCurrentModel(), m_animated->m_standing);
    Tick();
    EXPECT_EQ(m_animated->GetCurrentModel(), m_animated->m_acting);
    EXPECT_EQ(m_animated->GetCurrentModel(m_frame), m_animated->m_acting);
    EXPECT_EQ(m_animated->GetOverrideAnimationSeqID(), 2);
    m_animated->Destruct();
    other.UnSync();
    ServerSyncing::Destroy();
}

// A model whose record has an emitter of each template id given.
shared_ptr<Model> EmittingModel(std::vector<uint16_t> templates) {
    cachegen::EngineModelRecord record;
    cachegen::EngineVertexBonePos p;
    for (uint16_t id : templates) record.emitters.push_back({id, {p, p, p}});
    const std::vector<uint8_t> bytes = cachegen::EncodeEngineModel(record);
    auto model = make_shared<Model>();
    EXPECT_TRUE(model->LoadDataFromModelRawMW7(PacketView(bytes.data(), bytes.size())));
    return model;
}

class AnimatedModelParticlesTest : public AnimatedModelTest {
protected:
    void SetUp() override {
        m_particles.groups.resize(1);
        m_particles.groups[0].fileIds = {0, 1};
        m_particles.groups[0].files = {cachegen::EncodeParticleRecord({}), cachegen::EncodeParticleRecord({})};
        AnimatedModelTest::SetUp();
        if (IsSkipped()) return;
        graphics::ParticleManager& manager = m_core->GetParticleManager();
        // The core's own ticks load the templates.
        ASSERT_TRUE(MW7CoreFixture::TickUntil([&] {
            manager.UpdateParticleSystems(0.0f);
            return manager.ParticlesReady();
        }));
    }
    // The model shown gets its first animation update, then the systems theirs.
    void UpdateParticles() {
        m_animated->GetCurrentModel()->UpdateAnimation(m_core->GetImmediateThreadPool(), 1);
        m_animated->UpdateParticles(math::Matrix44T<float>::IDENTITY, 0);
    }
};

TEST_F(AnimatedModelParticlesTest, SystemsFollowTheShownModelsEmittersAndTakeThePendingSettings) {
    m_animated->m_standing = EmittingModel({0, 1});
    Tick();
    ASSERT_EQ(m_animated->GetCurrentModel(), m_animated->m_standing);
    UpdateParticles();
    ASSERT_TRUE(m_animated->HasParticleSystems());
    const auto& systems = m_animated->GetParticleSystems();
    for (const auto& system : systems) {
        EXPECT_TRUE(system->GetMaterial().GetOption(graphics::ParticleMaterial::OPTION_SOFT_PARTICLES));
    }
    struct Case {
        bool shadows, softFade;
    } const cases[] = {{false, false}, {true, true}, {true, false}};
    for (const Case& c : cases) {
        m_animated->SetParticleShadowsEnabled(c.shadows);
        m_animated->SetParticleSoftFadeEnabled(c.softFade);
        UpdateParticles();
        for (const auto& system : systems) {
            EXPECT_EQ(system->CastsShadow(), c.shadows);
            EXPECT_EQ(system->GetMaterial().GetOption(graphics::ParticleMaterial::OPTION_SOFT_PARTICLES), c.softFade);
        }
    }
    // A shown model without emitters drops them at the next build.
    m_animated->SetCurrentModel(EmittingModel({}));
    Tick();
    EXPECT_FALSE(m_animated->HasParticleSystems());
}

// The animated model as the renderer sees a scene object: its gather is the
// model's own.
class AnimatedModelDrawable final : public graphics::Drawable {
public:
    explicit AnimatedModelDrawable(AnimatedModel& model) : m_model(model) {}
    void GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                const graphics::SceneViewData& view, const graphics::EffectManager& effects) override {
        m_model.GatherDrawableElements(queue, core, view, effects);
    }

private:
    AnimatedModel& m_model;
};

constexpr uint16_t kColumnEffect = 9;

// A model of no faces with one effect point, placed by its three points at
// their centre, (10, 0, 10) / 3 from the model's origin; their winding
// turns the point's up to the model's.
shared_ptr<Model> ModelWithEffectPoint() {
    cachegen::EngineModelRecord record;
    cachegen::EngineVertexBonePos a, b, c;
    b.z = 10.0f;
    c.x = 10.0f;
    record.emitters.push_back({uint16_t(0x8000 | kColumnEffect), {a, b, c}});
    const std::vector<uint8_t> bytes = cachegen::EncodeEngineModel(record);
    auto model = make_shared<Model>();
    EXPECT_TRUE(model->LoadDataFromModelRawMW7(PacketView(bytes.data(), bytes.size())));
    return model;
}

class AnimatedModelDrawTest : public AnimatedModelFixture<tvk::test::ParticleRenderFixture> {
protected:
    void SetUp() override {
        AnimatedModelFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Decoded from its record as the effect archive would give it.
        const cachegen::Bytes bytes = cachegen::EncodeVfxTemplate(tvk::test::RisingColumnEffect(uint16_t(PLAIN)));
        PacketView packet(bytes.data(), bytes.size());
        auto effect = make_shared<graphics::ModularParticleSystemTemplate>();
        ASSERT_TRUE(effect->LoadFromPacket(packet));
        m_core->GetParticleManager().SetModularParticleSystemTemplate(kColumnEffect, effect);
        m_world.SetPos(math::Vector3T<float>(60.0f, -100.0f, 400.0f));
    }
    void UpdateParticles() {
        m_animated->GetCurrentModel()->UpdateAnimation(m_core->GetImmediateThreadPool(), 1);
        m_animated->UpdateParticles(m_world, 0);
    }

    math::Matrix44T<float> m_world;
};

TEST_F(AnimatedModelDrawTest, TheShownModelsEffectsAreDrawnWithItAndTakeTheShadowSetting) {
    m_animated->m_standing = ModelWithEffectPoint();
    Tick();
    ASSERT_EQ(m_animated->GetCurrentModel(), m_animated->m_standing);
    UpdateParticles();
    ASSERT_EQ(m_animated->GetModularParticleSystems().size(), 1u);
    graphics::ModularParticleSystem& system = *m_animated->GetModularParticleSystems()[0];
    // Spawned particles take the slot of their emitter's material: resolve
    // it first, as the first gather with something to show would.
    ASSERT_TRUE(ParticleRenderFixture::TickUntil([&] { return m_core->GetMaterialManager().MaterialsReady(); }));
    system.GetDrawable().UpdateMaterials(m_core->GetMaterialManager(),
                                         m_core->GetTextureManager().GetTextureAtlasManager());
    for (int frame = 0; frame < 10; ++frame) system.Update(0.1f);
    ASSERT_EQ(system.GetParticleCount(), 10u);

    AnimatedModelDrawable drawable(*m_animated);
    DrawDrawablesWhenReady({&drawable}, math::Vector4T<float>(0.0f, 0.0f, 0.25f, 1.0f));
    EXPECT_EQ(Forward().m_modularDrawn, 10u);
    tvk::test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 2;
    const std::string failure = tvk::test::CompareWithGoldenWithin(
        m_pixels, SIDE, SIDE, std::string(TVK_GAME_ANIMATION_GOLDEN_DIR) + "/animated_model_effect.png", tolerance);
    EXPECT_TRUE(failure.empty()) << failure;

    // The template casts no shadow; the owner's setting reaches the
    // drawable at the next update, either way.
    EXPECT_FALSE(system.GetDrawable().CastsShadow());
    for (bool shadows : {true, false, true}) {
        m_animated->SetParticleShadowsEnabled(shadows);
        UpdateParticles();
        EXPECT_EQ(system.GetDrawable().CastsShadow(), shadows);
    }

    // A shown model without effect points drops the system: nothing of it
    // is drawn with the model any more.
    m_animated->SetCurrentModel(EmittingModel({}));
    Tick();
    EXPECT_TRUE(m_animated->GetModularParticleSystems().empty());
    DrawDrawablesWhenReady({&drawable}, math::Vector4T<float>(0.0f, 0.0f, 0.25f, 1.0f));
    EXPECT_EQ(Forward().m_modularDrawn, 0u);
}

}  // namespace
}  // namespace tvk::game
