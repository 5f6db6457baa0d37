// One frame of 500 characters whose visibility is evaluated: each one's box
// model drawn by the forward pass and, with its geometry query, by the query
// pass into its own depth target, then every evaluator's Update reading its
// query's pixel count and smoothing. Against the same frame with evaluation
// switched off (no queries drawn, every Update setting 1 at once), in the
// same run, drawn from a second set of the same characters so that each side
// stays as it is from frame to frame. "query_share" is what the sampling adds to the frame, as a share
// of the frame without it. The frame ends with a one-pixel read-back so the
// GPU's work is inside it; Mesa draws on its own threads, so rounds are timed
// by the wall clock.
//
// The characters are bare pathing entities of a scene manager's world, each
// given its own copy of a box model built from our encoder's record; their
// screen capsules are filled from the view they are drawn in. Needs a
// display (xvfb-run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "bytepacking/packet_view.h"
#include "game/marrow5/assetbuilder/render_asset_builder.h"
#include "game/marrow5/characters/entity_visibility_evaluator.h"
#include "game/marrow5/characters/pathing_entity.h"
#include "game/marrow5/config/tests/config_provider_harness.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/engineworld/world/world.h"
#include "game/marrow5/world/server_syncing.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/model/model_drawable.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/renderer.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/renderer/view_targets_pass.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/targets/render_targets.h"
#include "hal/thread/this_thread.h"
#include "hal/time/frame_time.h"
#include "marrow7/empty_store_core.h"
#include "math/matrix/projection.h"
#include "support/baseline.h"
#include "support/scene_slot.h"
#include "support/skip_run.h"

namespace {

using namespace tvk;
using V3 = math::Vector3T<float>;

constexpr size_t kFigures = 500;
constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr float kFrame = 1.0f / 60.0f;

// A character with no body of its own: its model is given to it.
class Figure final : public PathingEntity {
public:
    using PathingEntity::PathingEntity;
    const DataStatus& GetBodyModel(game::BuildRequest<graphics::Model, game::BuildModelMain>&) override {
        return DataStatus::NOTLOADED;
    }
    const DataStatus& GetHeadModel(game::BuildRequest<graphics::Model, game::BuildModelMain>&) override {
        return DataStatus::NOTLOADED;
    }
    bool IsAppearanceChangePending() const override { return false; }
    void UpdateAABB() override {}
    // It says nothing in the benchmark.
    void SetChatLine(const std::string&, EntityChatLine::ChatColour, EntityChatLine::ChatEffect) override {}
};

std::vector<uint8_t> BoxRecord() { return bench::BoxModelRecord(40, 40, 0, 120, 0x4080C0u); }

class EvaluatedCrowd {
public:
    EvaluatedCrowd() : m_core("visibility_benchXXXXXX", bench::PlainModelArchives()) { m_failure = Start(); }
    ~EvaluatedCrowd() {
        for (const shared_ptr<graphics::Model>& model : m_models) model->SetGeometryQuery(nullptr);
        for (const shared_ptr<Figure>& figure : m_figures) {
            figure->GetAnimatedModel().SetCurrentModel(nullptr);
            figure->Destruct();
        }
        m_figures.clear();
        m_drawables.clear();
        m_models.clear();
        if (m_core.m_core->GetScenePasses() != nullptr) {
            m_core.m_core->GetScenePasses()->m_queryPass.SetMode(graphics::QueryPass::MODE_OFF);
        }
        render::RenderTargets::SafeReset(m_targets);
        m_renderer.reset();
        m_manager.reset();
        if (m_builder) m_builder->SecondaryContextDestroy();
        m_builder.reset();
        m_records.m_config.reset();
        if (game::ServerSyncing::InstancePtr() != nullptr) game::ServerSyncing::Destroy();
    }
    EvaluatedCrowd(const EvaluatedCrowd&) = delete;
    EvaluatedCrowd& operator=(const EvaluatedCrowd&) = delete;

    // Evaluate one set's figures (between frames, where the last frame's
    // counts are prepared), then draw them through both passes: the first
    // set evaluated, the second switched off.
    void Frame(bool enabled) {
        graphics::MW7Core& core = *m_core.m_core;
        const size_t first = enabled ? 0 : kFigures;
        FrameTime::NewFrame();
        core.MainLogic();
        core.BeginFrame();
        const math::Rect<int> view(0, 0, kWidth, kHeight);
        for (size_t i = first; i < first + kFigures; ++i) {
            m_evaluators[i].Update(enabled, *m_figures[i], kFrame, core, view);
        }
        for (size_t i = first; i < first + kFigures; ++i) m_renderer->AddDrawable(&m_drawables[i]);
        m_renderer->RenderView(graphics::GraphEntityList(), m_view, nullptr, core.GetEffectManager(), false,
                               graphics::RenderPassBitSet());
        m_renderer->GetDrawableQueue().ClearAllGroupsInAllPasses();
        for (size_t i = first; i < first + kFigures; ++i) m_renderer->RemoveDrawable(&m_drawables[i]);
        uint32_t pixel = 0;
        graphics::MW7Core::GetRenderContext().ReadColourTargetData(m_targets.get(), &pixel,
                                                                   render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, 1, 1);
        core.OnEndFrame();
        benchmark::DoNotOptimize(pixel);
    }
    // Evaluated figures whose query has counted pixels.
    size_t Seen() const {
        size_t n = 0;
        for (size_t i = 0; i < kFigures; ++i) {
            const shared_ptr<graphics::GeometryQuery>& query = m_models[i]->GetGeometryQuery();
            n += query != nullptr && query->IsResultReady() && query->GetResult() > 0;
        }
        return n;
    }
    float MeanVisibility() const {
        double sum = 0;
        for (size_t i = 0; i < kFigures; ++i) sum += m_evaluators[i].GetVisibility();
        return float(sum / double(kFigures));
    }
    const char* Failure() const { return m_failure; }

private:
    const char* Start() {
        this_thread::SetMainThread(true);
        if (graphics::AnimationManager::InstancePtr() == nullptr) graphics::AnimationManager::Create();
        if (game::ServerSyncing::InstancePtr() == nullptr) new game::ServerSyncing();
        game::ServerSyncing::Instance().Reset(10);
        graphics::MW7Core& core = *m_core.m_core;
        if (core.GetScenePasses() == nullptr) return "no scene passes";
        for (graphics::EffectType type :
             {graphics::VIEW_TRANSFORMS, graphics::VERTEX_COLOUR, graphics::SUNLIGHT_DIRECT_LIGHTING}) {
            core.GetEffectManager().EnableEffect(type, true);
        }
        m_records.Start();
        if (!m_records.RunUntilStage(game::ConfigProvider::STAGE_LOADED)) return "the config did not load";
        m_builder = std::make_unique<game::RenderAssetBuilder>(2);
        m_builder->Initialise(m_records.m_store.provider.get(), m_records.m_config.get());
        if (!m_builder->SecondaryContextCreate()) return "no worker context";
        if (!m_core.Frames([&] { return graphics::Model::IsReadyToConstruct(&core); })) return "models cannot be built";
        m_manager = std::make_unique<game::SceneManager>(m_records.m_store.provider.get(), &core,
                                                         m_records.m_config.get(), nullptr, m_builder.get());
        m_manager->CreateWorldFromWorldArea(shared_ptr<game::WorldAreaType>(), 49, 49, 51, 51, true);
        const shared_ptr<game::World>& world = m_manager->GetActiveWorld();
        if (world == game::World::NullWorld) return "no world";

        // Looking along +z from the origin at a wall of boxes 25 wide and
        // 20 high, 3,000 units away, all in view.
        math::Matrix44T<float> viewMatrix, projection;
        math::Matrix44LookAtLH(viewMatrix, V3(0, 0, 0), V3(0, 0, 1), V3(0, 1, 0), 10.0f);
        math::Matrix44PerspectiveFovLH(projection, 1.0f, float(kWidth) / float(kHeight), 1.0f, 10000.0f,
                                       math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
        graphics::ViewTransforms transforms;
        transforms.Set(viewMatrix, projection);
        const std::vector<uint8_t> record = BoxRecord();
        PathingEntityParams params;
        params.assetBuilder = m_builder.get();
        params.configProvider = m_records.m_config.get();
        params.sceneManager = m_manager.get();
        params.mw7Core = &core;
        for (size_t i = 0; i < 2 * kFigures; ++i) {
            shared_ptr<graphics::Model> model = make_shared<graphics::Model>();
            model->SetUseUncompressedTextures(true);
            if (!model->ConstructFromModelRawMW7(graphics::ModelConstructedState::COMPLETE, &core,
                                                 PacketView(record.data(), record.size())))
                return "the box model did not construct";
            const size_t place = i % kFigures;
            const V3 at(float(int(place % 25) - 12) * 120.0f, float(int(place / 25) - 10) * 140.0f, 3000.0f);
            math::Matrix44T<float> transform = math::Matrix44T<float>::IDENTITY;
            transform[3].x = at.x;
            transform[3].y = at.y;
            transform[3].z = at.z;
            model->SetWorldTransform(transform);
            params.slotID = int32_t(i);
            shared_ptr<Figure> figure = tvk::make_shared<Figure>(params, graphics::GraphNode::Create(), world,
                                                                  game::ENTITY_TYPE_NPC, 0);
            figure->GetAnimatedModel().SetCurrentModel(model);
            const math::AABB box(model->GetAABB().GetMin() + at, model->GetAABB().GetMax() + at);
            figure->GetBoundingCapsule().FillFromAABB(projection, transforms.GetViewProjMatrix(), kWidth, kHeight,
                                                      box);
            m_models.push_back(std::move(model));
            m_figures.push_back(std::move(figure));
            m_drawables.emplace_back(m_models.back().get());
        }
        m_evaluators.resize(2 * kFigures);
        for (const shared_ptr<graphics::Model>& model : m_models) model->WaitForUpload();
        if (!m_core.Frames([&] {
                for (const shared_ptr<graphics::Model>& model : m_models)
                    if (!model->IsReadyToRender()) return false;
                return true;
            }))
            return "the box models never became ready";

        render::Texture::Desc colour;
        colour.m_Width = kWidth;
        colour.m_Height = kHeight;
        colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
        render::Texture::Desc depth = colour;
        depth.m_Format = render::FORMAT_D24_S8_UINT;
        m_targets = make_shared<render::RenderTargets>();
        if (!m_targets->Create("Visibility", render::TEXTURE_TYPE_2D, &colour, 1, depth, 0)) return "no targets";
        m_view.SetTransforms(transforms);
        m_view.RenderPassPushBack(&m_forward);
        m_view.RenderPassPushBack(&core.GetScenePasses()->m_queryPass);
        m_view.GetRenderTargets().m_renderTargets = m_targets.get();
        m_view.GetRenderTargets().m_clearColour = math::Vector4T<float>(0.0f, 0.0f, 0.25f, 1.0f);
        m_view.GetRenderTargets().m_clearDepth = 1.0f;
        m_view.GetRenderTargets().m_flags =
            render::OutputMergerState::CLEAR_COLOUR | render::OutputMergerState::CLEAR_DEPTH;
        render::Viewport viewport;
        viewport.m_Width = kWidth;
        viewport.m_Height = kHeight;
        m_view.GetRenderTargetViewports().push_back(viewport);
        m_view.SetRenderFlags(graphics::SceneViewData::RENDER_FLAG_NO_ASYNC_RESOURCES);
        graphics::DrawableQueue::ConfigList configs;
        for (graphics::RenderPassType pass : {graphics::RenderPassType::FORWARD_LIGHTING, graphics::RenderPassType::QUERY}) {
            graphics::DrawableQueue::RenderPassDrawableGroupsConfig config;
            config.m_renderPass = pass;
            config.m_reserveCount = 2 * kFigures;
            configs.push_back(config);
        }
        m_renderer = std::make_unique<graphics::Renderer>(&core, configs, 1, 0);

        // The first evaluated frame gives every model its query; the pass
        // takes the mode they ask for, as a host sets it. Then frames until
        // every query has counted.
        Frame(true);
        core.GetScenePasses()->m_queryPass.SetMode(core.GetGeometryQueryManager().GetQueryPassMode());
        Frame(false);
        for (int frame = 0; frame < 600 && Seen() < kFigures; ++frame) Frame(true);
        if (Seen() < kFigures) return "not every query counted pixels";
        return nullptr;
    }

    // The current scene (another subject's) ends before the archive table is
    // made: the table is one a process, and a scene holding one that ended in
    // the middle of the set-up took the new table with it.
    bench::EndsCurrentScene m_endsScene;
    tvk::test::ConfigProviderHarness m_records;  // the archive table the store's settings need, first
    bench::EmptyStoreCore m_core;
    std::unique_ptr<game::RenderAssetBuilder> m_builder;
    std::unique_ptr<game::SceneManager> m_manager;
    std::vector<shared_ptr<graphics::Model>> m_models;
    std::vector<shared_ptr<Figure>> m_figures;
    std::deque<graphics::ModelDrawable> m_drawables;  // not movable
    std::vector<EntityVisibilityEvaluator> m_evaluators;
    shared_ptr<render::RenderTargets> m_targets;
    graphics::ViewTargetsPass m_forward{graphics::RenderPassType::FORWARD_LIGHTING};
    graphics::SceneViewData m_view;
    std::unique_ptr<graphics::Renderer> m_renderer;
    const char* m_failure = "not started";
};

void BM_VisibilitySampling500AgainstFrameWithoutQueries(benchmark::State& state) {
    EvaluatedCrowd crowd;
    if (tvk::bench::SkipRunIf(state, crowd.Failure())) return;
    tvk::bench::CompareWithBaseline(
        state, [&] { crowd.Frame(true); }, [&] { crowd.Frame(false); }, tvk::bench::RoundClock::Wall);
    state.counters["query_share"] =
        state.counters["path_ns"].value / std::max(1.0, state.counters["baseline_ns"].value) - 1.0;
    state.counters["seen"] = double(crowd.Seen());
    state.counters["mean_visibility"] = crowd.MeanVisibility();
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kFigures));
}
BENCHMARK(BM_VisibilitySampling500AgainstFrameWithoutQueries)->Unit(benchmark::kMillisecond);

}  // namespace
