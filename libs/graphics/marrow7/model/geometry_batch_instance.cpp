/*
 * Keeps one instance's material, source sections and animation in step with a geometry batch that
 * other instances may share. Each section ties index ranges, one per level of detail, and a vertex
 * range to the source model and material they came from. The baking methods walk those sections
 * and write into the batch, so the mesh and the sections have to be in place first. Combining runs
 * from IsCombinableWith through Append to SortSections, which reorders faces and sections together
 * and then derives the per-external-id runs. Shadow bits in the render flags are derived from
 * material options and are computed again after the material changes here.
 */
#include "geometry_batch_instance.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "core/assert.h"
#include "graphics/marrow7/model/batch_instance_helpers.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "model.h"
#include "tvl/algorithms/count_map_overlap.h"

namespace tvk::graphics {

namespace {

// The generator is thread_local, so calls need no lock. Its seed is fixed, so each thread starts
// the same sequence and a run repeats its colours when instances are made in the same order.
float RandomUnit() {
    thread_local std::minstd_rand generator(0x5EED);
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(generator);
}

}  // namespace

GeometryBatchInstance::GeometryBatchInstance(Model& model, uint16_t sectionCountHint)
    : m_renderFlags(RENDER_FLAG_CASTS_SHADOW | RENDER_FLAG_RECEIVES_SHADOW),
      m_geometryBatch(GeometryBatchPool::MakeShared()),
      m_model(&model) {
    m_sourceSections.reserve(sectionCountHint);
    m_rangeOnlySections.reserve(sectionCountHint);
    SetInstanceDebugColour();
}

// Unlike the constructor above, the render flags start at 0 here, so no shadow bit is set until
// UpdateShadowRenderFlags runs, for example through SetInitialMaterial.
GeometryBatchInstance::GeometryBatchInstance(Model& model, const shared_ptr<GeometryBatch>& batch)
    : m_geometryBatch(batch), m_model(&model) {
    TVK_ASSERT(m_geometryBatch != nullptr);
    m_sourceSections.reserve(1);
    m_rangeOnlySections.reserve(1);
    SetInstanceDebugColour();
}

// Takes the batch, material and lists out of the source, which should only be destroyed or
// refilled afterwards. Levels of detail start again at 0 and the debug colour is drawn anew. The
// shadow bits copied with the flags are replaced by what the moved material says, while the other
// bits carry over.
GeometryBatchInstance::GeometryBatchInstance(GeometryBatchInstance&& o, Model& model)
    : m_renderFlags(o.m_renderFlags),
      m_geometryBatch(std::move(o.m_geometryBatch)),
      m_material(std::move(o.m_material)),
      m_model(&model),
      m_approxMaterialInfo(std::move(o.m_approxMaterialInfo)),
      m_sourceSections(std::move(o.m_sourceSections)),
      m_rangeOnlySections(std::move(o.m_rangeOnlySections)),
      m_vertexAnimation(std::move(o.m_vertexAnimation)),
      m_tint(o.m_tint) {
    SetInstanceDebugColour();
    UpdateShadowRenderFlags();
}

// A null source batch stays null whatever shareBatch says, because there is nothing to copy. A
// batch copied here has no GPU buffers, so CreateRenderingResources has to run before it can be
// drawn; a shared one keeps whatever it already has.
GeometryBatchInstance::GeometryBatchInstance(const GeometryBatchInstance& o, Model& model, bool shareBatch)
    : m_renderFlags(o.m_renderFlags),
      m_geometryBatch(shareBatch || o.m_geometryBatch == nullptr ? o.m_geometryBatch
                                                                 : GeometryBatchPool::MakeShared(*o.m_geometryBatch)),
      m_material(o.m_material),
      m_model(&model),
      m_approxMaterialInfo(o.m_approxMaterialInfo),
      m_sourceSections(o.m_sourceSections),
      m_rangeOnlySections(o.m_rangeOnlySections),
      m_vertexAnimation(o.m_vertexAnimation),
      m_tint(o.m_tint) {
    SetInstanceDebugColour();
    UpdateShadowRenderFlags();
}

GeometryBatchInstance::GeometryBatchInstance(const shared_ptr<GeometryBatch>& batch) : m_geometryBatch(batch) {
    SetInstanceDebugColour();
}

// The plain copy stays in the same model, shares the batch and keeps the chosen levels of detail
// and the debug colour. The render flags are taken as they stand, without being derived again from
// the material.
GeometryBatchInstance::GeometryBatchInstance(const GeometryBatchInstance& o)
    : m_renderFlags(o.m_renderFlags),
      m_geometryBatch(o.m_geometryBatch),
      m_material(o.m_material),
      m_model(o.m_model),
      m_approxMaterialInfo(o.m_approxMaterialInfo),
      m_sourceSections(o.m_sourceSections),
      m_rangeOnlySections(o.m_rangeOnlySections),
      m_lodLevels(o.m_lodLevels),
      m_debugColour(o.m_debugColour),
      m_vertexAnimation(o.m_vertexAnimation),
      m_tint(o.m_tint) {}

// The batch releases its own GPU copy when its last instance lets it go.
GeometryBatchInstance::~GeometryBatchInstance() { m_material.DestroyRenderingResources(); }

GeometryBatch::MeshLoad GeometryBatchInstance::LoadMeshFromModelRawMW7(PacketView& packet, unsigned meshFlags) {
    const GeometryBatch::MeshLoad result = m_geometryBatch->LoadMeshFromModelRawMW7(packet, meshFlags);
    // Set whatever the load returned, so the option mirrors the batch even after a failed load.
    m_material.SetOption(ModelMaterial::HIDDEN, m_geometryBatch->IsHidden());
    return result;
}

// Sequence 3 with index 20 gives 0x3F, and sequence -1 with index 2 gives 0x02. Clamping before
// the shift keeps the sequence within its four bits.
uint8_t GeometryBatchInstance::ForwardPassOrderByte(int firstSequenceId, uint8_t instanceIndex) {
    const int sequence = std::clamp(firstSequenceId, 0, 15);
    return uint8_t((sequence << 4) | std::min<int>(instanceIndex, 15));
}

// Replaces the whole section list with one section covering the batch. The mesh has to be loaded
// first, since the vertex and index counts are read here and do not follow later changes.
void GeometryBatchInstance::SetInitialSource(int externalId, uint8_t sequenceId, int materialId) {
    SourceModelExternalIndexSection s =
        helpers::WholeBatchSection(externalId, sequenceId, materialId, uint32_t(m_geometryBatch->GetVertexCount()));
    // Each level has its own index buffer and so its own length; a level with an empty buffer gets
    // the empty range {0, 0}.
    for (unsigned lod = 0; lod < MAX_LOD_LEVELS; ++lod)
        s.m_indexRanges[lod] = {0, uint32_t(m_geometryBatch->GetVertexIndexBuffer(lod).size())};
    m_sourceSections.assign(1, s);
}

// Changes the sections alone. The runs in m_rangeOnlySections keep the former ids until
// SortSections or RebuildRangeOnlySections is called.
void GeometryBatchInstance::ChangeSourceExternalID(int from, int to) {
    helpers::ChangeSourceExternalID(m_sourceSections, from, to);
}

void GeometryBatchInstance::ChangeSourceExternalIDs(int id) { helpers::ChangeSourceExternalIDs(m_sourceSections, id); }

// One id per section in section order, so a material used by two sections appears twice. Once the
// list is full the remaining ids are dropped silently.
void GeometryBatchInstance::BuildMaterialIDListFromSource(fixed_vector<int, 128>& out) const {
    for (const SourceModelExternalIndexSection& s : m_sourceSections)
        if (out.size() < out.capacity()) out.push_back(s.m_materialId);
}

void GeometryBatchInstance::RematerialSingle(uint16_t from, uint16_t to) {
    helpers::RematerialSingle(m_sourceSections, from, to, false);
}

void GeometryBatchInstance::Rematerial(const Array<uint16_t>& from, const Array<uint16_t>& to) {
    helpers::Rematerial(m_sourceSections, from, to, false);
}

void GeometryBatchInstance::SetInitialMaterial(const Material& material, bool forceAlphaBlended) {
    if (!material.IsValid()) {
        // An invalid material changes the alpha mode and nothing else: the material info, shadow
        // bits and batch flags stay as they were.
        m_material.SetAlphaMode(AlphaMode::ALPHA_BLENDED);
        return;
    }
    // Init has to come first, because the shadow bits and the baked flags below are both read from
    // the options of m_material.
    m_material.Init(material, forceAlphaBlended);
    TextureAtlasManager::PopulateMaterialInfoFromMaterial(m_approxMaterialInfo, material);
    UpdateShadowRenderFlags();
    BakeBatchFlags();
}

void GeometryBatchInstance::InitRenderPassEffects() {
    TVK_ASSERT_MSG(!m_material.GetOption(ModelMaterial::HAS_NORMAL_MAP) || !m_geometryBatch->HasShareLight(),
                   "Share Light is not supported on normal mapped models");
    m_material.InitRenderPassEffects(m_geometryBatch->HasBones());
}

// Clears both bits before setting them, so an option that was turned off also takes its bit away.
// With flags 11 (cast, receive, animated) and only SHADOW_CASTER on, the result is 9.
void GeometryBatchInstance::UpdateShadowRenderFlags() {
    m_renderFlags &= ~(RENDER_FLAG_CASTS_SHADOW | RENDER_FLAG_RECEIVES_SHADOW);
    if (m_material.GetOption(ModelMaterial::SHADOW_CASTER)) m_renderFlags |= RENDER_FLAG_CASTS_SHADOW;
    if (m_material.GetOption(ModelMaterial::SHADOW_RECEIVER)) m_renderFlags |= RENDER_FLAG_RECEIVES_SHADOW;
}

// The batch is changed for every instance sharing it, but the grey level is recorded only in this
// instance's sections, where BakeHSLColors later reads it.
void GeometryBatchInstance::AmbientAdjust(uint16_t value) {
    m_geometryBatch->AmbientAdjust(value);
    for (SourceModelExternalIndexSection& s : m_sourceSections) s.m_greyLevel = value;
}

// Also drops the GPU copy of a shared batch, so other instances using it lose theirs too; the
// destructor releases only the material's resources for that reason. The batch may be null, as in
// an instance that was moved from.
void GeometryBatchInstance::DestroyRenderingResources() {
    m_material.DestroyRenderingResources();
    if (m_geometryBatch != nullptr) m_geometryBatch->DestroyRenderingResources();
}

// Copies the mesh into the batch already held instead of pointing at the other one, so instances
// sharing this batch see the new mesh as well. Both instances must have a batch. The GPU resources
// go first, since they were built from the old contents.
void GeometryBatchInstance::Assign(const GeometryBatchInstance& o) {
    if (this == &o) return;
    DestroyRenderingResources();
    m_material = o.m_material;
    m_geometryBatch->Assign(*o.m_geometryBatch);
    m_sourceSections = o.m_sourceSections;
    UpdateShadowRenderFlags();
}

void GeometryBatchInstance::SetInstanceDebugColour() {
    // The product is at most 16777215, which fits in 24 bits, one byte per channel. A draw of 0.5
    // gives 8388607, or 0x7FFFFF: red 127/255, green and blue 1.
    const uint32_t v = uint32_t(std::floor(RandomUnit() * 16777215.0f));
    m_debugColour = {float((v >> 16) & 0xFF) / 255.0f, float((v >> 8) & 0xFF) / 255.0f, float(v & 0xFF) / 255.0f, 1.0f};
}

void GeometryBatchInstance::BakeBatchFlags() {
    const ModelMaterial& m = m_material;
    const bool alpha = m.GetOption(ModelMaterial::FORCED_TEXTURES) || m.IsAlpha();
    // One bit per feature, the shifts binding tighter than the ors: a specular map and a normal
    // map give 1 + 32 = 33. The options are read at this moment, so a later option change does not
    // reach the vertices until this runs again.
    const uint8_t flags = uint8_t(m.GetOption(ModelMaterial::HAS_SPECULAR_MAP) |
                                  m.GetOption(ModelMaterial::HAS_EMISSIVE_MAP) << 1 |
                                  m.GetOption(ModelMaterial::GLOBAL_ENVIRONMENT_MAPPING) << 2 | alpha << 3 |
                                  m.GetOption(ModelMaterial::HAS_HDR_MAP) << 4 |
                                  m.GetOption(ModelMaterial::HAS_NORMAL_MAP) << 5);
    if (flags != 0) m_geometryBatch->BakeBatchFlags(flags);
}

void GeometryBatchInstance::BakeTile(uint8_t tileLevel, uint8_t originTileX, uint8_t originTileZ, uint8_t minTileX,
                                     uint8_t minTileZ, uint8_t tileCountX, uint8_t tileCountZ) {
    // Only the ranges of level 0 are passed, and a batch without sections gets no tile data.
    for (const SourceModelExternalIndexSection& s : m_sourceSections)
        m_geometryBatch->BakeTile(s.m_indexRanges[0].m_start, s.m_indexRanges[0].m_end, tileLevel, originTileX,
                                  originTileZ, minTileX, minTileZ, tileCountX, tileCountZ);
}

void GeometryBatchInstance::BakeHSLColors(const std::map<int, const Material*>& materials) {
    if (m_sourceSections.empty()) {
        // Without sections there is no material to look up, so the whole index list is baked with
        // fixed values.
        m_geometryBatch->BakeHSLColors(0, uint32_t(m_geometryBatch->GetIndexCount()), 64, 0, 0);
        return;
    }
    for (const SourceModelExternalIndexSection& s : m_sourceSections) {
        // These zeros stand when the material is missing from the map or null; the section's own
        // grey level is still used.
        uint32_t whiteness = 0, brightness = 0;
        const auto found = materials.find(s.m_materialId);
        if (found != materials.end() && found->second != nullptr) {
            const Material& m = *found->second;
            if (m.IsMW7()) {
                // The clamp comes before the conversion to unsigned, where -1 would otherwise turn
                // into 4294967295. Brightness stays 0 on this branch.
                whiteness = uint32_t(std::max(0, m.GetVertexColourStrengthAsWhiteness()));
            } else {
                whiteness = m.GetLegacyWhiteness();
                brightness = m.GetLegacyBrightness();
            }
        }
        m_geometryBatch->BakeHSLColors(s.m_indexRanges[0].m_start, s.m_indexRanges[0].m_end, s.m_greyLevel, whiteness,
                                       brightness);
    }
}

void GeometryBatchInstance::BakeMaterialInfoAndTextureMeta(const std::map<int, const Material*>& materials,
                                                           const std::map<int, ModelTextureMeta>& metas) {
    // Cleared first because the loop only turns options on: one section whose material qualifies
    // is enough to set an option for the whole instance.
    m_material.SetOption(ModelMaterial::FORCED_TEXTURES, false);
    m_material.SetOption(ModelMaterial::HAS_HDR_MAP, false);
    m_material.SetOption(ModelMaterial::HAS_NORMAL_MAP, false);
    const bool mw7 = m_material.GetOption(ModelMaterial::MW7_MATERIAL);
    for (const SourceModelExternalIndexSection& s : m_sourceSections) {
        const auto found = materials.find(s.m_materialId);
        if (found != materials.end() && found->second != nullptr) {
            const Material& m = *found->second;
            if (m.HasForcedTextures()) m_material.SetOption(ModelMaterial::FORCED_TEXTURES, true);
            if (!mw7 && m.HasHDRMap()) m_material.SetOption(ModelMaterial::HAS_HDR_MAP, true);
            if (!mw7 && m.HasNormalMap()) m_material.SetOption(ModelMaterial::HAS_NORMAL_MAP, true);
        }
        // A material without an entry still gets a default-constructed meta, so the section's
        // range is written either way.
        const auto meta = metas.find(s.m_materialId);
        m_geometryBatch->BakeTextureMeta(s.m_indexRanges[0].m_start, s.m_indexRanges[0].m_end,
                                         meta != metas.end() ? meta->second : ModelTextureMeta());
    }
}

// Returns the first obstacle found, so a result names one reason even if several apply. Both
// instances must have a batch. Limits are tested only with checkLimits, and the label and bone
// limits only if animation data is kept as well.
CombineResult GeometryBatchInstance::IsCombinableWith(const GeometryBatchInstance& other, bool checkLimits,
                                                      bool ignoreSequence, bool keepAnimationData,
                                                      TextureAtlas& atlas) const {
    const GeometryBatch& a = *m_geometryBatch;
    const GeometryBatch& b = *other.m_geometryBatch;
    if (!(m_tint == other.m_tint)) return CombineResult::TINT;
    if (a.HasShareLight() != b.HasShareLight()) return CombineResult::SHARE_LIGHT;
    if (!m_material.IsCombinable(other.m_material)) return CombineResult::MATERIAL;
    if (!ignoreSequence && helpers::FirstSequenceDiffers(m_sourceSections, other.GetFirstSequenceIDFromSource())) {
        return CombineResult::SEQUENCE;
    }
    if (checkLimits) {
        // A total of exactly 65535 indices still passes.
        if (a.GetIndexCount() + b.GetIndexCount() > 65535) return CombineResult::INDEX_LIMIT;
        if (keepAnimationData) {
            if (unsigned(a.GetLabelCount()) + b.GetLabelCount() > AnimationConstants::MAX_LABELS_IN_BATCH)
                return CombineResult::LABEL_LIMIT;
            // Bones present in both batches count once, and the overlap is worked out only if the
            // plain sum reaches 57. With 40 and 30 bones the sum is 70: an overlap of 14 leaves 56
            // and passes, one of 13 leaves 57 and fails.
            const int bones = int(a.GetBoneCount()) + int(b.GetBoneCount());
            if (bones >= 57 && bones - Algorithms::CountMapOverlap(a.GetBoneIDMap(), b.GetBoneIDMap()) >= 57)
                return CombineResult::BONE_LIMIT;
        }
    }
    if (!helpers::MaterialsFitTogether(m_approxMaterialInfo, other.m_approxMaterialInfo, atlas)) {
        return CombineResult::ATLAS;
    }
    return CombineResult::OK;
}

void GeometryBatchInstance::Reserve(const GeometryBatchCombineHelper& helper) {
    m_geometryBatch->Reserve(helper.GetIndexCount(), helper.GetVertexCount());
}

// Joins the other mesh onto the end of this one and shifts its sections to match. The GPU
// resources are dropped because they no longer fit the mesh, and the per-external-id runs are left
// alone, so SortSections or RebuildRangeOnlySections has to follow before they are read.
void GeometryBatchInstance::Append(const GeometryBatchInstance& other, bool keepAnimationData) {
    if (this == &other) return;
    DestroyRenderingResources();
    // Buffer lengths and the vertex count are taken before the batch grows; read afterwards, they
    // would place the new sections past their own data.
    std::array<uint32_t, MAX_LOD_LEVELS> lodBase{};
    for (unsigned lod = 0; lod < MAX_LOD_LEVELS; ++lod)
        lodBase[lod] = uint32_t(m_geometryBatch->GetVertexIndexBuffer(lod).size());
    const uint32_t vertexOffset = uint32_t(m_geometryBatch->GetVertexCount());
    TVK_ASSERT(vertexOffset > 0);
    m_geometryBatch->Append(*other.m_geometryBatch, keepAnimationData);
    const unsigned lods = m_geometryBatch->GetNumLods();
    for (const SourceModelExternalIndexSection& theirs : other.m_sourceSections) {
        // Neighbours from the same source become one section, which only has to grow by the added
        // lengths because the new data lies directly behind it. If the last section is {200, 300}
        // and theirs is {0, 60}, it becomes {200, 360}.
        if (!m_sourceSections.empty() && m_sourceSections.back().SameSourceAs(theirs)) {
            SourceModelExternalIndexSection& last = m_sourceSections.back();
            for (unsigned lod = 0; lod < lods; ++lod) last.m_indexRanges[lod].m_end += theirs.m_indexRanges[lod].Length();
            last.m_vertexEnd += theirs.m_vertexEnd - theirs.m_vertexStart;
            continue;
        }
        SourceModelExternalIndexSection added = theirs;
        // Emptied so that levels the combined batch does not have keep {0, 0}. For the rest, with
        // 300 indices already at a level, their {0, 60} becomes {300, 360}.
        added.m_indexRanges = {};
        for (unsigned lod = 0; lod < lods; ++lod)
            added.m_indexRanges[lod] = {theirs.m_indexRanges[lod].m_start + lodBase[lod],
                                        theirs.m_indexRanges[lod].m_end + lodBase[lod]};
        added.m_vertexStart = theirs.m_vertexStart + vertexOffset;
        added.m_vertexEnd = theirs.m_vertexEnd + vertexOffset;
        m_sourceSections.push_back(added);
    }
    // The union lets the result have an option if either part had it, which is why the shadow bits
    // are derived again below.
    m_material.SetOptions(m_material.GetOptions() | other.m_material.GetOptions());
    m_approxMaterialInfo.insert(m_approxMaterialInfo.end(), other.m_approxMaterialInfo.begin(),
                                other.m_approxMaterialInfo.end());
    UpdateShadowRenderFlags();
}

void GeometryBatchInstance::SortSections() {
    m_rangeOnlySections.clear();
    if (m_sourceSections.size() > 1) {
        const SectionOrder order = helpers::MakeSectionOrder(m_sourceSections);
        std::vector<SourceModelExternalIndexSection> sorted =
            helpers::LayOutInOrder(m_sourceSections, order, MAX_LOD_LEVELS);
        // The batch needs both the old and the new layout to move its faces, so the old sections
        // may be replaced only after this call.
        m_geometryBatch->SortSections(m_sourceSections, sorted, order);
        m_sourceSections = std::move(sorted);
    }
    RebuildRangeOnlySections();
}

// Works on adjacent sections, so an id that returns after a different one gets a second run;
// SortSections orders the sections before calling this. If no section has an id of 0 or more, the
// list stays empty.
void GeometryBatchInstance::RebuildRangeOnlySections() {
    m_rangeOnlySections.clear();
    const bool anyExternal = std::any_of(m_sourceSections.begin(), m_sourceSections.end(),
                                         [](const SourceModelExternalIndexSection& s) { return s.m_externalId >= 0; });
    if (!anyExternal) return;
    // Runs of one external id, each from its first section's starts to the
    // next run's starts.
    for (size_t i = 0; i < m_sourceSections.size();) {
        size_t j = i + 1;
        while (j < m_sourceSections.size() && m_sourceSections[j].m_externalId == m_sourceSections[i].m_externalId) ++j;
        SourceModelExternalIndexSectionRangeOnly run;
        run.m_externalId = m_sourceSections[i].m_externalId;
        // Level 0 ranges {0, 30}, {30, 60} and {60, 90} with ids 5, 5 and 7 give run 5 as {0, 60}
        // and run 7 as {60, 90}. The last run has no successor and takes the end of its own last
        // section.
        for (unsigned lod = 0; lod < MAX_LOD_LEVELS; ++lod)
            run.m_indexRanges[lod] = {m_sourceSections[i].m_indexRanges[lod].m_start,
                                      j < m_sourceSections.size() ? m_sourceSections[j].m_indexRanges[lod].m_start
                                                                  : m_sourceSections[j - 1].m_indexRanges[lod].m_end};
        m_rangeOnlySections.push_back(run);
        i = j;
    }
}

void GeometryBatchInstance::SetAnimationStateProvider(const shared_ptr<AnimationStateProvider>& provider) {
    const AnimatedColourType type = helpers::ColourAnimationOf(provider);
    // Any one of these is enough to attach the provider: bones in the batch, animated
    // transparency, or a colour type other than ALPHA. The pass effects below are set for the type
    // in either case.
    const bool animates = m_geometryBatch->HasBones() || (provider != nullptr && provider->GetAnimatesTransparency()) ||
                          type != AnimatedColourType::ALPHA;
    if (animates) helpers::AttachAnimationProvider(m_vertexAnimation, provider, m_renderFlags, RENDER_FLAG_ANIMATED);
    for (RenderPassType pass : {RenderPassType::FORWARD_LIGHTING, RenderPassType::WATER_REFLECTION}) {
        helpers::SetColourAnimationEffects(m_material.GetRenderPassEffect(pass).GetEffectList(), type);
    }
}

void GeometryBatchInstance::UpdateAnimation(ThreadPool& pool, uint32_t time,
                                            const math::Matrix44T<float>& worldTransform) {
    TVK_ASSERT(m_geometryBatch != nullptr);
    const GeometryBatch& b = *m_geometryBatch;
    // The sizes are set before each update from the batch's present counts, which Append can have
    // raised.
    m_vertexAnimation.SetMaxSize(b.GetBoneCount(), b.GetLabelCount(), 0);
    // An instance outside any model has no label centres to offer, so one empty array, built once
    // and shared by such calls, stands in for them.
    static const Array<LabelData> noLabels;
    m_vertexAnimation.UpdateAnimation(pool, time, b.GetBoneIDMap(), b.GetJointIDMap(), &b.GetLabelIDMap(), nullptr,
                                      m_model != nullptr ? m_model->GetLabelCentres() : noLabels, worldTransform);
}

AnimatedColourType GeometryBatchInstance::GetAnimatedColourType() const {
    return helpers::ColourAnimationOf(m_vertexAnimation.GetAnimationStateProvider());
}

}  // namespace tvk::graphics
