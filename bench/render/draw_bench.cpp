// Draws and buffers against raw OpenGL in the same run: a triangle drawn
// through RenderContext with a draw-call state (the same state again, and
// two states taking turns) beside glUseProgram, glBindVertexArray and
// glDrawArrays; pooled creation and destruction of 1000 vertex buffers a
// frame beside glGenBuffers, glBufferData and glDeleteBuffers; and the
// vertex-array cache's hit rate over a frame of states. Needs a display
// (run under xvfb-run).
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_device.h"
#include "hal/render/buffers/pooled_buffer.h"
#include "hal/render/device/render_device.h"
#include "hal/render/resources/global_resources.h"
#include "hal/render/resources/vertex_array_object.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "plain_program.h"
#include "support/baseline.h"
#include "support/scene_slot.h"

namespace {

using namespace tvk;

// One window, device, locked primary context inside a frame, a program,
// two vertex buffers and the draw-call states over them.
struct Scene {
    Scene() : device("draw bench") {
        render::CreateGlobalResources(render::ResourceConfig());
        bench::MakePlainProgram("bench", program, decl);
        const float positions[6] = {-0.5f, -0.5f, 0.0f, 0.5f, 0.5f, -0.5f};
        for (render::VertexBuffer& buffer : vertices) buffer.Create(sizeof(positions), 0, positions);
        for (int i = 0; i < 2; ++i) {
            render::DrawCallState& state = states[i];
            state.GetInputAssemblerState().SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
            state.GetInputAssemblerState().SetVertexStreamData(&decl, &vertices[i]);
            state.GetRenderPipelineState().SetShaderProgram(program.get());
            state.GetOutputMergerState().SetRenderTargets(Context().GetBackBuffer());
        }
        // The baseline's own objects over the same store.
        glGenVertexArrays(1, &rawVAO);
        glBindVertexArray(rawVAO);
        glBindBuffer(GL_ARRAY_BUFFER, vertices[0].GetNativeBuffer());
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(0);
        glBindVertexArray(0);
        Context().SetInputAssemblerState(nullptr);
    }
    ~Scene() {
        glDeleteVertexArrays(1, &rawVAO);
        for (render::DrawCallState& state : states) state.Clear();
        for (render::VertexBuffer& buffer : vertices) buffer.Destroy();
        program.reset();
        bench::BenchDevice::EndWithGlobalResources();
    }
    static render::RenderContext& Context() { return bench::BenchDevice::Context(); }

    // The raw draw leaves OpenGL as the device's cache believes it to be.
    void RawDraw() {
        glUseProgram(program->GetNativeShaderProgramNoWait());
        glBindVertexArray(rawVAO);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(Context().GetImmediateContext().GetStateCache().m_VAO);
        glUseProgram(Context().GetImmediateContext().GetStateCache().m_GLProgram);
    }

    bench::BenchDevice device;
    std::unique_ptr<render::ShaderProgram> program;
    render::VertexDeclaration decl;
    render::VertexBuffer vertices[2];
    render::DrawCallState states[2];
    GLuint rawVAO = 0;
};

Scene& TheScene() { return bench::SceneSlot::Acquire<Scene>(); }

constexpr int DRAWS_PER_ROUND = 64;

void BM_DrawCallStateRedundant(benchmark::State& state) {
    Scene& scene = TheScene();
    bench::CompareWithBaseline(
        state,
        [&] {
            for (int i = 0; i < DRAWS_PER_ROUND; ++i) {
                Scene::Context().DrawPrimitives(scene.states[0], render::PRIMITIVE_TRIANGLES, 0, 3);
            }
            glFinish();
        },
        [&] {
            for (int i = 0; i < DRAWS_PER_ROUND; ++i) scene.RawDraw();
            glFinish();
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * DRAWS_PER_ROUND);
}
BENCHMARK(BM_DrawCallStateRedundant)->UseManualTime();

void BM_DrawCallStateChanging(benchmark::State& state) {
    Scene& scene = TheScene();
    bench::CompareWithBaseline(
        state,
        [&] {
            for (int i = 0; i < DRAWS_PER_ROUND; ++i) {
                Scene::Context().DrawPrimitives(scene.states[i & 1], render::PRIMITIVE_TRIANGLES, 0, 3);
            }
            glFinish();
        },
        [&] {
            for (int i = 0; i < DRAWS_PER_ROUND; ++i) scene.RawDraw();
            glFinish();
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * DRAWS_PER_ROUND);
}
BENCHMARK(BM_DrawCallStateChanging)->UseManualTime();

constexpr int BUFFERS_PER_FRAME = 1000;

// A frame of 1000 small buffers created, filled and destroyed; the pool's
// frame end lets their stores serve the frame after next-but-three.
void BM_PooledBuffersPerFrame(benchmark::State& state) {
    TheScene();
    std::vector<uint8_t> data(256, 0x5A);
    std::vector<std::unique_ptr<render::PooledBuffer<render::VertexBuffer>>> pooled(BUFFERS_PER_FRAME);
    for (auto& buffer : pooled) buffer = std::make_unique<render::PooledBuffer<render::VertexBuffer>>();
    std::vector<GLuint> raw(BUFFERS_PER_FRAME);
    bench::CompareWithBaseline(
        state,
        [&] {
            for (auto& buffer : pooled) buffer->Create(uint32_t(data.size()), 0, data.data());
            for (auto& buffer : pooled) buffer->Destroy();
            render::internal::BufferPool<render::VertexBuffer>::Instance().OnEndFrame();
        },
        [&] {
            glGenBuffers(BUFFERS_PER_FRAME, raw.data());
            for (GLuint name : raw) {
                glBindBuffer(GL_ARRAY_BUFFER, name);
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size()), data.data(), GL_DYNAMIC_DRAW);
            }
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glDeleteBuffers(BUFFERS_PER_FRAME, raw.data());
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * BUFFERS_PER_FRAME);
}
BENCHMARK(BM_PooledBuffersPerFrame)->UseManualTime();

// A frame binds 32 input configurations of 8 distinct ones; the counter is
// the share of binds that found their object in the cache.
void BM_VAOCacheHitRate(benchmark::State& state) {
    Scene& scene = TheScene();
    std::vector<render::VertexBuffer> buffers(8);
    const float positions[6] = {};
    for (render::VertexBuffer& buffer : buffers) buffer.Create(sizeof(positions), 0, positions);
    render::ImmediateRenderContext& immediate = Scene::Context().GetImmediateContext();
    uint64_t binds = 0, misses = 0;
    for (auto _ : state) {
        for (int i = 0; i < 32; ++i) {
            render::InputAssemblerState input;
            input.SetVertexStreamData(&scene.decl, &buffers[size_t(i) % buffers.size()]);
            const size_t before = render::VAOManager::Instance().GetCacheSize();
            immediate.SetInputAssemblerState(&input);
            misses += render::VAOManager::Instance().GetCacheSize() != before;
            ++binds;
        }
    }
    immediate.SetInputAssemblerState(nullptr);
    state.counters["hit_rate"] = binds ? double(binds - misses) / double(binds) : 0.0;
    for (render::VertexBuffer& buffer : buffers) buffer.Destroy();
    render::VAOManager::Instance().GarbageCollect();
}
BENCHMARK(BM_VAOCacheHitRate);

}  // namespace
