// Modular particle systems in the frame: the elements a system gathers by
// its particle kinds and the view's passes, the distance pass and sort run
// once per view matrix, systems of destroyed owners kept until their
// particles die, materials shared through one atlas, and on the device a
// decoded modular effect drawn beside a classic system against a golden
// picture, with a store larger than one draw drawn in parts.
#include "graphics/marrow7/particles/modular_particle_system_drawable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "assert_capture.h"
#include "bytepacking/packet_view.h"
#include "cachegen/vfx_encoder.h"
#include "golden_image.h"
#include "graphics/marrow7/particles/modules/particle_module.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/model/vfxattachments/vfx_attachment_info.h"
#include "graphics/marrow7/particles/detached_particle_systems_drawable.h"
#include "graphics/marrow7/particles/modular_particle_system.h"
#include "graphics/marrow7/particles/modular_particle_system_template.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "graphics/marrow7/particles/particle_system.h"
#include "graphics/marrow7/particles/particle_system_renderer.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/renderer.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/renderer/view_targets_pass.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "particle_render_fixture.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/targets/render_targets.h"
#include "hal/thread/thread_pool.h"

namespace tvk::graphics {
namespace {

using cachegen::VfxEmitter;
using cachegen::VfxTemplate;
using Vec3 = math::Vector3T<float>;

shared_ptr<ModularParticleSystemTemplate> Decode(const VfxTemplate& effect) {
    const cachegen::Bytes bytes = cachegen::EncodeVfxTemplate(effect);
    PacketView packet(bytes.data(), bytes.size());
    auto decoded = make_shared<ModularParticleSystemTemplate>();
    EXPECT_TRUE(decoded->LoadFromPacket(packet));
    return decoded;
}

// Emitters without modules, of (render mode, render flags): flags bit 0
// casts shadows, bit 1 draws early.
shared_ptr<ModularParticleSystemTemplate> Kinds(std::vector<std::pair<uint8_t, uint8_t>> emitters,
                                                uint16_t material = 3000) {
    VfxTemplate effect;
    for (const auto& [mode, flags] : emitters) {
        VfxEmitter emitter;
        emitter.renderMode = mode;
        emitter.renderFlags = flags;
        emitter.materialID = material;
        emitter.lifetime = 100.0f;
        effect.emitters.push_back(emitter);
    }
    return Decode(effect);
}

shared_ptr<ModularParticleSystem> Playing(const shared_ptr<ModularParticleSystemTemplate>& effect,
                                          const Vec3& at = Vec3(0.0f, 0.0f, 0.0f)) {
    VFXAttachmentInfo::RawData record;
    math::Matrix44T<float> owner;
    owner.SetPos(at);
    auto system = make_shared<ModularParticleSystem>(effect, make_shared<VFXAttachmentInfo>(record, owner));
    EXPECT_TRUE(system->InitEmitters());
    return system;
}

// Slot 1: particles of slot 0 have no material yet and are not drawn.
void AddParticle(ModularParticleEmitter& emitter, const Vec3& at, float half = 1.0f, uint32_t rgba = 0xFFFFFFFFu) {
    const math::ColourStorage8888<math::RGBA8StorageLayout> colour(rgba >> 24, rgba >> 16 & 0xFF, rgba >> 8 & 0xFF,
                                                                   rgba & 0xFF);
    emitter.GetParticles().Add(0.5f, 100.0f, at, Vec3(0.0f, 0.0f, 0.0f), {half, half}, colour, 1, 0.0f, {});
}

std::vector<float> Depths(const ModularParticleEmitter& emitter) {
    std::vector<float> z;
    for (const auto& p : emitter.GetParticles().m_positionsAndCreationTimes) z.push_back(p.Get().m_position.z);
    return z;
}

// The renderer asks once per element it batches: the same matrix between
// two gathers sorts once, and a system with nothing in front of the plane
// is not valid and keeps its order.
TEST(ModularParticleDrawable, SortsOncePerMatrixAndOnlyWithParticlesInFront) {
    shared_ptr<ModularParticleSystem> system = Playing(Kinds({{0, 0}}));
    ModularParticleEmitter& emitter = system->GetEmitters()[0];
    for (float z : {2.0f, 9.0f, 4.0f}) AddParticle(emitter, Vec3(0.0f, 0.0f, z));
    ModularParticleSystemDrawable& drawable = system->GetDrawable();
    const math::Matrix44T<float> view;  // depth is z
    EXPECT_TRUE(drawable.CalculateViewDistanceAndSort(view));
    EXPECT_EQ(Depths(emitter), (std::vector<float>{9.0f, 4.0f, 2.0f}));
    // Reordered behind its back, the same matrix does not sort again.
    std::swap(emitter.GetParticles().m_positionsAndCreationTimes[0],
              emitter.GetParticles().m_positionsAndCreationTimes[2]);
    std::swap(emitter.GetParticles().m_viewDistances[0], emitter.GetParticles().m_viewDistances[2]);
    EXPECT_TRUE(drawable.CalculateViewDistanceAndSort(view));
    EXPECT_EQ(Depths(emitter), (std::vector<float>{2.0f, 4.0f, 9.0f}));
    // Another matrix does.
    math::Matrix44T<float> moved;
    moved.SetPos(Vec3(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(drawable.CalculateViewDistanceAndSort(moved));
    EXPECT_EQ(Depths(emitter), (std::vector<float>{9.0f, 4.0f, 2.0f}));

    // All on the view plane: not valid, not sorted.
    shared_ptr<ModularParticleSystem> flat = Playing(Kinds({{0, 0}}));
    ModularParticleEmitter& onPlane = flat->GetEmitters()[0];
    for (float x : {1.0f, 3.0f, 2.0f}) AddParticle(onPlane, Vec3(x, 0.0f, 0.0f));
    EXPECT_FALSE(flat->GetDrawable().CalculateViewDistanceAndSort(view));
    EXPECT_EQ(onPlane.GetParticles().m_positionsAndCreationTimes[1].Get().m_position.x, 3.0f);
    // Nothing at all: not valid either.
    EXPECT_FALSE(Playing(Kinds({{0, 0}}))->GetDrawable().CalculateViewDistanceAndSort(view));
}

// Several renderer threads may ask at once: the answers agree and the
// particles end sorted.
TEST(ModularParticleDrawable, ConcurrentSortsOfOneSystemAgree) {
    shared_ptr<ModularParticleSystem> system = Playing(Kinds({{0, 0}}));
    ModularParticleEmitter& emitter = system->GetEmitters()[0];
    for (int i = 0; i < 2000; ++i) AddParticle(emitter, Vec3(0.0f, 0.0f, float((i * 7919) % 2000) + 1.0f));
    const math::Matrix44T<float> view;
    std::vector<std::thread> threads;
    std::vector<int> valid(8, 0);
    for (size_t t = 0; t < valid.size(); ++t) {
        threads.emplace_back([&, t] { valid[t] = system->GetDrawable().CalculateViewDistanceAndSort(view) ? 1 : 0; });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(std::count(valid.begin(), valid.end(), 1), 8);
    const std::vector<float> z = Depths(emitter);
    EXPECT_TRUE(std::is_sorted(z.rbegin(), z.rend()));
}

// The shadow flag follows the template's passes.
TEST(ModularParticleDrawable, CastsShadowsWhenTheTemplateDrawsInTheSunsPass) {
    struct Case {
        std::vector<std::pair<uint8_t, uint8_t>> emitters;
        bool shadow;
    };
    const Case kCases[] = {{{{0, 1}}, true}, {{{1, 1}}, true}, {{{0, 0}}, false}, {{{2, 1}}, false},
                           {{{0, 0}, {0, 1}}, true}};
    for (const Case& c : kCases) {
        shared_ptr<ModularParticleSystem> system = Playing(Kinds(c.emitters));
        EXPECT_EQ(system->GetDrawable().CastsShadow(), c.shadow) << c.emitters.size();
        EXPECT_EQ(system->GetDrawable().GetRenderFlags() & ~1u, ModularParticleSystemDrawable::DRAWABLE_VALUE);
    }
}

// The debug view: the bounds in white with the world box switch, then the
// modules of each shown emitter, placed by the attachment.
TEST(ModularParticleDrawable, DebugDrawingShowsBoundsAndTheShownEmittersModules) {
    using Collector = DebugPrimitiveCollectorBasic;
    VfxTemplate effect;
    for (int i = 0; i < 2; ++i) {
        VfxEmitter emitter;
        emitter.lifetime = 100.0f;
        emitter.modules.push_back(cachegen::VfxModule{4, {cachegen::VfxConstant(float(i), 0, 0), cachegen::VfxConstant(1.0f)}});
        effect.emitters.push_back(emitter);
    }
    shared_ptr<ModularParticleSystem> system = Playing(Decode(effect), Vec3(10.0f, 0.0f, 0.0f));
    AddParticle(system->GetEmitters()[0], Vec3(10.0f, 0.0f, 5.0f));
    system->Update(0.0f);
    Collector::Config config;
    Collector* collector = Collector::CreateCollector("", config);
    particlemodules::Module::m_debugRender[size_t(particlemodules::ModuleType::ATTRACTOR)] = true;
    Particle::m_showWorldAABB = true;
    DrawableElementPtr element(ParticleSystem_DE::Create(&system->GetDrawable(), math::OBB(), 0.0f, 0u, false, false));
    system->GetDrawable().RenderDebug(RenderPassType::FORWARD_LIGHTING, *element);
    ASSERT_EQ(collector->GetAABBs().size(), 1u);
    EXPECT_EQ(collector->GetAABBs()[0].m_Data.m_Colour, 0xFFFFFFFFu);
    ASSERT_EQ(collector->GetEllipsoids().size(), 2u);
    EXPECT_EQ(collector->GetEllipsoids()[0].m_Centre, Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(collector->GetEllipsoids()[1].m_Centre, Vec3(11.0f, 0.0f, 0.0f));
    // Only the second emitter shown; no box without the switch.
    collector->Clear();
    Particle::m_showWorldAABB = false;
    ParticleSystemRenderer::m_onlyShowModularEmitterIndex = 1;
    system->GetDrawable().RenderDebug(RenderPassType::FORWARD_LIGHTING, *element);
    ParticleSystemRenderer::m_onlyShowModularEmitterIndex = -1;
    particlemodules::Module::m_debugRender[size_t(particlemodules::ModuleType::ATTRACTOR)] = false;
    EXPECT_TRUE(collector->GetAABBs().empty());
    ASSERT_EQ(collector->GetEllipsoids().size(), 1u);
    EXPECT_EQ(collector->GetEllipsoids()[0].m_Centre, Vec3(11.0f, 0.0f, 0.0f));
    Collector::DestroyCollector("");
}

TEST(DetachedParticleSystems, KeepsSystemsWithParticlesUntilTheyAreDone) {
    ThreadPool pool{2, "DetachedTP"};
    ParticleManager manager{nullptr, 4, &pool};
    DetachedParticleSystemsDrawable detached;
    // Modular: an empty one is not kept; one with particles is, and stops.
    shared_ptr<ModularParticleSystem> empty = Playing(Kinds({{0, 0}}));
    shared_ptr<ModularParticleSystem> live = Playing(Kinds({{0, 0}}));
    AddParticle(live->GetEmitters()[0], Vec3(0.0f, 0.0f, 5.0f));
    live->Update(0.0f);
    ASSERT_EQ(live->GetParticleCount(), 1u);
    detached.Add(std::vector<shared_ptr<ModularParticleSystem>>{empty, live});
    ASSERT_EQ(detached.GetModularSystems().size(), 1u);
    EXPECT_EQ(detached.GetModularSystems()[0], live);
    EXPECT_FALSE(live->IsEmitting());
    EXPECT_FALSE(live->IsLoopingAllowed());
    EXPECT_FALSE(empty->IsEmitting());
    // Still held elsewhere (the manager's list stands for it here).
    detached.GarbageCollect();
    EXPECT_EQ(detached.GetModularSystems().size(), 1u);
    live.reset();
    detached.GarbageCollect();
    EXPECT_TRUE(detached.GetModularSystems().empty());

    // Classic: kept while it has particles, its emitters disabled.
    shared_ptr<ParticleSystem> classic = ParticleSystem::Create(&manager);
    shared_ptr<ParticleSystem> none = ParticleSystem::Create(&manager);
    Particle p;
    p.m_lifetime = 100.0f;
    p.m_size = 1.0f;
    classic->AddEmitter()->AddParticle(p);
    classic->Update(0.0f);
    fixed_vector<shared_ptr<ParticleSystem>, 1> systems;
    systems.push_back(none);
    systems.push_back(classic);
    detached.Add(systems);
    ASSERT_EQ(detached.GetClassicSystems().size(), 1u);
    EXPECT_EQ(detached.GetClassicSystems()[0], classic);
    EXPECT_FALSE(classic->GetEmitters()[0].IsEnabled());
    systems.clear();
    detached.GarbageCollect();
    EXPECT_EQ(detached.GetClassicSystems().size(), 1u);
    classic->GetEmitters()[0].GetParticles().clear();
    classic->Update(0.0f);
    detached.GarbageCollect();
    EXPECT_TRUE(detached.GetClassicSystems().empty());
}

class ModularParticleDrawTest : public tvk::test::ParticleRenderFixture {
protected:
    // Elements of each group of each pass after one gather of the system
    // in a view of these passes.
    struct Gathered {
        size_t counts[SCENE_RENDER_PASS_NTYPES][7] = {};
        size_t total = 0;
    };
    Gathered Gather(ModularParticleSystem& system, const std::vector<RenderPassType>& passes) {
        DrawableQueue::ConfigList configs;
        Renderer renderer(m_core.get(), configs, 1, 0);
        std::vector<std::unique_ptr<ViewTargetsPass>> owned;
        SceneViewData view;
        for (RenderPassType pass : passes) {
            owned.push_back(std::make_unique<ViewTargetsPass>(pass));
            view.RenderPassPushBack(owned.back().get());
        }
        DrawableQueue& queue = renderer.GetDrawableQueue();
        system.GetDrawable().GatherDrawableElements(queue, *m_core, view, m_core->GetEffectManager());
        Gathered out;
        for (RenderPassType pass : passes) {
            if (int(pass) >= SCENE_RENDER_PASS_NTYPES) continue;  // no groups of their own
            for (int group = 0; group < 7; ++group) {
                const size_t n =
                    queue.GetDrawableGroup(pass, DrawableGroupType(group)).GetDrawableElements().size();
                out.counts[int(pass)][group] = n;
                out.total += n;
            }
        }
        queue.ClearAllGroupsInAllPasses();
        return out;
    }
};

// Which groups of which passes a system's particle kinds reach.
TEST_F(ModularParticleDrawTest, ElementsFollowKindsPassesAndEffects) {
    using P = RenderPassType;
    // The passes only opaque surfaces take part in are among them and get nothing.
    const std::vector<P> all = {P::SUN_SHADOW_CASCADE, P::WATER_REFLECTION, P::GEOMETRY, P::FORWARD_LIGHTING,
                                P::QUERY,           P::SSAO,             P::SHADOW_CASCADE_SELECTION};
    EffectManager& effects = m_core->GetEffectManager();
    struct Case {
        const char* name;
        std::vector<std::pair<uint8_t, uint8_t>> emitters;
        bool distortionEffect;
        bool translucentShadows;
        // (pass, group, elements) that must hold; every other count is 0.
        std::vector<std::array<int, 3>> expected;
    };
    const Case kCases[] = {
        {"late only", {{0, 0}}, true, true, {{2, 5, 1}, {4, 5, 1}}},
        {"early and late", {{0, 2}, {0, 0}}, false, false, {{2, 4, 1}, {2, 5, 1}, {4, 4, 1}, {4, 5, 1}}},
        {"distortion on", {{2, 0}}, true, false, {{4, 6, 1}}},
        {"distortion off", {{2, 0}}, false, false, {}},
        {"distortion and late", {{2, 0}, {1, 0}}, true, false, {{2, 5, 1}, {4, 5, 1}, {4, 6, 1}}},
        {"shadows", {{0, 1}}, false, true, {{0, 5, 1}, {2, 5, 1}, {4, 5, 1}}},
        {"shadows off", {{0, 1}}, false, false, {{2, 5, 1}, {4, 5, 1}}},
        {"early shadows", {{0, 3}}, false, true, {{0, 4, 1}, {2, 4, 1}, {4, 4, 1}}},
    };
    for (const Case& c : kCases) {
        c.distortionEffect ? effects.EnableEffect(DISTORTION_PARTICLES, true) : effects.DisableEffect(DISTORTION_PARTICLES);
        c.translucentShadows ? effects.EnableEffect(TRANSLUCENT_SHADOWS, true) : effects.DisableEffect(TRANSLUCENT_SHADOWS);
        shared_ptr<ModularParticleSystem> system = Playing(Kinds(c.emitters));
        for (ModularParticleEmitter& emitter : system->GetEmitters()) AddParticle(emitter, Vec3(0.0f, 0.0f, 10.0f));
        system->Update(0.0f);
        const Gathered got = Gather(*system, all);
        size_t expectedTotal = 0;
        for (const auto& [pass, group, n] : c.expected) {
            EXPECT_EQ(got.counts[pass][group], size_t(n)) << c.name << " pass " << pass << " group " << group;
            expectedTotal += size_t(n);
        }
        EXPECT_EQ(got.total, expectedTotal) << c.name;
    }
    effects.DisableEffect(DISTORTION_PARTICLES);
    effects.DisableEffect(TRANSLUCENT_SHADOWS);

    // The overdraw view: one element in the forward pass, whatever the kinds.
    Particle::m_showOverdraw = true;
    shared_ptr<ModularParticleSystem> mixed = Playing(Kinds({{0, 2}, {0, 1}, {2, 0}}));
    for (ModularParticleEmitter& emitter : mixed->GetEmitters()) AddParticle(emitter, Vec3(0.0f, 0.0f, 10.0f));
    mixed->Update(0.0f);
    const Gathered overdraw = Gather(*mixed, all);
    EXPECT_EQ(overdraw.total, 1u);
    EXPECT_EQ(overdraw.counts[4][5], 1u);
    Particle::m_showOverdraw = false;

    // No bounds, or no pass the template draws in: nothing, and the
    // materials wait for a gather that counts.
    shared_ptr<ModularParticleSystem> empty = Playing(Kinds({{0, 0}}));
    EXPECT_EQ(Gather(*empty, all).total, 0u);
    EXPECT_TRUE(empty->GetDrawable().GetMaterialsDirty());
    AddParticle(empty->GetEmitters()[0], Vec3(0.0f, 0.0f, 10.0f));
    empty->Update(0.0f);
    EXPECT_EQ(Gather(*empty, {P::GEOMETRY, P::SUN_SHADOW_CASCADE}).total, 0u);
    EXPECT_TRUE(empty->GetDrawable().GetMaterialsDirty());
    EXPECT_EQ(Gather(*empty, {P::FORWARD_LIGHTING}).total, 1u);
    EXPECT_FALSE(empty->GetDrawable().GetMaterialsDirty());
    ASSERT_NE(empty->GetDrawable().GetTextureAtlasReference(), nullptr);
    // An unknown pass is reported.
    tvk::test::AssertCapture asserts;
    Gather(*empty, {P::FORWARD_LIGHTING, P::MINIMAP});
    EXPECT_EQ(asserts.LastMessage(), "Unknown render pass (5)");
}

// Emitters that share a material ask the atlas for it once and get the
// same slot; an emitter without a valid material keeps slot 0.
TEST_F(ModularParticleDrawTest, EmittersSharingAMaterialShareItsSlot) {
    VfxTemplate effect;
    for (uint16_t material : {uint16_t(TEXTURED), uint16_t(TEXTURED), uint16_t(3000)}) {
        VfxEmitter emitter;
        emitter.materialID = material;
        effect.emitters.push_back(emitter);
    }
    shared_ptr<ModularParticleSystem> system = Playing(Decode(effect));
    ASSERT_TRUE(TickUntil([&] { return m_core->GetMaterialManager().MaterialsReady(); }));
    ModularParticleSystemDrawable& drawable = system->GetDrawable();
    drawable.UpdateMaterials(m_core->GetMaterialManager(), m_core->GetTextureManager().GetTextureAtlasManager());
    ASSERT_NE(drawable.GetTextureAtlasReference(), nullptr);
    EXPECT_EQ(drawable.GetViewportMapID(), -1);
    const std::vector<ModularParticleEmitter>& emitters = system->GetEmitters();
    EXPECT_EQ(emitters[0].GetAtlasMaterialSettingsSlotXY(), emitters[1].GetAtlasMaterialSettingsSlotXY());
    EXPECT_EQ(emitters[2].GetAtlasMaterialSettingsSlotXY(), 0u);
    EXPECT_EQ(drawable.GetTextureAtlasReference()->GetMaterials().size(), 1u);
    // After the device's resources go the reference stays empty.
    drawable.DestroyRenderingResources();
    EXPECT_EQ(drawable.GetTextureAtlasReference(), nullptr);
}

// A modular effect decoded from its record (a column rising from its
// attachment point, orange by its colour module) and a classic system of
// two red particles, drawn in one forward view.
TEST_F(ModularParticleDrawTest, AModularEffectAndAClassicSystemDrawnTogether) {
    shared_ptr<ModularParticleSystem> modular =
        Playing(Decode(tvk::test::RisingColumnEffect(uint16_t(PLAIN))), Vec3(60.0f, -100.0f, 400.0f));
    // Spawned particles take the emitter's slot of its material's atlas.
    ASSERT_TRUE(TickUntil([&] { return m_core->GetMaterialManager().MaterialsReady(); }));
    modular->GetDrawable().UpdateMaterials(m_core->GetMaterialManager(),
                                           m_core->GetTextureManager().GetTextureAtlasManager());
    ASSERT_NE(modular->GetEmitters()[0].GetAtlasMaterialSettingsSlotXY(), 0u);
    for (int frame = 0; frame < 10; ++frame) modular->Update(0.1f);
    EXPECT_EQ(modular->GetParticleCount(), 10u);
    // The first spawned has risen 0.9 s at 150 a second, the last not yet.
    const math::AABB& bounds = modular->GetAABB();
    EXPECT_NEAR(bounds.GetMin().y, -100.0f, 0.01f);
    EXPECT_NEAR(bounds.GetMax().y, -100.0f + 135.0f, 0.01f);
    EXPECT_NEAR(bounds.GetMin().x, 60.0f, 0.01f);
    EXPECT_NEAR(bounds.GetMax().z, 400.0f, 0.01f);

    shared_ptr<ParticleSystem> classic = ParticleSystem::Create(&m_core->GetParticleManager());
    ParticleEmitter* emitter = classic->AddEmitter();
    for (float y : {-40.0f, 40.0f}) {
        Particle p;
        p.m_position = Vec3(-80.0f, y, 400.0f);
        p.m_size = 30.0f;
        p.m_lifetime = 100.0f;
        p.m_rgba = 0xFF2020FFu;
        emitter->AddParticle(p);
    }
    classic->Update(0.0f);
    DrawDrawablesWhenReady({classic.get(), &modular->GetDrawable()}, math::Vector4T<float>(0.0f, 0.0f, 0.25f, 1.0f));
    EXPECT_EQ(Forward().m_classicDrawn, 2u);
    EXPECT_EQ(Forward().m_modularDrawn, 10u);
    // The classic and the modular particles do not batch together (their
    // render modes agree, but each system has its own atlas reference).
    EXPECT_GE(m_core->GetParticleRenderer().GetMetrics().m_numBatches, 1u);
    test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 2;
    const std::string failure = test::CompareWithGoldenWithin(
        m_pixels, SIDE, SIDE, std::string(TVK_GOLDEN_DIR) + "/modular_and_classic_particles.png", tolerance);
    EXPECT_TRUE(failure.empty()) << failure;
}

// Sorted and unsorted emitters of one kind share a batch; a distortion
// emitter is drawn by its own element in a batch of its own mode.
TEST_F(ModularParticleDrawTest, RenderModesDecideWhichEmittersBatchTogether) {
    EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(DISTORTION_PARTICLES, true);
    shared_ptr<ModularParticleSystem> system = Playing(Kinds({{0, 0}, {1, 0}, {2, 0}}));
    for (ModularParticleEmitter& emitter : system->GetEmitters()) {
        for (int i = 0; i < 3; ++i) AddParticle(emitter, Vec3(float(i), 0.0f, 10.0f), 0.5f);
    }
    system->Update(0.0f);
    const math::Vector4T<float> blue(0.0f, 0.0f, 1.0f, 1.0f);
    DrawDrawablesWhenReady({&system->GetDrawable()}, blue, ParticleMaterial::DISTORTION);
    DrawDrawablesWhenReady({&system->GetDrawable()}, blue, ParticleMaterial::MW5);
    EXPECT_EQ(Forward().m_modularDrawn, 9u);
    EXPECT_EQ(Metrics().m_numBatches, 2u);
    effects.DisableEffect(DISTORTION_PARTICLES);
    // Without the effect the distortion emitter is not drawn at all.
    DrawDrawablesWhenReady({&system->GetDrawable()}, blue, ParticleMaterial::MW5);
    EXPECT_EQ(Forward().m_modularDrawn, 6u);
    EXPECT_EQ(Metrics().m_numBatches, 1u);
}

// A modular store has no bound of its own: 20000 particles of one emitter
// are drawn in two draws, every one of them.
TEST_F(ModularParticleDrawTest, AStoreLargerThanOneDrawIsDrawnInParts) {
    ParticleSystemRenderer::m_maxParticlesPerBatch = 100000;
    shared_ptr<ModularParticleSystem> system = Playing(Kinds({{0, 0}}));
    for (int i = 0; i < 20000; ++i) AddParticle(system->GetEmitters()[0], Vec3(0.0f, 0.0f, 10.0f), 0.5f);
    system->Update(0.0f);
    const math::Vector4T<float> blue(0.0f, 0.0f, 1.0f, 1.0f);
    DrawDrawablesWhenReady({&system->GetDrawable()}, blue);
    m_core->GetParticleRenderer().OnEndFrame();
    const render::RenderStats& stats = Primary().GetImmediateContext().GetStats();
    const uint32_t before = stats.GetCurrent().m_drawCalls;
    DrawDrawables({&system->GetDrawable()}, blue);
    const uint32_t withParticles = stats.GetCurrent().m_drawCalls - before;
    m_core->GetParticleRenderer().OnEndFrame();
    const uint32_t beforeEmpty = stats.GetCurrent().m_drawCalls;
    DrawDrawables({}, blue);
    const uint32_t without = stats.GetCurrent().m_drawCalls - beforeEmpty;
    EXPECT_EQ(withParticles - without, 2u);
}

}  // namespace
}  // namespace tvk::graphics
