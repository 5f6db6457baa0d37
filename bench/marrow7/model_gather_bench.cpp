// One frame's gather of model geometry elements for a view of four passes
// (sun shadow, geometry, forward lighting, minimap) and the sort of every
// group they filled, against std::sort of as many random 64-bit keys; with
// billboards, for the main view's geometry and forward passes.
// Every element of the frame comes from its type's element pool, the one the
// client gathers from: 1,000 models fill 3,666 of the 4,096 geometry
// elements, and with the second argument 1 (every model also holding a
// blended billboard instance) 1,000 of the 1,664 billboard elements. A frame
// that ran past a pool would time the heap and the pool's warning, once for
// each element past it, not the gather: the set-up stops the run if one
// does. The heap allocations of one frame are counted outside the timed
// rounds.
// Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/engine_model_encoder.h"
#include "empty_store_core.h"
#include "graphics/marrow7/batchrender/billboard_batch_de.h"
#include "graphics/marrow7/batchrender/geometry_batch_de.h"
#include "graphics/marrow7/model/billboardbatches/billboard_batch_instance.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "heap/heap_allocator_proxy.h"
#include "support/baseline.h"
#include "support/skip_run.h"

namespace {

using namespace tvk;
using namespace tvk::graphics;
using V3 = math::Vector3T<float>;

class TypedPass final : public RenderPass {
public:
    explicit TypedPass(RenderPassType type) : RenderPass(type) {}
    void Render(MW7Core&, const render::DrawCallState&, EffectManager&, const SceneViewData&, DrawableQueue&) override {}
};

// A core over an empty store: no records, only what gathering asks of it.
struct GatherScene {
    GatherScene() : m_store("gather_benchXXXXXX") {
        // The switches a frame of the world has on, as far as the model
        // shaders need them.
        for (EffectType type : {VIEW_TRANSFORMS, VERTEX_COLOUR, SUNLIGHT_DIRECT_LIGHTING, MODEL_LOD})
            m_core->GetEffectManager().EnableEffect(type, true);

        DrawableQueue::ConfigList configs;
        for (RenderPassType pass : {RenderPassType::SUN_SHADOW_CASCADE, RenderPassType::GEOMETRY,
                                    RenderPassType::FORWARD_LIGHTING, RenderPassType::MINIMAP}) {
            DrawableQueue::RenderPassDrawableGroupsConfig config;
            config.m_renderPass = pass;
            config.m_reserveCount = 4096;
            configs.push_back(config);
        }
        m_queue = std::make_unique<DrawableQueue>(&m_core->GetImmediateThreadPool(), configs);
        for (RenderPassType pass : {RenderPassType::SUN_SHADOW_CASCADE, RenderPassType::MINIMAP})
            m_passes.push_back(std::make_unique<TypedPass>(pass));
        SetPasses(false);

        const std::vector<V3> points = {{0, 0, 0}, {0, 40, 0}, {40, 0, 0}, {40, 40, 0}};
        const std::vector<uint16_t> indices = {0, 1, 2, 2, 1, 3};
        m_batch = make_shared<GeometryBatch>();
        m_batch->LoadMeshFromData(points.size(), sizeof(V3), points.data(), nullptr, nullptr, nullptr, indices.size(),
                                  indices.data(), {1, 1, 1}, 0);
        m_batch->UpdateAABB();
        m_batch->CreateSecondaryVertexBuffers();
        m_batch->CreateRenderingResources();

        // Two billboards in one batch, shared by every model that has one.
        cachegen::EngineModelRecord record;
        cachegen::EngineBillboardBatchRecord billboards;
        billboards.billboards.resize(2);
        billboards.billboards[1].x = 30;
        record.billboardBatches.push_back(billboards);
        const std::vector<uint8_t> bytes = cachegen::EncodeEngineModel(record);
        m_billboardSource = std::make_unique<Model>();
        m_billboardSource->LoadDataFromModelRawMW7(PacketView(bytes.data(), bytes.size()));
        BillboardBatchInstance& source = *m_billboardSource->GetBillboardBatchList()[0];
        source.GetBillboardBatch()->UpdateAABB();
        source.GetBillboardBatch()->CreateRenderingResources();
    }

    // The models, batch and queue go before the core they were made with
    // (members end in reverse order); the store then ends the core, so that
    // the next benchmark starts from none.

    // `count` models in a field ahead of the camera, every third one
    // blended, sequence ids from 0 to 15.
    // Billboards draw in the main view only, whose passes here are the
    // geometry and forward passes; the shadow and minimap passes are views
    // of their own.
    void SetPasses(bool mainViewOnly) {
        ScenePasses& scene = *m_core->GetScenePasses();
        m_view.Clear();
        if (!mainViewOnly) m_view.RenderPassPushBack(m_passes[0].get());
        m_view.RenderPassPushBack(&scene.m_geometryPass);
        m_view.RenderPassPushBack(&scene.m_forwardLightingPass);
        if (!mainViewOnly) m_view.RenderPassPushBack(m_passes[1].get());
    }

    void Place(size_t count, bool billboards) {
        if (m_models.size() == count && m_billboards == billboards) return;
        m_billboards = billboards;
        SetPasses(billboards);
        m_queue->ClearAllGroupsInAllPasses();
        m_models.clear();
        std::mt19937 random(5);
        std::uniform_real_distribution<float> place(-4000.0f, 4000.0f);
        std::uniform_real_distribution<float> ahead(50.0f, 8000.0f);
        const V3 forward = m_view.GetViewTransforms().GetViewVector();
        for (size_t i = 0; i < count; ++i) {
            auto model = std::make_unique<Model>();
            model->AddBatch(m_batch);
            GeometryBatchInstance& instance = *model->GetBatchList()[0];
            instance.SetInitialSource(int(i), uint8_t(i % 16), -1);
            ModelMaterial& material = instance.GetMaterial();
            if (i % 3 == 0) material.SetAlphaMode(AlphaMode::ALPHA_BLENDED);
            material.SetOption(ModelMaterial::SHADOW_CASTER, true);
            material.InitRenderPassEffects(false);
            instance.SetRenderFlags(GeometryBatchInstance::RENDER_FLAG_CASTS_SHADOW);
            if (billboards) {
                BillboardBatchInstancePtr added =
                    BillboardBatchInstancePool::MakeUnique(*m_billboardSource->GetBillboardBatchList()[0], *model, true);
                added->GetMaterial().SetAlphaMode(AlphaMode::ALPHA_BLENDED);
                added->InitRenderPassEffects();
                model->GetBillboardBatchList().push_back(std::move(added));
            }
            model->SetCurrentFade(0.0f);
            model->SetConstructedState(ModelConstructedState::COMPLETE);
            const float a = ahead(random);
            math::Matrix44T<float> world;
            world[3].x = forward.x * a + place(random);
            world[3].y = forward.y * a;
            world[3].z = forward.z * a + place(random);
            model->SetWorldTransform(world);
            m_models.push_back(std::move(model));
        }
        // Shaders chosen (the billboard shader is linked on the pool: wait
        // for it), groups grown once.
        for (int i = 0; i < 50; ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    size_t Frame() {
        m_queue->ClearAllGroupsInAllPasses();
        for (const std::unique_ptr<Model>& model : m_models)
            model->GatherDrawableElements(*m_queue, *m_core, m_view, m_core->GetEffectManager());
        size_t elements = 0;
        for (RenderPassType pass : {RenderPassType::SUN_SHADOW_CASCADE, RenderPassType::GEOMETRY,
                                    RenderPassType::FORWARD_LIGHTING, RenderPassType::MINIMAP}) {
            for (unsigned g = 0; g < DRAWABLE_GROUP_TYPE_COUNT; ++g) {
                const DrawableGroupType group = DrawableGroupType(g);
                elements += m_queue->GetGroupSize(group, pass);
                m_queue->SortGroup(group, pass);
            }
        }
        return elements;
    }

    bench::EmptyStoreCore m_store;
    std::unique_ptr<MW7Core>& m_core = m_store.m_core;
    std::unique_ptr<DrawableQueue> m_queue;
    std::vector<std::unique_ptr<TypedPass>> m_passes;
    SceneViewData m_view;
    shared_ptr<GeometryBatch> m_batch;
    std::unique_ptr<Model> m_billboardSource;
    std::vector<std::unique_ptr<Model>> m_models;
    bool m_billboards = false;
};

void BM_GatherAndSortModels(benchmark::State& state) {
    GatherScene scene;
    scene.Place(size_t(state.range(0)), state.range(1) != 0);
    const uint64_t before = HeapAllocatorMonitorProxy::GetAllocationCount();
    const size_t elements = scene.Frame();
    const uint64_t allocations = HeapAllocatorMonitorProxy::GetAllocationCount() - before;
    // The frame's elements are still queued: each one that came from the
    // heap is missing from its pool.
    if (GeometryBatch_DE::GetPoolSize() + BillboardBatch_DE::GetPoolSize() != elements) {
        bench::SkipRun(state, "the frame runs past an element pool");
        return;
    }

    std::mt19937_64 random(9);
    std::vector<uint64_t> source(elements);
    for (uint64_t& key : source) key = random();
    std::vector<uint64_t> keys(elements);
    bench::CompareWithBaseline(
        state, [&] { benchmark::DoNotOptimize(scene.Frame()); },
        [&] {
            std::copy(source.begin(), source.end(), keys.begin());
            std::sort(keys.begin(), keys.end());
            benchmark::DoNotOptimize(keys.data());
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(elements));
    state.counters["elements"] = double(elements);
    state.counters["heap_allocations_per_frame"] = double(allocations);
}
BENCHMARK(BM_GatherAndSortModels)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
