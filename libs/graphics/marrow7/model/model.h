#pragma once
// The newer engine's renderable model: its geometry and billboard batch
// instances (whose meshes may be shared with other models), particle
// emitters, effectors and VFX attachment points, label centres, box,
// transforms and highlight, tint and fade state. A model goes through its
// construction states in order (ModelConstructedState) and is drawn only
// once COMPLETE; the upload runs as a render command on a pool context and
// the model keeps its future, which its destructor and SHARE copies wait for.
#include <atomic>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <vector>

#include "billboardbatches/billboard_batch_instance.h"
#include "geometry_batch_instance.h"
#include "graphics/marrow7/animation/label_data.h"
#include "graphics/marrow7/materials/shadereffects/irradiance_effect.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "math/easing/transitionable.h"
#include "math/matrix/matrix44.h"
#include "math/vector/quaternion.h"
#include "math/volumes/aabb.h"
#include "math/volumes/obb.h"
#include "vfxattachments/model_particle_source.h"
#include "vfxattachments/vfx_attachment_info.h"
#include "tvl/containers/array.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

// PacketView, ThreadPool and the draw types come declared with the batch
// instances.
namespace tvk::graphics {

class AnimationStateProvider;
class GeometryQuery;
class MaterialManager;
class ModularParticleSystem;
class ParticleSystem;
class TextureManager;

enum class ModelFormatType : uint8_t { MW7 = 2 };
constexpr unsigned MODELRAWMW7_CURRENT_PACKED_VERSION = 4;

// Ordered: comparisons use the order.
enum class ModelConstructedState : uint8_t {
    NONE = 0,
    DATA = 1,                     // record loaded
    DATA_AND_MAT = 2,             // initial materials set
    DATA_MAT_AND_ATLAS = 3,       // atlas placement and colours baked
    DATA_MAT_ATLAS_AND_LOAD = 4,  // upload queued
    COMPLETE = 5,                 // on the card
};

enum class ModelCopyType : uint8_t {
    COPY = 0,                // own copies of everything, atlas references copied
    COPY_WITHOUT_ATLAS = 1,  // as COPY without atlas references: the copy will be changed and re-baked
    SHARE = 2,               // shares the uploaded batches, particle sources and atlas references
};

// How one kind of pass picks its level of detail from distance and size.
struct ModelLodPassConfig {
    float m_distanceBase;
    float m_distanceFactor;
    float m_screenSizeBase;
    float m_screenSizeFactor;
    bool m_invertSizeLevel;
    float m_sizeWeight;
    int32_t m_levelOffset;
};

class Model {
public:
    using BatchList = std::vector<GeometryBatchInstancePtr>;
    using BillboardList = std::vector<BillboardBatchInstancePtr>;
    using ParticleSourceList = std::vector<shared_ptr<ModelParticleSource>>;
    using VFXAttachmentList = std::vector<shared_ptr<VFXAttachmentInfo>>;
    // One slot per instance when the bake could not share one atlas.
    using AtlasReferenceList = fixed_vector<shared_ptr<TextureAtlasReference>, 1>;
    using MaterialIDList = fixed_vector<int, 128>;
    using ModelHashMap = std::vector<std::pair<uint32_t, shared_ptr<Model>>>;

    Model();
    Model(const Model& source, ModelCopyType type);
    virtual ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Construction ------------------------------------------------------

    // The device is ready, the materials and the billboard types are loaded.
    static bool IsReadyToConstruct(MW7Core* core);
    // Loads the record, then runs the chain up to `target`. False (nothing
    // built) when the record is refused.
    bool ConstructFromModelRawMW7(ModelConstructedState target, MW7Core* core, PacketView record);
    void ConstructFromGeometryBatch(ModelConstructedState target, const shared_ptr<GeometryBatch>& batch,
                                    int firstSourceIndex, MW7Core* core);
    // Box, then materials, colours, atlas and upload as far as `target` asks.
    void ConstructCommon(ModelConstructedState target, MaterialManager& materials, TextureManager& textures);

    // Reads a whole model record: geometry batches and billboard batches in
    // record order, then particle emitters (or VFX attachment points, bit 15
    // of the id) and effectors. A record of another type or version, or one
    // that does not hold together, is refused: false, and the model holds
    // nothing of it.
    bool LoadDataFromModelRawMW7(PacketView packet);
    void SetupInitialMaterials(const MaterialManager& materials);
    // State must be DATA_MAT_AND_ATLAS; queues the upload ("ConstructFinishAndUpload").
    void ConstructFinishAndUpload();
    // The upload itself, on the render context.
    void ConstructFinishAndUploadInternal();
    // Waits for a queued upload (nothing when none is pending).
    void WaitForUpload() const;

    static int NewModelRawUniqueID();
    void SetModelRawUniqueID(int id) { m_modelRawUniqueID = id; }
    int GetModelRawUniqueID() const { return m_modelRawUniqueID; }
    // Renames the source of every instance from the old id to `id`; with
    // `particles` the particle points and VFXs take it too.
    void SetExternalID(int id, bool particles);
    int GetExternalID() const { return m_externalID; }
    // Marks every source of every instance as coming from `id`.
    void ChangeSourceExternalIDs(int id);

    ModelConstructedState GetConstructedState() const { return m_constructedState.load(); }
    void SetConstructedState(ModelConstructedState state) { m_constructedState = state; }
    bool IsLoaded() const { return GetConstructedState() >= ModelConstructedState::DATA_MAT_ATLAS_AND_LOAD; }

    // Texture atlases --------------------------------------------------

    void SetTextureAtlasReferences(const AtlasReferenceList& references);
    const AtlasReferenceList& GetTextureAtlasReferences() const { return m_textureAtlasReferences; }
    const shared_ptr<TextureAtlasReference>& GetTextureAtlasReference() const;
    const graphicutils::TextureAtlasUsage* GetTextureAtlasUsage() const;
    MaterialIDList GetMaterialIDList() const;
    // Hands each instance's material its atlas reference and pass effects.
    void SetBatchAtlasReferences();
    // With `source`: its references; else the first reference of every
    // model named by the saved hash list, combined into one.
    void ConstructAtlasFromWorker(const ModelHashMap* models, const Model* source);
    bool TexturesReady() const;
    bool SelectTextureInclusionMode(int) const { return TexturesReady(); }

    // Readiness and GPU resources -----------------------------------------

    bool IsReadyToRender() const;
    bool IsEmptyModel() const;
    bool ShadersReady() const;
    // Loaded, textures ready and shaders ready, a third each.
    float GetLoadProgress() const;
    void CreateRenderingResources();
    void CreateSecondaryVertexBuffers();
    void DestroyRenderingResources();
    bool IsUploaded() const { return m_uploaded; }
    static void DeferredRenderKeepAlive(const shared_ptr<Model>& model);

    // Box and transforms -------------------------------------------------

    // Every batch's box recomputed and joined, with the particle and VFX points.
    void UpdateAABB();
    const math::AABB& GetAABB() const { return m_aabb; }
    void SetAABB(const math::AABB& box) { m_aabb = box; }
    const math::Matrix44T<float>& GetWorldTransform() const { return m_worldTransform; }
    // Stores the parent transform; the world is local x parent.
    void SetWorldTransform(const math::Matrix44T<float>& parent);
    const math::Matrix44T<float>& GetLocalTransform() const { return m_localTransform; }
    void SetLocalTransform(const math::Matrix44T<float>& local);

    // Edits inside a transform bracket; those that touch an uploaded model
    // log and still change the CPU data.
    void StartTransform();
    void EndTransform(bool transformed);
    bool TransformStarted() const { return m_transformStarted; }
    bool IsTransformed() const;
    void Transform(const math::Matrix44T<float>& m);
    void Translate(const math::Vector3T<float>& v);
    void Rotate(const math::QuaternionT<float>& q, bool rotateNormals);
    void Rotate90(Rotation90 rotation, bool rotateNormals);
    void Scale(const math::Vector3T<float>& v);
    void MirrorZ();
    void HillChange(graphics::HillChange kind, int parameter, int sizeX, int sizeZ, Rotation90 rotation,
                    const LocationHelpers::HeightMap& floor, const LocationHelpers::HeightMap& ceiling,
                    int heightOffset);
    void RecolourSingle(uint16_t from, uint16_t to);
    void Recolour(const Array<uint16_t>& from, const Array<uint16_t>& to);
    void Rematerial(const Array<uint16_t>& from, const Array<uint16_t>& to);
    void RematerialSingle(uint16_t from, uint16_t to);
    void AmbientAdjust(uint16_t value);
    void TintAdjust(int8_t hue, int8_t saturation, int8_t lightness, uint8_t weight);
    // Outside the bracket: normals turned by the matrix's rotation.
    void TransformNormals(const math::Matrix44T<float>& m, bool alsoTangents);
    // Moves the whole model onto the ground: only the local transform changes.
    void HillChangeLocalTransform(graphics::HillChange kind, int parameter, int sizeX, int sizeZ,
                                  Rotation90 rotation, const LocationHelpers::HeightMap& floor,
                                  const LocationHelpers::HeightMap& ceiling, int heightOffset);

    // Highlights, tint, flags ----------------------------------------------

    // A zero scale is a silhouette (alpha 1), any other an outline (alpha 0).
    void SetHighlight(float scale, const math::Vector4T<float>& colour);
    void SetHighlight(float scale, const math::Vector4T<float>& colour, float silhouetteAlpha);
    void SetHighlightsIgnoreDepth(bool ignore) { m_highlightsIgnoreDepth = ignore; }
    bool GetHighlightsIgnoreDepth() const { return m_highlightsIgnoreDepth; }
    void SetHighlightedSection(float scale, const math::Vector4T<float>& colour);
    void ClearHighlight();
    void ClearHighlightedSection();
    bool HasHighlight() const { return m_highlightColour.w > 0.0f; }
    bool HasHighlightedSection() const { return m_highlightedSectionColour.w > 0.0f; }
    const math::Vector4T<float>& GetHighlightColour() const { return m_highlightColour; }
    float GetHighlightScale() const { return m_highlightScale; }
    float GetHighlightSilhouetteAlpha() const { return m_highlightSilhouetteAlpha; }
    const math::Vector4T<float>& GetHighlightedSectionColour() const { return m_highlightedSectionColour; }
    float GetHighlightedSectionScale() const { return m_highlightedSectionScale; }
    const math::Vector4T<float>& GetTint() const { return m_tint; }
    void SetTint(const math::Vector4T<float>& tint) { m_tint = tint; }
    int GetLevel() const { return m_level; }
    void SetLevel(int level) { m_level = level; }
    void SetCastsShadows(bool casts);
    bool GetCastsShadows() const;
    void SetRenderFlags(uint32_t flags);
    void SetPointLightIndicesVertexData(bool on);
    bool HasAlphaBlendedFaces() const;
    bool HasOpaqueOrTestedFaces() const;

    // Fading: a fade time set by the owner starts a fade-in at the next
    // gather; below 0 the model is still fading in.
    void SetFadeTime(uint32_t ms) { m_fadeTime = ms; }
    uint32_t GetFadeTime() const { return m_fadeTime; }
    void StartFade(uint64_t nowMs);
    void UpdateFade(uint64_t nowMs);
    void SetFadeTransitionable(const math::Transitionable<float>& fade, uint64_t nowMs);
    float GetCurrentFade() const { return m_currentFade; }
    void SetCurrentFade(float fade) { m_currentFade = fade; }

    // Animation and per-frame update.
    void SetAnimationStateProvider(const shared_ptr<AnimationStateProvider>& provider);
    void ClearAnimationState();
    void UpdateAnimation(ThreadPool& pool, uint32_t frame);
    void EndUpdateAnimation();
    bool GetAnimationUpdated() const { return m_animationUpdated; }
    void Update(MW7Core* core, uint32_t frame, uint64_t nowMs);
    void EndUpdate() { EndUpdateAnimation(); }

    // Levels of detail.
    static const ModelLodPassConfig& GetLodConfig(LodPassType pass) { return m_lodConfigs[size_t(pass)]; }
    static uint32_t CalculateLodLevel(const ModelLodPassConfig& config, float distance, float projectedSize,
                                      float boundingRadius);
    void SetLodLevel(uint32_t level);
    // The instance's level for each kind of pass from its world box and
    // distance, in the geometry, forward-lighting and query passes only
    // (nothing while the LOD is paused); a level below the first is the first.
    static void SetDefaultLODs(GeometryBatchInstance& instance, const EffectManager& effects, RenderPassType pass,
                               const SceneViewData& view, const math::OBB& worldBox, float distance);

    // Drawing --------------------------------------------------------------

    // Nothing until ready to render; a pending fade time starts the fade.
    // Each geometry instance gathers with its index among those gathered.
    void GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                const EffectManager& effects, const FaceGroupRenderMasksMap* masks);
    void GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                const EffectManager& effects) {
        GatherDrawableElements(queue, core, view, effects, nullptr);
    }
    void GatherDrawableElementsPrefetch() const;

    // Particles ----------------------------------------------------------

    using ParticleSystemList = fixed_vector<shared_ptr<ParticleSystem>, 1>;
    using ModularParticleSystemList = std::vector<shared_ptr<ModularParticleSystem>>;
    // This frame's registration of the emitters and effectors with the
    // classic systems of `systems` (appended to when none can take an
    // emitter); nothing before the first animation update. An emitter whose
    // source model the masks hide is registered as not visible.
    void UpdateParticleEmitters(MW7Core& core, ParticleSystemList& systems, const math::Matrix44T<float>& world,
                                AnimationStateProvider* provider, const FaceGroupRenderMasksMap* masks,
                                bool flag);
    // Drives one modular system per VFX point: made the first time the point
    // should emit, told to stop emitting when it should not, and, once the
    // point is gone, to stop looping; finished orphans leave `systems`.
    void UpdateModularParticleSystems(MW7Core& core, ModularParticleSystemList& systems,
                                      const math::Matrix44T<float>& world, AnimationStateProvider* provider,
                                      const FaceGroupRenderMasksMap* masks, bool stopEmitting);

    // Tiles whose point lights may light the model (x0, z0, x1, z1 in world units).
    void SetPointLightBounds(int tileX, int tileZ, int sizeX, int sizeZ);
    void SetPointLightBounds(const math::Vector3T<float>& position, int sizeX, int sizeZ);
    void UpdatePointLightBounds();
    const math::Vector4T<float>& GetPointLightBounds() const { return m_pointLightBounds; }

    // Combining and baking ------------------------------------------------

    // Opaque, tested, blended, then by first sequence id.
    void SortBatches();
    void SortSections();
    void CombineBatches(TextureManager& textures);
    // Both need an open bracket. The moved-from model is left without
    // instances or particle points.
    void Append(Model&& other);
    void Append(const Model& other);
    // The source's emitters and effectors, shared (combining takes no VFXs).
    void AppendParticleSources(const Model& source);
    void WeldTouchingBatches();
    void BakeMaterialInfoAndTextureMetaAndHSLColors(MaterialManager& materials, TextureManager& textures,
                                                   bool bakeHSL);
    void BakeMaterialInfoAndTextureMetaAndHSLColors(MW7Core* core, bool bakeHSL);
    void BakeHSLColors(const MaterialManager& materials);
    void BakeBatchFlags();
    void SetShareLightBatches(bool shareLight);
    void BakeShareLight();
    void BakeTile(uint8_t tileLevel, uint8_t originTileX, uint8_t originTileZ, uint8_t minTileX, uint8_t minTileZ,
                  uint8_t tileCountX, uint8_t tileCountZ);
    void CalculateLabelCentres();
    const Array<LabelData>& GetLabelCentres() const { return m_labelCentres; }
    void SetLabelCentres(const Array<LabelData>& centres) { m_labelCentres = centres; }

    // Identity of what was combined.
    uint32_t GetSavedModelHash() const { return m_savedModelHash; }
    void SetSavedModelHash(uint32_t hash) { m_savedModelHash = hash; }
    const std::vector<uint32_t>& GetSavedModelHashList() const { return m_savedModelHashList; }
    void AddSavedModelHashList(uint32_t hash) { m_savedModelHashList.push_back(hash); }
    void SetSourceModelIDs(int id) { m_sourceModelIDs.assign(1, id); }
    void SetSourceModelIDs(const std::vector<int>& ids) { m_sourceModelIDs = ids; }
    const std::vector<int>& GetSourceModelIDs() const { return m_sourceModelIDs; }

    // Lists ----------------------------------------------------------------

    BatchList& GetBatchList() { return m_batches; }
    const BatchList& GetBatchList() const { return m_batches; }
    size_t GetBatchCount() const { return m_batches.size(); }
    size_t GetTotalBatchCount() const { return m_batches.size() + m_billboards.size(); }
    // Replaces the batch instances by `batches`, in order.
    void ReplaceBatches(BatchList&& batches) { m_batches = std::move(batches); }
    // A batch built in memory: one source section covering it, from this
    // model without a material.
    void AddBatch(const shared_ptr<GeometryBatch>& batch);
    BillboardList& GetBillboardBatchList() { return m_billboards; }
    const BillboardList& GetBillboardBatchList() const { return m_billboards; }
    const ParticleSourceList& GetParticleEmitters() const { return m_particleEmitters; }
    const ParticleSourceList& GetParticleEffectors() const { return m_particleEffectors; }
    bool HasParticleEmitters() const { return !m_particleEmitters.empty(); }
    const VFXAttachmentList& GetVFXAttachments() const { return m_vfxs; }
    bool HasVFXs() const { return !m_vfxs.empty(); }

    const shared_ptr<GeometryQuery>& GetGeometryQuery() const { return m_geometryQuery; }
    void SetGeometryQuery(const shared_ptr<GeometryQuery>& query) { m_geometryQuery = query; }
    bool GetUseUncompressedTextures() const { return m_useUncompressedTextures; }
    void SetUseUncompressedTextures(bool on) { m_useUncompressedTextures = on; }
    IrradianceEffect& GetIrradianceEffect() { return m_irradianceEffect; }
    const IrradianceEffect& GetIrradianceEffect() const { return m_irradianceEffect; }

    static int GetNumExtant() { return m_NumExtant.load(); }
    // No model made through ModelPool is alive (the core's shut-down needs it).
    static bool IsPoolEmpty();

    static inline bool m_ShowMeshes = true;
    static inline bool m_ShowBillboards = true;
    static inline bool m_DoModelWelding = true;
    static inline bool m_gatherShareLightOnly = false;
    static const ModelLodPassConfig m_lodConfigs[3];
    static const char* const m_lodConfigNiceNames[3];

private:
    // Logs when the GPU copy already exists; the edit goes on regardless.
    void CheckUploaded(const char* name, const char* verb) const;
    LocationHelpers::LocationHillChangeData HillChangeData(int sizeX, int sizeZ, Rotation90 rotation,
                                                           int heightOffset) const;
    void TakeStateOf(ModelConstructedState other);
    template <class F>
    void ForEachParticlePoint(F f);
    // A bone- or joint-bound point moved to its animated place.
    math::Vector3T<float> ApplyBoneTransforms(AnimationStateProvider& provider,
                                              const ModelParticleSource::VertexBonePos& point);

    math::AABB m_aabb;
    math::Matrix44T<float> m_worldTransform;
    math::Matrix44T<float> m_parentTransform;
    math::Matrix44T<float> m_localTransform;
    math::Vector4T<float> m_tint{0.0f, 0.0f, 0.0f, 0.0f};
    math::Vector4T<float> m_highlightColour{0.0f, 0.0f, 0.0f, 0.0f};
    float m_highlightScale = 0.0f;
    float m_highlightSilhouetteAlpha = 0.0f;
    bool m_highlightsIgnoreDepth = false;
    math::Vector4T<float> m_highlightedSectionColour{0.0f, 0.0f, 0.0f, 0.0f};
    float m_highlightedSectionScale = 0.0f;
    int m_level = -1;
    math::Vector4T<float> m_pointLightBounds{0.0f, 0.0f, 0.0f, 0.0f};
    int m_modelRawUniqueID = -1;
    int m_externalID = -1;
    uint32_t m_savedModelHash = 0;
    std::vector<uint32_t> m_savedModelHashList;
    std::vector<int> m_sourceModelIDs;
    // Moved on to COMPLETE by the upload on a pool worker while the main
    // thread may ask how far the model is.
    std::atomic<ModelConstructedState> m_constructedState{ModelConstructedState::NONE};
    AtlasReferenceList m_textureAtlasReferences;
    math::Transitionable<float> m_fade;
    uint32_t m_fadeTime = 0;
    float m_currentFade = -1.0f;
    IrradianceEffect m_irradianceEffect;
    bool m_useUncompressedTextures = false;
    std::shared_future<void> m_uploadFuture;
    BatchList m_batches;
    BillboardList m_billboards;
    ParticleSourceList m_particleEmitters;
    ParticleSourceList m_particleEffectors;
    VFXAttachmentList m_vfxs;
    Array<LabelData> m_labelCentres;
    shared_ptr<GeometryQuery> m_geometryQuery;
    bool m_transformStarted = false;
    bool m_uploaded = false;
    bool m_animationUpdated = false;
    // One bone or joint id at a time for the animation state provider.
    std::map<uint16_t, uint16_t> m_scratchBoneIDs;
    std::map<uint16_t, uint16_t> m_scratchJointIDs;

    static inline std::atomic<int> m_NumExtant{0};
    static inline std::atomic<int> m_NextUniqueID{0};
};

// Models shared between owners come from one pool of 3,072 slots.
using ModelPool = MakeSharedPool<Model, 3072>;

}  // namespace tvk::graphics
