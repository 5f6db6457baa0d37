// GPU time of the post-processing passes on a 1920 x 1080 view, each
// against a full-screen copy of the view's colour into another target (one
// drawn pass of one tap) in the same run (the ratio is copy time over pass time): the 13-tap
// Gaussian, the Kawase blur at each kernel (up to ten passes), dual
// filtering at each kernel, the pixel luminance reduction from 64 x 64 to
// 1 x 1 and the compute form's two dispatches (both over the quarter-size
// level the chain measures), FXAA, and the chain with colour grading and
// bloom alone or depth of field alone (those two include the chain's own
// source copy, down-sampling and, for depth of field, the depth pyramid).
// Timed by time-elapsed queries. Needs a display (xvfb-run).
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "empty_store_core.h"
#include "gpu_timing.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/postprocess/avg_luminance_filter.h"
#include "graphics/postprocess/avg_luminance_filter_compute.h"
#include "graphics/postprocess/screeneffects/colour_grading_bloom_effect.h"
#include "graphics/postprocess/screeneffects/depth_of_field_effect.h"
#include "graphics/postprocess/screeneffects/post_process_program.h"
#include "graphics/postprocess/screeneffects/screen_effects.h"
#include "graphics/postprocess/post_process_manager.h"
#include "graphics/postprocess/shader_variables.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "support/skip_run.h"

namespace {

using namespace tvk;

constexpr uint32_t WIDTH = 1920;
constexpr uint32_t HEIGHT = 1080;

struct PostProcessScene {
    PostProcessScene() {
        const bool half = render::RenderDevice::Instance().GetDeviceCaps().m_HalfFloatColourTargets;
        const render::Format hdr = half ? render::FORMAT_R16G16B16A16_FLOAT : render::FORMAT_R8G8B8A8_UNORM;
        m_scene = bench::GpuBenchTargets("PostProcessBenchScene", WIDTH, HEIGHT, hdr, true);
        m_out = bench::GpuBenchTargets("PostProcessBenchOut", WIDTH, HEIGHT, hdr, false);
        m_shown = bench::GpuBenchTargets("PostProcessBenchShown", WIDTH, HEIGHT, render::FORMAT_R8G8B8A8_UNORM, false);
        m_quarter = bench::GpuBenchTargets("PostProcessBenchQuarter", WIDTH / 4, HEIGHT / 4, hdr, false);
        if (m_scene) {
            render::RenderContext& context = graphics::MW7Core::GetRenderContext();
            const math::Vector4 grey(0.6f, 0.5f, 0.4f, 1.0f);
            context.SetRenderTargets(m_scene.get());
            context.ClearRenderTargets(&grey, 1);
            // An earlier benchmark may have left depth writes off.
            context.SetDepthStencilState(&render::BuiltinStates::Instance().m_DefaultDepthStencilState);
            context.ClearDepthStencilTarget(m_scene.get(), 0.5f, 0, render::OutputMergerState::CLEAR_DEPTH);
            context.SetRenderTargets(m_quarter.get());
            context.ClearRenderTargets(&grey, 1);
        }
        m_viewport.m_Width = int(WIDTH);
        m_viewport.m_Height = int(HEIGHT);
        postprocess::PostProcessManager& manager = Manager();
        for (const auto& effect : manager.GetEffects()) m_wasEnabled.push_back(effect->GetEnabled());
        glGenQueries(1, &m_query);
    }
    ~PostProcessScene() {
        glDeleteQueries(1, &m_query);
        m_copy.reset();
        if (m_store.m_core) {
            const auto& effects = Manager().GetEffects();
            for (size_t i = 0; i < effects.size() && i < m_wasEnabled.size(); ++i) effects[i]->SetEnabled(m_wasEnabled[i]);
        }
        for (auto* set : {&m_scene, &m_out, &m_shown, &m_quarter}) render::RenderTargets::SafeReset(*set);
    }
    postprocess::PostProcessManager& Manager() { return m_store.m_core->GetPostProcessManager(); }
    render::RenderContext& Context() { return graphics::MW7Core::GetRenderContext(); }
    const render::Texture* SceneColour() const { return m_scene->GetColourTargetTextures()[0]; }
    bool Ready() const { return m_scene && m_out && m_shown && m_quarter; }
    // Only the effect with `id` runs in the chain.
    void EnableOnly(int id) {
        for (const auto& effect : Manager().GetEffects()) effect->SetEnabled(effect->GetID() == id);
    }
    void Chain() {
        Manager().RenderEffects(Context(), m_shown.get(), SceneColour(), m_scene->GetDepthStencilTargetTexture(),
                                m_viewport, graphics::ViewTransforms(), 0.016f, 2, false, nullptr);
    }
    // One full-screen pass of one tap per pixel: the scene drawn into the
    // other target, as every pass measured here draws.
    void Copy() {
        if (!m_copy) {
            m_copy = postprocess::BuildPostProcessProgram(
                "BenchCopy", render::PixelShaderSourceStream(postprocess::UniformPrecision(render::PRECISION_HIGH)).str() +
                                 "in vec2 vTexCoord;\nuniform sampler2D sSourceTex;\n"
                                 "void main() { gl_FragColor = texture2DLodCompat(sSourceTex, vTexCoord, 0.0); }\n");
        }
        if (!m_copy) return;
        m_store.m_core->GetRenderToTexture().RenderTextureToQuad(
            Context(), postprocess::PostProcessDrawState(), m_out.get(), SceneColour(),
            &render::BuiltinStates::Instance().m_PointClampSamplerState, &m_viewport, *m_copy,
            *postprocess::SV_S_SOURCE_TEX);
    }
    // The pass against the copy, iteration by iteration; the first call of
    // the pass (which may make pooled targets) is not timed.
    void Measure(benchmark::State& state, const std::function<void()>& pass) {
        pass();
        bench::MeasureGpuAgainstBaseline(
            state, m_query, [] {}, pass, [&] { Copy(); });
    }

    bench::EmptyStoreCore m_store{"postprocess_benchXXXXXX"};
    shared_ptr<render::RenderTargets> m_scene, m_out, m_shown, m_quarter;
    render::Viewport m_viewport;
    std::vector<bool> m_wasEnabled;
    std::unique_ptr<render::ShaderProgram> m_copy;
    GLuint m_query = 0;
};

void BM_Gaussian13TapAgainstACopy(benchmark::State& state) {
    PostProcessScene scene;
    if (!scene.Ready()) return tvk::bench::SkipRun(state, "no 1920 x 1080 targets");
    scene.Measure(state, [&] {
        scene.Manager().GetGaussianBlurFilter().BlurMultiPass13Tap(scene.Context(), scene.m_out.get(),
                                                                   scene.SceneColour(), 2.0f, 1, 0);
    });
}
BENCHMARK(BM_Gaussian13TapAgainstACopy)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_KawaseAgainstACopy(benchmark::State& state) {
    PostProcessScene scene;
    if (!scene.Ready()) return tvk::bench::SkipRun(state, "no 1920 x 1080 targets");
    const auto kernel = postprocess::KawaseKernelSize(state.range(0));
    state.SetLabel(std::to_string(postprocess::KawaseKernel(kernel).size()) + " passes");
    scene.Measure(state, [&] {
        scene.Manager().GetKawaseBlurFilter().BlurMultiPass(scene.Context(), scene.m_out.get(), scene.SceneColour(),
                                                            kernel, 0);
    });
}
BENCHMARK(BM_KawaseAgainstACopy)->DenseRange(0, 5)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_DualFilteringAgainstACopy(benchmark::State& state) {
    PostProcessScene scene;
    if (!scene.Ready()) return tvk::bench::SkipRun(state, "no 1920 x 1080 targets");
    const auto kernel = postprocess::DualFilteringBlurKernelSize(state.range(0));
    scene.Measure(state, [&] {
        scene.Manager().GetDualFilteringBlurFilter().BlurMultiPass(scene.Context(), scene.m_out.get(),
                                                                   scene.SceneColour(), kernel, 0);
    });
}
BENCHMARK(BM_DualFilteringAgainstACopy)->DenseRange(0, 4)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

// The reduction over the quarter-size level: the pixel passes 64 x 64,
// 16 x 16, 4 x 4, 1 x 1 and the adaptation (argument 0), or the compute
// form's two dispatches (argument 1).
void BM_LuminanceAgainstACopy(benchmark::State& state) {
    PostProcessScene scene;
    if (!scene.Ready()) return tvk::bench::SkipRun(state, "no 1920 x 1080 targets");
    const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
    std::unique_ptr<postprocess::AvgLuminanceFilter> filter;
    if (state.range(0) == 1) {
        if (!caps.m_ComputeShaders || !caps.m_ImageLoadStore) return tvk::bench::SkipRun(state, "no compute on this device");
        filter = std::make_unique<postprocess::AvgLuminanceFilterCompute>(scene.m_store.m_core->GetRenderTargetsManager());
    } else {
        filter = std::make_unique<postprocess::AvgLuminanceFilterDownsample>(
            scene.m_store.m_core->GetRenderTargetsManager());
    }
    // The manager's own filter holds the same target names meanwhile.
    scene.Manager().DestroyRenderingResources();
    if (!filter->Init()) {
        scene.Manager().CreateRenderingResources();
        return tvk::bench::SkipRun(state, "the filter did not start");
    }
    state.SetLabel(state.range(0) == 1 ? "compute" : "pixel");
    const render::Texture* quarter = scene.m_quarter->GetColourTargetTextures()[0];
    scene.Measure(state, [&] { filter->CalcAvgAndAdaptedLuminance(scene.Context(), quarter, 0.016f, 0.5f, nullptr); });
    filter->Destroy();
    filter.reset();
    scene.Manager().CreateRenderingResources();
}
BENCHMARK(BM_LuminanceAgainstACopy)->DenseRange(0, 1)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_FXAAAgainstACopy(benchmark::State& state) {
    PostProcessScene scene;
    if (!scene.Ready()) return tvk::bench::SkipRun(state, "no 1920 x 1080 targets");
    const shared_ptr<postprocess::PostProcessEffect>& fxaa = scene.Manager().GetEffect(postprocess::FXAAEffect::ID);
    fxaa->SetEnabled(true);
    if (!fxaa->IsReady()) return tvk::bench::SkipRun(state, "FXAA is not ready");
    scene.Measure(state, [&] {
        fxaa->Render(scene.Context(), scene.m_out.get(), scene.SceneColour(), nullptr, scene.m_viewport, nullptr,
                     scene.Manager());
    });
}
BENCHMARK(BM_FXAAAgainstACopy)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_ChainWithColourGradingAgainstACopy(benchmark::State& state) {
    PostProcessScene scene;
    if (!scene.Ready()) return tvk::bench::SkipRun(state, "no 1920 x 1080 targets");
    scene.EnableOnly(postprocess::ColourGradingBloomEffect::ID);
    scene.Measure(state, [&] { scene.Chain(); });
}
BENCHMARK(BM_ChainWithColourGradingAgainstACopy)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_ChainWithDepthOfFieldAgainstACopy(benchmark::State& state) {
    PostProcessScene scene;
    if (!scene.Ready()) return tvk::bench::SkipRun(state, "no 1920 x 1080 targets");
    scene.EnableOnly(postprocess::DepthOfFieldEffect::ID);
    if (!scene.Manager().GetEffect(postprocess::DepthOfFieldEffect::ID)->IsReady()) {
        return tvk::bench::SkipRun(state, "depth of field is not ready");
    }
    scene.Measure(state, [&] { scene.Chain(); });
}
BENCHMARK(BM_ChainWithDepthOfFieldAgainstACopy)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace
