// The model's steps that need the engine core: readiness, construction from
// a record or a batch, the atlas bake with the core's managers and the
// per-frame update.
#include <algorithm>
#include <cmath>
#include <limits>

#include "bytepacking/packet_view.h"
#include "core/assert.h"
#include "graphics/marrow7/billboards/billboard_manager.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/renderstats/gpu_memory_zone.h"
#include "hal/render/device/render_device.h"
#include "math/frustum/projection_measures.h"

namespace tvk::graphics {

// The device is asked first, and a manager is consulted only once the device reports ready. A null
// core counts as not ready.
bool Model::IsReadyToConstruct(MW7Core* core) {
    TVK_ASSERT_MSG(core != nullptr, "mw7Core != nullptr");
    if (core == nullptr) return false;
    return render::RenderDevice::Instance().GetReadyState() == render::RenderContextReadyState::STATE_READY &&
           core->GetMaterialManager().MaterialsReady() && BillboardManager::BillboardsReady();
}

// Readiness is a precondition for the caller to check beforehand; here it is asserted, not
// returned. False means a null core or a record that failed to load, and in both cases
// ConstructCommon has not run.
bool Model::ConstructFromModelRawMW7(ModelConstructedState target, MW7Core* core, PacketView record) {
    TVK_ASSERT_MSG(core != nullptr, "mw7Core != nullptr");
    TVK_ASSERT_MSG(IsReadyToConstruct(core), "IsReadyToConstruct(mw7Core)");
    if (core == nullptr) return false;
    render::ScopedGPUMemoryZone zone("ConstructFromModelRawMW7");
    if (!LoadDataFromModelRawMW7(record)) return false;
    ConstructCommon(target, core->GetMaterialManager(), core->GetTextureManager());
    return true;
}

// Replaces the model's contents with one instance built on the shared batch. The reference passed
// in must not belong to one of the current instances, because those are cleared before it is used.
void Model::ConstructFromGeometryBatch(ModelConstructedState target, const shared_ptr<GeometryBatch>& batch,
                                       int firstSourceIndex, MW7Core* core) {
    TVK_ASSERT_MSG(core != nullptr, "mw7Core != nullptr");
    TVK_ASSERT_MSG(IsReadyToConstruct(core), "IsReadyToConstruct(mw7Core)");
    if (core == nullptr) return;
    render::ScopedGPUMemoryZone zone("ConstructFromGeometryBatch");
    m_batches.clear();
    m_batches.push_back(MakeGeometryBatchInstance(*this, batch));
    m_batches.back()->SetInitialSource(m_externalID, 0, firstSourceIndex);
    m_billboards.clear();
    m_particleEmitters.clear();
    m_particleEffectors.clear();
    m_vfxs.clear();
    // The contents are new, so the model takes a new unique ID instead of keeping the one of what
    // it held before.
    m_modelRawUniqueID = NewModelRawUniqueID();
    // Batches are combined before their sections are sorted, and ConstructCommon comes last so
    // that it sees the final batch list and section order.
    CombineBatches(core->GetTextureManager());
    SortSections();
    ConstructCommon(target, core->GetMaterialManager(), core->GetTextureManager());
}

void Model::BakeMaterialInfoAndTextureMetaAndHSLColors(MW7Core* core, bool bakeHSL) {
    TVK_ASSERT_MSG(core != nullptr, "mw7Core != nullptr");
    if (core == nullptr) return;
    BakeMaterialInfoAndTextureMetaAndHSLColors(core->GetMaterialManager(), core->GetTextureManager(), bakeHSL);
}

// The fade runs on the clock in milliseconds and the animation on the frame number. The core must
// not be null, as its thread pool is fetched without a test.
void Model::Update(MW7Core* core, uint32_t frame, uint64_t nowMs) {
    UpdateFade(nowMs);
    UpdateAnimation(core->GetImmediateThreadPool(), frame);
}

void Model::SetDefaultLODs(GeometryBatchInstance& instance, const EffectManager& effects, RenderPassType pass,
                           const SceneViewData& view, const math::OBB& worldBox, float distance) {
    // Pausing returns before any level is written, so the instance stays frozen at the levels it
    // last had.
    if (effects.IsEnabled(PAUSE_MODEL_LOD) || int(pass) >= 10) return;
    if (pass != RenderPassType::GEOMETRY && pass != RenderPassType::FORWARD_LIGHTING && pass != RenderPassType::QUERY)
        return;
    constexpr LodPassType kinds[] = {LodPassType::MAIN, LodPassType::SHADOWS, LodPassType::REFLECTION};
    if (!effects.IsEnabled(MODEL_LOD)) {
        for (LodPassType kind : kinds) instance.SetLodLevel(kind, 0);
        return;
    }
    if (effects.IsEnabled(FORCE_LOW_MODEL_LOD)) {
        // Only the main level is forced; the shadow and reflection levels keep their last values.
        instance.SetLodLevel(LodPassType::MAIN, 4);
        return;
    }
    // The sphere and its projected radius are shared by the three kinds, which differ only in
    // their config.
    const math::Sphere sphere = worldBox.GetMinimumEnclosingSphere();
    const float radius = math::NDCProjectGetSphericalNDCRadius(sphere, view.GetViewTransforms().GetViewMatrix(),
                                                               view.GetViewTransforms().GetProjMatrix());
    for (LodPassType kind : kinds) {
        const ModelLodPassConfig& config = GetLodConfig(kind);
        // The offset is added in signed arithmetic and clamped at 0: level 1 with offset -3 gives
        // -2 and ends as 0, where a direct conversion to uint32_t would give a huge level.
        const int level = int(CalculateLodLevel(config, distance, radius, sphere.m_radius)) + config.m_levelOffset;
        instance.SetLodLevel(kind, uint32_t(std::max(0, level)));
    }
}

void GeometryBatchInstance::GetRenderingCameraDistances(float& minPlaneDistance, float& distance,
                                                        float& furthestDistanceSq, math::OBB& bounds,
                                                        bool useModelBounds, const SceneViewData& view) const {
    // With `useModelBounds` the batches of one model measure the same box and so get identical
    // distances; otherwise the instance's own box is used.
    const math::AABB& local = useModelBounds && m_model != nullptr ? m_model->GetAABB() : GetAABB();
    bounds = math::OBB(local);
    if (m_model != nullptr) bounds.Transform(m_model->GetWorldTransform());
    // The oriented box is widened to a world-axis box, so the distances below are conservative for
    // a rotated model.
    const math::AABB box = bounds.GetMinimumEnclosingAABB();
    const ViewTransforms& transforms = view.GetViewTransforms();
    const math::Vector3T<float> camera = transforms.GetCameraPos();
    const math::Vector3T<float> forward = transforms.GetViewVector();
    // The box point furthest from the camera takes, per axis, the side
    // further from it.
    const math::Vector3T<float>& lo = box.GetMin();
    const math::Vector3T<float>& hi = box.GetMax();
    math::Vector3T<float> far;
    // With lo.x = -2, hi.x = 6 and the camera at x = 1, the gaps are 3 and 5, so hi.x is taken;
    // with the camera at x = 3 they are 5 and 3, so lo.x is. A tie takes hi.
    far.x = std::abs(lo.x - camera.x) > std::abs(hi.x - camera.x) ? lo.x : hi.x;
    far.y = std::abs(lo.y - camera.y) > std::abs(hi.y - camera.y) ? lo.y : hi.y;
    far.z = std::abs(lo.z - camera.z) > std::abs(hi.z - camera.z) ? lo.z : hi.z;
    const math::Vector3T<float> toFar = far - camera;
    furthestDistanceSq = toFar.x * toFar.x + toFar.y * toFar.y + toFar.z * toFar.z;
    minPlaneDistance = std::numeric_limits<float>::max();
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the side per axis: i = 5 is binary 101 and gives hi.x,
        // lo.y, hi.z.
        const math::Vector3T<float> corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const math::Vector3T<float> d = corner - camera;
        // This is depth along the view vector, not straight-line distance. It turns negative once
        // a corner lies behind the camera plane: corner depths from -3 to 10 give a minimum of -3,
        // and `distance` below becomes 0.
        minPlaneDistance = std::min(minPlaneDistance, d.x * forward.x + d.y * forward.y + d.z * forward.z);
    }
    distance = std::max(0.0f, minPlaneDistance);
}

}  // namespace tvk::graphics
