// A point light's cube face that has not changed: its pass's begin walks the
// queued casters and receivers, hashes their boxes in the face's view and
// finds nothing to draw. Against the bare walk (every element's box into
// the face's view and into the casters' or receivers' box, no hashes).
// 100 and 1,000 queued elements. Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/marrow7/lighting/shadowmapping/point_light_sm_manager.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/renderer/drawable.h"
#include "graphics/marrow7/renderer/drawable_batch_renderer.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/drawable_sort_key.h"
#include "graphics/marrow7/renderer/renderpasses/point_light_sm_pass.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets_manager.h"
#include "hal/thread/thread_pool.h"
#include "math/matrix/projection.h"
#include "render/bench_device.h"
#include "support/baseline.h"
#include "support/skip_run.h"

namespace {

using namespace tvk;
using namespace tvk::graphics;
using V3 = math::Vector3T<float>;

// Queued for its box alone: an unchanged face draws nothing.
class BoxOnly final : public DrawableElement {
public:
    BoxOnly(const math::AABB& box, uint32_t flags) : DrawableElement(math::OBB(box), flags, 0.0f) {}
    // Deletes itself, so an instance must come from new, as the ones Queue makes do.
    void Release() override { delete this; }
    void Render(MW7Core&, const render::DrawCallState&, const SceneViewData&, RenderPassType,
                EffectManager&) override {}
    DrawableBatchRenderer* GetRenderer(MW7Core&) override { return nullptr; }
};

// Member order matters here: the manager is given pointers to targets and helper, and the queue a
// pointer to the pool, so each is declared after what it points to and destroyed before it.
struct FaceScene {
    FaceScene()
        : device(bench::BenchDevice::Shared("marrow7 bench", false, true)),
          targets("PointLightBench", 8, -1),
          manager(&targets, &helper, &PointLightSMPass::Factory),
          pool(1, "PointLightBench") {
        PointLightSMManager::Config config;
        // One light at one LOD level, so level 0, set below, is the only one there is.
        config.m_maxShadowCastingPointLights = 1;
        config.m_maxPointLightShadowMapLODs = 1;
        config.m_shadowCubeMapFaceRes = 256;
        manager.Init(config);
        light = manager.AllocPointLightSM();
        light->SetLODLevel(0);
        DrawableQueue::ConfigList configs;
        // The sort key type has to match the one Queue builds its keys with.
        configs.push_back({RenderPassType::POINT_LIGHT_SHADOW, 1024, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR});
        queue = std::make_unique<DrawableQueue>(&pool, configs);
        math::Matrix44T<float> faceView, projection;
        math::Matrix44AxisOriginLH(faceView, V3(0, 0, 0), V3(0, 0, 1), V3(1, 0, 0), V3(0, 1, 0));
        // 1.5707964 radians is 90 degrees, and with an aspect of 1 that covers exactly one cube
        // face.
        math::Matrix44PerspectiveFovLH(projection, 1.5707964f, 1.0f, 0.1f, 500.0f,
                                       math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
        view.SetTransforms(faceView, projection);
        view.GetRenderTargetViewports().push_back(light->GetShadowCubeMapFaceViewport(CUBE_FACE_POS_Z));
        view.GetRenderTargets().m_renderTargets = manager.GetShadowCubeMapAtlasRT().get();
    }
    ~FaceScene() {
        // The queue goes first, while the light, the manager and the pool still exist; the light
        // is then given back before its manager is destroyed.
        queue.reset();
        if (light != nullptr) light->Destroy();
    }
    void Queue(int count) {
        // Clearing first makes a second call replace the elements instead of adding to them.
        queue->ClearAllGroupsInAllPasses();
        for (int i = 0; i < count; ++i) {
            // A 20 by 20 grid in x and y, 4 units apart, with depths from 20 to 56. Element 25
            // lands at (-20, -36, 45). From element 400 the x and y repeat but the depth differs:
            // element 0 is at depth 20, element 400 at 50.
            const V3 centre(float(i % 20) * 4.0f - 40.0f, float((i / 20) % 20) * 4.0f - 40.0f, 20.0f + float(i % 37));
            // Every third element only receives, the rest do both: of 100 elements, 34 only
            // receive and 66 also cast. This keeps the casters' box and the receivers' box built
            // from different sets.
            const uint32_t flags = i % 3 == 0 ? PointLightSMPass::FLAG_SHADOW_RECEIVER
                                              : PointLightSMPass::FLAG_SHADOW_CASTER |
                                                    PointLightSMPass::FLAG_SHADOW_RECEIVER;
            // The key is the same for every element, so only the boxes, flags and groups differ.
            queue->AddDrawable(MakeDrawableSortKey(DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR, 0, 0, 1, 10.0f),
                               DrawableElementPtr(new BoxOnly(math::AABB(centre - V3(1, 1, 1), centre + V3(1, 1, 1)),
                                                              flags)),
                               nullptr, DrawableGroupType(i % 3), RenderPassType::POINT_LIGHT_SHADOW);
        }
    }
    // True means the pass found something to draw. Light, view and queue stay the same between
    // calls, which is what lets a later call find the face unchanged.
    bool Begin() {
        render::DrawCallState state;
        return PointLightSMPass::Of(*light, CUBE_FACE_POS_Z)
            .BeginPass(state, bench::BenchDevice::Context(), effects, view, *queue);
    }

    bench::SharedDeviceRun run;
    bench::BenchDevice& device;
    render::RenderTargetsManager targets;
    graphicutils::RenderToTextureHelper helper;
    PointLightSMManager manager;
    ThreadPool pool;
    EffectManager effects;
    PointLightSM* light = nullptr;
    std::unique_ptr<DrawableQueue> queue;
    SceneViewData view;
};

void BM_UnchangedFaceAgainstTheBareWalk(benchmark::State& state) {
    FaceScene scene;
    scene.Queue(int(state.range(0)));
    scene.Begin();  // the first look draws; every later one finds the face valid
    // Stays true once set. Begin stands on the left of the || below so that it still runs in every
    // round after that.
    bool drew = false;
    const math::Matrix44T<float>& faceView = scene.view.GetViewTransforms().GetViewMatrix();
    bench::CompareWithBaseline(
        state, [&] { drew = scene.Begin() || drew; },
        [&] {
            math::AABB casters, receivers;
            // Queue spreads the elements over groups 0 to 2, so one group alone would give only
            // about a third of them.
            for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) {
                const DrawableGroup& group =
                    scene.queue->GetDrawableGroup(RenderPassType::POINT_LIGHT_SHADOW, DrawableGroupType(g));
                for (const DrawableElementInfo& info : group.GetDrawableElements()) {
                    const DrawableElement& element = *info.m_drawableElement;
                    // A copy, since Transform changes the box in place and the element must keep
                    // its own for the next round.
                    math::OBB box = element.GetOBB();
                    box.Transform(faceView);
                    const math::AABB bounds = box.GetMinimumEnclosingAABB();
                    // An element with both flags grows both boxes, so the tests are separate and
                    // not an else.
                    if ((element.GetRenderFlags() & PointLightSMPass::FLAG_SHADOW_CASTER) != 0) casters.AddAABB(bounds);
                    if ((element.GetRenderFlags() & PointLightSMPass::FLAG_SHADOW_RECEIVER) != 0) {
                        receivers.AddAABB(bounds);
                    }
                }
            }
            // Without these two the compiler could drop the whole walk as unused.
            benchmark::DoNotOptimize(casters);
            benchmark::DoNotOptimize(receivers);
        });
    // A redraw would mean the timings belong to another path, so the result is not reported as a
    // normal one.
    if (drew) tvk::bench::SkipRun(state, "an unchanged face was drawn again");
    // Counts elements and not passes, so the rates at 100 and 1,000 can be compared directly.
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["elements"] = double(state.range(0));
}
BENCHMARK(BM_UnchangedFaceAgainstTheBareWalk)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
