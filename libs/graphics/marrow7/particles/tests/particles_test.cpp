// Classic particles: how the manager splits its systems into work items,
// freezing and the speed multiplier, the systems' registration, the pass
// effects of the shared materials, batch compatibility, the copy into the
// six vertex streams with particles behind the viewer cut off, and on the
// device the quads a forward view draws, batches split at the particle
// limit and nothing drawn for particles behind the camera.
#include "graphics/marrow7/particles/particle_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <memory>
#include <vector>

#include "assert_capture.h"
#include "graphics/marrow7/effects/viewportmap/viewport_map_effect.h"
#include "graphics/marrow7/effects/volumetric/volumetric_scattering_effect.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/particles/particle_system.h"
#include "graphics/marrow7/particles/particle_system_renderer.h"
#include "graphics/marrow7/renderer/renderer.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/renderer/view_targets_pass.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "particle_render_fixture.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/context/render_context.h"
#include "hal/render/targets/render_targets.h"
#include "hal/thread/thread_pool.h"
#include "graphics/marrow7/particles/modules/flow_module.h"
#include "math/matrix/projection.h"
#include "tweaky/check_box.h"
#include "tweaky/container_group.h"
#include "tweaky/slider.h"
#include "tweaky/testsupport/pages_only.h"
#include "tweaky/testsupport/panel_driver.h"

namespace tvk::graphics {
namespace {

Particle MakeParticle(float x, float y, float z, float half = 1.0f) {
    Particle p;
    p.m_position = math::Vector3T<float>(x, y, z);
    p.m_size = half;
    p.m_lifetime = 100.0f;
    return p;
}

TEST(ParticleManagerSplit, TheCallerKeepsTheLastSystems) {
    struct Case {
        size_t systems;
        unsigned items;
        size_t chunk;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 1, 1}, Case{5, 4, 1}, Case{9, 4, 2},
                          Case{100, 4, 24}}) {
        const auto [items, chunk] = ParticleManager::SplitWork(c.systems, 4);
        EXPECT_EQ(items, c.items) << c.systems;
        EXPECT_EQ(chunk, c.chunk) << c.systems;
        // The pool's ranges never reach the last system.
        if (c.systems > 0) {
            EXPECT_LT(size_t(items) * chunk, c.systems) << c.systems;
        }
    }
}

class ParticleManagerTest : public ::testing::Test {
protected:
    ThreadPool m_pool{2, "ParticleTestTP"};
    ParticleManager m_manager{nullptr, 16, &m_pool};
    void TearDown() override {
        ParticleManager::m_freezeUpdates = false;
        ParticleManager::m_updateSpeedMultiplier = 1.0f;
    }
};

TEST_F(ParticleManagerTest, SystemsRegisterOnceAndLeaveWhenDestroyed) {
    shared_ptr<ParticleSystem> a = ParticleSystem::Create(&m_manager);
    shared_ptr<ParticleSystem> b = ParticleSystem::Create(&m_manager);
    m_manager.RegisterSystem(a.get());
    EXPECT_EQ(m_manager.GetSystems().size(), 2u);
    a.reset();
    ASSERT_EQ(m_manager.GetSystems().size(), 1u);
    EXPECT_EQ(m_manager.GetSystems()[0], b.get());
    // One system: no work item, the caller updates it (an emitter the
    // model never placed holds its particles but counts them).
    b->AddEmitter()->AddParticle(MakeParticle(0, 0, 0));
    m_manager.UpdateParticleSystems(0.5f);
    EXPECT_EQ(b->GetParticleCount(), 1u);
    EXPECT_EQ(m_manager.GetMetrics().m_numLiveParticles, 1u);
    tvk::test::AssertCapture asserts;
    ParticleManager noPool(nullptr, 0, nullptr);
    EXPECT_EQ(asserts.LastMessage(), "pThreadPool");
}

// The panel's switches are the class-wide settings themselves, and each
// module type gets its own disable and debug switch, in type order.
TEST_F(ParticleManagerTest, TweaksDriveTheSettingsAndEveryModuleType) {
    tweak::test::PagesOnly pages("Engine");
    m_manager.RegisterTweaks(pages);
    ASSERT_NE(pages.GetPage("Particles"), nullptr);
    tweak::Container* particles = pages.GetPage("Particles")->page.get();
    tweak::test::Toggle(particles->FindCheckBox("Freeze updates"));
    EXPECT_TRUE(ParticleManager::m_freezeUpdates);
    tweak::test::Toggle(particles->FindCheckBox("Enable metrics "));
    EXPECT_FALSE(ParticleManager::m_enableMetrics);
    ParticleManager::m_enableMetrics = true;
    tweak::test::Toggle(particles->FindCheckBox("Enable frame interpolation"));
    EXPECT_FALSE(Particle::m_enableFrameInterpolation);
    Particle::m_enableFrameInterpolation = true;
    struct Range {
        const char* name;
        float min, max;
        float* value;
    };
    for (const Range& r : {Range{"Speed Multiplier", 0.01f, 5.0f, &ParticleManager::m_updateSpeedMultiplier},
                           Range{"Spawn Multiplier", 0.01f, 2.0f, &particlemodules::Flow::m_particleCountMultiplier}}) {
        tweak::Slider* slider = particles->FindSlider(r.name);
        ASSERT_NE(slider, nullptr) << r.name;
        EXPECT_FLOAT_EQ(slider->GetMin(), r.min) << r.name;
        EXPECT_FLOAT_EQ(slider->GetMax(), r.max) << r.name;
        EXPECT_FLOAT_EQ(slider->GetStep(), 0.01f) << r.name;
        tweak::test::Drag(slider, 0.5f);
        EXPECT_NEAR(*r.value, 0.5f, 0.011f) << r.name;
        *r.value = 1.0f;
    }
    struct Switches {
        const char* group;
        bool* values;
    };
    for (const Switches& s : {Switches{"Module Disabled", particlemodules::Module::m_debugDisabled},
                              Switches{"Module Debug", particlemodules::Module::m_debugRender}}) {
        tweak::Container* group = particles->FindGroup(s.group);
        ASSERT_NE(group, nullptr) << s.group;
        ASSERT_EQ(group->GetChildren().size(), particlemodules::MODULE_TYPE_COUNT) << s.group;
        EXPECT_EQ(group->GetChildren().front()->GetText(), "FLOW");
        EXPECT_EQ(group->GetChildren().back()->GetText(), "LIGHTING");
        tweak::test::Toggle(group->FindCheckBox("GRAVITY"));
        EXPECT_TRUE(s.values[size_t(particlemodules::ModuleType::GRAVITY)]) << s.group;
        s.values[size_t(particlemodules::ModuleType::GRAVITY)] = false;
        EXPECT_EQ(std::count(s.values, s.values + particlemodules::MODULE_TYPE_COUNT, true), 0) << s.group;
    }
}

TEST(ParticleSystemTest, AnEmptySystemHasNoBoundsAndNothingToSort) {
    shared_ptr<ParticleSystem> system = ParticleSystem::Create(nullptr);
    system->Update(0.5f);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_FALSE(system->GetBounds().IsValid());
    const math::Matrix44T<float> identity = math::Matrix44Identity<float>();
    EXPECT_FALSE(system->CalculateViewDistanceAndSort(identity));
}

// Only particles in front widen the range; the sort runs only for a valid
// range and puts the farthest first.
TEST(ParticleSystemTest, ViewDistancesCountOnlyParticlesInFront) {
    shared_ptr<ParticleSystem> system = ParticleSystem::Create(nullptr);
    ParticleEmitter* emitter = system->AddEmitter();
    for (float z : {-5.0f, 2.0f, 9.0f, 4.0f}) emitter->AddParticle(MakeParticle(0, 0, z));
    const auto [nearest, farthest] = emitter->CalculateViewDistances(math::Vector4T<float>(0.0f, 0.0f, 1.0f, 0.0f));
    EXPECT_EQ(nearest, 2.0f);
    EXPECT_EQ(farthest, 9.0f);
    emitter->SortParticles();
    std::vector<float> order;
    for (const Particle& p : emitter->GetParticles()) order.push_back(p.m_viewDistance);
    EXPECT_EQ(order, (std::vector<float>{9.0f, 4.0f, 2.0f, -5.0f}));
    // All behind: no range, no sort.
    shared_ptr<ParticleSystem> behind = ParticleSystem::Create(nullptr);
    ParticleEmitter* back = behind->AddEmitter();
    for (float z : {-1.0f, -3.0f}) back->AddParticle(MakeParticle(0, 0, z));
    math::Matrix44T<float> identity = math::Matrix44Identity<float>();
    EXPECT_FALSE(behind->CalculateViewDistanceAndSort(identity));
    EXPECT_EQ(back->GetParticles()[0].m_viewDistance, -1.0f);
}

TEST(ParticleMaterialTest, ViewportMapMaterialsDropScatteringAndFog) {
    for (unsigned type : {0u, 1u, 4u, 5u}) {
        ParticleMaterial material;
        material.InitRenderPassEffects(type);
        const bool map = type == 1 || type == 5;
        for (RenderPassType pass : {RenderPassType::FORWARD_LIGHTING, RenderPassType::WATER_REFLECTION}) {
            const EffectList& list = material.GetRenderPassEffect(pass).GetEffectList();
            EXPECT_EQ(list.Contains(VIEWPORTMAP), map) << type;
            EXPECT_EQ(list.Contains(LIGHT_SCATTERING), !map) << type;
            EXPECT_EQ(list.Contains(FOG_DISTANCE), !map) << type;
            EXPECT_EQ(list.Contains(MW7_MATERIAL), type >= 4) << type;
        }
        EXPECT_TRUE(material.GetRenderPassEffect(RenderPassType::WATER_REFLECTION).GetEffectList().Contains(CLIP_PLANE));
        EXPECT_TRUE(material.GetRenderPasses().HasRenderPass(RenderPassType::SUN_SHADOW_CASCADE));
    }
    ParticleMaterial overdraw;
    overdraw.InitRenderPassEffects(ParticleMaterial::OVERDRAW);
    EffectList only;
    only.Add(VIEW_TRANSFORMS);
    EXPECT_TRUE(overdraw.GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList() == only);
    ParticleMaterial fresh;
    EXPECT_FALSE(fresh.GetOption(ParticleMaterial::OPTION_MW7_MATERIAL));
    EXPECT_TRUE(fresh.GetOption(ParticleMaterial::OPTION_SOFT_PARTICLES));
    EXPECT_EQ(fresh.GetSoftScale(), 200.0f);
}

TEST(ParticleBatchTest, CompatibilityFollowsLimitMaterialMapAtlasAndMode) {
    graphicutils::TextureAtlasQuality quality;
    auto atlasA = make_shared<TextureAtlas>(quality, &graphicutils::TextureAtlasUsage::UNCOMPRESSED, false);
    auto atlasB = make_shared<TextureAtlas>(quality, &graphicutils::TextureAtlasUsage::UNCOMPRESSED, false);
    const TextureAtlasReference refA(atlasA, {});
    const TextureAtlasReference refA2(atlasA, {});
    const TextureAtlasReference refB(atlasB, {});
    ParticleMaterial m1, m2;
    ParticleSystemRenderer::BatchData batch;
    EXPECT_TRUE(batch.IsCompatible(&refB, &m2, 3, 999999, 2));  // empty
    batch.m_entries.emplace_back();
    batch.m_textureAtlasReference = &refA;
    batch.m_material = &m1;
    batch.m_totalParticles = 6000;
    EXPECT_TRUE(batch.IsCompatible(&refA2, &m1, -1, 4000, 0));
    EXPECT_FALSE(batch.IsCompatible(&refA2, &m1, -1, 4001, 0));
    EXPECT_FALSE(batch.IsCompatible(&refA, &m2, -1, 1, 0));
    EXPECT_FALSE(batch.IsCompatible(&refA, &m1, 0, 1, 0));
    EXPECT_FALSE(batch.IsCompatible(&refB, &m1, -1, 1, 0));
    EXPECT_TRUE(batch.IsCompatible(&refA, &m1, -1, 1, 1));
    EXPECT_FALSE(batch.IsCompatible(&refA, &m1, -1, 1, 2));
    batch.m_renderMode = 2;
    EXPECT_TRUE(batch.IsCompatible(&refA, &m1, -1, 1, 0));
    batch.Clear();
    EXPECT_FALSE(batch.IsValid());
    EXPECT_EQ(batch.m_viewportMapID, -1);
}

// A batch of the entries written into streams with room for `total`
// particles, marked so that what the writer leaves alone shows.
struct WrittenBatch {
    uint32_t written = 0;
    ParticleSystemRenderer::Streams streams;
    ParticleSystemRenderer::PassDrawInfo pass;
};
WrittenBatch WriteBatch(std::initializer_list<ParticleSystemRenderer::ParticleDataWrapper> entries, uint32_t total, float creationTime) {
    ParticleSystemRenderer::BatchData batch;
    batch.m_entries.assign(entries.begin(), entries.end());
    batch.m_totalParticles = total;
    WrittenBatch out;
    for (unsigned s = 0; s < out.streams.size(); ++s) {
        out.streams[s].assign(total * ParticleSystemRenderer::STREAM_BYTES[s], 0xEE);
    }
    out.written = ParticleSystemRenderer::WriteToBuffers(batch, out.streams, out.pass, creationTime);
    return out;
}

TEST(ParticleBatchTest, WritingCutsTheParticlesBehindTheViewer) {
    ParticleEmitter::Particles particles = {MakeParticle(1, 2, 3, 0.5f), MakeParticle(4, 5, 6), MakeParticle(7, 8, 9)};
    particles[0].m_viewDistance = 5.0f;
    particles[1].m_viewDistance = 3.0f;
    particles[2].m_viewDistance = -1.0f;
    particles[0].m_rgba = 0x11223380u;
    ParticleEmitter::Particles behind = {MakeParticle(0, 0, 0)};
    behind[0].m_viewDistance = 0.0f;
    const WrittenBatch w = WriteBatch({{nullptr, nullptr, &particles, 0x0102, true}, {nullptr, nullptr, &behind, 0, false}},
                                      4, 12.5f);
    const ParticleSystemRenderer::Streams& streams = w.streams;
    EXPECT_EQ(w.written, 2u);
    EXPECT_EQ(w.pass.m_classicDrawn, 2u);
    EXPECT_EQ(w.pass.m_classicCulled, 2u);
    float origin[4];
    std::memcpy(origin, streams[0].data() + 3 * 16, sizeof(origin));  // the fourth corner of the first
    EXPECT_EQ(origin[0], 1.0f);
    EXPECT_EQ(origin[2], 3.0f);
    EXPECT_EQ(origin[3], 12.5f);
    float offsets[8];
    std::memcpy(offsets, streams[1].data(), sizeof(offsets));
    const float expected[8] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(offsets[i], expected[i]) << i;
    EXPECT_EQ(streams[2][0], 0x11);
    EXPECT_EQ(streams[2][2], 0x33);
    EXPECT_EQ(streams[2][3], 0x80);
    uint16_t slot = 0;
    std::memcpy(&slot, streams[3].data() + 4, sizeof(slot));
    EXPECT_EQ(slot, 0x0102);
    EXPECT_EQ(streams[4][2], 0);  // soft
    // Nothing past the written particles.
    EXPECT_EQ(streams[0][2 * 64], 0xEE);
}

// A modular store's render streams go into the vertex streams as they are,
// after the particles before them, and count as modular particles drawn.
TEST(ParticleBatchTest, AModularStoreIsCopiedWholeAfterTheEntriesBeforeIt) {
    ParticleEmitter::Particles classic = {MakeParticle(0, 0, 4)};
    classic[0].m_viewDistance = 4.0f;
    ParticleData store;
    const math::ColourStorage8888<math::RGBA8StorageLayout> colour(10u, 20u, 30u, 40u);
    store.Add(0.5f, 2.0f, {1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {0.5f, 0.25f}, colour, 7, 0.0f, {});
    store.Add(0.5f, 2.0f, {7.0f, 8.0f, 9.0f}, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f}, colour, 7, 0.0f, {});
    const std::initializer_list<ParticleSystemRenderer::ParticleDataWrapper> entries = {
        {nullptr, nullptr, &classic, 0, true}, {nullptr, &store, nullptr, 0, true}};
    const WrittenBatch w = WriteBatch(entries, 3, 0.0f);
    const ParticleSystemRenderer::Streams& streams = w.streams;
    EXPECT_EQ(w.written, 3u);
    EXPECT_EQ(w.pass.m_classicDrawn, 1u);
    EXPECT_EQ(w.pass.m_modularDrawn, 2u);
    const void* sources[] = {store.m_positionsAndCreationTimes.data(), store.m_cornerOffsets.data(),
                             store.m_colours.data(), store.m_materialSlotsAndRotations.data(),
                             store.m_uvAnimations.data(), store.m_velocities.data()};
    for (unsigned s = 0; s < streams.size(); ++s) {
        const size_t bytes = ParticleSystemRenderer::STREAM_BYTES[s];
        EXPECT_EQ(std::memcmp(streams[s].data() + bytes, sources[s], 2 * bytes), 0) << s;
    }
    // The copy stops at the batch's recorded total.
    tvk::test::AssertCapture asserts;
    EXPECT_EQ(WriteBatch(entries, 2, 0.0f).written, 1u);
    EXPECT_EQ(asserts.Count(), 1u);
}

class ParticleRenderTest : public tvk::test::ParticleRenderFixture {
protected:
    // Draws the systems in a forward view looking along +z from the origin;
    // the pass clears to blue and the far plane first.
    void Draw(const std::vector<shared_ptr<ParticleSystem>>& systems) {
        DrawDrawables(Updated(systems), math::Vector4T<float>(0.0f, 0.0f, 1.0f, 1.0f));
    }
    void DrawWhenReady(const std::vector<shared_ptr<ParticleSystem>>& systems, unsigned material = 0) {
        DrawDrawablesWhenReady(Updated(systems), math::Vector4T<float>(0.0f, 0.0f, 1.0f, 1.0f), material);
    }
    static std::vector<Drawable*> Updated(const std::vector<shared_ptr<ParticleSystem>>& systems) {
        std::vector<Drawable*> drawables;
        for (const auto& system : systems) {
            system->Update(0.0f);
            drawables.push_back(system.get());
        }
        return drawables;
    }
};

TEST_F(ParticleRenderTest, AParticleInFrontIsDrawnAsAQuadWhereItStands) {
    shared_ptr<ParticleSystem> system = ParticleSystem::Create(&m_core->GetParticleManager());
    Particle red = MakeParticle(3.0f, 0.0f, 10.0f);
    red.m_rgba = 0xFF0000FFu;
    system->AddEmitter()->AddParticle(red);
    DrawWhenReady({system});
    EXPECT_EQ(Metrics().m_numBatches, 1u);
    EXPECT_EQ(Forward().m_classicDrawn, 1u);
    // x = 3 at depth 10 lies at 3 / (10 tan 0.5) of the half width, column
    // 49.6; the half size 1 spans 5.9 pixels each way. The dummy atlas
    // texture is white at its centre, so the quad's middle shows the
    // particle's colour (its rim samples the atlas beyond that texture).
    EXPECT_EQ(At(49, SIDE / 2), 0xFF0000u);
    EXPECT_NE(At(54, SIDE / 2 + 4), 0x0000FFu);
    EXPECT_NE(At(45, SIDE / 2 - 4), 0x0000FFu);
    EXPECT_EQ(At(57, SIDE / 2), 0x0000FFu);
    EXPECT_EQ(At(49, SIDE / 2 + 8), 0x0000FFu);
    EXPECT_EQ(At(14, SIDE / 2), 0x0000FFu);
    EXPECT_EQ(At(SIDE / 2, SIDE / 2), 0x0000FFu);
    EXPECT_EQ(At(49, SIDE - 2), 0x0000FFu);
}

// The stored rotation turns the quad in the view plane: an eighth of a turn
// makes a diamond, which leaves the square's corners and reaches past its
// sides.
TEST_F(ParticleRenderTest, ARotatedParticleIsDrawnTurned) {
    const int centre = SIDE / 2;
    // Half size 2 at depth 10 spans 11.7 pixels each way.
    const auto draw = [&](float rotation) {
        shared_ptr<ParticleSystem> system = ParticleSystem::Create(&m_core->GetParticleManager());
        Particle p = MakeParticle(0.0f, 0.0f, 10.0f, 2.0f);
        p.m_rotation = rotation;
        system->AddEmitter()->AddParticle(p);
        DrawWhenReady({system});
    };
    draw(0.0f);
    EXPECT_NE(At(centre + 9, centre + 9), 0x0000FFu);
    EXPECT_EQ(At(centre + 15, centre), 0x0000FFu);
    draw(0.7853982f);
    EXPECT_EQ(At(centre + 9, centre + 9), 0x0000FFu);
    EXPECT_EQ(At(centre - 9, centre - 9), 0x0000FFu);
    EXPECT_NE(At(centre + 15, centre), 0x0000FFu);
    EXPECT_NE(At(centre, centre - 15), 0x0000FFu);
}

TEST_F(ParticleRenderTest, BatchesSplitAtTheParticleLimit) {
    shared_ptr<ParticleSystem> system = ParticleSystem::Create(&m_core->GetParticleManager());
    ParticleEmitter* first = system->AddEmitter();
    for (int i = 0; i < 6000; ++i) first->AddParticle(MakeParticle(-3.0f, 0.0f, 10.0f, 0.5f));
    ParticleEmitter* second = system->AddEmitter();
    for (int i = 0; i < 5000; ++i) second->AddParticle(MakeParticle(3.0f, 0.0f, 10.0f, 0.5f));
    DrawWhenReady({system});
    EXPECT_EQ(Metrics().m_numBatches, 2u);
    EXPECT_EQ(Forward().m_classicDrawn, 11000u);
    EXPECT_NE(At(14, SIDE / 2), 0x0000FFu);
    EXPECT_NE(At(49, SIDE / 2), 0x0000FFu);
}

// One draw indexes at most 16383 quads: a batch of one larger emitter is
// drawn in parts, every particle of it.
TEST_F(ParticleRenderTest, AnEmitterLargerThanOneDrawIsDrawnInParts) {
    struct Case {
        int particles;
        uint32_t draws;
    };
    const Case kCases[] = {{100, 1}, {20000, 2}, {40000, 3}};
    ParticleSystemRenderer::m_maxParticlesPerBatch = 100000;
    std::vector<uint32_t> drawCalls;
    for (const Case& c : kCases) {
        shared_ptr<ParticleSystem> system = ParticleSystem::Create(&m_core->GetParticleManager());
        ParticleEmitter* emitter = system->AddEmitter();
        for (int i = 0; i < c.particles; ++i) emitter->AddParticle(MakeParticle(0.0f, 0.0f, 10.0f, 0.5f));
        DrawWhenReady({system});
        m_core->GetParticleRenderer().OnEndFrame();
        const render::RenderStats& stats = Primary().GetImmediateContext().GetStats();
        const uint32_t before = stats.GetCurrent().m_drawCalls;
        Draw({system});
        drawCalls.push_back(stats.GetCurrent().m_drawCalls - before);
        EXPECT_EQ(Metrics().m_numBatches, 1u) << c.particles;
        EXPECT_EQ(Forward().m_classicDrawn, uint32_t(c.particles));
        EXPECT_NE(At(SIDE / 2, SIDE / 2), 0x0000FFu) << c.particles;
    }
    // The rest of the frame draws the same in each case.
    for (size_t i = 1; i < drawCalls.size(); ++i) EXPECT_EQ(drawCalls[i] - drawCalls[0], kCases[i].draws - 1) << i;
}

// A batch of a viewport map's particles hands its map to the map's effect.
TEST_F(ParticleRenderTest, ABatchOfAViewportMapNamesItsMap) {
    EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(VIEWPORTMAP, true);
    ViewportMapEffect& maps = effects.GetEffect<ViewportMapEffect>(VIEWPORTMAP);
    shared_ptr<ParticleSystem> system = ParticleSystem::Create(&m_core->GetParticleManager());
    system->AddEmitter()->AddParticle(MakeParticle(0.0f, 0.0f, 10.0f, 0.5f));
    // Once its materials are gathered, the system's particles join map 3.
    Draw({system});
    system->GetMaterial().SetViewportMapID(3);
    maps.SetViewportMapID(-7);
    DrawWhenReady({system}, 1);
    EXPECT_EQ(Metrics().m_numBatches, 1u);
    EXPECT_EQ(maps.GetViewportMapID(), 3);
    effects.DisableEffect(VIEWPORTMAP);
}

// Volumetric light adds the sun to unlit particles only while it has
// something to draw.
TEST_F(ParticleRenderTest, UnlitParticlesTakeTheSunOnlyForVolumetricLightThatDraws) {
    EffectManager& effects = m_core->GetEffectManager();
    effects.DisableEffect(LIT_PARTICLES);
    effects.EnableEffect(VOLUMETRIC_SCATTERING, true);
    effects.DisableEffect(SUNLIGHT_SHADOWS);
    ParticleSystemRenderer& renderer = m_core->GetParticleRenderer();
    ASSERT_TRUE(effects.GetEffect<VolumetricScatteringEffect>(VOLUMETRIC_SCATTERING).CanSkip(effects));
    renderer.FlagCommonMaterialsDirty();
    renderer.UpdateCommonMaterials(RenderPassType::FORWARD_LIGHTING, effects);
    const auto sunlight = [&] {
        return renderer.GetCommonMaterial(0)
            .GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING)
            .GetEffectList()
            .Contains(SUNLIGHT_DIRECT_LIGHTING);
    };
    EXPECT_FALSE(sunlight());
    effects.EnableEffect(LIT_PARTICLES, true);
    renderer.FlagCommonMaterialsDirty();
    renderer.UpdateCommonMaterials(RenderPassType::FORWARD_LIGHTING, effects);
    EXPECT_TRUE(sunlight());
    effects.DisableEffect(LIT_PARTICLES);
    effects.DisableEffect(VOLUMETRIC_SCATTERING);
}

// The shared materials choose their shaders once a pass: a second forward
// pass in the same frame keeps what the first built, even when the effects
// changed between them, while a pass of another type in between makes the
// next forward pass build again.
TEST_F(ParticleRenderTest, SharedMaterialsRebuildOnlyWhenThePassChanges) {
    EffectManager& effects = m_core->GetEffectManager();
    ParticleSystemRenderer& renderer = m_core->GetParticleRenderer();
    const auto lit = [&] {
        return renderer.GetCommonMaterial(ParticleMaterial::MW5)
            .GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING)
            .GetShaderEffectList()
            .Contains(LIT_PARTICLES);
    };
    effects.DisableEffect(LIT_PARTICLES);
    renderer.FlagCommonMaterialsDirty();
    renderer.UpdateCommonMaterials(RenderPassType::FORWARD_LIGHTING, effects);
    EXPECT_FALSE(lit());
    effects.EnableEffect(LIT_PARTICLES, true);
    renderer.UpdateCommonMaterials(RenderPassType::FORWARD_LIGHTING, effects);
    EXPECT_FALSE(lit());  // forward twice: built once
    renderer.UpdateCommonMaterials(RenderPassType::SUN_SHADOW_CASCADE, effects);
    renderer.UpdateCommonMaterials(RenderPassType::FORWARD_LIGHTING, effects);
    EXPECT_TRUE(lit());  // shadow, then forward: built again
    // The end of a frame forgets the last pass.
    effects.DisableEffect(LIT_PARTICLES);
    renderer.OnEndFrame();
    renderer.UpdateCommonMaterials(RenderPassType::FORWARD_LIGHTING, effects);
    EXPECT_FALSE(lit());
}

TEST_F(ParticleRenderTest, ParticlesBehindTheCameraAreCulled) {
    shared_ptr<ParticleSystem> system = ParticleSystem::Create(&m_core->GetParticleManager());
    ParticleEmitter* emitter = system->AddEmitter();
    for (int i = 0; i < 3; ++i) emitter->AddParticle(MakeParticle(float(i), 0.0f, -10.0f));
    DrawWhenReady({system});
    EXPECT_EQ(Metrics().m_numBatches, 0u);
    EXPECT_EQ(Forward().m_classicCulled, 3u);
    EXPECT_EQ(Forward().m_classicDrawn, 0u);
    // Both sides: the one in front is drawn, the one behind cut off.
    emitter->AddParticle(MakeParticle(3.0f, 0.0f, 10.0f));
    DrawWhenReady({system});
    EXPECT_EQ(Forward().m_classicDrawn, 1u);
    EXPECT_EQ(Forward().m_classicCulled, 3u);
    EXPECT_NE(At(49, SIDE / 2), 0x0000FFu);
}

// The overdraw view counts particle layers per pixel in a target of its own
// instead of drawing them, and the composition lays the counts over the
// frame as a colour scale: ten layers are hue 0.4 at luminance 0.65, fully
// opaque; no layers leave the frame as it was.
TEST_F(ParticleRenderTest, TheOverdrawViewCountsLayersAndCompositesThemAsAColourScale) {
    ParticleSystemRenderer& particles = m_core->GetParticleRenderer();
    render::Viewport viewport;
    viewport.m_Width = viewport.m_Height = SIDE;
    Particle::m_showOverdraw = true;
    // The first composition makes the count target at the frame's size.
    m_core->PerformComposition(m_targets.get(), viewport);
    ASSERT_TRUE(particles.GetOverdrawTarget());
    EXPECT_STREQ(particles.GetOverdrawTarget()->GetName(), "ParticleSystemRenderer_OverdrawRT");
    EXPECT_EQ(particles.GetOverdrawTarget()->GetColourTargetTextures()[0]->GetDesc().m_Width, unsigned(SIDE));

    shared_ptr<ParticleSystem> system = ParticleSystem::Create(&m_core->GetParticleManager());
    ParticleEmitter* emitter = system->AddEmitter();
    for (int i = 0; i < 10; ++i) emitter->AddParticle(MakeParticle(3.0f, 0.0f, 10.0f));
    // Counting only from the frame after a clear: clear, then draw once.
    DrawWhenReady({system}, ParticleMaterial::OVERDRAW);
    const math::Vector4 none(0.0f, 0.0f, 0.0f, 0.0f);
    Primary().ClearRenderTargets(particles.GetOverdrawTarget().get(), &none, 1);
    Draw({system});
    uint8_t count[4] = {};
    Primary().ReadColourTargetData(particles.GetOverdrawTarget().get(), count, render::FORMAT_R8G8B8A8_UNORM, 0, 0,
                                   49, SIDE / 2, 1, 1);
    EXPECT_EQ(count[0], 10);
    // The particles themselves are not drawn into the frame.
    EXPECT_EQ(At(49, SIDE / 2), 0x0000FFu);

    m_core->PerformComposition(m_targets.get(), viewport);
    m_pixels.assign(size_t(SIDE) * SIDE * 4, 0);
    Primary().ReadColourTargetData(m_targets.get(), m_pixels.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, SIDE,
                                   SIDE);
    const uint32_t scaled = At(49, SIDE / 2);
    EXPECT_NEAR(int(scaled >> 16), 77, 3);  // HSL (0.4, 1, 0.65) is (0.3, 1.0, 0.58)
    EXPECT_NEAR(int(scaled >> 8 & 0xFF), 255, 3);
    EXPECT_NEAR(int(scaled & 0xFF), 148, 3);
    EXPECT_EQ(At(14, SIDE / 2), 0x0000FFu);
    // The composition starts the next count from nothing.
    Primary().ReadColourTargetData(particles.GetOverdrawTarget().get(), count, render::FORMAT_R8G8B8A8_UNORM, 0, 0,
                                   49, SIDE / 2, 1, 1);
    EXPECT_EQ(count[0], 0);

    // Switched off, the next composition gives the target back.
    Particle::m_showOverdraw = false;
    m_core->PerformComposition(m_targets.get(), viewport);
    EXPECT_FALSE(particles.GetOverdrawTarget());
}

}  // namespace
}  // namespace tvk::graphics
