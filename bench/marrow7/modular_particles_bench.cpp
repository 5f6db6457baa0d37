// Modular particles: ticked per millisecond by 2, 4 and 8 pool workers
// against one in the same run, with the heap allocations of a frame; and
// the copy of 10k particles into the six vertex streams (a modular store,
// copied whole, and classic particles, converted one by one) against a
// memcpy of the same 1.92 MB.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "particle_frames.h"
#include "bytepacking/packet.h"
#include "cachegen/vfx_encoder.h"
#include "graphics/marrow7/model/vfxattachments/vfx_attachment_info.h"
#include "graphics/marrow7/particles/modular_particle_system.h"
#include "graphics/marrow7/particles/particle_data.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "graphics/marrow7/particles/particle_system_renderer.h"
#include "hal/thread/thread_pool.h"
#include "heap/heap_allocator_proxy.h"
#include "support/baseline.h"

namespace tvk {
namespace {

using graphics::ModularParticleSystem;
using graphics::ParticleManager;
using graphics::ParticleSystemRenderer;
using Vec3 = math::Vector3T<float>;

// This id ties the two halves of the setup together: the template is decoded under it and each
// attachment asks for it. The attachment narrows it to uint16_t, so it must stay below 65536.
constexpr uint32_t EFFECT = 1;
// A scene of 10,000 particles becomes 5 systems and one of 100,000 becomes 50.
constexpr int PER_SYSTEM = 2000;

// A playing emitter that spawns nothing more, pulled down, recoloured,
// scaled and turned over its particles' lives.
cachegen::Bytes EffectRecord() {
    using cachegen::VfxConstant;
    using cachegen::VfxModule;
    cachegen::VfxEmitter emitter;
    emitter.lifetime = 1e6f;
    cachegen::VfxFlow flow;
    // With no spawning, the population stays at what ModularScene adds by hand, so the particle
    // count given to the benchmark is the count being ticked.
    flow.spawnCount = 0.0f;
    emitter.modules.push_back(cachegen::VfxFlowModule(flow));
    emitter.modules.push_back(VfxModule{2, {VfxConstant(-9.8f), VfxConstant(-9.8f)}});
    emitter.modules.push_back(VfxModule{1, {VfxConstant(1.0f, 0.5f, 0.2f), cachegen::VfxLinear({{0, 1}, {1, 0}}),
                                            VfxConstant(1.0f, 1.0f, 1.0f), VfxConstant(1.0f)}});
    emitter.modules.push_back(VfxModule{6, {uint8_t(1), 2.0f, 4.0f, 2.0f, 4.0f, cachegen::VfxLinear({{0, 1}, {1, 2}}),
                                            cachegen::VfxLinear({{0, 1}, {1, 3}}), VfxConstant(1.0f),
                                            VfxConstant(1.0f)}});
    emitter.modules.push_back(VfxModule{5, {uint8_t(0), 0.0f, 1.0f, VfxConstant(90.0f), VfxConstant(180.0f)}});
    return cachegen::EncodeVfxTemplate(cachegen::VfxTemplate{2, "bench", 0, {emitter}});
}

// A manager on a pool of its own with `particles` live modular particles
// spread over systems of one emitter each.
struct ModularScene {
    ModularScene(unsigned workers, int particles) : m_pool(workers, "ModularBenchTP"), m_manager(nullptr, 1024, &m_pool) {
        const cachegen::Bytes record = EffectRecord();
        // Registration looks the effect up by id, so the template has to be decoded first. A
        // refused record aborts the run, since an empty scene would still yield plausible timings.
        if (!m_manager.DecodeModularParticleSystemTemplate(
                EFFECT, make_shared<Packet>(record.data(), uint64_t(record.size())))) {
            std::abort();
        }
        // The fixed seed restarts in each constructor, so the one-worker scene and the many-worker
        // scene hold the same particles and differ in their pools alone.
        std::mt19937 random(7);
        const math::ColourStorage8888<math::RGBA8StorageLayout> white(255u, 255u, 255u, 255u);
        // Here placed is both the number of particles handed out so far and the x position of the
        // next system. The inner bound takes the smaller of PER_SYSTEM and what is left, so a
        // count of 5,000 would give systems of 2,000, 2,000 and 1,000.
        for (int placed = 0; placed < particles; placed += PER_SYSTEM) {
            graphics::VFXAttachmentInfo::RawData raw;
            raw.m_id = uint16_t(EFFECT);
            math::Matrix44T<float> owner;
            owner.SetPos(Vec3(float(placed), 0.0f, 0.0f));
            shared_ptr<ModularParticleSystem> system =
                m_manager.RegisterSystem(make_shared<graphics::VFXAttachmentInfo>(raw, owner));
            if (system == nullptr) std::abort();
            // Indexing the first emitter relies on EffectRecord listing exactly one, and on
            // registration having built it already.
            graphics::ParticleData& data = system->GetEmitters()[0].GetParticles();
            for (int i = 0; i < std::min(PER_SYSTEM, particles - placed); ++i) {
                // The first argument runs from 0 to 0.999 in steps of a thousandth, and x lands 0
                // to 9 units past the owner's position.
                data.Add(float(random() % 1000) / 1000.0f, 1e9f, Vec3(float(placed + int(random() % 10)), 0.0f, 0.0f),
                         Vec3(0.0f, 20.0f, 0.0f), {4.0f, 4.0f}, white, 1, 0.0f, {});
            }
            m_systems.push_back(system);
        }
    }
    // The body runs before any member is destroyed, so the manager is flushed while the pool still
    // exists and m_systems still holds its references.
    ~ModularScene() { m_manager.FlushModularParticleSystems(); }
    // A constant step keeps the simulated time of a frame independent of how long the frame took
    // to compute.
    void Frame() { m_manager.UpdateParticleSystems(0.02f); }

    // Declaration order matters: the manager receives the pool's address, so the pool must be
    // constructed before it and destroyed after it.
    ThreadPool m_pool;
    ParticleManager m_manager;
    std::vector<shared_ptr<ModularParticleSystem>> m_systems;
};

// Both scenes live through the whole run, so the baseline is ticked beside the measured scene
// under the same conditions.
void BM_ModularParticlesPerMillisecond(benchmark::State& state) {
    const int particles = int(state.range(0));
    const unsigned workers = unsigned(state.range(1));
    ModularScene one(1, particles);
    ModularScene many(workers, particles);
    bench::MeasureParticleFrames(state, one, many, particles);
}
// The product gives six runs, each count with each worker number. Real time is used because the
// work happens on pool threads, which the calling thread's CPU time would miss.
BENCHMARK(BM_ModularParticlesPerMillisecond)
    ->ArgsProduct({{10000, 100000}, {2, 4, 8}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// Argument 0: a modular store; 1: classic particles.
void BM_WriteParticleStreams10k(benchmark::State& state) {
    constexpr int COUNT = 10000;
    const bool classic = state.range(0) == 1;
    // Both representations are filled whatever the argument is; the batch entry below then points
    // at just one of them.
    graphics::ParticleData store;
    graphics::ParticleEmitter::Particles particles(COUNT);
    const math::ColourStorage8888<math::RGBA8StorageLayout> white(255u, 255u, 255u, 255u);
    for (int i = 0; i < COUNT; ++i) {
        store.Add(0.5f, 10.0f, Vec3(float(i), 0.0f, 10.0f), Vec3(), {1.0f, 1.0f}, white, 1, 0.0f, {});
        // The distance is written by hand to match the z of 10 given to the position; back() is
        // the particle just added.
        store.m_viewDistances.back() = 10.0f;
        particles[size_t(i)].m_position = Vec3(float(i), 0.0f, 10.0f);
        particles[size_t(i)].m_viewDistance = 10.0f;
        particles[size_t(i)].m_size = 1.0f;
    }
    ParticleSystemRenderer::BatchData batch;
    batch.m_entries.push_back({nullptr, classic ? nullptr : &store, classic ? &particles : nullptr, 1, true});
    // The total is set by hand and has to agree with the entry's particle count.
    batch.m_totalParticles = COUNT;
    std::array<std::vector<uint8_t>, ParticleSystemRenderer::STREAM_COUNT> streams;
    size_t bytes = 0;
    for (unsigned s = 0; s < streams.size(); ++s) {
        // Each stream is sized for the full count before timing starts. The 1.92 MB total works
        // out at 192 bytes per particle over the six streams.
        streams[s].assign(size_t(COUNT) * ParticleSystemRenderer::STREAM_BYTES[s], 0);
        bytes += streams[s].size();
    }
    // Filling both buffers here touches their memory before the timed copies begin.
    std::vector<uint8_t> source(bytes, 1);
    std::vector<uint8_t> destination(bytes, 0);
    ParticleSystemRenderer::PassDrawInfo pass;
    bench::CompareWithBaseline(
        state,
        [&] {
            benchmark::DoNotOptimize(ParticleSystemRenderer::WriteToBuffers(batch, streams, pass, 0.0f));
            benchmark::ClobberMemory();
        },
        [&] {
            std::memcpy(destination.data(), source.data(), bytes);
            benchmark::ClobberMemory();
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["megabytes"] = double(bytes) / 1e6;
}
BENCHMARK(BM_WriteParticleStreams10k)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tvk
