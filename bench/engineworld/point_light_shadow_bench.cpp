// One shadow-casting point light a frame through the point-light shadow
// renderer, on an engine core over an empty store: its map, its level, the
// faces the main view sees and each face's casters from the scene graph
// (the point-light caster test), then each face drawn. 100 and 768 casters
// in front of the light, each a small graph entity of its own. The path
// culls the casters whose shadow lies inside another's; the baseline is the
// same frame without the cull. Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "game/marrow5/engineworld/lights/light_source.h"
#include "game/marrow5/engineworld/lights/point_light_shadow_renderer.h"
#include "game/marrow5/engineworld/render/scene_graph_renderer.h"
#include "game/marrow5/scene/scene_log.h"
#include "graphics/marrow7/effects/shadows/point_light_shadows.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/renderer/drawable_sort_key.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "graphics/marrow7/scenegraph/graph_root.h"
#include "graphics/marrow7/scenegraph/vis_test_functors.h"
#include "graphics/view/camera.h"
#include "marrow7/empty_store_core.h"
#include "support/baseline.h"

namespace {

using namespace tvk;
using namespace tvk::game;
using V3 = math::Vector3T<float>;

struct ShadowScene {
    explicit ShadowScene(int casters) : store("tvk_point_light_shadow_bench.XXXXXX") {
        // A face over its reserve warns each frame; the line is not what is timed.
        sceneLevel = logger::LOGLEVEL_ERROR;
        graphics::MW7Core& core = *store.m_core;
        graphics::EffectManager& effects = core.GetEffectManager();
        effects.EnableEffect(graphics::POINT_LIGHT_SHADOWS, true);
        effects.GetEffect<graphics::PointLightShadows>(graphics::POINT_LIGHT_SHADOWS)
            .OnQualityChange(graphics::GRAPHICS_QUALITY_LOW);
        graphics::DrawableQueue::ConfigList configs;
        configs.push_back({graphics::RenderPassType::POINT_LIGHT_SHADOW, 64,
                           graphics::DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR});
        renderer = std::make_unique<SceneGraphRenderer>(&core, configs, 8, 8);
        root = std::make_unique<graphics::GraphRoot>();
        light = Add({0, 0, 2000}, 4000.0f);
        // A grid of small casters in the face that looks on along +z, close
        // enough together that many shadows fall inside others.
        for (int i = 0; i < casters; ++i) {
            Add({float(i % 32) * 30.0f - 480.0f, float(i / 32) * 30.0f - 360.0f, 3000.0f + float(i % 7) * 40.0f},
                150.0f);
        }
        graphics::Camera camera(tvk::PERSPECTIVE_PROJECTION);
        camera.SetVerticalFov(1.5707964f);
        camera.SetAspect(1.0f);
        camera.SetNearClip(1.0f);
        camera.SetFarClip(20000.0f);
        main.SetTransforms(camera);
    }
    ~ShadowScene() {
        sceneLevel = savedLevel;
        light->SetPointLightSM(nullptr);
        nodes.clear();
        light.reset();
        root.reset();
        renderer.reset();
    }
    shared_ptr<LightSource> Add(const V3& at, float radius) {
        shared_ptr<StaticPointLight> record = StaticPointLight::Pool::MakeShared();
        record->SetRadius(radius, true);
        graphics::GraphNode* node = graphics::GraphNode::Create();
        shared_ptr<LightSource> entity =
            LightSource::Pool::MakeShared(node, shared_ptr<WorldBase>(), nullptr, record, uint32_t(nodes.size()));
        node->SetEntity(entity.get());
        entity->SetTranslation(at);
        root->GetRoot()->AddChild(node);
        nodes.push_back(entity);
        return entity;
    }
    size_t Frame(uint32_t tick) {
        std::vector<VisibleShadowCastingLightInfo> lights{{light, 1}};
        graphics::PointLightShadowPassVisTestFunctor functor(light->GetWorldSphere(), main.GetViewFrustum());
        const graphics::VisTestFunctor test = std::ref(functor);
        const V3 eye = main.GetViewTransforms().GetCameraPos();
        PointLightShadowRenderer shadows(*store.m_core, *renderer, functor, test, lights, eye);
        shadows.RenderPointLightShadows(tick, 0, store.m_core->GetEffectManager(), main, root.get());
        size_t kept = 0;
        for (const auto& job : shadows.GetJobs()) {
            for (const auto& list : job.m_casters) kept += list.size();
        }
        return kept;
    }

    logger::LogLevel& sceneLevel =
        logger::default_logger().GetLogStreams()[LOGGER_SCENE.GetGroup()][LOGGER_SCENE.GetName()];
    const logger::LogLevel savedLevel = sceneLevel;
    bench::EmptyStoreCore store;
    std::unique_ptr<SceneGraphRenderer> renderer;
    std::unique_ptr<graphics::GraphRoot> root;
    std::vector<shared_ptr<LightSource>> nodes;
    shared_ptr<LightSource> light;
    graphics::SceneViewData main;
};

void BM_PointLightShadowsWithOccludedCastersCulledAgainstWithout(benchmark::State& state) {
    ShadowScene scene(int(state.range(0)));
    uint32_t tick = 0;
    size_t culled = 0, all = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            graphics::PointLightSMManager::m_cullOccludedShadowCasters = true;
            culled = scene.Frame(++tick);
        },
        [&] {
            graphics::PointLightSMManager::m_cullOccludedShadowCasters = false;
            all = scene.Frame(++tick);
        });
    graphics::PointLightSMManager::m_cullOccludedShadowCasters = false;
    state.counters["casters_kept"] = double(culled);
    state.counters["casters_found"] = double(all);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointLightShadowsWithOccludedCastersCulledAgainstWithout)
    ->Arg(100)
    ->Arg(768)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
