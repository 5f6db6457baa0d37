// Milliseconds per item icon on llvmpipe: the crate's model drawn with the
// icon's camera and sun, the outline-and-shadow pass and the copy into the
// sprite atlas (ObjSpriteBuilder::BuildObjectSprite, a new shadow colour
// each call so that every call draws and files a new sprite), against a
// bare 64 x 64 target cleared and copied into an atlas texture the same
// way, in the same run. Timed by the wall clock with the GPU's work finished
// each call (llvmpipe draws on threads of its own). Counters: the GPU memory
// charged to the zones before and after the run, in bytes. The model is
// built once by the render asset builder from our encoder's record and
// handed to the icon through the item's model hook. Needs a display
// (xvfb-run).
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "bytepacking/packet.h"
#include "cachegen/billboard_record_encoder.h"
#include "cachegen/engine_model_encoder.h"
#include "cachegen/material_record_encoder.h"
#include "cachegen/shape_model_builder.h"
#include "game/marrow5/assetbuilder/obj_sprite_builder.h"
#include "game/marrow5/assetbuilder/render_asset_builder.h"
#include "game/marrow5/types/obj_type.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "marrow7/empty_store_core.h"
#include "marrow7/store_built_model.h"
#include "support/baseline.h"
#include "ui/components/sprite_data.h"
#include "support/skip_run.h"

namespace {

using namespace tvk;
using namespace tvk::game;

std::vector<uint8_t> CrateModel() {
    return cachegen::EncodeEngineModel(
        cachegen::EngineModelRecord(2, 4, {cachegen::BuildEngineShapeBatch(cachegen::CrateShape())}));
}

shared_ptr<graphics::Model> g_crate;

// Every item shows the crate, already built.
const DataStatus* CrateForEveryItem(const ObjType&, ObjType::ModelKind, graphics::MW7Core*, AssetBuilder&,
                                    ModelBuildRequest& request, bool, const ObjTypeCustomisation*, uint16_t,
                                    PlayerModel*) {
    if (!g_crate) return &DataStatus::MISSING;
    request.SetConstructedObj(g_crate);
    return &DataStatus::READY;
}

char g_standIns[2];

struct IconScene {
    IconScene() : m_store("obj_icon_benchXXXXXX", bench::PlainModelArchives()) { m_failure = Start(); }
    // Null once the first icon is drawn, else what failed.
    const char* Start() {
        graphics::MW7Core& core = *m_store.m_core;
        graphics::EffectManager& effects = core.GetEffectManager();
        for (graphics::EffectType type :
             {graphics::VIEW_TRANSFORMS, graphics::VERTEX_COLOUR, graphics::SUNLIGHT_DIRECT_LIGHTING})
            effects.EnableEffect(type, true);
        if (!core.InitPostProcessing()) return "no post-processing";
        m_madeFamily = PrimitiveShaderFamily::InstancePtr() == nullptr;
        if (m_madeFamily && !PrimitiveShaderFamily::Create()) return "no primitive programs";
        m_builder = std::make_unique<RenderAssetBuilder>(1);
        m_builder->Initialise(reinterpret_cast<CaskResourceProvider*>(&g_standIns[0]),
                              reinterpret_cast<ConfigProvider*>(&g_standIns[1]));
        if (!m_builder->SecondaryContextCreate()) return "no worker context";
        if (!Frames([&] { return graphics::Model::IsReadyToConstruct(&core); })) return "models cannot be built";
        m_modelBytes = CrateModel();
        g_crate =
            bench::StoreBuiltModel(m_store, *m_builder, m_modelBytes, graphics::ModelConstructedState::COMPLETE, true);
        if (!g_crate) return "the crate was not built";
        ObjType::SetGetModelHook(&CrateForEveryItem);
        // Zoom 2000, pitched 20 degrees and turned 45, as in the icon test.
        const uint8_t record[] = {4, 0x07, 0xD0, 5, 0, 114, 6, 1, 0, 0};
        m_item = std::make_unique<ObjType>(nullptr, 0);
        Packet packet(record, sizeof record);
        m_item->Decode(packet);
        m_sprites = std::make_unique<ObjSpriteBuilder>(core);
        // The first icon waits for its shaders.
        const DataStatus* status = &DataStatus::NOTLOADED;
        if (!Frames([&] {
                status = Icon();
                return status != &DataStatus::NOTLOADED;
            }) ||
            status != &DataStatus::READY) {
            return "the first icon was not drawn";
        }
        m_atlas = m_data.GetSpriteAtlasReference() ? m_data.GetSpriteAtlasReference()->GetSpriteAtlas() : nullptr;
        if (core.GetObjectSpriteRT(1) == nullptr || m_atlas == nullptr) return "no sprite target or atlas";
        return nullptr;
    }
    // The builder's contexts, the model and the hook go before the core.
    ~IconScene() {
        m_sprites.reset();
        ObjType::SetGetModelHook(nullptr);
        g_crate.reset();
        if (m_builder) m_builder->SecondaryContextDestroy();
        m_builder.reset();
        m_atlas.reset();
        if (m_madeFamily) PrimitiveShaderFamily::Destroy();
    }

    template <class Done>
    bool Frames(Done done) {
        return m_store.Frames(done);
    }

    // One icon of a key not drawn before.
    const DataStatus* Icon() {
        m_data.SetSpriteOutline(1);
        m_data.SetSpriteShadowRGB(m_nextShadow++ & 0xFFFFFF);
        bool changed = false;
        return m_sprites->BuildObjectSprite(m_data, *m_item, 1, *m_store.m_core, *m_builder, nullptr, 0, 0, changed);
    }
    // What any picture into the atlas costs at least: a clear of the
    // target and the copy of the icon's rectangle. The core's scratch target
    // is taken at each use, as the builder takes it: a resize makes the
    // core's targets again, and releasing them finds no holder but the core.
    void BareClearAndCopy() {
        render::RenderContext& context = graphics::MW7Core::GetRenderContext();
        const math::Vector4 clear(0.0f, 0.0f, 0.0f, 0.0f);
        const shared_ptr<render::RenderTargets>& target = m_store.m_core->GetObjectSpriteRT(1);
        if (!target) return;
        context.SetRenderTargets(target.get());
        context.SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
        context.ClearRenderTargets(target.get(), &clear, 1);
        context.CopyColourTargetData(m_atlas->GetHALTexture().get(), 0, 0, 0, 0, 0, 0,
                                     uint32_t(ObjSpriteBuilder::ATLAS_WIDTH), uint32_t(ObjSpriteBuilder::ATLAS_HEIGHT),
                                     render::CUBEFACE_UNKNOWN);
    }

    bench::EmptyStoreCore m_store;
    bool m_madeFamily = false;
    std::unique_ptr<RenderAssetBuilder> m_builder;
    std::vector<uint8_t> m_modelBytes;
    std::unique_ptr<ObjType> m_item;
    std::unique_ptr<ObjSpriteBuilder> m_sprites;
    ui::SpriteData m_data;
    uint32_t m_nextShadow = 1;
    shared_ptr<graphics::SpriteAtlas> m_atlas;
    const char* m_failure = "not started";
};

void BM_ItemIconAgainstBareClearAndCopy(benchmark::State& state) {
    IconScene scene;
    if (tvk::bench::SkipRunIf(state, scene.m_failure)) return;
    render::RenderDevice& device = render::RenderDevice::Instance();
    const double before = double(device.GetTotalAllocatedGPUMemory());
    bool drawn = true;
    const uint32_t drawnBefore = scene.m_sprites->GetRenderCount();
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            drawn = drawn && scene.Icon() == &DataStatus::READY;
            glFinish();
        },
        [&] {
            scene.BareClearAndCopy();
            glFinish();
        },
        tvk::bench::RoundClock::Wall);
    if (!drawn) tvk::bench::SkipRun(state, "an icon was not drawn");
    // 1 when every call drew its model (none served from the atlas).
    state.counters["models_drawn_per_icon"] =
        double(scene.m_sprites->GetRenderCount() - drawnBefore) / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["gpu_bytes_before"] = before;
    state.counters["gpu_bytes_after"] = double(device.GetTotalAllocatedGPUMemory());
}
BENCHMARK(BM_ItemIconAgainstBareClearAndCopy)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
