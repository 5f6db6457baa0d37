// BM_TriangleUpload2000Models: the render thread's vertex upload of a frame
// of 2,000 uploaded models of 500 faces (a 25 x 10 grid each, spread over
// the view), plain, with face priorities, with outlines, and with both:
// each model transformed, bucket-sorted and written into the mapped 2 MiB
// buffers. Against a memcpy of the same vertex bytes into as many mapped
// buffers of the same size, in the same rounds (the calling thread's CPU
// time: both run on it). Counters: the vertices of a frame, the vertices
// written per ms by each side, and the buffers made after the warm-up
// frame, which must stay 0 (nothing is allocated once warm). Needs a
// display (xvfb-run).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/graphicsapp/graphics_app.h"
#include "hal/input/input.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/context/render_context_desc.h"
#include "hal/thread/this_thread.h"
#include "hal/window/window_thread.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "support/baseline.h"
#include "vyrrenderer/bench_window.h"

namespace {

using tvk::quellmark::QuellRenderCore_Impl;

constexpr int MODELS = 2000;
constexpr int COLUMNS = 25, ROWS = 10;
constexpr int FACES = 2 * COLUMNS * ROWS;


// A flat grid of 500 faces facing the camera, 8 units a cell.
tvk::Model GridModel(int id, bool priorities) {
    std::vector<int> x, y, z, a, b, c, colours;
    std::vector<int8_t> priority;
    for (int r = 0; r <= ROWS; ++r)
        for (int col = 0; col <= COLUMNS; ++col) {
            x.push_back(col * 8 - COLUMNS * 4);
            y.push_back(r * 8 - ROWS * 4);
            z.push_back((col * 7 + r * 3) % 40);
        }
    const auto vertex = [](int col, int r) { return r * (COLUMNS + 1) + col; };
    for (int r = 0; r < ROWS; ++r)
        for (int col = 0; col < COLUMNS; ++col) {
            // Screen-wise (x, y), (x, y + 1), (x + 1, y): seen from the camera.
            a.insert(a.end(), {vertex(col, r), vertex(col + 1, r)});
            b.insert(b.end(), {vertex(col, r + 1), vertex(col, r + 1)});
            c.insert(c.end(), {vertex(col + 1, r), vertex(col + 1, r + 1)});
            colours.insert(colours.end(), {0x2050 + col, 0x4060 + r});
            priority.insert(priority.end(), {int8_t((col + r) % 12), int8_t((col * r) % 12)});
        }
    tvk::Model::Source s;
    s.id = id;
    s.vertexCount = int(x.size());
    s.faceCount = FACES;
    s.vertexX = x.data(), s.vertexY = y.data(), s.vertexZ = z.data();
    s.faceA = a.data(), s.faceB = b.data(), s.faceC = c.data();
    s.colourA = s.colourB = s.colourC = colours.data();
    s.facePriority = priorities ? priority.data() : nullptr;
    tvk::Model m;
    m.Init(s);
    return m;
}

void UploadFrames(benchmark::State& state, bool priorities, bool outlines) {
    tvk::bench::BenchWindow app;
    if (!app.Start(state)) return;
    {
        QuellRenderCore_Impl core(app);
        tvk::quellmark::QuellRenderCore_RenderThread_Common& render = core;
        render.SetThreadID();
        core.CreateRenderingResources();
        tvk::RenderState& rs = core.GetRenderStateVYR();
        for (int id = 0; id < MODELS; ++id) rs.m_uploadedModels.emplace_back(id, GridModel(id, priorities));
        std::vector<tvk::Renderable> frame;
        tvk::UISceneSettings settings;
        settings.zoom = 512;
        frame.push_back(tvk::Renderable::SceneSettings(settings));
        for (int id = 0; id < MODELS; ++id) {
            tvk::ModelRenderable r;
            r.modelId = id;
            r.bucketCount = 200;
            r.depthOffset = 50;
            r.cosPitch = r.cosYaw = r.cosRot = 65536;
            r.x = (id % 40) * 60 - 1200;
            r.y = (id / 40) * 30 - 750;
            r.z = 600 + (id % 7) * 40;
            r.depthBias = r.z;
            if (outlines) r.overlay.m_outlineWidth = 2;
            frame.push_back(tvk::Renderable::Model(r));
        }
        const auto write = [&] {
            rs.m_renderables = frame;  // into the list's own room: no allocation
            core.UploadVertexBuffer(true);
            core.AdvanceTriangleBuffers();
        };
        write();
        write();  // both slots warm
        const size_t warmBuffers = core.GetCreatedBufferCount();
        const int64_t vertices = core.GetNumVerts();

        // The baseline's buffers and bytes: as many 2 MiB buffers as the
        // frame fills, written whole.
        constexpr uint32_t BUFFER = QuellRenderCore_Impl::TRIANGLE_VB_BYTES;
        const size_t bytes = size_t(vertices) * sizeof(tvk::TriangleVertexData);
        std::vector<std::unique_ptr<tvk::render::VertexBuffer>> buffers;
        for (size_t done = 0; done < bytes; done += BUFFER) {
            buffers.push_back(std::make_unique<tvk::render::VertexBuffer>());
            buffers.back()->Create(BUFFER, tvk::render::DYNAMIC_BUFFER, nullptr);
        }
        std::vector<uint8_t> source(bytes, 0x5A);
        tvk::quellmark::VBOMapper mapper;
        tvk::bench::CompareWithBaseline(state, write, [&] {
            size_t done = 0;
            for (std::unique_ptr<tvk::render::VertexBuffer>& buffer : buffers) {
                uint8_t* out = mapper.Map(*buffer, tvk::render::LOCK_TYPE_WRITE_DISCARD, 0, 0, 0);
                const size_t n = std::min<size_t>(BUFFER, bytes - done);
                if (out != nullptr) std::memcpy(out, source.data() + done, n);
                mapper.Unmap(*buffer);
                done += n;
            }
        });
        const double pathNs = state.counters["path_ns"].value;
        const double baselineNs = state.counters["baseline_ns"].value;
        state.counters["vertices"] = double(vertices);
        state.counters["vertices_per_ms"] = pathNs > 0 ? double(vertices) * 1e6 / pathNs : 0.0;
        state.counters["baseline_vertices_per_ms"] = baselineNs > 0 ? double(vertices) * 1e6 / baselineNs : 0.0;
        state.counters["buffers_made_once_warm"] = double(core.GetCreatedBufferCount() - warmBuffers);
        for (std::unique_ptr<tvk::render::VertexBuffer>& buffer : buffers) buffer->Destroy();
        core.DestroyRenderingResources();
    }
    app.Stop();
}

void BM_TriangleUpload2000Models(benchmark::State& state) {
    UploadFrames(state, state.range(0) != 0, state.range(1) != 0);
}
BENCHMARK(BM_TriangleUpload2000Models)
    ->ArgNames({"priorities", "outlines"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
