// Debug primitives: adds per millisecond from four threads against one
// thread in the same round; the CPU time of drawing 1000 ellipsoids and
// 1000 capsules (each rebuilt from its radius and length) against a memcpy
// of the bytes the draw uploads, with those bytes; and the draw calls and
// time of a frame of a mixed scene. The drawing needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/primitive/debugbasic/debug_primitive_renderer_basic.h"
#include "hal/render/buffers/pooled_buffer.h"
#include "hal/render/resources/global_resources.h"
#include "hal/render/targets/render_targets.h"
#include "math/matrix/projection.h"
#include "render/bench_device.h"
#include "support/baseline.h"
#include "support/scene_slot.h"

namespace {

using namespace tvk;
using V3 = math::Vector3T<float>;
using Collector = DebugPrimitiveCollectorBasic;

// Measures filling a debug primitive collector and drawing from one. The threaded benchmark fills
// a collector of its own and needs no device. The drawing benchmarks share one Scene, whose
// collector each clears before filling and again when done, so that no primitives carry over.
// Ellipsoids and capsules go through DrawAgainstMemcpy, while the mixed frame calls the renderer's
// 3-D and 2-D passes itself.
constexpr int kAddsPerThread = 20000;

// Lines, triangles and 2-D labels from `threads` threads into one collector
// with room for all of them.
void AddFrom(Collector& collector, int threads) {
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&collector, t, threads] {
            // The thread number goes into the low colour byte and picks one of three groups, so
            // with four threads, threads 0 and 3 share group 0.
            const DebugDataBasic data(0xFF000000u | uint32_t(t), uint32_t(t % 3));
            // The total stays the same for both runs: one thread adds 20000, four add 5000 each. A
            // thread count that does not divide 20000 would add slightly fewer.
            for (int i = 0; i < kAddsPerThread / threads; ++i) {
                switch (i % 3) {
                    case 0: collector.AddLine(V3(float(i), 0, 0), V3(0, float(t), 0), data); break;
                    case 1: collector.AddTri(V3(), V3(1, 0, 0), V3(0, float(i), 0), data); break;
                    default: collector.AddText2D(math::Vector2T<float>(0.5f, 0.5f), "label", data); break;
                }
            }
        });
    }
    // Joining here keeps the workers from outliving the collector they hold by reference, and
    // makes the caller's time cover all the adds, thread start included.
    for (std::thread& w : workers) w.join();
}

void BM_AddsFromFourThreadsAgainstOne(benchmark::State& state) {
    Collector::Config config;
    // Each kind could hold all 20000 adds, though the rotation gives it about a third: 6667 lines,
    // 6667 triangles and 6666 labels from one thread.
    config.m_MaxLines = config.m_MaxTris = config.m_MaxText2Ds = kAddsPerThread;
    Collector collector(config);
    double oneNs = 0, fourNs = 0;
    for (auto _ : state) {
        collector.Clear();
        // Wall time is needed because the work happens in other threads, which this thread's CPU
        // time would not show.
        double t0 = bench::NowNs(bench::RoundClock::Wall);
        AddFrom(collector, 1);
        double t1 = bench::NowNs(bench::RoundClock::Wall);
        collector.Clear();
        AddFrom(collector, 4);
        double t2 = bench::NowNs(bench::RoundClock::Wall);
        oneNs += t1 - t0;
        fourNs += t2 - t1;
        // Only the four-thread run is reported as the iteration's time, in seconds; the one-thread
        // run shows up in the counters.
        state.SetIterationTime((t2 - t1) * 1e-9);
    }
    const double n = double(state.iterations());
    // Mean nanoseconds per round become milliseconds: a mean of 2,000,000 ns is 2 ms, which gives
    // 10000 adds per ms.
    state.counters["adds_per_ms_1_thread"] = double(kAddsPerThread) / (oneNs / n * 1e-6);
    state.counters["adds_per_ms_4_threads"] = double(kAddsPerThread) / (fourNs / n * 1e-6);
    // Both runs make the same number of adds, so a value above 1 means that four threads were
    // faster.
    state.counters["speed_ratio"] = oneNs / fourNs;
}
BENCHMARK(BM_AddsFromFourThreadsAgainstOne)->UseManualTime()->Unit(benchmark::kMillisecond);

// A device, the primitive programs, a renderer and a target, made once.
struct Scene {
    Scene() : device("debug primitives bench") {
        // The device was made without managers, so the scene creates the global resources itself
        // and must end with EndWithGlobalResources. The device's constructor has already locked
        // and begun the context.
        render::CreateGlobalResources(render::ResourceConfig());
        PrimitiveShaderFamily::Create();
        // The limits are set before the collector and the renderer are built, as both take this
        // config. The two benchmarks of a thousand shapes fill them exactly.
        config.m_MaxEllipsoids = config.m_MaxCapsules = 1000;
        collector = std::make_unique<Collector>(config);
        renderer = std::make_unique<DebugPrimitiveRendererBasic>(config);
        render::Texture::Desc colour;
        colour.m_Width = 640;
        colour.m_Height = 360;
        colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
        // Depth copies the colour description so that both surfaces have the same size; only the
        // format differs.
        render::Texture::Desc depth = colour;
        depth.m_Format = render::FORMAT_D24_S8_UINT;
        targets = make_shared<render::RenderTargets>();
        targets->Create("bench", render::TEXTURE_TYPE_2D, &colour, 1, depth,
                        render::RenderTargets::FORCE_SYNCHRONOUS_ALLOW_CREATION_FAILURE);
        viewport.m_Width = 640;
        viewport.m_Height = 360;
        math::Matrix44T<float> projection;
        // The aspect matches the 640 x 360 target, and the shapes drawn below, at depths of about
        // 50 to 60, lie between the planes at 1 and 1000.
        math::Matrix44PerspectiveFovLH(projection, 1.0f, 16.0f / 9.0f, 1.0f, 1000.0f,
                                       math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
        view = graphics::ViewTransforms(math::Matrix44T<float>(), projection);
    }
    ~Scene() {
        // Members are destroyed only after this body, when the device has already ended, so the
        // renderer and targets are released by hand first.
        renderer.reset();
        targets.reset();
        PrimitiveShaderFamily::Destroy();
        bench::BenchDevice::EndWithGlobalResources();
    }
    bench::BenchDevice device;
    Collector::Config config;
    std::unique_ptr<Collector> collector;
    std::unique_ptr<DebugPrimitiveRendererBasic> renderer;
    shared_ptr<render::RenderTargets> targets;
    render::Viewport viewport;
    graphics::ViewTransforms view;
};
// Acquiring the slot for another scene type ends this one, so fetch the reference in each
// benchmark instead of keeping it between them.
Scene& TheScene() { return bench::SceneSlot::Acquire<Scene>(); }

// The caller fills the collector first, with records in group 0, the only group drawn here.
// Renderer must be the one that draws Record.
template <class Renderer, class Record>
void DrawAgainstMemcpy(benchmark::State& state, Renderer& renderer) {
    Scene& scene = TheScene();
    render::DrawCallState draw;
    draw.GetOutputMergerState().SetRenderTargets(scene.targets.get());
    draw.GetOutputMergerState().SetViewports(&scene.viewport, 1);
    auto& group = scene.collector->GetRenderGroups<Record>().GetRenderGroup(0);
    // One draw before the rounds gives GetLastUploadBytes a value, which sizes the memcpy buffers,
    // and keeps first-use costs out of the timing.
    renderer.Render(scene.device.Context(), draw, scene.view, group, false);
    const uint32_t bytes = renderer.GetLastUploadBytes();
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    int frames = 0;
    bench::CompareWithBaseline(
        state,
        [&] {
            renderer.Render(scene.device.Context(), draw, scene.view, group, false);
            // Frames end after draws 4, 8, 12 and so on, inside the timed part, so one round in
            // four carries that cost.
            if (++frames % 4 == 0) renderer.OnEndFrame();
        },
        [&] {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
        });
    state.counters["upload_bytes"] = double(bytes);
    scene.collector->Clear();
}

void BM_ThousandEllipsoidsAgainstMemcpy(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.collector->Clear();
    // A grid of 40 columns by 25 rows: x runs from -20 to 19 and y from -12 to 12, all at depth
    // 60.
    for (int i = 0; i < 1000; ++i) {
        scene.collector->AddEllipsoid(V3(float(i % 40) - 20.0f, float(i / 40) - 12.0f, 60.0f), V3(0.4f, 0.3f, 0.2f),
                                      DebugDataBasic(0xFF00FF00u, 0));
    }
    DrawAgainstMemcpy<DebugEllipsoidRender, Collector::Ellipsoid>(state, scene.renderer->GetEllipsoidRender());
}
BENCHMARK(BM_ThousandEllipsoidsAgainstMemcpy)->UseManualTime();

void BM_ThousandCapsulesAgainstMemcpy(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.collector->Clear();
    for (int i = 0; i < 1000; ++i) {
        const V3 at(float(i % 40) - 20.0f, float(i / 40) - 12.0f, 60.0f);
        // The third offset cycles from 0 to 0.6, so lengths vary from about 0.58 to 0.84 and none
        // is zero.
        scene.collector->AddCapsule(math::Capsule3D(at, at + V3(0.3f, 0.5f, float(i % 7) * 0.1f), 0.2f),
                                    DebugDataBasic(0xFFFF0000u, 0));
    }
    DrawAgainstMemcpy<DebugCapsuleRender, Collector::Capsule>(state, scene.renderer->GetCapsuleRender());
}
BENCHMARK(BM_ThousandCapsulesAgainstMemcpy)->UseManualTime();

// A frame of every 3-D kind in three groups and a 2-D overlay.
void BM_MixedSceneFrame(benchmark::State& state) {
    Scene& scene = TheScene();
    Collector& c = *scene.collector;
    c.Clear();
    for (int i = 0; i < 50; ++i) {
        const float x = float(i % 10) * 3.0f - 15.0f, y = float(i / 10) * 3.0f - 6.0f;
        // The 50 positions split into groups of 17, 17 and 16; the 2-D shapes all use group 0.
        const uint32_t group = uint32_t(i % 3);
        c.AddLine(V3(x, y, 50), V3(x + 1, y + 1, 50), DebugDataBasic(0xFFFFFFFFu, group));
        c.AddTri(V3(x, y, 50), V3(x + 1, y, 50), V3(x, y + 1, 50), DebugDataBasic(0xFFFF0000u, group));
        c.AddAABB(math::AABB(V3(x, y, 52), V3(x + 1, y + 1, 53)), DebugDataBasic(0xFF00FF00u, group));
        c.AddSphere(math::Sphere(V3(x, y, 55), 0.5f), DebugDataBasic(0xFF0000FFu, group));
        c.AddCapsule(math::Capsule3D(V3(x, y, 58), V3(x, y + 1, 58), 0.3f), DebugDataBasic(0xFFFFFF00u, group));
        c.AddRect2D(math::Rect<int>(i * 10, 10, 8, 8), false, DebugDataBasic(0x80FFFFFFu, 0));
        c.AddCircle2D(math::Vector2T<float>(float(i * 10), 40.0f), 4.0f, false, DebugDataBasic(0x80FF00FFu, 0));
    }
    c.AddText2D(math::Vector2T<float>(0.1f, 0.9f), "frame", DebugDataBasic());
    // Declared outside the loop so that the last frame's figures are still there for the counter.
    render::RenderStats::FrameStats before{}, after{};
    for (auto _ : state) {
        before = scene.device.Immediate().GetStats().GetCurrent();
        const double t0 = bench::NowNs(bench::RoundClock::ThreadCpu);
        scene.renderer->Render3D(scene.device.Context(), scene.targets.get(), scene.view, scene.viewport, c);
        scene.renderer->Render2D(scene.device.Context(), scene.targets.get(), scene.viewport, c);
        const double t1 = bench::NowNs(bench::RoundClock::ThreadCpu);
        // Read after the clock stops, so the timing covers just the two render calls, and before
        // OnEndFrame closes the frame.
        after = scene.device.Immediate().GetStats().GetCurrent();
        scene.renderer->OnEndFrame();
        state.SetIterationTime((t1 - t0) * 1e-9);
    }
    // This is the last frame's count, not a mean; the collector does not change between frames.
    state.counters["draw_calls_per_frame"] = double(after.m_drawCalls - before.m_drawCalls);
    c.Clear();
}
BENCHMARK(BM_MixedSceneFrame)->UseManualTime();

}  // namespace
