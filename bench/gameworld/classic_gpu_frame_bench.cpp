// BM_ClassicGpuSceneFrameAt/<width>/<height>: the render thread's frame of
// the run fixture's four squares through the classic GPU path on Mesa's
// llvmpipe: the draw list the GPU world renderer recorded of that scene
// (seen from behind the player's tile, as the software frame of
// game_world_bench.cpp sees it) written into the triangle buffers, the sky
// cleared, the triangles drawn, the interface image uploaded and laid over
// the frame, presented and finished. The interface is the client's layout
// at that size: at 765 x 503 the fixed frame around a 512 x 334 game view,
// at larger sizes the resizable layout (minimap, side panel and chat box
// over a view of the whole window); the game view is transparent.
//
// Two baselines in the same rounds (wall clock: llvmpipe draws on its own
// threads), each side presented and finished:
// - "clear": a frame that only clears and presents;
// - "bound": the frame's own triangles, from the same buffers, drawn with
//   a program of one atlas fetch and no blending after the same clear: the
//   fill-rate bound of those triangles on this machine.
// Two more sides in the same rounds: the same frame with every draw in the
// list's order and no depth buffer ("painter", painter_ms), and with the
// opaque draws front to back in every frame (front_to_back_ms). The frame
// itself goes front to back where the client's probes say it pays.
// Counters: frame_ms, clear_ms, bound_ms; bound_ratio (bound over frame:
// the goal is at least 1 / 1.5), record_ms (the logic thread's recording of
// the draw list, once, outside the rounds), vertices (a frame's),
// opaque_sections / blended_sections (the triangle draws by blending),
// ui_quads and ui_cover_ms (the quads the interface is drawn as, and the
// look for them, which is part of the frame); front_to_back_share (the
// share of the frame's rounds that went front to back); fragments_per_pixel (the
// fragments the frame's triangles make over the window's pixels, counted
// once by an occlusion query around the bound's draw).
// Needs a display (xvfb-run).
#include <GL/glew.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "gameworld/fixture_scene.h"
#include "hal/render/context/render_context.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/quellrendercore/shader_source_provider.h"
#include "quellmark/quellrendercore/ui_cover.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/raster/vyr_pix3d.h"
#include "quellmark/torvik3/dash3d/render/vyr_world_renderer.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_screen.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"
#include "support/baseline.h"
#include "tvl/string/hashed_string.h"
#include "vyrrenderer/bench_window.h"
#include "support/skip_run.h"

namespace {

namespace dash3d = tvk::quellmark::dash3d;
using tvk::quellmark::QuellRenderCore_Impl;
using JavaStyle = tvk::quellmark::QuellRenderCore_RenderThread_JavaStyle;

// One-fetch, unblended: the atlas texel as it is.
constexpr const char* kBoundPixelShader = R"(
uniform sampler2D uTextureAtlas;
in vec2 vAtlasSlot;
in vec2 vTextureUV;
in vec2 vColTabUV;
in float vAlpha;
in float vVisibility;
in vec3 vSkyColour;
void main()
{
    gl_FragColor = vec4(texture2DLod(uTextureAtlas, (vAtlasSlot + fract(vTextureUV)) / 16.0, 0.0).rgb, 1.0);
}
)";

// The interface image of the client's layout at that size: opaque panels
// around a transparent game view.
std::vector<uint32_t> InterfaceImage(int width, int height) {
    constexpr uint32_t kPanel = 0xFF5A4D3Cu;
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0u);
    const auto fill = [&](int x, int y, int w, int h) {
        for (int row = std::max(y, 0); row < std::min(y + h, height); ++row)
            std::fill(pixels.begin() + ptrdiff_t(row) * width + std::max(x, 0),
                      pixels.begin() + ptrdiff_t(row) * width + std::min(x + w, width), kPanel);
    };
    if (width == 765 && height == 503) {
        fill(0, 0, width, height);
        for (int row = 4; row < 4 + 334; ++row)
            std::fill(pixels.begin() + ptrdiff_t(row) * width + 4, pixels.begin() + ptrdiff_t(row) * width + 516, 0u);
        return pixels;
    }
    fill(width - 210, 0, 210, 170);          // minimap
    fill(width - 241, height - 336, 241, 336);  // side panel
    fill(0, height - 142, 519, 142);          // chat box
    return pixels;
}

double NowMs() {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count()) *
           1e-6;
}

// The triangles of the core's read slot drawn with the bound's program.
class BoundDraw {
public:
    bool Create() {
        tvk::render::VertexElementDesc elements[3] = {
            {0, "aPosition_Atlas", tvk::render::SHADER_INPUT_FORMAT_SHORT4, false, tvk::render::VERTEX_USAGE_POSITION,
             0},
            {0, "aColour", tvk::render::SHADER_INPUT_FORMAT_USHORT2, true, tvk::render::VERTEX_USAGE_COLOUR, 0},
            {0, "aTextureUV", tvk::render::SHADER_INPUT_FORMAT_SHORT2, false, tvk::render::VERTEX_USAGE_TEXCOORD, 0}};
        const std::string vertex = tvk::qmrkgraphics::shadersourceprovider::GetCompletedShader(
            tvk::qmrkgraphics::ShaderResource::TRIANGLE_VS);
        using tvk::render::PRECISION_HIGH;
        using tvk::render::PRECISION_MEDIUM;
        tvk::render::PixelShaderSourceStream pixel(tvk::render::ShaderPrecisionProfile{
            {PRECISION_HIGH, PRECISION_HIGH, PRECISION_HIGH, PRECISION_HIGH, PRECISION_HIGH, PRECISION_MEDIUM}});
        pixel << kBoundPixelShader;
        m_program.SetName("BoundTriangle");
        return m_program.CreateFromSourceString(vertex.c_str(), pixel.str().c_str(), elements, 3, 0) &&
               m_layout.Create(elements, 3);
    }
    void Destroy() {
        m_state.Clear();
        m_program.Destroy();
        m_layout.Destroy();
    }
    void Draw(tvk::render::RenderContext& context, QuellRenderCore_Impl& core, int width, int height) {
        static const tvk::HashedString ATLAS("uTextureAtlas");
        static const tvk::HashedString INV_VIEWPORT_SIZE("uInvViewportSize");
        static const tvk::HashedString ORIGIN_SHIFT("uOriginShift");
        static const tvk::HashedString DEPTH_SCALE("depthScale");
        static const tvk::HashedString DEPTH_OFFSET("depthOffset");
        const tvk::render::BuiltinStates& states = tvk::render::BuiltinStates::Instance();
        const auto& buffers = core.GetReadBuffers();
        const auto& sections = core.GetReadSections();
        m_state.Clear();
        tvk::render::InputAssemblerState& input = m_state.GetInputAssemblerState();
        input.SetPrimitiveType(tvk::render::PRIMITIVE_TRIANGLES);
        tvk::render::RenderPipelineState& pipeline = m_state.GetRenderPipelineState();
        pipeline.SetShaderProgram(&m_program);
        pipeline.SetBlendState(&states.m_OpaqueBlendState);
        pipeline.SetRasteriserState(&states.m_CullNoneRasteriserState);
        pipeline.SetDepthStencilState(&states.m_DepthDisabledDepthStencilState);
        pipeline.SetPSTextureSamplerPair(0, &core.GetTextureAtlas(), m_program.GetConstIndex(ATLAS),
                                         &tvk::quellmark::ClassicTextureSampler(), false);
        tvk::render::Viewport viewport;
        viewport.m_Width = width;
        viewport.m_Height = height;
        tvk::render::OutputMergerState& output = m_state.GetOutputMergerState();
        output.SetRenderTargets(context.GetBackBuffer());
        output.SetViewports(&viewport, 1);
        m_program.SetShaderConstFloat1(DEPTH_SCALE, 1.0f);
        m_program.SetShaderConstFloat1(DEPTH_OFFSET, 0.0f);
        const tvk::render::VertexBuffer* bound = nullptr;
        int offset = 0;
        for (const JavaStyle::VertexBufferSection& section : sections) {
            if (section.m_stencilMode == JavaStyle::StencilMode::UISCENE_TRANSFORM) {
                const auto& settings = section.m_settings;
                m_program.SetShaderConstFloat2(INV_VIEWPORT_SIZE, 2.0f * float(settings.zoom) / float(width),
                                               2.0f * float(settings.zoom) / float(height));
                m_program.SetShaderConstFloat2(ORIGIN_SHIFT, 2.0f * float(settings.originX) / float(width),
                                               -2.0f * float(settings.originY) / float(height));
                continue;
            }
            if (section.m_bufferIndex < 0 || size_t(section.m_bufferIndex) >= buffers.size()) continue;
            const tvk::render::VertexBuffer* buffer = buffers[size_t(section.m_bufferIndex)];
            if (buffer != bound) {
                bound = buffer;
                input.SetVertexStreamData(&m_layout, bound);
                offset = 0;
            }
            context.DrawPrimitives(m_state, tvk::render::PRIMITIVE_TRIANGLES, offset, section.m_vertexCount);
            offset += section.m_vertexCount;
        }
    }

private:
    tvk::render::ShaderProgram m_program;
    tvk::render::VertexDeclaration m_layout;
    tvk::render::DrawCallState m_state;
};

void BM_ClassicGpuSceneFrameAt(benchmark::State& state) {
    const int width = int(state.range(0)), height = int(state.range(1));
    dash3d::Pix3D::InitTables();
    dash3d::Pix3D::InitColourTable(0.8);
    dash3d::ModelUnlitImpl::Init();
    tvk::bench::FixtureScene scene;
    if (!scene.ok) {
        tvk::bench::SkipRun(state, "the run fixture's squares did not build");
        return;
    }
    tvk::bench::BenchWindow app;
    if (!app.Start(state, unsigned(width), unsigned(height))) return;
    tvk::render::RenderContext* context = app.GetDefaultRenderContext();
    if (context == nullptr) {
        tvk::bench::SkipRun(state, "no render context");
        app.Stop();
        return;
    }
    {
        QuellRenderCore_Impl core(app);
        static_cast<tvk::quellmark::QuellRenderCore_LogicThread_Common&>(core).SetThreadID();
        static_cast<tvk::quellmark::QuellRenderCore_RenderThread_Common&>(core).SetThreadID();
        const bool created = core.CreateRenderingResources();
        BoundDraw bound;
        if (!created || !bound.Create()) {
            tvk::bench::SkipRun(state, "the render core's programs did not build");
        } else {
            const auto& table = dash3d::Pix3D::GetColourTable();
            core.UploadColTab(reinterpret_cast<const uint8_t*>(table.data()));
            // The logic thread's recording, once: the draw list stays with
            // the render state, which every frame writes out again.
            dash3d::VYRRenderer renderer;
            renderer.LogicThread_Init();
            tvk::quellmark::graphics::VYRPixScreen screen(width, height, width, height, &renderer);
            dash3d::VYRPix3D gpu(screen, &renderer);
            auto world = std::make_unique<dash3d::VYRWorldRenderer>(&gpu);
            dash3d::MousePickingHelper::SetMouseCoords(-1, -1, false);
            tvk::bench::FixtureScene::PrepareView(width, height);
            core.FlipThreadRenderStates();
            const double recordStart = NowMs();
            gpu.PrepareRender();
            gpu.CalculateRenderDepth(25);
            gpu.SetMaxViewport(0, 0, 0, 0, width, height);
            gpu.SetRenderClipping(0, 0, width, height);
            const int zoom = 512 * height / 334;
            gpu.SetRenderZoom(zoom, zoom);
            world->PrepareRender(1);
            scene.Draw(*world);
            const double recordMs = NowMs() - recordStart;
            core.FlipThreadRenderStates();

            const std::vector<uint32_t> ui = InterfaceImage(width, height);
            const tvk::math::Vector4T<float> sky(0.47f, 0.62f, 0.86f, 1.0f);
            const auto frame = [&](JavaStyle::FrontToBack when) {
                core.SetOpaqueFrontToBack(when);
                if (!context->Begin()) return;
                core.OnBeginFrame();
                core.ShowSkybox(true);
                core.SetSkyboxColour(sky);
                core.SetFogParams(0.0f, 0.0f);
                core.SetUISize(unsigned(width), unsigned(height));
                core.SetUIViewRect(0, 0, width, height);
                core.SetScreenSize(width, height);
                core.ShowUI(true);
                core.SetRenderViewRect(0, 0, unsigned(width), unsigned(height));
                core.SetDepthBufferEnabled(false);
                core.NewFrame3D();
                core.UploadUI(ui.data(), ui.size());
                core.UploadBuffers(true);
                core.EndFrame3D();
                core.Paint();
                context->End();
                context->Present();
                glFinish();
            };
            // The sky cleared, the bound's triangles drawn or not, presented.
            const auto baseline = [&](bool triangles) {
                if (!context->Begin()) return;
                glClearColor(sky.x, sky.y, sky.z, sky.w);
                glClear(GL_COLOR_BUFFER_BIT);
                if (triangles) bound.Draw(*context, core, width, height);
                context->End();
                context->Present();
                glFinish();
            };
            // Both slots written once before the rounds.
            using When = JavaStyle::FrontToBack;
            frame(When::WHERE_IT_PAYS);
            frame(When::WHERE_IT_PAYS);
            double frameMs = 0, clearMs = 0, boundMs = 0, painterMs = 0, orderedMs = 0;
            int64_t rounds = 0, frontToBack = 0;
            for (auto _ : state) {
                const double t0 = NowMs();
                frame(When::WHERE_IT_PAYS);
                const double t1 = NowMs();
                frontToBack += core.GetLastFrameFrontToBack() ? 1 : 0;
                baseline(false);
                const double t2 = NowMs();
                baseline(true);
                const double t3 = NowMs();
                frame(When::NEVER);
                const double t4 = NowMs();
                frame(When::ALWAYS);
                const double t5 = NowMs();
                frameMs += t1 - t0;
                clearMs += t2 - t1;
                boundMs += t3 - t2;
                painterMs += t4 - t3;
                orderedMs += t5 - t4;
                ++rounds;
                state.SetIterationTime((t1 - t0) * 1e-3);
            }
            const double n = rounds > 0 ? double(rounds) : 1.0;
            state.counters["frame_ms"] = frameMs / n;
            state.counters["clear_ms"] = clearMs / n;
            state.counters["bound_ms"] = boundMs / n;
            state.counters["painter_ms"] = painterMs / n;
            state.counters["front_to_back_ms"] = orderedMs / n;
            state.counters["front_to_back_share"] = double(frontToBack) / n;
            state.counters["bound_ratio"] = frameMs > 0 ? boundMs / frameMs : 0.0;
            state.counters["clear_ratio"] = frameMs > 0 ? clearMs / frameMs : 0.0;
            state.counters["record_ms"] = recordMs;
            // The render thread's look for the interface's covered parts,
            // part of frame_ms.
            {
                std::vector<tvk::quellmark::UICoverRect> cover;
                const double t0 = NowMs();
                for (int i = 0; i < 20; ++i) tvk::quellmark::FindUICover(ui.data(), unsigned(width), unsigned(height), false, cover);
                state.counters["ui_cover_ms"] = (NowMs() - t0) / 20;
                state.counters["ui_quads"] = double(cover.size());
            }
            state.counters["vertices"] = double(core.GetNumVerts());
            // How often the frame's triangles cover a pixel of the window,
            // once, outside the rounds: what drawing the opaque ones front
            // to back could spare.
            if (context->Begin()) {
                GLuint query = 0;
                glGenQueries(1, &query);
                glBeginQuery(GL_SAMPLES_PASSED, query);
                bound.Draw(*context, core, width, height);
                glEndQuery(GL_SAMPLES_PASSED);
                GLuint64 fragments = 0;
                glGetQueryObjectui64v(query, GL_QUERY_RESULT, &fragments);
                glDeleteQueries(1, &query);
                context->End();
                state.counters["fragments_per_pixel"] = double(fragments) / (double(width) * double(height));
            }
            int opaque = 0, blended = 0;
            for (const auto& section : core.GetReadSections()) {
                if (section.m_stencilMode == JavaStyle::StencilMode::UISCENE_TRANSFORM) continue;
                (section.m_blended ? blended : opaque) += 1;
            }
            state.counters["opaque_sections"] = opaque;
            state.counters["blended_sections"] = blended;
        }
        bound.Destroy();
        core.DestroyRenderingResources();
    }
    app.Stop();
}
BENCHMARK(BM_ClassicGpuSceneFrameAt)
    ->Args({765, 503})
    ->Args({800, 600})
    ->Args({1920, 1080})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
