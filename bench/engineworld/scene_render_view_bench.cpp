// One view of a world through its scene render manager, on an engine core
// over an empty store: 5 x 5 placed squares around the camera, 2,048
// entities in view under the graph's root (light-source entities, which
// gather nothing, so the time is the manager's own and not the drawing's)
// and 200 shadow-casting point lights in the squares' light lists. The path
// is the world's view: the cull into the visible list, the light search over
// the squares and the shadow-caster choice, then the forward pass. The
// baseline is the same view without a world (no cull, no light search, no
// caster choice) into the same targets. Both skip the auxiliary passes, so
// neither draws shadow maps. Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "game/marrow5/engineworld/lights/light_source.h"
#include "game/marrow5/engineworld/render/scene_render_manager.h"
#include "game/marrow5/engineworld/world/map_square.h"
#include "game/marrow5/engineworld/world/world.h"
#include "graphics/marrow7/effects/pointlights/point_light_indices_effect.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "marrow7/empty_store_core.h"
#include "math/matrix/projection.h"
#include "support/baseline.h"

namespace {

using namespace tvk;
using namespace tvk::game;
using V3 = math::Vector3T<float>;

constexpr int kEntities = 2048;
constexpr int kLights = 200;
constexpr int kSide = 64;
constexpr float kSquare = 8192.0f;
// The world's squares 0..4 each way; the camera in the middle one.
constexpr int kLastSquare = 4;

shared_ptr<LightSource> MakeLight(const V3& at, float radius, bool shadows, uint32_t id) {
    shared_ptr<StaticPointLight> record = StaticPointLight::Pool::MakeShared();
    record->SetPosition(at);
    record->SetLevel(0);
    record->SetRadius(radius, true);
    record->SetRGB(0xFFFFFFFFu);
    record->SetShadowsEnabled(shadows);
    record->SetShadowStrength(shadows ? 1.0f : 0.0f);
    graphics::GraphNode* node = graphics::GraphNode::Create();
    shared_ptr<LightSource> light = LightSource::Pool::MakeShared(node, shared_ptr<WorldBase>(), nullptr, record, id);
    node->SetEntity(light.get());
    light->SetTranslation(light->GetLocalPosition());
    light->RecalculateAABB();
    return light;
}

struct ViewScene {
    ViewScene() : store("tvk_scene_render_view_bench.XXXXXX") {
        graphics::MW7Core& core = *store.m_core;
        graphics::EffectManager& effects = core.GetEffectManager();
        effects.EnableEffect(graphics::POINT_LIGHTING, true);
        world = tvk::make_shared<World>(nullptr, &core, nullptr, nullptr, nullptr, nullptr, shared_ptr<WorldAreaType>(),
                                        BUILD_MODE_WORLD_AREA, 0, 0, kLastSquare, kLastSquare,
                                        shared_ptr<World::RegionData>());
        const V3 centre(2.5f * kSquare, 0.0f, 2.5f * kSquare);
        EntityLoadMetrics metrics;
        metrics.set(2);
        // All 25 squares targeted; without a builder they are placed, and
        // the centre found.
        LODSettings& lod = world->GetLODSettings();
        lod.SetDistance(lod.GetLowestUsableLOD(), 12000);
        world->Build(1, centre, metrics, 0);

        // Entities spread over what the camera sees: a band ahead of it.
        graphics::GraphNode* root = world->GetSceneGraph().GetRoot();
        for (int i = 0; i < kEntities; ++i) {
            const V3 at(centre.x + float(i % 64 - 32) * 30.0f, 0.0f, centre.z + 1500.0f + float(i / 64) * 100.0f);
            entities.push_back(MakeLight(at, 50.0f, false, uint32_t(100000 + i)));
            root->AddChild(entities.back()->GetNode());
        }
        // The lights: 8 per square of the 5 x 5, each square's local list;
        // a square counts its lights as loaded when it is a partial build.
        for (int sx = 0; sx <= kLastSquare; ++sx) {
            for (int sz = 0; sz <= kLastSquare; ++sz) {
                shared_ptr<MapSquare> square = world->GetMapSquareEntity(sx, sz);
                if (square == nullptr) continue;
                square->SetIsPartialMapBuild(true);
                MapSquarePointLights::LightList lights;
                for (int i = 0; i < kLights / 25; ++i) {
                    // Placed inside the square, under its node.
                    const V3 at((0.1f + 0.1f * float(i)) * kSquare, 200.0f, 0.5f * kSquare);
                    lights.push_back(MakeLight(at, 1024.0f, true, uint32_t(sx * 100 + sz * 10 + i)));
                    square->GetNode()->AddChild(lights.back()->GetNode());
                    all.push_back(lights.back());
                }
                square->GetMapSquarePointLights().SetLocalLightSources(lights);
                if (graphics::PointLightIndicesEffect::GetEffect(sx, sz) == nullptr) {
                    shared_ptr<graphics::PointLightIndicesEffect> effect =
                        graphics::PointLightIndicesEffectPool::MakeShared(core, 0);
                    effect->Initialise();
                    graphics::PointLightIndicesEffect::AddEffect(sx, sz, effect);
                    registered.push_back({sx, sz});
                }
            }
        }

        render::Texture::Desc colour;
        colour.m_Width = colour.m_Height = kSide;
        colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
        render::Texture::Desc depth = colour;
        depth.m_Format = render::FORMAT_D24_S8_UINT;
        targets = make_shared<render::RenderTargets>();
        targets->Create("SceneViewBench", render::TEXTURE_TYPE_2D, &colour, 1, depth, 0);
        viewport.m_Width = viewport.m_Height = kSide;

        math::Matrix44T<float> view, projection;
        const V3 eye = centre + V3(0.0f, 600.0f, 0.0f);
        math::Matrix44LookAtLH(view, eye, centre + V3(0.0f, 0.0f, 3000.0f), V3(0, 1, 0), 10.0f);
        math::Matrix44PerspectiveFovLH(projection, 1.2f, 1.0f, 10.0f, 30000.0f,
                                       math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
        transforms.Set(view, projection);
    }
    ~ViewScene() {
        for (const auto& [x, z] : registered) graphics::PointLightIndicesEffect::RemoveEffect(x, z);
        render::RenderTargets::SafeReset(targets);
        for (shared_ptr<LightSource>& e : entities) world->GetSceneGraph().GetRoot()->RemoveChild(e->GetNode());
        entities.clear();
        all.clear();
        world->Clear();
        world.reset();
    }
    void WorldView(unsigned tick) {
        world->GetSceneRenderManager().RenderView(targets.get(), shared_ptr<render::RenderTargets>(), *world, tick, 1,
                                                  store.m_core->GetEffectManager(), transforms, viewport,
                                                  SceneRenderManager::VIEW_MAIN_PASSES_ONLY);
    }
    void BareView(unsigned tick) {
        world->GetSceneRenderManager().RenderView(targets.get(), tick, store.m_core->GetEffectManager(), nullptr,
                                                  nullptr, transforms, viewport,
                                                  SceneRenderManager::VIEW_MAIN_PASSES_ONLY);
    }

    // Every pass of the view, then a texel read back, which waits for all
    // the device was given.
    void WorldViewOnTheDevice(unsigned tick) {
        world->GetSceneRenderManager().RenderView(targets.get(), shared_ptr<render::RenderTargets>(), *world, tick, 1,
                                                  store.m_core->GetEffectManager(), transforms, viewport, 0);
        WaitForTheDevice();
    }
    // The fill the frame's targets cost at the least: colour and depth
    // written once each.
    void FillTheTargets() {
        render::RenderContext& context = graphics::MW7Core::GetRenderContext();
        const math::Vector4 grey(0.5f, 0.5f, 0.5f, 1.0f);
        context.SetRenderTargets(targets.get());
        context.SetViewports(&viewport, 1);
        context.SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
        context.ClearRenderTargets(&grey, 1);
        context.SetDepthStencilState(&render::BuiltinStates::Instance().m_DefaultDepthStencilState);
        context.ClearDepthStencilTarget(
            1.0f, 0, render::OutputMergerState::CLEAR_DEPTH | render::OutputMergerState::CLEAR_STENCIL);
        WaitForTheDevice();
    }
    void WaitForTheDevice() {
        uint8_t texel[4] = {};
        graphics::MW7Core::GetRenderContext().ReadColourTargetData(targets.get(), texel, render::FORMAT_R8G8B8A8_UNORM, 0, 0,
                                                                   0, 0, 1, 1);
        benchmark::DoNotOptimize(texel);
    }

    bench::EmptyStoreCore store;
    shared_ptr<World> world;
    std::vector<shared_ptr<LightSource>> entities;
    std::vector<shared_ptr<LightSource>> all;
    std::vector<std::pair<int, int>> registered;
    shared_ptr<render::RenderTargets> targets;
    render::Viewport viewport;
    graphics::ViewTransforms transforms;
};

void BM_WorldViewWithCullAndLightSearchAgainstABareView(benchmark::State& state) {
    ViewScene scene;
    unsigned tick = 1;
    size_t visible = 0;
    size_t casters = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            scene.WorldView(++tick);
            visible = scene.world->GetSceneRenderManager().GetVisibleEntities().size();
            casters = scene.world->GetSceneRenderManager().GetVisibleShadowCastingLights().size();
        },
        [&] { scene.BareView(++tick); });
    state.counters["visible_entities"] = double(visible);
    state.counters["shadow_casters"] = double(casters);
    state.counters["lights"] = double(scene.all.size());
    state.counters["squares"] = double(scene.world->GetTargetMapSquares().size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorldViewWithCullAndLightSearchAgainstABareView)->Unit(benchmark::kMicrosecond);

// The view's time on the device: all its passes drawn and waited for,
// against llvmpipe filling the same colour and depth targets once.
void BM_WorldViewOnTheDeviceAgainstFillingItsTargets(benchmark::State& state) {
    ViewScene scene;
    unsigned tick = 1;
    tvk::bench::CompareWithBaseline(
        state, [&] { scene.WorldViewOnTheDevice(++tick); }, [&] { scene.FillTheTargets(); });
    state.counters["target_side"] = double(kSide);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WorldViewOnTheDeviceAgainstFillingItsTargets)->Unit(benchmark::kMicrosecond);

}  // namespace
