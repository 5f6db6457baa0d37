#pragma once
// One billboard batch as a model uses it: the shared batch, its material,
// the source sections it came from, the vertex animation of its bones and
// labels, and what decides whether two can be combined. Billboards draw in
// the forward-lighting pass only, always blended or alpha-tested.
#include <cstdint>
#include <vector>

#include "billboard_batch.h"
#include "graphics/graphicutils/texture_wrap_mode.h"
#include "graphics/marrow7/materials/shadereffects/vertex_animation.h"
#include "graphics/marrow7/materials/material.h"
#include "graphics/marrow7/materials/render_material.h"
#include "graphics/marrow7/materials/textures/texture_atlas.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "graphics/marrow7/model/geometry_batch_instance.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/memory/make_unique_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class DrawableQueue;
class EffectManager;
class MW7Core;
class Model;
class SceneViewData;

// The distance of the world-placed bounds' centre in front of the camera
// plane, never below 0.
float DstFromCameraPlane(const math::AABB& bounds, const math::Matrix44T<float>& world,
                         const math::Matrix44T<float>& view);

class BillboardMaterial : public RenderMaterial {
public:
    BillboardMaterial() = default;
    BillboardMaterial(const BillboardMaterial&) = default;
    BillboardMaterial& operator=(const BillboardMaterial&) = default;

    void Init(bool hasBones, bool hasJoints, const Material& material);
    void InitRenderPassEffects(bool hasBones, bool);
    // The 16-bit vertex stream in every pass's effects.
    void SetLowPrecision(bool lowPrecision);
    bool IsCombinable(const BillboardMaterial& other) const;
    const shared_ptr<TextureAtlasReference>& GetTextureAtlasReference() const { return m_textureAtlasReference; }
    void SetTextureAtlasReference(const shared_ptr<TextureAtlasReference>& r) { m_textureAtlasReference = r; }
    const graphicutils::TextureWrapMode& GetWrapU() const { return *m_wrapU; }
    const graphicutils::TextureWrapMode& GetWrapV() const { return *m_wrapV; }

private:
    shared_ptr<TextureAtlasReference> m_textureAtlasReference;
    const graphicutils::TextureWrapMode* m_wrapU = &graphicutils::TextureWrapMode::REPEAT;
    const graphicutils::TextureWrapMode* m_wrapV = &graphicutils::TextureWrapMode::REPEAT;
};

// Gathered by its model with the model's face-group masks; queued under the
// engine's one billboard drawable (BillboardBatchDrawable), which hands the
// debug drawing back to the instance.
class BillboardBatchInstance {
public:
    // Drawn without the frame renderer's visibility tests.
    static constexpr uint32_t RENDER_FLAGS = 4;
    static constexpr uint32_t RENDER_FLAG_ANIMATED = 8;
    static inline bool m_showWorldAABB = false;

    BillboardBatchInstance(const Model& model, uint16_t sectionCapacity);
    BillboardBatchInstance(const BillboardBatchInstance& other, const Model& model, bool shareBatch);
    BillboardBatchInstance(BillboardBatchInstance&& other, const Model& model);
    BillboardBatchInstance(const BillboardBatchInstance&) = delete;
    BillboardBatchInstance& operator=(const BillboardBatchInstance&) = delete;
    ~BillboardBatchInstance();

    bool LoadMeshFromModelRawMW7(PacketView& packet) { return m_billboardBatch->LoadMeshFromModelRawMW7(packet); }
    const shared_ptr<BillboardBatch>& GetBillboardBatch() const { return m_billboardBatch; }
    BillboardMaterial& GetMaterial() { return m_material; }
    const BillboardMaterial& GetMaterial() const { return m_material; }
    const Model& GetModel() const { return *m_model; }
    uint32_t GetRenderFlags() const { return m_renderFlags; }
    void SetRenderFlags(uint32_t flags) { m_renderFlags = flags; }
    const MaterialInfoList& GetApproxMaterialInfoList() const { return m_approxMaterialInfo; }

    void SetInitialSource(int externalId, uint8_t sequenceId, int materialId, int secondId);
    void ChangeSourceExternalID(int from, int to);
    void ChangeSourceExternalIDs(int id);
    int GetFirstMaterialIDFromSource() const { return m_sections.empty() ? -1 : m_sections[0].m_materialId; }
    int GetFirstSequenceIDFromSource() const { return m_sections.empty() ? -1 : int(m_sections[0].m_sequenceId); }
    void BuildMaterialIDListFromSource(fixed_vector<int, 128>& out) const;
    const std::vector<SourceModelExternalIndexSection>& GetSourceModelExternalIndexList() const { return m_sections; }
    void Rematerial(const Array<uint16_t>& from, const Array<uint16_t>& to);
    void RematerialSingle(uint16_t from, uint16_t to);

    void SetInitialMaterial(const Material& material);
    void InitRenderPassEffects() { m_material.InitRenderPassEffects(m_billboardBatch->HasBones(), false); }

    void BakeHSLColors();
    void BakeTextureMeta(const std::map<int, ModelTextureMeta>& metas);

    void SortSections();
    CombineResult IsCombinableWith(const BillboardBatchInstance& other, bool checkLimits, bool ignoreSequence,
                                   bool keepAnimationData, TextureAtlas& atlas) const;
    void Reserve(const BillboardBatchCombineHelper& helper) { m_billboardBatch->Reserve(helper); }
    void Append(const BillboardBatchInstance& other, bool keepAnimationData);
    void Assign(const BillboardBatchInstance& other);

    void CreateRenderingResources();
    void DestroyRenderingResources();

    void Transform(const math::Matrix44T<float>& m) { m_billboardBatch->Transform(m); }
    void Translate(const math::Vector3T<float>& v) { m_billboardBatch->Translate(v); }
    void Rotate(const math::QuaternionT<float>& q, bool b) { m_billboardBatch->Rotate(q, b); }
    void Rotate90(Rotation90 r, bool b) { m_billboardBatch->Rotate90(r, b); }
    void Scale(const math::Vector3T<float>& v) { m_billboardBatch->Scale(v); }
    void HillChange(graphics::HillChange kind, int parameter, const BillboardBatch::HeightMap& floor,
                    const BillboardBatch::HeightMap& ceiling, const LocationHelpers::LocationHillChangeData& data) {
        m_billboardBatch->HillChange(kind, parameter, floor, ceiling, data);
    }
    void TintAdjust(int8_t h, int8_t s, int8_t l, uint8_t weight) { m_billboardBatch->TintAdjust(h, s, l, weight); }
    void AmbientAdjust(uint16_t level);
    bool IsTransformed() const { return m_billboardBatch->IsTransformed(); }
    void SetTransformed(bool transformed) { m_billboardBatch->SetTransformed(transformed); }
    const math::AABB& GetAABB() const { return m_billboardBatch->GetAABB(); }

    void SetAnimationStateProvider(const shared_ptr<AnimationStateProvider>& provider);
    void UpdateAnimation(ThreadPool& pool, uint32_t time, const math::Matrix44T<float>& transform);
    void EndUpdateAnimation() { m_vertexAnimation.EndUpdateAnimation(); }
    void ClearAnimationState() { m_vertexAnimation.ClearAnimationStateProvider(); }
    VertexAnimation& GetVertexAnimation() { return m_vertexAnimation; }

    // One element a pass the view draws billboards in: the forward pass
    // (blended in group 2, else 0), the geometry and query passes only for
    // opaque materials, nothing in the ambient-occlusion and cascade
    // selection passes; any other pass is a fault of the caller.
    void GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                const EffectManager& effects, const FaceGroupRenderMasksMap* masks);
    // Chooses the shader of the forward pass and writes the key; returns
    // the element's distance.
    float UpdateForwardPassEffect(DrawableSortKey& key, DrawableSortKeyType keyType, RenderPassEffect& passEffect,
                                  MW7Core& core, const EffectManager& effects, float distance);
    void RenderDebug(RenderPassType pass, DrawableElement& element);

private:
    const Model* m_model;
    uint32_t m_renderFlags = RENDER_FLAGS;
    shared_ptr<BillboardBatch> m_billboardBatch;
    BillboardMaterial m_material;
    MaterialInfoList m_approxMaterialInfo;
    VertexAnimation m_vertexAnimation;
    std::vector<SourceModelExternalIndexSection> m_sections;
};

// Billboard batches count bones, face labels and billboard labels; any two
// may combine.
template <>
struct BatchCombineTraits<BillboardBatchInstance> {
    using Batch = BillboardBatch;
    static const BillboardBatch* BatchOf(const BillboardBatchInstance& instance) {
        return instance.GetBillboardBatch().get();
    }
    static std::array<uint32_t, 3> SlotCounts(const BillboardBatch& b) {
        return {uint32_t(b.GetBoneIDMap().size()), uint32_t(b.GetLabelIDMap().size()),
                uint32_t(b.GetBillboardLabelIDMap().size())};
    }
    static bool Matches(const BillboardBatchInstance&, const BillboardBatch&) { return true; }
};

using BillboardBatchInstancePool = MakeUniquePool<BillboardBatchInstance, 64>;
using BillboardBatchInstancePtr = BillboardBatchInstancePool::unique_ptr;

}  // namespace tvk::graphics
