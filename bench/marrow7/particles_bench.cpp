// Classic particles: simulated per millisecond by 2, 4 and 8 pool workers
// against one in the same run, with the heap allocations of a frame; the
// far-to-near sort of the particle store against a standard sort of its
// distances; and the effect manager's per-draw constants over 10k draws
// against a bare walk of the same set bits.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "particle_frames.h"
#include "cachegen/material_record_encoder.h"
#include "cachegen/particle_record_encoder.h"
#include "empty_store_core.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/model/vfxattachments/model_particle_source.h"
#include "graphics/marrow7/particles/particle_data.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "graphics/marrow7/particles/particle_soa_sort.h"
#include "graphics/marrow7/particles/particle_system.h"
#include "hal/thread/thread_pool.h"
#include "heap/heap_allocator_proxy.h"
#include "support/baseline.h"

namespace tvk {
namespace {

using graphics::ParticleEmitter;
using graphics::ParticleManager;
using graphics::ParticleSystem;
using Vec3 = math::Vector3T<float>;

// The particle archive's groups: emitter records in one, effector records
// in the other. The two opcode sets differ, so an emitter record read as an
// effector is refused at its first emitter-only opcode.
constexpr int EMITTER_GROUP = 0;
constexpr int EFFECTOR_GROUP = 1;

// One emitter template that spins, drags and recolours its particles, an
// effector group (one record with no opcodes; no emitter lists it), and one
// material so that the templates load.
std::map<uint32_t, cachegen::CaskFixtureArchive> ParticleArchives() {
    using cachegen::S32;
    using cachegen::U16;
    using cachegen::U8;
    cachegen::CaskFixtureArchive particles;
    particles.groups.resize(2);
    particles.groups[EMITTER_GROUP].id = EMITTER_GROUP;
    particles.groups[EFFECTOR_GROUP].id = EFFECTOR_GROUP;
    particles.groups[EFFECTOR_GROUP].files = {cachegen::EncodeParticleRecord({})};
    particles.groups[EMITTER_GROUP].files = {cachegen::EncodeParticleRecord(
        {{{7, {U16(5000), U16(5000)}},
          {3, {S32(1 << 16), S32(1 << 18)}},
          {4, {U8(1), U8(20)}},
          {29, {U8(1), U16(100), U16(400)}},
          {6, {S32(int32_t(0xFF2040FFu)), S32(int32_t(0xFFFF4020u))}},
          {18, {S32(int32_t(0x80FFFFFFu))}},
          {20, {U8(100)}},
          {21, {U8(100)}}}})};
    cachegen::CaskFixtureArchive materials;
    materials.groups.resize(1);
    materials.groups[0].files = {cachegen::EncodeNewerMaterialRecord(cachegen::NewerMaterialRecord())};
    return {{64u, materials}, {66u, particles}};
}

// A manager on a pool of its own, with `particles` live particles spread
// over systems of one emitter each.
struct ParticleScene {
    ParticleScene(bench::EmptyStoreCore& store, unsigned workers, int particles)
        : m_pool(workers, "ParticleBenchTP"), m_manager(nullptr, 1024, &m_pool) {
        graphics::MW7Core& core = *store.m_core;
        m_manager.Initialise(store.m_provider.get(), store.m_set.GetByArchiveID(66), nullptr,
                             &core.GetMaterialManager(), EMITTER_GROUP, EFFECTOR_GROUP);
        for (int tick = 0; tick < 1000 && !m_manager.ParticlesReady(); ++tick) {
            core.MainLogic();
            store.m_provider->Service();
            m_manager.UpdateParticleSystems(0.0f);
        }
        if (!m_manager.ParticlesReady()) std::abort();
        constexpr int PER_EMITTER = 2000;
        std::mt19937 random(3);
        for (int placed = 0; placed < particles; placed += PER_EMITTER) {
            m_systems.push_back(ParticleSystem::Create(&m_manager));
            graphics::VertexBonePos a, b, c;
            a.m_position = Vec3(float(placed), 0.0f, 0.0f);
            b.m_position = a.m_position + Vec3(0.0f, 0.0f, 10.0f);
            c.m_position = a.m_position + Vec3(10.0f, 0.0f, 0.0f);
            auto source = make_shared<graphics::ModelParticleSource>(0u, a, b, c);
            m_sources.push_back(source);
            ParticleSystem& system = *m_systems.back();
            system.RegisterModelEmitter(source, a.m_position, b.m_position, c.m_position, false, false);
            ParticleEmitter& emitter = system.GetEmitters()[0];
            for (int i = 0; i < std::min(PER_EMITTER, particles - placed); ++i) {
                graphics::Particle p;
                p.m_position = a.m_position + Vec3(float(random() % 10), float(random() % 100), 0.0f);
                p.m_direction = Vec3(0.0f, 1.0f, 0.0f);
                p.m_speed = 20.0f;
                p.m_size = 4.0f;
                p.m_lifetime = 1e9f;
                p.m_rotationRate = 1.0f;
                p.m_colourChanging = p.m_alphaChanging = true;
                emitter.AddParticle(p);
            }
        }
    }
    // One frame of one 20 ms step; the model's placement keeps the
    // emitters alive.
    void Frame() {
        for (size_t i = 0; i < m_systems.size(); ++i) {
            const graphics::ModelParticleSource& s = *m_sources[i];
            m_systems[i]->RegisterModelEmitter(m_sources[i], s.GetVertex1().m_position, s.GetVertex2().m_position,
                                               s.GetVertex3().m_position, true, false);
        }
        m_manager.UpdateParticleSystems(ParticleEmitter::STEP);
    }

    ThreadPool m_pool;
    ParticleManager m_manager;
    std::vector<shared_ptr<graphics::ModelParticleSource>> m_sources;
    std::vector<shared_ptr<ParticleSystem>> m_systems;
};

void BM_ClassicParticlesPerMillisecond(benchmark::State& state) {
    const int particles = int(state.range(0));
    const unsigned workers = unsigned(state.range(1));
    bench::EmptyStoreCore store("tvk_particles_bench.XXXXXX", ParticleArchives());
    ParticleScene one(store, 1, particles);
    ParticleScene many(store, workers, particles);
    // The work items' futures are the frame's only allocations.
    bench::MeasureParticleFrames(state, one, many, particles);
}
BENCHMARK(BM_ClassicParticlesPerMillisecond)
    ->ArgsProduct({{10000, 100000}, {2, 4, 8}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_SortParticleData(benchmark::State& state) {
    const int count = int(state.range(0));
    std::mt19937 random(5);
    graphics::ParticleData source;
    for (int i = 0; i < count; ++i) {
        source.Add(float(i), 1.0f, Vec3(float(i), 0.0f, 0.0f), Vec3(), math::Vector2T<float>(1.0f, 1.0f),
                   math::ColourStorage8888<math::RGBA8StorageLayout>(), 1, 0.0f, graphics::UVAnimationData());
        source.m_viewDistances.back() = float(random() % 100000);
    }
    graphics::ParticleData data = source;
    std::vector<float> keys(source.m_viewDistances);
    bench::CompareWithBaseline(
        state,
        [&] {
            data.m_viewDistances = source.m_viewDistances;
            graphics::helpers::SortParticleData(data);
            benchmark::DoNotOptimize(data.m_seeds.data());
        },
        [&] {
            keys = source.m_viewDistances;
            std::sort(keys.begin(), keys.end(), std::greater<float>());
            benchmark::DoNotOptimize(keys.data());
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
}
BENCHMARK(BM_SortParticleData)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A module that only counts its draws: the walk is what is measured.
class CountingModule final : public graphics::ShaderEffect {
public:
    void SetShaderConstants(render::DrawCallState&, render::RenderContext&, graphics::Shader&) const override {
        ++m_draws;
    }
    mutable uint64_t m_draws = 0;
};

void BM_SetShaderConstants(benchmark::State& state) {
    constexpr int DRAWS = 10000;
    graphics::EffectManager effects;
    std::vector<CountingModule*> modules;
    const graphics::EffectType types[] = {graphics::VIEW_TRANSFORMS, graphics::CLIP_PLANE, graphics::FOG_DISTANCE,
                                          graphics::REFRACTION, graphics::SSAO, graphics::WATER_COMMON};
    for (graphics::EffectType type : types) {
        auto module = std::make_unique<CountingModule>();
        modules.push_back(module.get());
        effects.SetEffectObject(type, std::move(module), true);
        effects.EnableEffect(type, true);
    }
    // A draw's list: the modules, switches, and a module not enabled.
    graphics::EffectList list({graphics::VIEW_TRANSFORMS, graphics::CLIP_PLANE, graphics::FOG_DISTANCE,
                               graphics::REFRACTION, graphics::SSAO, graphics::WATER_COMMON, graphics::TINT,
                               graphics::MW7_MATERIAL, graphics::VIEWPORTMAP});
    render::DrawCallState drawState;
    // The counting modules never look at the context or the shader, so they
    // are handed storage of the right size and alignment.
    alignas(render::RenderContext) static unsigned char context[sizeof(render::RenderContext)];
    alignas(graphics::Shader) static unsigned char shader[sizeof(graphics::Shader)];
    auto& contextRef = *reinterpret_cast<render::RenderContext*>(context);
    auto& shaderRef = *reinterpret_cast<graphics::Shader*>(shader);
    const graphics::EffectList active = list & effects.GetActiveEffects();
    uint64_t bare = 0;
    bench::CompareWithBaseline(
        state,
        [&] {
            for (int draw = 0; draw < DRAWS; ++draw) effects.SetShaderConstants(drawState, contextRef, shaderRef, list);
        },
        [&] {
            for (int draw = 0; draw < DRAWS; ++draw) {
                for (int word = 0; word < 2; ++word) {
                    uint64_t bits = active.GetWord(word);
                    while (bits != 0) {
                        benchmark::DoNotOptimize(++bare);
                        bits &= bits - 1;
                    }
                }
            }
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * DRAWS);
    benchmark::DoNotOptimize(modules[0]->m_draws);
}
BENCHMARK(BM_SetShaderConstants)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tvk
