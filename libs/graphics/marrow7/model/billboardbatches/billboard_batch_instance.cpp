/*
 * Ties a billboard batch, which several instances may share, to one material and to a list of
 * sections recording which source each index and vertex range came from. Loading comes first,
 * since the initial section and material read the batch's counts. Instances are then tested for
 * combining, appended and sorted, with the sections and the batch's arrays kept in step, and
 * texture settings and colours are baked section by section. Creating the rendering resources
 * settles the vertex precision, which the material's shader switches must follow.
 */
#include "billboard_batch_instance.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/model/batch_instance_helpers.h"
#include "graphics/marrow7/model/model.h"
#include "logger/logger.h"

namespace tvk::graphics {

// Assigning the list discards every switch it held, so the precision and colour-animation switches
// have to be set after this. Option 0 is read here and must be set before.
void BillboardMaterial::InitRenderPassEffects(bool hasBones, bool) {
    EffectList& list = GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList();
    list = {VIEW_TRANSFORMS, SUNLIGHT_DIRECT_LIGHTING, LIGHT_SCATTERING, FOG_DISTANCE, HDR_SCALE, ETC_CHANNEL_SWIZZLE};
    list.Set(MW7_MATERIAL, GetOption(0));
    list.Set(ANIMATION_VERTEX, hasBones);
    list.Set(ANIMATION_BILLBOARD, hasBones);
    AddRenderPass(RenderPassType::FORWARD_LIGHTING);
}

void BillboardMaterial::Init(bool hasBones, bool, const Material& material) {
    // The settings record of a version-7 material has its own layout: the
    // billboard shader must be built for it to find the texture.
    SetOption(0, material.IsMW7());
    InitRenderPassEffects(hasBones, false);
    const AlphaMode* alpha = material.GetAlphaMode() != nullptr ? material.GetAlphaMode() : &AlphaMode::ALPHA_OPAQUE;
    // Modes are compared by address, as each is a single shared object. A material with no mode
    // counts as opaque, and opaque is replaced by blended.
    if (alpha == &AlphaMode::ALPHA_OPAQUE) {
        LOG_DEBUG("Billboard ID %i is not set as alpha blended/tested", int(material.GetID()));
        alpha = &AlphaMode::ALPHA_BLENDED;
    }
    SetAlphaMode(*alpha);
    if (material.GetBlendMode() != nullptr) SetBlendMode(*material.GetBlendMode());
    // The threshold is kept at 0 unless the mode is alpha-tested. Two blended materials with
    // thresholds 10 and 200 therefore both hold 0 and can still combine.
    SetAlphaTestThreshold(alpha == &AlphaMode::ALPHA_TESTED ? uint8_t(material.GetAlphaTestThreshold()) : 0);
    // A missing wrap mode leaves the member as it was.
    if (material.GetWrapU() != nullptr) m_wrapU = material.GetWrapU();
    if (material.GetWrapV() != nullptr) m_wrapV = material.GetWrapV();
}

// Applied to every pass, because all passes read the same vertex buffer and its format belongs to
// the batch.
void BillboardMaterial::SetLowPrecision(bool lowPrecision) {
    for (int pass = 0; pass < SCENE_RENDER_PASS_NTYPES; ++pass)
        GetRenderPassEffect(RenderPassType(pass)).GetEffectList().Set(LOW_PRECISION, lowPrecision);
}

// Covers the state that one draw call can hold just once. Textures are not compared here;
// IsCombinableWith tests separately whether they fit one atlas.
bool BillboardMaterial::IsCombinable(const BillboardMaterial& o) const {
    return &GetAlphaMode() == &o.GetAlphaMode() && &GetBlendMode() == &o.GetBlendMode() &&
           GetAlphaTestThreshold() == o.GetAlphaTestThreshold() && m_wrapU == o.m_wrapU && m_wrapV == o.m_wrapV &&
           GetOption(0) == o.GetOption(0);
}

BillboardBatchInstance::BillboardBatchInstance(const Model& model, uint16_t sectionCapacity)
    : m_model(&model), m_billboardBatch(BillboardBatchPool::MakeShared()) {
    m_sections.reserve(sectionCapacity);
}

// With shareBatch both instances point at one batch, and an edit through either shows in both.
// Otherwise the CPU data is duplicated. The vertex animation and the approximate material info are
// not carried over.
BillboardBatchInstance::BillboardBatchInstance(const BillboardBatchInstance& o, const Model& model, bool shareBatch)
    : m_model(&model),
      m_billboardBatch(shareBatch ? o.m_billboardBatch : BillboardBatchPool::MakeShared(*o.m_billboardBatch)),
      m_material(o.m_material),
      m_sections(o.m_sections) {}

BillboardBatchInstance::BillboardBatchInstance(BillboardBatchInstance&& o, const Model& model)
    : m_model(&model),
      m_billboardBatch(std::move(o.m_billboardBatch)),
      m_material(std::move(o.m_material)),
      m_sections(std::move(o.m_sections)) {}

// Releases the material alone. The batch frees its buffers in its own destructor once the last
// instance sharing it is gone, and a moved-from instance has no batch to release.
BillboardBatchInstance::~BillboardBatchInstance() { m_material.DestroyRenderingResources(); }

// Describes the whole batch as one section, using the counts at the time of the call, so the batch
// must be loaded first. Three billboards give index positions 0 to 18 and 12 vertices.
void BillboardBatchInstance::SetInitialSource(int externalId, uint8_t sequenceId, int materialId, int secondId) {
    SourceModelExternalIndexSection s =
        helpers::WholeBatchSection(externalId, sequenceId, materialId, uint32_t(m_billboardBatch->GetVertexCount()));
    s.m_secondId = secondId;
    s.m_indexRanges[0] = {0, uint32_t(m_billboardBatch->GetIndexCount())};
    m_sections.assign(1, s);
}

void BillboardBatchInstance::ChangeSourceExternalID(int from, int to) {
    helpers::ChangeSourceExternalID(m_sections, from, to);
}

void BillboardBatchInstance::ChangeSourceExternalIDs(int id) { helpers::ChangeSourceExternalIDs(m_sections, id); }

// Every section adds two ids, repeats included. When the list is full the rest are dropped; 64
// sections fill its 128 places.
void BillboardBatchInstance::BuildMaterialIDListFromSource(fixed_vector<int, 128>& out) const {
    for (const SourceModelExternalIndexSection& s : m_sections) {
        if (out.size() < out.capacity()) out.push_back(s.m_materialId);
        if (out.size() < out.capacity()) out.push_back(s.m_secondId);
    }
}

void BillboardBatchInstance::RematerialSingle(uint16_t from, uint16_t to) {
    helpers::RematerialSingle(m_sections, from, to, true);
}

void BillboardBatchInstance::Rematerial(const Array<uint16_t>& from, const Array<uint16_t>& to) {
    helpers::Rematerial(m_sections, from, to, true);
}

// Reads whether the batch has bones, so it has to follow loading. The info gathered from a valid
// material is what the atlas test uses later.
void BillboardBatchInstance::SetInitialMaterial(const Material& material) {
    m_material.Init(m_billboardBatch->HasBones(), m_billboardBatch->HasJoints(), material);
    if (material.IsValid()) TextureAtlasManager::PopulateMaterialInfoFromMaterial(m_approxMaterialInfo, material);
}

void BillboardBatchInstance::BakeHSLColors() {
    for (const SourceModelExternalIndexSection& s : m_sections)
        m_billboardBatch->BakeHSLColors(s.m_indexRanges[0].m_start, s.m_indexRanges[0].m_end);
}

void BillboardBatchInstance::BakeTextureMeta(const std::map<int, ModelTextureMeta>& metas) {
    for (const SourceModelExternalIndexSection& s : m_sections) {
        const auto found = metas.find(s.m_materialId);
        // A material missing from the map gets default settings instead of keeping those baked
        // earlier.
        m_billboardBatch->BakeTextureMeta(s.m_indexRanges[0].m_start, s.m_indexRanges[0].m_end,
                                          found != metas.end() ? found->second : ModelTextureMeta());
    }
}

void BillboardBatchInstance::SortSections() {
    if (m_sections.size() < 2) return;
    const SectionOrder order = helpers::MakeSectionOrder(m_sections);
    std::vector<SourceModelExternalIndexSection> sorted = helpers::LayOutInOrder(m_sections, order, 1);
    // The batch needs the old and the new layout side by side to move its data, so m_sections is
    // replaced only afterwards.
    m_billboardBatch->SortSections(m_sections, sorted, order);
    m_sections = std::move(sorted);
}

// Returns the first reason that applies, in the order tested. The limits can be switched off, but
// the material and atlas tests run regardless.
CombineResult BillboardBatchInstance::IsCombinableWith(const BillboardBatchInstance& other, bool checkLimits,
                                                       bool ignoreSequence, bool keepAnimationData,
                                                       TextureAtlas& atlas) const {
    const BillboardBatch& a = *m_billboardBatch;
    const BillboardBatch& b = *other.m_billboardBatch;
    if (!m_material.IsCombinable(other.m_material)) return CombineResult::MATERIAL;
    if (!ignoreSequence && helpers::FirstSequenceDiffers(m_sections, other.GetFirstSequenceIDFromSource())) {
        return CombineResult::SEQUENCE;
    }
    if (checkLimits) {
        // Two batches of 5461 billboards total 65532 indices and pass; one more billboard makes
        // 65538 and is refused. At four vertices for six indices, the vertex numbers then stay
        // well within 16 bits.
        if (a.GetIndexCount() + b.GetIndexCount() >= 65536) return CombineResult::INDEX_LIMIT;
        if (keepAnimationData) {
            // Each count includes the reserved slot 0, and an id used by both sides is counted
            // twice, so the sum is an upper bound. Counts of 28 and 28 pass, 29 and 28 do not.
            // Without animation data the ids are forgotten, and these limits do not matter.
            if (unsigned(a.GetBoneCount()) + b.GetBoneCount() >= 57) return CombineResult::BONE_LIMIT;
            if (unsigned(a.GetFaceLabelCount()) + b.GetFaceLabelCount() > AnimationConstants::MAX_LABELS_IN_BATCH)
                return CombineResult::FACE_LABEL_LIMIT;
            if (unsigned(a.GetBillboardLabelCount()) + b.GetBillboardLabelCount() >
                AnimationConstants::MAX_BILLBOARDLABELS_IN_BATCH)
                return CombineResult::BILLBOARD_LABEL_LIMIT;
        }
    }
    if (!helpers::MaterialsFitTogether(m_approxMaterialInfo, other.m_approxMaterialInfo, atlas)) {
        return CombineResult::ATLAS;
    }
    return CombineResult::OK;
}

void BillboardBatchInstance::Append(const BillboardBatchInstance& other, bool keepAnimationData) {
    if (this == &other) return;
    DestroyRenderingResources();
    // Both bases must be read before the batch grows, as they are the offsets for the incoming
    // sections.
    const uint32_t indexBase = uint32_t(m_billboardBatch->GetIndexCount());
    const uint32_t vertexBase = uint32_t(m_billboardBatch->GetVertexCount());
    m_billboardBatch->Append(*other.m_billboardBatch, keepAnimationData);
    for (const SourceModelExternalIndexSection& theirs : other.m_sections) {
        // Incoming data lands right behind the last section, so one with the same source just
        // extends it. A section with indices 0 to 12 and vertices 0 to 8 becomes 0 to 18 and 0 to
        // 12 when one billboard joins.
        if (!m_sections.empty() && m_sections.back().SameSourceAs(theirs) &&
            m_sections.back().m_secondId == theirs.m_secondId) {
            m_sections.back().m_indexRanges[0].m_end += theirs.m_indexRanges[0].Length();
            m_sections.back().m_vertexEnd += theirs.m_vertexEnd - theirs.m_vertexStart;
            continue;
        }
        SourceModelExternalIndexSection added = theirs;
        added.m_indexRanges[0] = {theirs.m_indexRanges[0].m_start + indexBase, theirs.m_indexRanges[0].m_end + indexBase};
        added.m_vertexStart = theirs.m_vertexStart + vertexBase;
        added.m_vertexEnd = theirs.m_vertexEnd + vertexBase;
        m_sections.push_back(added);
    }
    // Later combine tests must weigh the materials of everything joined so far.
    m_approxMaterialInfo.insert(m_approxMaterialInfo.end(), other.m_approxMaterialInfo.begin(),
                                other.m_approxMaterialInfo.end());
}

// Copies into the batch this instance already points at, so other instances sharing that batch
// change with it.
void BillboardBatchInstance::Assign(const BillboardBatchInstance& other) {
    if (this == &other) return;
    DestroyRenderingResources();
    m_material = other.m_material;
    m_billboardBatch->Assign(*other.m_billboardBatch);
    m_sections = other.m_sections;
}

void BillboardBatchInstance::CreateRenderingResources() {
    // Comes first because it decides the precision read below. If the batch already has buffers,
    // it keeps them and the precision they were built with.
    m_billboardBatch->CreateRenderingResources();
    // Destroying dropped the material's pass effects: set up again, as the
    // model first set them up, before the precision is added to them.
    m_material.InitRenderPassEffects(m_billboardBatch->HasBones(), m_billboardBatch->HasJoints());
    m_material.SetLowPrecision(m_billboardBatch->IsLowPrecision());
}

// The buffers belong to the batch, so instances sharing it lose them too.
void BillboardBatchInstance::DestroyRenderingResources() {
    m_billboardBatch->DestroyRenderingResources();
    m_material.DestroyRenderingResources();
}

void BillboardBatchInstance::AmbientAdjust(uint16_t level) {
    m_billboardBatch->AmbientAdjust(level);
    for (SourceModelExternalIndexSection& s : m_sections) s.m_greyLevel = level;
}

void BillboardBatchInstance::SetAnimationStateProvider(const shared_ptr<AnimationStateProvider>& provider) {
    // The batch pointer is empty after a move. Without bones no vertex animation is attached, yet
    // the colour switches below are still set.
    if (m_billboardBatch != nullptr && m_billboardBatch->HasBones()) {
        helpers::AttachAnimationProvider(m_vertexAnimation, provider, m_renderFlags, RENDER_FLAG_ANIMATED);
    }
    helpers::SetColourAnimationEffects(
        m_material.GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetEffectList(),
        helpers::ColourAnimationOf(provider));
}

void BillboardBatchInstance::UpdateAnimation(ThreadPool& pool, uint32_t time, const math::Matrix44T<float>& transform) {
    TVK_ASSERT(m_billboardBatch != nullptr);
    const BillboardBatch& b = *m_billboardBatch;
    // The counts are next free slots, so they include slot 0, and the bone count covers joints as
    // well. The sizes are set before the update that fills those slots.
    m_vertexAnimation.SetMaxSize(b.GetBoneCount(), b.GetFaceLabelCount(), b.GetBillboardLabelCount());
    m_vertexAnimation.UpdateAnimation(pool, time, b.GetBoneIDMap(), b.GetJointIDMap(), &b.GetLabelIDMap(),
                                      &b.GetBillboardLabelIDMap(), m_model->GetLabelCentres(), transform);
}

}  // namespace tvk::graphics
