// Render chunks of a terrain patch drawn with one multi-draw of their
// (first, count) batches against one draw per chunk in the same run, over
// one vertex buffer of 64 chunks of 96 triangles, as the terrain renderer
// draws a chosen subset. Needs a display (run under xvfb-run).
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_device.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/buffers/pooled_buffer.h"
#include "hal/render/context/fixed_primitive_batch_data.h"
#include "hal/render/device/render_device.h"
#include "hal/render/resources/global_resources.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "plain_program.h"
#include "support/baseline.h"
#include "support/scene_slot.h"

namespace {

using namespace tvk;

constexpr int CHUNKS = 64;
constexpr int TRIANGLES_PER_CHUNK = 96;

struct Scene {
    Scene() : device("chunk draw bench") {
        render::CreateGlobalResources(render::ResourceConfig());
        bench::MakePlainProgram("chunk bench", program, decl);
        // Small triangles spread over the target, chunk after chunk.
        std::vector<float> positions;
        for (int c = 0; c < CHUNKS; ++c) {
            for (int t = 0; t < TRIANGLES_PER_CHUNK; ++t) {
                const float x = -1.0f + 2.0f * float((c * TRIANGLES_PER_CHUNK + t) % 61) / 61.0f;
                const float y = -1.0f + 2.0f * float(c) / float(CHUNKS);
                positions.insert(positions.end(), {x, y, x + 0.02f, y + 0.03f, x + 0.03f, y});
            }
        }
        vertices.Create(uint32_t(positions.size() * sizeof(float)), 0, positions.data());
        state.GetInputAssemblerState().SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
        state.GetInputAssemblerState().SetVertexStreamData(&decl, &vertices);
        state.GetRenderPipelineState().SetShaderProgram(program.get());
        state.GetOutputMergerState().SetRenderTargets(Context().GetBackBuffer());
        // Every other chunk, as a list of chosen render chunks would.
        for (int c = 0; c < CHUNKS; c += 2) {
            batches.AddPrimitiveBatch(c * TRIANGLES_PER_CHUNK * 3, TRIANGLES_PER_CHUNK * 3);
        }
    }
    ~Scene() {
        state.Clear();
        vertices.Destroy();
        program.reset();
        bench::BenchDevice::EndWithGlobalResources();
    }
    static render::RenderContext& Context() { return bench::BenchDevice::Context(); }

    bench::BenchDevice device;
    std::unique_ptr<render::ShaderProgram> program;
    render::VertexDeclaration decl;
    render::VertexBuffer vertices;
    render::DrawCallState state;
    render::FixedPrimitiveBatchData<256> batches;
};


void BM_ChunkMultiDraw(benchmark::State& state) {
    Scene& scene = bench::SceneSlot::Acquire<Scene>();
    bench::CompareWithBaseline(
        state,
        [&] {
            Scene::Context().DrawMultiPrimitives(scene.state, render::PRIMITIVE_TRIANGLES,
                                                 scene.batches.GetBatchCount(), scene.batches.GetFirstArray(),
                                                 scene.batches.GetCountArray());
            glFinish();
        },
        [&] {
            for (uint32_t i = 0; i < scene.batches.GetBatchCount(); ++i) {
                Scene::Context().DrawPrimitives(scene.state, render::PRIMITIVE_TRIANGLES,
                                                uint32_t(scene.batches.GetFirstArray()[i]),
                                                uint32_t(scene.batches.GetCountArray()[i]));
            }
            glFinish();
        },
        bench::RoundClock::Wall);
    state.SetItemsProcessed(int64_t(state.iterations()) * scene.batches.GetBatchCount());
}
BENCHMARK(BM_ChunkMultiDraw)->UseManualTime();

}  // namespace

// The scene goes before the program's statics do.
