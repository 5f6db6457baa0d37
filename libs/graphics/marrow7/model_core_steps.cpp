// The model's steps that need the engine core: readiness, construction from
// a record or a batch, the atlas bake with the core's managers and the
// per-frame update.
#include <algorithm>

#include "bytepacking/packet_view.h"
#include "core/assert.h"
#include "graphics/marrow7/billboards/billboard_manager.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/debug/gpu_memory_zone.h"
#include "hal/render/device/render_device.h"
#include "math/frustum/projection_measures.h"

namespace tvk::graphics {

// The null test has to come first, because the material check below dereferences the core. The &&
// chain stops at the first part that isn't ready, so the managers are asked only once the device
// is in STATE_READY.
bool Model::IsReadyToConstruct(MW7Core* core) {
    TVK_ASSERT_MSG(core != nullptr, "mw7Core != nullptr");
    if (core == nullptr) return false;
    return render::RenderDevice::Instance().GetReadyState() == render::RenderContextReadyState::STATE_READY &&
           core->GetMaterialManager().MaterialsReady() && BillboardManager::BillboardsReady();
}

// Readiness is asserted but not enforced by a return, so callers check IsReadyToConstruct
// beforehand. A null core or a record that doesn't load gives false, in both cases before
// ConstructCommon has run.
bool Model::ConstructFromModelRawMW7(ModelConstructedState target, MW7Core* core, PacketView record) {
    TVK_ASSERT_MSG(core != nullptr, "mw7Core != nullptr");
    TVK_ASSERT_MSG(IsReadyToConstruct(core), "IsReadyToConstruct(mw7Core)");
    if (core == nullptr) return false;
    render::ScopedGPUMemoryZone zone("ConstructFromModelRawMW7");
    if (!LoadDataFromModelRawMW7(record)) return false;
    ConstructCommon(target, core->GetMaterialManager(), core->GetTextureManager());
    return true;
}

void Model::ConstructFromGeometryBatch(ModelConstructedState target, const shared_ptr<GeometryBatch>& batch,
                                       int firstSourceIndex, MW7Core* core) {
    TVK_ASSERT_MSG(core != nullptr, "mw7Core != nullptr");
    TVK_ASSERT_MSG(IsReadyToConstruct(core), "IsReadyToConstruct(mw7Core)");
    if (core == nullptr) return;
    render::ScopedGPUMemoryZone zone("ConstructFromGeometryBatch");
    // The old content is dropped first, so the model ends up holding this one batch and nothing
    // else. A null core returns above this point and leaves the old content in place.
    m_batches.clear();
    m_batches.push_back(MakeGeometryBatchInstance(*this, batch));
    m_batches.back()->SetInitialSource(m_externalID, 0, firstSourceIndex);
    m_billboards.clear();
    m_particleEmitters.clear();
    m_particleEffectors.clear();
    m_vfxs.clear();
    m_modelRawUniqueID = NewModelRawUniqueID();
    // ConstructCommon comes last so that it works on the batches in their combined and sorted
    // form.
    CombineBatches(core->GetTextureManager());
    SortSections();
    ConstructCommon(target, core->GetMaterialManager(), core->GetTextureManager());
}

void Model::BakeMaterialInfoAndTextureMetaAndHSLColors(MW7Core* core, bool bakeHSL) {
    TVK_ASSERT_MSG(core != nullptr, "mw7Core != nullptr");
    if (core == nullptr) return;
    BakeMaterialInfoAndTextureMetaAndHSLColors(core->GetMaterialManager(), core->GetTextureManager(), bakeHSL);
}

void Model::Update(MW7Core* core, uint32_t frame, uint64_t nowMs) {
    UpdateFade(nowMs);
    UpdateAnimation(core->GetImmediateThreadPool(), frame);
}

void Model::SetDefaultLODs(GeometryBatchInstance& instance, const EffectManager& effects, RenderPassType pass,
                           const SceneViewData& view, const math::OBB& worldBox, float distance) {
    // While PAUSE_MODEL_LOD is on, the instance keeps the levels it last had. The same goes for
    // passes other than the three tested below.
    if (effects.IsEnabled(PAUSE_MODEL_LOD) || int(pass) >= 10) return;
    if (pass != RenderPassType::GEOMETRY && pass != RenderPassType::FORWARD_LIGHTING && pass != RenderPassType::QUERY)
        return;
    constexpr LodPassType kinds[] = {LodPassType::MAIN, LodPassType::SHADOWS, LodPassType::REFLECTION};
    // Level 0 is written, not assumed: a level chosen while MODEL_LOD was on would otherwise stick
    // after it is switched off.
    if (!effects.IsEnabled(MODEL_LOD)) {
        for (LodPassType kind : kinds) instance.SetLodLevel(kind, 0);
        return;
    }
    if (effects.IsEnabled(FORCE_LOW_MODEL_LOD)) {
        instance.SetLodLevel(LodPassType::MAIN, 4);
        return;
    }
    // One sphere round the world box serves the three kinds. Its projected radius is computed
    // once, and each kind's config then turns it into its own level.
    const math::Sphere sphere = worldBox.GetMinimumEnclosingSphere();
    const float radius = math::NDCProjectGetSphericalNDCRadius(sphere, view.GetViewTransforms().GetViewMatrix(),
                                                               view.GetViewTransforms().GetProjMatrix());
    for (LodPassType kind : kinds) {
        const ModelLodPassConfig& config = GetLodConfig(kind);
        // The sum is signed because the offset may pull it below zero: level 1 with offset -2
        // gives -1, which is stored as 0. Without the clamp the cast would make 4294967295 of it.
        const int level = int(CalculateLodLevel(config, distance, radius, sphere.m_radius)) + config.m_levelOffset;
        instance.SetLodLevel(kind, uint32_t(std::max(0, level)));
    }
}

}  // namespace tvk::graphics
