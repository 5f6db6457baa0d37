// GPU time for a 1920 x 1080 view: the volumetric fog (half-size depth
// reduction, 32-step ray march, two blur passes and the upsample onto the
// view; an empty shadow atlas so every step is lit), and the sun's nearest
// cascade pass drawing 200 casting quads into its quadrant of the atlas.
// Each against a full-screen copy of the view's colour into another target,
// in the same run. All are timed on the GPU by time-elapsed queries. Needs a
// display (xvfb-run).
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "empty_store_core.h"
#include "gpu_timing.h"
#include "graphics/marrow7/batchrender/geometry_batch_renderer.h"
#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/effects/volumetric/volumetric_scattering_effect.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/model/geometry_batch.h"
#include "graphics/marrow7/model/geometry_batch_instance.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/renderpasses/shadow_map_cascade.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/utils/format.h"
#include "math/geometry/rect.h"
#include "math/matrix/projection.h"
#include "support/skip_run.h"

namespace {

using namespace tvk;
using namespace tvk::graphics;

constexpr uint32_t WIDTH = 1920;
constexpr uint32_t HEIGHT = 1080;

// The view and its copy come from this one helper, so they share size and format and the baseline
// copies pixel for pixel. Only the view asks for depth.
shared_ptr<render::RenderTargets> ViewTargets(const char* name, bool depth) {
    return bench::GpuBenchTargets(name, WIDTH, HEIGHT, render::FORMAT_R8G8B8A8_UNORM, depth);
}

// Holds the core, the lit view and the GPU query that both benchmarks use; CascadeScene builds on
// it. The constructor works in a fixed order: shadow quality, atlas clear, camera, sun direction,
// cascades, then fog and targets, because later steps read what earlier ones set. Callers must
// check Ready() before drawing.
struct VolumetricScene {
    VolumetricScene() {
        MW7Core& core = *m_store.m_core;
        EffectManager& effects = core.GetEffectManager();
        effects.EnableEffect(TRANSITIONS, false);
        effects.EnableEffect(SUNLIGHT_DIRECT_LIGHTING, true);
        effects.EnableEffect(SUNLIGHT_SHADOWS, true);
        SunlightShadows& shadows = effects.GetEffect<SunlightShadows>(SUNLIGHT_SHADOWS);
        shadows.OnQualityChange(GRAPHICS_QUALITY_HIGH);
        const DirLightCsmManager& csm = shadows.GetSunlightCsmManager();
        // There may be no atlas, in which case the clear is skipped.
        if (csm.GetShadowMapAtlasRT()) {
            // An earlier benchmark may have left depth writes off.
            MW7Core::GetRenderContext().SetDepthStencilState(
                &render::BuiltinStates::Instance().m_DefaultDepthStencilState);
            // Depth 1.0 is the far end of the range, so nothing in the atlas lies in front of a
            // fog step. Clears obey the depth write mask, so the state above has to be set first.
            MW7Core::GetRenderContext().ClearDepthStencilTarget(csm.GetShadowMapAtlasRT().get(), 1.0f, 0,
                                                                render::OutputMergerState::CLEAR_DEPTH);
        }
        math::Matrix44T<float> view, projection;
        math::Matrix44LookAtLH(view, math::Vector3T<float>(0, 100, 0), math::Vector3T<float>(0, 0, 1),
                               math::Vector3T<float>(0, 1, 0), 10.0f);
        math::Matrix44PerspectiveFovLH(projection, 1.0f, float(WIDTH) / float(HEIGHT), 10.0f, 20000.0f,
                                       math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
        m_view.SetTransforms(view, projection);
        SunlightDirectLighting& sun = effects.GetEffect<SunlightDirectLighting>(SUNLIGHT_DIRECT_LIGHTING);
        // The vector has length 1.5, so the normalised direction is about (-0.67, -0.33, -0.67).
        sun.SetDirection(math::Vector3Normalize(math::Vector3T<float>(-1.0f, -0.5f, -1.0f)), 0, 0);
        std::array<uint32_t, MAX_ATLAS_CASCADES> counters{};
        // The cascades are computed from the view transforms and the sun direction, so both must
        // be set by now. CascadeScene later reads cascade 0 as this call leaves it.
        shadows.GetSunlightCsmManager().Update(m_view.GetViewTransforms(), sun.GetDirection(0), counters, false);
        shadows.Update();
        effects.EnableEffect(VOLUMETRIC_SCATTERING, true);
        m_scene = ViewTargets("VolumetricBenchView", true);
        m_copy = ViewTargets("VolumetricBenchCopy", false);
        render::Viewport viewport;
        viewport.m_Width = int(WIDTH);
        viewport.m_Height = int(HEIGHT);
        m_viewport = viewport;
        m_view.GetRenderTargetViewports().push_back(viewport);
        // This is a plain pointer into m_scene, which must stay alive for as long as the view is
        // drawn with.
        m_view.GetRenderTargets().m_renderTargets = m_scene.get();
        VolumetricScatteringParams params;
        params.m_density = 20.0f;
        Volumetrics().SetParams(params, 0, 0);
        glGenQueries(1, &m_query);
    }
    // The body runs before any member is destroyed, so the core is still there while the effect is
    // disabled, its targets are destroyed and the shadow quality is put back to none. The effect
    // is disabled before its targets go.
    ~VolumetricScene() {
        glDeleteQueries(1, &m_query);
        if (m_store.m_core) {
            EffectManager& effects = m_store.m_core->GetEffectManager();
            effects.DisableEffect(VOLUMETRIC_SCATTERING);
            Volumetrics().DestroyRenderTargets();
            effects.GetEffect<SunlightShadows>(SUNLIGHT_SHADOWS).OnQualityChange(GRAPHICS_QUALITY_NONE);
        }
        render::RenderTargets::SafeReset(m_scene);
        render::RenderTargets::SafeReset(m_copy);
    }
    VolumetricScatteringEffect& Volumetrics() {
        return m_store.m_core->GetEffectManager().GetEffect<VolumetricScatteringEffect>(VOLUMETRIC_SCATTERING);
    }
    // The targets are tested first and the effect's own state last, and all of it must hold. The
    // cascade benchmark calls this too, so it is also skipped where the fog cannot run.
    bool Ready() {
        EffectManager& effects = m_store.m_core->GetEffectManager();
        return m_scene && m_copy && effects.IsEnabled(VOLUMETRIC_SCATTERING) && Volumetrics().IsReady() &&
               !Volumetrics().CanSkip(effects);
    }
    // Update comes before Render in each frame and takes the same view. Nothing here clears
    // m_scene between calls, so a frame starts from whatever the one before left in it.
    void Fog() {
        MW7Core& core = *m_store.m_core;
        Volumetrics().Update(core.GetEffectManager(), m_view);
        Volumetrics().Render(MW7Core::GetRenderContext(), m_scene.get(), nullptr, m_viewport, core.GetRenderToTexture());
    }
    void Copy() {
        render::RenderContext& context = MW7Core::GetRenderContext();
        // The resolve call names only its destination, so the source has to be bound here first.
        context.SetRenderTargets(m_scene.get());
        // One rectangle serves as both source and destination, so there is no scaling: 1920 x 1080
        // pixels in and the same out.
        const math::Rect<unsigned> all(0, 0, WIDTH, HEIGHT);
        context.ResolveColourTargetData(m_copy.get(), GL_COLOR_BUFFER_BIT, all, all);
    }

    // Declared first so that it is built before the other members and destroyed after them; the
    // view and the targets depend on the core it holds.
    bench::EmptyStoreCore m_store{"volumetric_benchXXXXXX"};
    SceneViewData m_view;
    render::Viewport m_viewport;
    shared_ptr<render::RenderTargets> m_scene;
    shared_ptr<render::RenderTargets> m_copy;
    GLuint m_query = 0;
};

void BM_VolumetricFogAgainstAFullScreenCopy(benchmark::State& state) {
    VolumetricScene scene;
    if (!scene.Ready()) {
        tvk::bench::SkipRun(state, "the volumetric effect is not ready on this device");
        return;
    }
    scene.Fog();  // the first frame makes the half-size targets
    // The empty first function is the preparation step, which the fog does not need. The one query
    // object serves both the fog and the copy.
    bench::MeasureGpuAgainstBaseline(
        state, scene.m_query, [] {}, [&] { scene.Fog(); }, [&] { scene.Copy(); });
}
BENCHMARK(BM_VolumetricFogAgainstAFullScreenCopy)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

// The nearest cascade's pass over casters gathered for it.
struct CascadeScene : VolumetricScene {
    // The base constructor has already set the shadow quality and updated the cascades, so cascade
    // 0 has its transforms and viewport when they are read below. The cascade and the atlas still
    // belong to the shadow effect; this scene only points at them.
    CascadeScene() {
        MW7Core& core = *m_store.m_core;
        EffectManager& effects = core.GetEffectManager();
        effects.EnableEffect(VIEW_TRANSFORMS, true);
        DirLightCsmManager& csm = effects.GetEffect<SunlightShadows>(SUNLIGHT_SHADOWS).GetSunlightCsmManager();
        m_cascade = &ShadowMapCascade::Of(csm, 0);
        m_cascade->SetClearViewport(true);
        m_cascadeView.SetTransforms(m_cascade->GetViewTransforms());
        m_cascadeView.GetRenderTargetViewports().push_back(m_cascade->GetShadowMapViewport());
        m_cascadeView.GetRenderTargets().m_renderTargets = csm.GetShadowMapAtlasRT().get();
        m_cascadeView.RenderPassPushBack(m_cascade);
        // The queue is configured for the sun cascade pass alone, the same pass that Gather()
        // counts and ShadersReady() asks about.
        m_queue = std::make_unique<DrawableQueue>(
            &core.GetImmediateThreadPool(),
            DrawableQueue::ConfigList{{RenderPassType::SUN_SHADOW_CASCADE, 512,
                                       DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR}});
        const std::vector<math::Vector3T<float>> points = {{0, 0, 0}, {0, 40, 0}, {40, 0, 0}, {40, 40, 0}};
        // Two triangles share the edge from point 1 to point 2 and wind the same way, which makes
        // one 40 x 40 quad from four points.
        const std::vector<uint16_t> indices = {0, 1, 2, 2, 1, 3};
        // All 200 models share this one batch; what differs between them is the instance and the
        // world transform. Its mesh must be loaded before the bounds and buffers are made from it.
        m_batch = make_shared<GeometryBatch>();
        m_batch->LoadMeshFromData(points.size(), sizeof(points[0]), points.data(), nullptr, nullptr, nullptr,
                                  indices.size(), indices.data(), {1, 1, 1}, 0);
        m_batch->UpdateAABB();
        m_batch->CreateSecondaryVertexBuffers();
        m_batch->CreateRenderingResources();
        const math::Vector3T<float> eye = m_view.GetViewTransforms().GetCameraPos();
        const math::Vector3T<float> forward = m_view.GetViewTransforms().GetViewVector();
        for (int i = 0; i < 200; ++i) {
            auto model = std::make_unique<Model>();
            model->AddBatch(m_batch);
            GeometryBatchInstance& instance = *model->GetBatchList()[0];
            instance.SetInitialSource(i, 0, -1);
            ModelMaterial& material = instance.GetMaterial();
            // The option is set before InitRenderPassEffects so that it is in place when the
            // material's pass effects are set up.
            material.SetOption(ModelMaterial::SHADOW_CASTER, true);
            material.InitRenderPassEffects(false);
            instance.SetRenderFlags(GeometryBatchInstance::RENDER_FLAG_CASTS_SHADOW);
            model->SetCurrentFade(0.0f);
            model->SetConstructedState(ModelConstructedState::COMPLETE);
            // The quads form 10 columns of 20. The remainder picks the distance, from 20 up to 134
            // in steps of 6, and the whole-number quotient picks the column, from -60 to 48 in
            // steps of 12. For i = 47 the remainder is 7 and the quotient 2, giving 62 ahead and
            // 36 to the negative x side. Columns are closer together than a quad is wide, so
            // neighbours overlap.
            const float ahead = 20.0f + float(i % 20) * 6.0f;
            math::Matrix44T<float> world;
            // Row 3 holds the translation, as vectors multiply from the left. The other rows keep
            // what the default constructor gives them.
            world[3].x = eye.x + forward.x * ahead + float(i / 20) * 12.0f - 60.0f;
            // A quad is 40 tall, so its top edge ends up level with the eye.
            world[3].y = eye.y - 40.0f;
            world[3].z = eye.z + forward.z * ahead;
            model->SetWorldTransform(world);
            m_models.push_back(std::move(model));
        }
    }
    // The queue holds elements gathered from the models, so it is emptied and freed first, then
    // the models, then their shared batch. Left to member order, the models would go before the
    // queue. The base destructor, which shuts down the effects, runs after this.
    ~CascadeScene() {
        if (m_queue) m_queue->ClearAllGroupsInAllPasses();
        m_queue.reset();
        m_models.clear();
        m_batch.reset();
    }
    // Clears the queue first, so the total is for this frame alone and does not grow from call to
    // call. The elements are summed over every drawable group, and zero means that nothing was
    // queued for the cascade.
    size_t Gather() {
        m_queue->ClearAllGroupsInAllPasses();
        for (const std::unique_ptr<Model>& model : m_models) {
            model->GatherDrawableElements(*m_queue, *m_store.m_core, m_cascadeView,
                                          m_store.m_core->GetEffectManager());
        }
        size_t elements = 0;
        for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) {
            elements += m_queue->GetGroupSize(DrawableGroupType(g), RenderPassType::SUN_SHADOW_CASCADE);
        }
        return elements;
    }
    // The first model stands for the rest, since all of them use the same batch and material
    // options. The shader may still be null, which counts as not ready.
    bool ShadersReady() {
        Shader* shader = m_models[0]->GetBatchList()[0]->GetMaterial()
                             .GetRenderPassEffect(RenderPassType::SUN_SHADOW_CASCADE)
                             .GetShader(true);
        return shader != nullptr && shader->IsReady();
    }
    void Pass() {
        MW7Core& core = *m_store.m_core;
        EffectManager& effects = core.GetEffectManager();
        render::DrawCallState state;
        // Render and EndPass run only if BeginPass accepts the pass.
        if (m_cascade->BeginPass(state, MW7Core::GetRenderContext(), effects, m_cascadeView, *m_queue)) {
            m_cascade->Render(core, state, effects, m_cascadeView, *m_queue);
            m_cascade->EndPass(state, MW7Core::GetRenderContext(), effects, *m_queue);
        }
        // Done even when the pass was declined. A scissor rectangle left on would also cut down
        // later clears and blits, the baseline copy among them.
        MW7Core::GetRenderContext().SetScissorRectangle(false, 0, 0, 0, 0);
    }

    ShadowMapCascade* m_cascade = nullptr;
    SceneViewData m_cascadeView;
    std::unique_ptr<DrawableQueue> m_queue;
    shared_ptr<GeometryBatch> m_batch;
    std::vector<std::unique_ptr<Model>> m_models;
};

void BM_CascadePassAgainstAFullScreenCopy(benchmark::State& state) {
    CascadeScene scene;
    if (!scene.Ready() || scene.Gather() == 0) {
        tvk::bench::SkipRun(state, "no cascade pass to draw on this device");
        return;
    }
    // Gathers again before each check, and gives up after 400 frames so that a shader that never
    // becomes ready cannot hang the run. The check that follows tells the two outcomes apart.
    for (int frame = 0; frame < 400 && !scene.ShadersReady(); ++frame) scene.Gather();
    if (!scene.ShadersReady()) {
        tvk::bench::SkipRun(state, "the shadow shaders did not compile");
        return;
    }
    size_t elements = 0;
    // Gathering is passed as the preparation step, apart from the pass being measured. It refills
    // the queue and leaves the latest element count for the counter below.
    bench::MeasureGpuAgainstBaseline(
        state, scene.m_query, [&] { elements = scene.Gather(); }, [&] { scene.Pass(); }, [&] { scene.Copy(); });
    state.counters["casters"] = double(elements);
}
BENCHMARK(BM_CascadePassAgainstAFullScreenCopy)->UseManualTime()->Iterations(16)->Unit(benchmark::kMillisecond);

}  // namespace
