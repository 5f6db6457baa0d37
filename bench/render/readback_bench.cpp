// Buffered read-back: one frame of a colour target cleared, finished, aged
// and its read frame mapped and summed on the CPU, through the ring of
// persistently mapped pixel-pack buffers (three frames) against the
// unbuffered path a lesser device takes (glReadPixels at map time), in the
// same run. Needs a display (run under xvfb-run).
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench_device.h"
#include "hal/render/device/render_device.h"
#include "hal/render/resources/global_resources.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/buffered_render_targets.h"
#include "support/baseline.h"
#include "support/scene_slot.h"

namespace {

using namespace tvk;

struct Scene {
    Scene() : device("read-back bench", false, true) {}
    ~Scene() {
        Context().End();
        Context().Shutdown();
        render::DestroyGlobalResources();
        Context().UnlockContext();
        render::RenderDevice::Destroy();
    }
    static render::RenderContext& Context() { return bench::BenchDevice::Context(); }
    bench::BenchDevice device;
};

Scene& TheScene() { return bench::SceneSlot::Acquire<Scene>(); }

// Clears the write frame, finishes it, ends the frame and sums the mapped
// read frame (so the bytes are really fetched).
uint64_t Frame(render::BufferedRenderTargets& buffered, float shade) {
    render::RenderContext& context = Scene::Context();
    context.SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
    const math::Vector4 colour(shade, 0.5f, 0.25f, 1.0f);
    context.ClearRenderTargets(buffered.GetWriteRT(), &colour, 1);
    buffered.WriteFinished();
    render::RenderDevice::Instance().OnEndFrame();
    render::BufferedImageData mapped;
    buffered.MapColourTargetData(mapped);
    uint64_t sum = 0;
    if (mapped.m_pixelData.m_pData != nullptr) {
        for (uint32_t i = 0; i < mapped.m_sizeInBytes; i += 64) sum += mapped.m_pixelData.m_pData[i];
    }
    return sum;
}

void BM_ReadbackRingAgainstUnbuffered(benchmark::State& state) {
    TheScene();
    const uint32_t side = uint32_t(state.range(0));
    render::RenderDeviceCaps lesser = render::RenderDevice::Instance().GetDeviceCaps();
    lesser.m_PersistentBufferMapping = false;
    lesser.m_ShaderStorageBuffers = false;
    lesser.m_GLIntelMapTexture = false;
    lesser.m_GLPixelBufferObjects = false;
    render::BufferedRenderTargets ring(3, side, side, render::FORMAT_B8G8R8A8_UNORM, "Ring");
    render::BufferedRenderTargets unbuffered(1, side, side, render::FORMAT_B8G8R8A8_UNORM, "Unbuffered", lesser);
    ring.Create(0, 0, 0);
    unbuffered.Create(0, 0, 0);
    float shade = 0.0f;
    uint64_t sink = 0;
    bench::CompareWithBaseline(
        state,
        [&] {
            shade = shade > 0.9f ? 0.0f : shade + 0.1f;
            sink += Frame(ring, shade);
        },
        [&] { sink += Frame(unbuffered, shade); }, bench::RoundClock::Wall);
    benchmark::DoNotOptimize(sink);
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 4);
    ring.Destroy();
    unbuffered.Destroy();
}
BENCHMARK(BM_ReadbackRingAgainstUnbuffered)->Arg(64)->Arg(256)->UseManualTime();

}  // namespace
