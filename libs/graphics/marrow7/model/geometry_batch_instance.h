#pragma once
// One geometry batch as a model uses it: the shared mesh plus what is the
// model's own: the render material, the source sections that say which
// index and vertex ranges came from which source model and material, the
// chosen level of detail per kind of pass, the vertex animation fed by an
// animation state provider, a tint and a debug colour.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "batch_combine_helper.h"
#include "geometry_batch.h"
#include "index_sections.h"
#include "graphics/marrow7/materials/shadereffects/vertex_animation.h"
#include "graphics/marrow7/materials/textures/texture_atlas.h"
#include "model_material.h"
#include "math/vector/vector4.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/memory/make_unique_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class PacketView;
class ThreadPool;
}  // namespace tvk

namespace tvk::graphics {

class DrawableElement;
class DrawableQueue;
class EffectManager;
class GeometryBatchInstance;
using GeometryBatchCombineHelper = BatchCombineHelper<GeometryBatchInstance>;
class Model;
class MW7Core;
class SceneViewData;
enum class DrawableSortKeyType : uint32_t;
using DrawableSortKey = uint64_t;

// Batches are shared between instances and live in one pool of 4096.
using GeometryBatchPool = MakeSharedPool<GeometryBatch, 4096>;

// Kinds of pass that choose their own level of detail.
enum class LodPassType : uint32_t { MAIN = 0, SHADOWS = 1, REFLECTION = 2 };

// Why two instances cannot be combined (0: they can).
enum class CombineResult : int {
    OK = 0,
    SHARE_LIGHT = 1,
    MATERIAL = 2,
    SEQUENCE = 3,
    INDEX_LIMIT = 4,
    LABEL_LIMIT = 5,
    FACE_LABEL_LIMIT = 6,
    BILLBOARD_LABEL_LIMIT = 7,
    BONE_LIMIT = 8,
    ATLAS = 9,
    TINT = 10,
};

// Aligned to cache lines: gathering prefetches an instance's first two.
class alignas(64) GeometryBatchInstance {
public:
    // Render flag bits.
    static constexpr uint32_t RENDER_FLAG_CASTS_SHADOW = 1;
    static constexpr uint32_t RENDER_FLAG_RECEIVES_SHADOW = 2;
    static constexpr uint32_t RENDER_FLAG_ANIMATED = 8;

    // A new empty batch, shadows cast and received; lists sized for the hint.
    GeometryBatchInstance(Model& model, uint16_t sectionCountHint);
    // Shares the batch.
    GeometryBatchInstance(Model& model, const shared_ptr<GeometryBatch>& batch);
    GeometryBatchInstance(GeometryBatchInstance&& other, Model& model);
    // With shareBatch the copy draws the same batch, otherwise its own copy.
    GeometryBatchInstance(const GeometryBatchInstance& other, Model& model, bool shareBatch);
    // An instance outside any model, over a batch (the classic bridge's).
    explicit GeometryBatchInstance(const shared_ptr<GeometryBatch>& batch);
    GeometryBatchInstance(const GeometryBatchInstance& other);
    GeometryBatchInstance& operator=(const GeometryBatchInstance&) = delete;
    ~GeometryBatchInstance();

    const shared_ptr<GeometryBatch>& GetBatch() const { return m_geometryBatch; }
    void SetBatch(const shared_ptr<GeometryBatch>& batch) { m_geometryBatch = batch; }
    Model* GetModel() const { return m_model; }
    void SetModel(Model* model) { m_model = model; }
    uint32_t GetRenderFlags() const { return m_renderFlags; }
    void SetRenderFlags(uint32_t flags) { m_renderFlags = flags; }

    // One mesh section of a model record; the material's hidden option
    // follows the batch's hidden flag.
    GeometryBatch::MeshLoad LoadMeshFromModelRawMW7(PacketView& packet, unsigned meshFlags);

    // Sources.
    void SetInitialSource(int externalId, uint8_t sequenceId, int materialId);
    bool HasInitialSource() const { return !m_sourceSections.empty(); }
    void ChangeSourceExternalID(int from, int to);
    void ChangeSourceExternalIDs(int id);
    // Marks which model of a combination every section came from.
    void ChangeSourceExternalID(int id) { ChangeSourceExternalIDs(id); }
    int GetFirstMaterialIDFromSource() const { return m_sourceSections.empty() ? -1 : m_sourceSections[0].m_materialId; }
    int GetFirstSequenceIDFromSource() const {
        return m_sourceSections.empty() ? -1 : int(m_sourceSections[0].m_sequenceId);
    }
    int GetMaterialId() const { return GetFirstMaterialIDFromSource(); }
    // How far the instance is from the view: its box (the model's when
    // `useModelBounds`, else the batch's) placed by the model's world
    // transform comes back in `bounds`; `minPlaneDistance` is the nearest of
    // its corners measured along the view direction (negative behind the
    // camera), `distance` that but not below 0, and `furthestDistanceSq` the
    // squared distance to the point of its enclosing box furthest from the
    // camera.
    void GetRenderingCameraDistances(float& minPlaneDistance, float& distance, float& furthestDistanceSq,
                                     math::OBB& bounds, bool useModelBounds, const SceneViewData& view) const;
    // Order bytes of the sort key. Forward and reflection passes: the first
    // sequence id in the high four bits (-1 counts as 0), the instance's
    // index in its model in the low four, capped at 15. Records carry ids up
    // to 255, so an id of 16 or more is drawn as 15, after the others, rather
    // than spilling into the index bits.
    static uint8_t ForwardPassOrderByte(int firstSequenceId, uint8_t instanceIndex);
    // The other passes: the low byte of the first sequence id (-1 gives 255).
    static uint8_t SequenceOrderByte(int firstSequenceId) { return uint8_t(firstSequenceId); }
    uint8_t GetSequenceId() const { return m_sourceSections.empty() ? 0 : m_sourceSections[0].m_sequenceId; }
    int GetSourceExternalID() const { return m_sourceSections.empty() ? -1 : m_sourceSections[0].m_externalId; }
    void BuildMaterialIDListFromSource(fixed_vector<int, 128>& out) const;
    // 0xFFFF stands for "no material" on either side.
    void RematerialSingle(uint16_t from, uint16_t to);
    void Rematerial(const Array<uint16_t>& from, const Array<uint16_t>& to);
    const std::vector<SourceModelExternalIndexSection>& GetSourceModelExternalIndexList() const {
        return m_sourceSections;
    }
    std::vector<SourceModelExternalIndexSection>& GetSourceModelExternalIndexList() { return m_sourceSections; }
    const std::vector<SourceModelExternalIndexSectionRangeOnly>& GetSourceModelExternalIndexRangeOnlyList() const {
        return m_rangeOnlySections;
    }

    // Material.
    void SetInitialMaterial(const Material& material, bool forceAlphaBlended);
    void InitRenderPassEffects();
    void SetPointLightIndicesVertexData(bool on) {
        m_material.SetOption(ModelMaterial::POINT_LIGHT_INDICES_VERTEX_DATA, on);
    }
    void UpdateShadowRenderFlags();
    bool CastsShadow() const {
        return m_material.GetOption(ModelMaterial::SHADOW_CASTER) && (m_renderFlags & RENDER_FLAG_CASTS_SHADOW) != 0;
    }
    bool IsHidden() const { return m_material.GetOption(ModelMaterial::HIDDEN); }
    ModelMaterial& GetMaterial() { return m_material; }
    const ModelMaterial& GetMaterial() const { return m_material; }
    const MaterialInfoList& GetApproxMaterialInfoList() const { return m_approxMaterialInfo; }

    // Geometry, forwarded to the batch.
    void Transform(const math::Matrix44T<float>& m) { m_geometryBatch->Transform(m); }
    void TransformNormals(const math::QuaternionT<float>& q, bool alsoTangents) {
        m_geometryBatch->TransformNormals(q, alsoTangents);
    }
    void Translate(const math::Vector3T<float>& v) { m_geometryBatch->Translate(v); }
    void Rotate(const math::QuaternionT<float>& q, bool rotateNormals) { m_geometryBatch->Rotate(q, rotateNormals); }
    void Rotate90(Rotation90 r, bool rotateNormals) { m_geometryBatch->Rotate90(r, rotateNormals); }
    void Scale(const math::Vector3T<float>& v) { m_geometryBatch->Scale(v); }
    void HillChange(graphics::HillChange kind, int parameter, const GeometryBatch::HeightMap& floor,
                    const GeometryBatch::HeightMap& ceiling, const LocationHelpers::LocationHillChangeData& data) {
        m_geometryBatch->HillChange(kind, parameter, floor, ceiling, data);
    }
    void TintAdjust(int8_t h, int8_t s, int8_t l, uint8_t weight) { m_geometryBatch->TintAdjust(h, s, l, weight); }
    // Also the grey level every section bakes its colours with.
    void AmbientAdjust(uint16_t value);
    bool IsTransformed() const { return m_geometryBatch->IsTransformed(); }
    void SetTransformed(bool transformed) { m_geometryBatch->SetTransformed(transformed); }
    const math::AABB& GetAABB() const { return m_geometryBatch->GetAABB(); }
    void CreateRenderingResources() { m_geometryBatch->CreateRenderingResources(); }
    void DestroyRenderingResources();
    void Assign(const GeometryBatchInstance& other);

    // The packed tint the shader applies to this instance (0 = none).
    void SetTint(const math::Vector4T<float>& tint) { m_tint = tint; }
    const math::Vector4T<float>& GetTint() const { return m_tint; }
    void SetInstanceDebugColour();
    const math::Vector4T<float>& GetDebugColour() const { return m_debugColour; }
    uint32_t GetLodLevel(LodPassType pass) const { return m_lodLevels[size_t(pass)]; }
    // Kept within the batch's levels.
    void SetLodLevel(LodPassType pass, uint32_t level) {
        const unsigned last = m_geometryBatch ? m_geometryBatch->GetNumLods() - 1 : 0;
        m_lodLevels[size_t(pass)] = level < last ? level : last;
    }

    // Drawing ------------------------------------------------------------

    // Queues one element per pass of the view the instance draws in (up to
    // four in the object-highlight pass), each with its level of detail,
    // distance, pass effect and sort key. `instanceIndex` counts the
    // instances of the model that gathered before this one.
    void GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                const EffectManager& effects, const FaceGroupRenderMasksMap* masks,
                                uint8_t instanceIndex);
    // The model's level selection, in the geometry and forward passes only.
    void SetDefaultLODs(const EffectManager& effects, RenderPassType pass, const SceneViewData& view,
                        float minPlaneDistance, const math::OBB& bounds);
    // Each fills the pass effect, builds its shader and writes the key; all
    // return the distance plus 0.5.
    float UpdateForwardPassEffect(DrawableSortKey& key, DrawableSortKeyType keyType, RenderPassEffect& passEffect,
                                  MW7Core& core, const EffectManager& effects, RenderPassType pass, float distance,
                                  float furthestDistanceSq, bool transparent, TextureInclusionMode inclusion,
                                  uint8_t instanceIndex);
    float UpdateGeometryPassEffect(DrawableSortKey& key, DrawableSortKeyType keyType, RenderPassEffect& passEffect,
                                   MW7Core& core, const EffectManager& effects, RenderPassType pass, float distance,
                                   bool transparent, TextureInclusionMode inclusion);
    float UpdateShadowPassEffect(DrawableSortKey& key, DrawableSortKeyType keyType, RenderPassEffect& passEffect,
                                 MW7Core& core, const EffectManager& effects, float distance, bool transparent);
    float UpdateMiniMapPassEffect(DrawableSortKey& key, DrawableSortKeyType keyType, RenderPassEffect& passEffect,
                                  MW7Core& core, const EffectManager& effects, float distance,
                                  TextureInclusionMode inclusion);
    float UpdateObjectHighlightPassEffect(DrawableSortKey& key, DrawableSortKeyType keyType,
                                          RenderPassEffect& passEffect, MW7Core& core, const EffectManager& effects,
                                          uint8_t layer, float distance, bool transparent,
                                          TextureInclusionMode inclusion);
    // The placed boxes of the forward pass, with the debug switches on.
    void RenderDebug(RenderPassType pass, DrawableElement& element);
    // Pulls the instance's first two cache lines ahead of gathering.
    void Prefetch() const;

    // Baking.
    void BakeBatchFlags();
    void BakeTile(uint8_t tileLevel, uint8_t originTileX, uint8_t originTileZ, uint8_t minTileX, uint8_t minTileZ,
                  uint8_t tileCountX, uint8_t tileCountZ);
    void BakeHSLColors(const std::map<int, const Material*>& materials);
    void BakeMaterialInfoAndTextureMeta(const std::map<int, const Material*>& materials,
                                        const std::map<int, ModelTextureMeta>& metas);

    // Combining.
    CombineResult IsCombinableWith(const GeometryBatchInstance& other, bool checkLimits, bool ignoreSequence,
                                   bool keepAnimationData, TextureAtlas& atlas) const;
    void Reserve(const GeometryBatchCombineHelper& helper);
    void Append(const GeometryBatchInstance& other, bool keepAnimationData);
    void SortSections();
    // The per-external-id runs again from the sections as they stand (for
    // a caller that rewrote the sections without moving faces).
    void RebuildRangeOnlySections();

    // Animation.
    void SetAnimationStateProvider(const shared_ptr<AnimationStateProvider>& provider);
    void UpdateAnimation(ThreadPool& pool, uint32_t time, const math::Matrix44T<float>& worldTransform);
    void EndUpdateAnimation() { m_vertexAnimation.EndUpdateAnimation(); }
    void ClearAnimationState() { m_vertexAnimation.ClearAnimationStateProvider(); }
    bool GetAnimatesTransparency() const { return m_vertexAnimation.GetAnimatesTransparency(); }
    AnimatedColourType GetAnimatedColourType() const;
    VertexAnimation& GetVertexAnimation() { return m_vertexAnimation; }
    const VertexAnimation& GetVertexAnimation() const { return m_vertexAnimation; }

    // Debug switches, changed only from outside.
    static inline bool m_alphaTestThresholdOverride = false;
    static inline int32_t m_alphaTestThresholdOverrideValue = 127;
    static inline bool m_debugLodInstanceColourEnabled = false;
    static inline LodPassType m_debugLodInstanceColourPassType = LodPassType::MAIN;
    static inline bool m_showWorldAABB = false;
    static inline bool m_showWorldOBB = false;
    static inline bool m_renderDepthEnabled = true;

private:
    uint32_t m_renderFlags = 0;
    shared_ptr<GeometryBatch> m_geometryBatch;
    ModelMaterial m_material;
    Model* m_model = nullptr;
    MaterialInfoList m_approxMaterialInfo;
    std::vector<SourceModelExternalIndexSection> m_sourceSections;
    std::vector<SourceModelExternalIndexSectionRangeOnly> m_rangeOnlySections;
    std::array<uint32_t, 3> m_lodLevels{0, 0, 0};
    math::Vector4T<float> m_debugColour{1.0f, 1.0f, 1.0f, 1.0f};
    VertexAnimation m_vertexAnimation;
    math::Vector4T<float> m_tint{0.0f, 0.0f, 0.0f, 0.0f};
};

// Geometry batches count bones with joints (one slot range) and labels, and
// combine only with batches of the same face transparency.
template <>
struct BatchCombineTraits<GeometryBatchInstance> {
    using Batch = GeometryBatch;
    static const GeometryBatch* BatchOf(const GeometryBatchInstance& instance) { return instance.GetBatch().get(); }
    static std::array<uint32_t, 3> SlotCounts(const GeometryBatch& b) {
        return {uint32_t(b.GetBoneIDMap().size() + b.GetJointIDMap().size()), uint32_t(b.GetLabelIDMap().size()), 0};
    }
    static bool Matches(const GeometryBatchInstance& destination, const GeometryBatch& b) {
        return destination.GetBatch()->HasFaceTransparency() == b.HasFaceTransparency();
    }
};

// Models own their instances from one process-wide pool of 3,072 slots
// (it grows when a frame needs more).
using GeometryBatchInstancePool = MakeUniquePool<GeometryBatchInstance, 3072>;
using GeometryBatchInstancePtr = GeometryBatchInstancePool::unique_ptr;

template <class... Args>
GeometryBatchInstancePtr MakeGeometryBatchInstance(Args&&... args) {
    return GeometryBatchInstancePool::MakeUnique(std::forward<Args>(args)...);
}

}  // namespace tvk::graphics
