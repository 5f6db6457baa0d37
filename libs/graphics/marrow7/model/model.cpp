/*
 * Builds a model from a packed record or from another model, uploads it, and applies changes to
 * its geometry, colours, materials, transforms and render settings. m_constructedState carries
 * construction forward from DATA through materials and atlas to an upload on the thread pool,
 * which ends in COMPLETE. That task works on the model itself, so copying from a model and
 * destroying it both wait for m_uploadFuture first. Geometry edits belong between StartTransform
 * and EndTransform and are passed on to the batches, billboards, particle sources and VFX
 * attachments they concern. Per-frame work such as fades, animation and detail levels goes through
 * the same instances.
 */
#include "model.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "bytepacking/packet_view.h"
#include "core/assert.h"
#include "graphics/graphicutils/batch_destroy.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "hal/render/device/render_device.h"
#include "logger/logger.h"

namespace tvk::graphics {

// The rows stand in the same order as m_lodConfigNiceNames below, so a row added or moved here
// needs the same change there.
const ModelLodPassConfig Model::m_lodConfigs[3] = {
    {5000.0f, 1.7f, 0.115f, 3.5f, true, 0.0f, -2},
    {12000.0f, 2.2f, 0.009f, 4.0f, false, 0.15f, 1},
    {50000.0f, 1.0f, 0.009f, 4.0f, false, 0.5f, 2},
};
const char* const Model::m_lodConfigNiceNames[3] = {"Forward/Geometry", "Shadow", "Reflection"};

// m_NumExtant counts live models: both constructors here raise it and the destructor lowers it.
Model::Model() { ++m_NumExtant; }

// SHARE makes new instances over the source's batches and particle sources, while the other kinds
// copy what they can. VFX attachments are duplicated in either case.
Model::Model(const Model& source, ModelCopyType type)
    : m_aabb(source.m_aabb),
      m_worldTransform(source.m_worldTransform),
      m_parentTransform(source.m_parentTransform),
      m_localTransform(source.m_localTransform),
      m_tint(source.m_tint),
      m_modelRawUniqueID(source.m_modelRawUniqueID),
      m_externalID(source.m_externalID),
      m_savedModelHash(source.m_savedModelHash),
      m_savedModelHashList(source.m_savedModelHashList),
      m_fade(source.m_fade),
      m_currentFade(source.m_currentFade),
      m_useUncompressedTextures(source.m_useUncompressedTextures) {
    ++m_NumExtant;
    const bool share = type == ModelCopyType::SHARE;
    // Nothing may read the source's lists while its upload runs.
    source.WaitForUpload();
    // Once on the card a batch keeps only part of its data on the CPU: an
    // own copy then draws the source's batch data with instances of its own.
    const bool shareBatches = share || source.m_uploaded;
    // Read after the wait, because the upload task moves the source's state to COMPLETE when it
    // ends.
    const ModelConstructedState sourceState = source.GetConstructedState();
    // COMPLETE would claim GPU resources an own copy has not set up yet, so its state is capped
    // one step lower. A COMPLETE source gives DATA_MAT_ATLAS_AND_LOAD, and a source at DATA stays
    // at DATA.
    m_constructedState = share ? sourceState : std::min(sourceState, ModelConstructedState::DATA_MAT_ATLAS_AND_LOAD);
    if (type != ModelCopyType::COPY_WITHOUT_ATLAS) SetTextureAtlasReferences(source.m_textureAtlasReferences);
    m_batches.reserve(source.m_batches.size());
    // An instance without a batch has nothing to duplicate, so it takes the sharing path too.
    for (const GeometryBatchInstancePtr& instance : source.m_batches)
        m_batches.push_back(MakeGeometryBatchInstance(*instance, *this, shareBatches || !instance->GetBatch()));
    m_billboards.reserve(source.m_billboards.size());
    for (const BillboardBatchInstancePtr& instance : source.m_billboards)
        m_billboards.push_back(BillboardBatchInstancePool::MakeUnique(*instance, *this, shareBatches));
    if (share) {
        // These lists hold shared pointers, so an edit to an emitter through one model shows in
        // the other as well.
        m_particleEmitters = source.m_particleEmitters;
        m_particleEffectors = source.m_particleEffectors;
    } else {
        for (const shared_ptr<ModelParticleSource>& p : source.m_particleEmitters)
            m_particleEmitters.push_back(ModelParticleSourcePool::MakeShared(*p));
        for (const shared_ptr<ModelParticleSource>& p : source.m_particleEffectors)
            m_particleEffectors.push_back(ModelParticleSourcePool::MakeShared(*p));
    }
    for (const shared_ptr<VFXAttachmentInfo>& v : source.m_vfxs) m_vfxs.push_back(VFXAttachmentInfoPool::MakeShared(*v));
    if (IsLoaded()) {
        if (share) {
            // The batches are already set up, but this model's instances have materials of their
            // own that still need the atlas references and pass effects.
            SetBatchAtlasReferences();
        } else {
            // An own copy needs its own GPU resources: it goes through the
            // upload again from the baked state.
            m_constructedState = ModelConstructedState::DATA_MAT_AND_ATLAS;
            ConstructFinishAndUpload();
        }
    }
    m_sourceModelIDs = source.m_sourceModelIDs;
    m_labelCentres = source.m_labelCentres;
}

Model::~Model() {
    --m_NumExtant;
    // The upload task captured this model's address, so the members must stay alive until it has
    // finished.
    WaitForUpload();
    // Dropped on the main thread, the GPU-backed parts are freed by a pool
    // task after the frame; elsewhere at once.
    graphicutils::BatchDestroy<GeometryBatchInstancePtr> batches(std::move(m_batches));
    graphicutils::BatchDestroy<BillboardBatchInstancePtr> billboards(std::move(m_billboards));
    // Move iterators take the pointers out one by one without touching the reference counts. What
    // remains in the list is empty, and it is cleared below.
    graphicutils::BatchDestroy<shared_ptr<TextureAtlasReference>> atlasReferences(
        std::vector<shared_ptr<TextureAtlasReference>>(std::make_move_iterator(m_textureAtlasReferences.begin()),
                                                       std::make_move_iterator(m_textureAtlasReferences.end())));
    m_textureAtlasReferences.clear();
}

bool Model::IsPoolEmpty() {
    shareduniquedebug::SharedPoolInfo info;
    ModelPool::GetSharedPoolInfo(info);
    return info.m_numLive == 0;
}

// Construction ---------------------------------------------------------------

int Model::NewModelRawUniqueID() { return m_NextUniqueID++; }

// Runs the construction stages up to target and stops there. The box is computed in each case,
// even when no materials are wanted.
void Model::ConstructCommon(ModelConstructedState target, MaterialManager& materials, TextureManager& textures) {
    UpdateAABB();
    if (target < ModelConstructedState::DATA_AND_MAT) return;
    SetupInitialMaterials(materials);
    // Without an atlas the colours are baked from the materials alone, and the later stages are
    // left out.
    if (target == ModelConstructedState::DATA_AND_MAT) {
        BakeHSLColors(materials);
        return;
    }
    BakeMaterialInfoAndTextureMetaAndHSLColors(materials, textures, true);
    BakeBatchFlags();
    // The upload accepts a model only in the DATA_MAT_AND_ATLAS state, so this has to stay the
    // last step, after the bakes.
    if (target > ModelConstructedState::DATA_MAT_AND_ATLAS) ConstructFinishAndUpload();
}

namespace {

// Reads 16 bytes: three floats and two signed 16-bit ids. It does not test the view, so the caller
// checks Ok() after reading a whole entry.
VertexBonePos ReadVertexBonePos(PacketView& p) {
    VertexBonePos v;
    v.m_position.x = p.gFloatLE();
    v.m_position.y = p.gFloatLE();
    v.m_position.z = p.gFloatLE();
    v.m_boneId = p.g2sLE();
    v.m_jointId = p.g2sLE();
    return v;
}

}  // namespace

// Replaces the model's contents with those of a record. Sections follow each other without an
// index, each loader leaving the view at the start of the next, so one bad section makes the rest
// unreadable and the whole record is refused. On success the model is in the DATA state, ready for
// ConstructCommon.
bool Model::LoadDataFromModelRawMW7(PacketView p) {
    m_batches.clear();
    m_billboards.clear();
    m_particleEmitters.clear();
    m_particleEffectors.clear();
    m_vfxs.clear();
    const unsigned modelType = p.g1();
    const unsigned packetVersion = p.g1();
    // One header byte is stepped over so that the batch count is read from its right place.
    p.g1();
    const unsigned batches = p.g2LE();
    const unsigned billboards = p.g1(), emitters = p.g1(), effectors = p.g1();
    // One check after the whole header is enough, because a view that has failed stays failed.
    if (!p.Ok()) {
        LOG_DEBUG("Model: record too short for its header");
        return false;
    }
    // Records come from the asset store: a wrong type or version is refused
    // rather than stopping the program.
    if (modelType != unsigned(ModelFormatType::MW7)) {
        LOG_ERROR("Model: Unexpected model type field in mw7: %u", modelType);
        return false;
    }
    if (packetVersion == 0 || packetVersion > MODELRAWMW7_CURRENT_PACKED_VERSION) {
        LOG_ERROR("Model: Unexpected model packetVersion field in mw7: %u", packetVersion);
        return false;
    }
    // Empties the lists so that a refused record leaves no half-read model behind. It returns
    // false so that a failure can be logged, cleared and reported in one return statement; the
    // unique id and the state are not changed.
    auto refuse = [this](const char* why) {
        LOG_DEBUG("Model: record refused: %s", why);
        m_batches.clear();
        m_billboards.clear();
        m_particleEmitters.clear();
        m_particleEffectors.clear();
        m_vfxs.clear();
        return false;
    };
    m_batches.reserve(batches);
    for (unsigned i = 0; i < batches; ++i) {
        const unsigned flags = p.g4LE();
        const uint8_t sequence = p.g1();
        // Material ids are stored plus one, so 0 in the record becomes -1 and 1 becomes material
        // 0.
        const int material = int(p.g2LE()) - 1;
        if (!p.Ok()) return refuse("geometry batch header cut short");
        GeometryBatchInstancePtr instance = MakeGeometryBatchInstance(*this, uint16_t(batches));
        const GeometryBatch::MeshLoad result = instance->LoadMeshFromModelRawMW7(p, flags);
        // Past an index count that makes no triangles the rest of the record
        // would be read from the wrong place.
        if (result == GeometryBatch::MeshLoad::DROPPED) return refuse("an index count that makes no triangles");
        if (result == GeometryBatch::MeshLoad::MALFORMED) return refuse("a mesh section that does not hold together");
        // A hidden batch is kept in the list but gets no source. Its mesh still had to be read to
        // reach the next section.
        if ((flags & GeometryBatch::FLAG_HIDDEN) == 0) instance->SetInitialSource(m_externalID, sequence, material);
        m_batches.push_back(std::move(instance));
    }
    m_billboards.reserve(billboards);
    for (unsigned i = 0; i < billboards; ++i) {
        const uint8_t sequence = p.g1();
        const int material = int(p.g2LE()) - 1;
        const int second = int(p.g2LE()) - 1;
        if (!p.Ok()) return refuse("billboard batch header cut short");
        BillboardBatchInstancePtr instance = BillboardBatchInstancePool::MakeUnique(*this, uint16_t(billboards));
        if (!instance->LoadMeshFromModelRawMW7(p)) return refuse("a billboard section that does not hold together");
        instance->SetInitialSource(m_externalID, sequence, material, second);
        m_billboards.push_back(std::move(instance));
    }
    for (unsigned i = 0; i < emitters; ++i) {
        const uint16_t id = p.g2LE();
        const VertexBonePos a = ReadVertexBonePos(p), b = ReadVertexBonePos(p), c = ReadVertexBonePos(p);
        if (!p.Ok()) return refuse("emitter entry cut short");
        // The top bit of the id selects the kind and is then removed: 0x8005 becomes VFX
        // attachment 5, and 0x0005 becomes emitter 5. Both kinds are counted together in the
        // header's emitter count.
        if ((id & 0x8000) != 0)
            m_vfxs.push_back(VFXAttachmentInfoPool::MakeShared(uint32_t(id & 0x7FFF), a, b, c));
        else
            m_particleEmitters.push_back(ModelParticleSourcePool::MakeShared(uint32_t(id), a, b, c));
    }
    for (unsigned i = 0; i < effectors; ++i) {
        const uint16_t id = p.g2LE();
        const VertexBonePos point = ReadVertexBonePos(p);
        if (!p.Ok()) return refuse("effector entry cut short");
        m_particleEffectors.push_back(ModelParticleSourcePool::MakeShared(uint32_t(id), point));
    }
    // A new id is taken once the whole record has been accepted, so a refused load does not use
    // one up.
    m_modelRawUniqueID = NewModelRawUniqueID();
    m_constructedState = ModelConstructedState::DATA;
    return true;
}

// Gives each instance the material of its first source id. Instances without a batch are passed
// over because the batch is asked whether its faces have transparency.
void Model::SetupInitialMaterials(const MaterialManager& materials) {
    for (GeometryBatchInstancePtr& instance : m_batches) {
        if (!instance->GetBatch()) continue;
        instance->SetInitialMaterial(materials.GetMaterial(instance->GetFirstMaterialIDFromSource()),
                                     instance->GetBatch()->HasFaceTransparency());
    }
    for (BillboardBatchInstancePtr& instance : m_billboards)
        instance->SetInitialMaterial(materials.GetMaterial(instance->GetFirstMaterialIDFromSource()));
    m_constructedState = ModelConstructedState::DATA_AND_MAT;
}

// Starts the upload and returns without waiting for it. The state moves on before the task is
// queued, so the task finds the state it expects and a second call is turned away. The future is
// shared because WaitForUpload may be called more than once.
void Model::ConstructFinishAndUpload() {
    TVK_ASSERT_MSG(m_constructedState == ModelConstructedState::DATA_MAT_AND_ATLAS,
                   "m_constructedState == ModelConstructedState::DATA_MAT_AND_ATLAS");
    if (m_constructedState != ModelConstructedState::DATA_MAT_AND_ATLAS) return;
    m_constructedState = ModelConstructedState::DATA_MAT_ATLAS_AND_LOAD;
    m_uploadFuture =
        render::RenderDevice::Instance()
            .RunOnThreadPoolRenderContext("ConstructFinishAndUpload",
                                          [this](render::RenderContext&) { ConstructFinishAndUploadInternal(); })
            .share();
}

// Runs on a pool thread. Secondary buffers and atlas references are prepared before the GPU
// resources are created, and COMPLETE is set last because IsReadyToRender takes it as the sign
// that the rest is done.
void Model::ConstructFinishAndUploadInternal() {
    TVK_ASSERT_MSG(m_constructedState == ModelConstructedState::DATA_MAT_ATLAS_AND_LOAD,
                   "m_constructedState == ModelConstructedState::DATA_MAT_ATLAS_AND_LOAD");
    if (m_constructedState != ModelConstructedState::DATA_MAT_ATLAS_AND_LOAD) return;
    CreateSecondaryVertexBuffers();
    SetBatchAtlasReferences();
    CreateRenderingResources();
    m_constructedState = ModelConstructedState::COMPLETE;
}

void Model::WaitForUpload() const {
    // A model whose upload was never started has no valid future, and the call returns at once.
    if (m_uploadFuture.valid()) m_uploadFuture.wait();
}

void Model::SetExternalID(int id, bool particles) {
    // The sources are changed from the old id to the new one, so m_externalID must keep the old
    // value until the loops are done.
    for (GeometryBatchInstancePtr& instance : m_batches) instance->ChangeSourceExternalID(m_externalID, id);
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->ChangeSourceExternalID(m_externalID, id);
    if (particles) {
        for (shared_ptr<ModelParticleSource>& p : m_particleEmitters) p->SetSourceModelExternalID(id);
        for (shared_ptr<ModelParticleSource>& p : m_particleEffectors) p->SetSourceModelExternalID(id);
        for (shared_ptr<VFXAttachmentInfo>& v : m_vfxs) v->SetSourceModelExternalID(id);
    }
    m_externalID = id;
}

void Model::ChangeSourceExternalIDs(int id) {
    for (GeometryBatchInstancePtr& instance : m_batches) instance->ChangeSourceExternalIDs(id);
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->ChangeSourceExternalIDs(id);
}

// A null batch still gets an instance and keeps its place in the list, which is why the loops in
// this class test GetBatch(). A real batch gets a source with sequence 0 and no material (-1).
void Model::AddBatch(const shared_ptr<GeometryBatch>& batch) {
    m_batches.push_back(MakeGeometryBatchInstance(*this, batch));
    if (batch) m_batches.back()->SetInitialSource(m_externalID, 0, -1);
}

// Texture atlases ------------------------------------------------------------

void Model::SetTextureAtlasReferences(const AtlasReferenceList& references) {
    // The own list is emptied before references is read, so the argument must not be this model's
    // own list.
    m_textureAtlasReferences.clear();
    // Per-instance lists keep their empty slots so every instance still
    // finds its own reference by its place.
    if (references.size() > 1) {
        for (const shared_ptr<TextureAtlasReference>& r : references) m_textureAtlasReferences.push_back(r);
        return;
    }
    for (const shared_ptr<TextureAtlasReference>& r : references)
        if (r) m_textureAtlasReferences.push_back(r);
}

// Meant for models with at most one reference. With none, the returned reference points at a
// static empty pointer, so it stays valid for the caller.
const shared_ptr<TextureAtlasReference>& Model::GetTextureAtlasReference() const {
    static const shared_ptr<TextureAtlasReference> none;
    TVK_ASSERT_MSG(m_textureAtlasReferences.size() <= 1, "m_textureAtlasReferences.size() <= 1");
    return m_textureAtlasReferences.empty() ? none : m_textureAtlasReferences[0];
}

// Compressed textures are the rule. A request for uncompressed ones is still overruled when the
// GPU memory profile is below 1 and the device can use compressed textures.
const graphicutils::TextureAtlasUsage* Model::GetTextureAtlasUsage() const {
    if (!m_useUncompressedTextures) return &graphicutils::TextureAtlasUsage::COMPRESSED;
    const render::RenderDevice& device = render::RenderDevice::Instance();
    if (int32_t(device.GetGpuMemoryProfile().m_Profile) < 1 && device.GetDeviceCaps().GetCompressedTextures())
        return &graphicutils::TextureAtlasUsage::COMPRESSED;
    return &graphicutils::TextureAtlasUsage::UNCOMPRESSED;
}

Model::MaterialIDList Model::GetMaterialIDList() const {
    MaterialIDList ids;
    for (const BillboardBatchInstancePtr& instance : m_billboards) instance->BuildMaterialIDListFromSource(ids);
    for (const GeometryBatchInstancePtr& instance : m_batches) instance->BuildMaterialIDListFromSource(ids);
    // std::unique removes only neighbouring duplicates, so the ids must be sorted first: 7, 3, 7
    // becomes 3, 7.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void Model::SetBatchAtlasReferences() {
    const AtlasReferenceList& refs = m_textureAtlasReferences;
    // One slot per instance, billboards first; a single reference serves all.
    auto referenceAt = [&refs](size_t slot) -> const shared_ptr<TextureAtlasReference>& {
        // With fewer than two references, or a slot past the end, the first one is used. The list
        // must not be empty, which the callers below test before they ask.
        return refs.size() < 2 || slot >= refs.size() ? refs[0] : refs[slot];
    };
    for (size_t i = 0; i < m_billboards.size(); ++i) {
        BillboardBatchInstance& instance = *m_billboards[i];
        if (!refs.empty()) instance.GetMaterial().SetTextureAtlasReference(referenceAt(i));
        const shared_ptr<BillboardBatch>& batch = instance.GetBillboardBatch();
        // The pass effects are initialised after the atlas reference has been set on the material,
        // and the same order is kept for geometry batches below.
        instance.GetMaterial().InitRenderPassEffects(batch->HasBones(), batch->HasJoints());
    }
    for (size_t k = 0; k < m_batches.size(); ++k) {
        GeometryBatchInstance& instance = *m_batches[k];
        if (!instance.GetBatch() || instance.GetBatch()->IsHidden()) continue;
        // Geometry slots start after the billboards: with 3 billboards, batch 2 uses slot 5.
        // Skipped batches still count, because k is the place in m_batches.
        if (!refs.empty()) instance.GetMaterial().SetTextureAtlasReference(referenceAt(m_billboards.size() + k));
        instance.InitRenderPassEffects();
    }
}

// Takes the atlas from source when one is given. Otherwise it gathers one from the models whose
// hashes are in m_savedModelHashList; the first reference found is taken and later ones are
// combined into it.
void Model::ConstructAtlasFromWorker(const ModelHashMap* models, const Model* source) {
    if (source != nullptr) {
        SetTextureAtlasReferences(source->m_textureAtlasReferences);
        return;
    }
    if (models == nullptr) return;
    TVK_ASSERT_MSG(m_textureAtlasReferences.size() <= 1, "m_textureAtlasReferences.size() <= 1");
    // The single slot may stay null when no listed hash leads to a model with an atlas. Readers
    // such as TexturesReady therefore test the pointer.
    m_textureAtlasReferences.resize(1);
    for (uint32_t hash : m_savedModelHashList) {
        const auto found = std::find_if(models->begin(), models->end(),
                                        [hash](const std::pair<uint32_t, shared_ptr<Model>>& e) { return e.first == hash; });
        if (found == models->end()) continue;
        TVK_ASSERT_MSG(found->second != nullptr, "hashedModel");
        if (!found->second || found->second->m_textureAtlasReferences.empty()) continue;
        const shared_ptr<TextureAtlasReference>& first = found->second->m_textureAtlasReferences[0];
        if (!first) continue;
        if (!m_textureAtlasReferences[0])
            m_textureAtlasReferences[0] = first;
        else
            m_textureAtlasReferences[0]->Combine(*first);
    }
}

// Null references are passed over, and a model without references counts as ready.
bool Model::TexturesReady() const {
    for (const shared_ptr<TextureAtlasReference>& r : m_textureAtlasReferences)
        if (r && !r->CheckTexturesLoaded()) return false;
    return true;
}

// Readiness and GPU resources --------------------------------------------------

bool Model::IsReadyToRender() const {
    // An empty model has nothing to texture, so it is ready as soon as its construction is
    // complete.
    return m_constructedState == ModelConstructedState::COMPLETE && (IsEmptyModel() || TexturesReady());
}

// Effectors and VFX attachments do not count, so a model that holds only those is empty here.
bool Model::IsEmptyModel() const { return m_batches.empty() && m_billboards.empty() && m_particleEmitters.empty(); }

// looked records that a material was examined, seen that one of its passes has a shader. A model
// with nothing to examine is ready, while one whose examined materials have no shader in any pass
// is not.
bool Model::ShadersReady() const {
    bool looked = false;
    bool seen = false;
    auto check = [&](const RenderMaterial& material) {
        looked = true;
        for (int pass = 0; pass < SCENE_RENDER_PASS_NTYPES; ++pass) {
            const RenderPassEffect& effect = material.GetRenderPassEffect(RenderPassType(pass));
            if (!effect.HasShader()) continue;
            seen = true;
            if (!effect.IsShaderReady()) return false;
        }
        return true;
    };
    for (const GeometryBatchInstancePtr& instance : m_batches)
        if (!instance->IsHidden() && !check(instance->GetMaterial())) return false;
    for (const BillboardBatchInstancePtr& instance : m_billboards)
        if (!check(instance->GetMaterial())) return false;
    return seen || !looked;
}

float Model::GetLoadProgress() const {
    // Each of the three conditions is worth a third, so a loaded model with its textures but
    // without its shaders reports about 0.67.
    const int parts = int(IsLoaded()) + int(TexturesReady()) + int(ShadersReady());
    return float(parts) * 0.33333334f;
}

void Model::CreateRenderingResources() {
    TVK_ASSERT_MSG(m_uploaded == false, "Model: Already uploaded!");
    for (GeometryBatchInstancePtr& instance : m_batches) {
        // A batch shared with an uploaded model is on the card already.
        if (!instance->GetBatch() || instance->GetBatch()->RenderingResourcesCreated()) continue;
        // A hidden batch gets no GPU resources, and its CPU buffers are released at this point.
        if (instance->GetBatch()->IsHidden())
            instance->GetBatch()->DestroyCPUBuffers();
        else
            instance->CreateRenderingResources();
    }
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->CreateRenderingResources();
    // From here on, copies share this model's batches, and several of the geometry edits log an
    // error.
    m_uploaded = true;
}

// A batch shared with another model may have these buffers already, so it is asked first.
void Model::CreateSecondaryVertexBuffers() {
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch() && !instance->GetBatch()->VertexBuffersInitialised())
            instance->GetBatch()->CreateSecondaryVertexBuffers();
}

void Model::DestroyRenderingResources() {
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch() && !instance->GetBatch()->IsHidden()) instance->DestroyRenderingResources();
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->DestroyRenderingResources();
    // Clearing the flag lets CreateRenderingResources run again, as it asserts that the model is
    // not uploaded.
    m_uploaded = false;
}

void Model::DeferredRenderKeepAlive(const shared_ptr<Model>& model) {
    TVK_ASSERT_MSG(model != nullptr, "model");
    if (!model) return;
    // The device is given a share in the model, so the model outlives the caller's own pointer.
    // Turning it into a pointer to const void hides the type but keeps the original deleter.
    render::RenderDevice::Instance().KeepAliveSharedPtr(shared_ptr<const void>(model), render::OWNER_THREAD_MAIN);
}

// Box and transforms -------------------------------------------------------------

template <class F>
void Model::ForEachParticlePoint(F f) {
    // Visits emitters and effectors. VFX attachments are a different type, so each edit handles
    // them in a loop of its own.
    for (shared_ptr<ModelParticleSource>& p : m_particleEmitters) f(*p);
    for (shared_ptr<ModelParticleSource>& p : m_particleEffectors) f(*p);
}

// Rebuilds the box from the parts upwards: the batches refresh their own boxes first, and invalid
// ones are left out of the union. Emitters and VFX attachments add three points each and effectors
// one, matching what the record stores for them.
void Model::UpdateAABB() {
    m_aabb.Reset();
    for (const GeometryBatchInstancePtr& instance : m_batches) {
        if (!instance->GetBatch()) continue;
        instance->GetBatch()->UpdateAABB();
        if (instance->GetAABB().IsValid()) m_aabb.Union(instance->GetAABB());
    }
    for (const BillboardBatchInstancePtr& instance : m_billboards) {
        instance->GetBillboardBatch()->UpdateAABB();
        if (instance->GetAABB().IsValid()) m_aabb.Union(instance->GetAABB());
    }
    for (const shared_ptr<ModelParticleSource>& p : m_particleEmitters) {
        m_aabb.AddPoint(p->GetVertex1().m_position);
        m_aabb.AddPoint(p->GetVertex2().m_position);
        m_aabb.AddPoint(p->GetVertex3().m_position);
    }
    for (const shared_ptr<ModelParticleSource>& p : m_particleEffectors) m_aabb.AddPoint(p->GetVertex1().m_position);
    for (const shared_ptr<VFXAttachmentInfo>& v : m_vfxs)
        for (unsigned i = 0; i < 3; ++i) m_aabb.AddPoint(v->GetVertex(i).m_position);
}

void Model::SetWorldTransform(const math::Matrix44T<float>& parent) {
    m_parentTransform = parent;
    // The local transform is applied first and the parent's second. Both setters repeat the
    // product so that m_worldTransform matches whichever part changed.
    m_worldTransform = m_localTransform * m_parentTransform;
}

void Model::SetLocalTransform(const math::Matrix44T<float>& local) {
    m_localTransform = local;
    m_worldTransform = m_localTransform * m_parentTransform;
}

// This reports but does not stop anything: the edit that called it still goes ahead.
void Model::CheckUploaded(const char* name, const char* verb) const {
    if (m_uploaded) LOG_ERROR("%s: Cannot %s a model already uploaded to the card", name, verb);
}

// Opens the bracket in which edits are allowed. Brackets do not nest, as the assertion shows.
void Model::StartTransform() {
    TVK_ASSERT_MSG(!m_transformStarted, "!m_transformStarted");
    m_transformStarted = true;
}

// Closes the bracket, marks the instances as transformed or not, and takes a new unique id, so the
// edited model no longer carries the id it had before.
void Model::EndTransform(bool transformed) {
    TVK_ASSERT_MSG(m_transformStarted, "m_transformStarted");
    m_transformStarted = false;
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch()) instance->SetTransformed(transformed);
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->SetTransformed(transformed);
    m_modelRawUniqueID = NewModelRawUniqueID();
}

bool Model::IsTransformed() const {
    for (const GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch() && instance->IsTransformed()) return true;
    for (const BillboardBatchInstancePtr& instance : m_billboards)
        if (instance->IsTransformed()) return true;
    return false;
}

// The edits below share this check. It is undefined again after the last of them, so it cannot be
// used further down.
#define TVK_MODEL_IN_BRACKET() TVK_ASSERT_MSG(m_transformStarted, "m_transformStarted")

// m_aabb is not touched here, so UpdateAABB is needed before the box is read again.
void Model::Transform(const math::Matrix44T<float>& m) {
    TVK_MODEL_IN_BRACKET();
    CheckUploaded("Transform", "transform");
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch()) instance->Transform(m);
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->Transform(m);
    ForEachParticlePoint([&](ModelParticleSource& p) { p.Transform(m); });
    for (shared_ptr<VFXAttachmentInfo>& v : m_vfxs) v->Transform(m);
}

void Model::Translate(const math::Vector3T<float>& t) {
    TVK_MODEL_IN_BRACKET();
    CheckUploaded("Translate", "translate");
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch()) instance->Translate(t);
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->Translate(t);
    ForEachParticlePoint([&](ModelParticleSource& p) { p.Translate(t); });
    for (shared_ptr<VFXAttachmentInfo>& v : m_vfxs) v->Translate(t);
    // A shift moves the box exactly, so it can be updated in place without going through the
    // vertices.
    if (m_aabb.IsValid()) m_aabb.Translate(t);
}

void Model::Rotate(const math::QuaternionT<float>& q, bool rotateNormals) {
    TVK_MODEL_IN_BRACKET();
    CheckUploaded("Rotate", "rotate");
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch()) instance->Rotate(q, rotateNormals);
    // Billboards and particle sources are turned without their normals, whatever the caller asked
    // for the geometry.
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->Rotate(q, false);
    ForEachParticlePoint([&](ModelParticleSource& p) { p.Rotate(q, false); });
    for (shared_ptr<VFXAttachmentInfo>& v : m_vfxs) v->Rotate(q);
}

void Model::Rotate90(Rotation90 rotation, bool rotateNormals) {
    TVK_MODEL_IN_BRACKET();
    // Leaving before CheckUploaded means that a turn by nothing does not log an error on an
    // uploaded model.
    if (rotation == Rotation90::NONE) return;
    CheckUploaded("Rotate90", "rotate90");
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch()) instance->Rotate90(rotation, rotateNormals);
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->Rotate90(rotation, rotateNormals);
    ForEachParticlePoint([&](ModelParticleSource& p) { p.Rotate90(rotation, false); });
    for (shared_ptr<VFXAttachmentInfo>& v : m_vfxs) v->Rotate90(rotation);
}

void Model::Scale(const math::Vector3T<float>& s) {
    TVK_MODEL_IN_BRACKET();
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch()) instance->Scale(s);
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->Scale(s);
    ForEachParticlePoint([&](ModelParticleSource& p) { p.Scale(s); });
    for (shared_ptr<VFXAttachmentInfo>& v : m_vfxs) v->Scale(s);
}

void Model::MirrorZ() {
    TVK_MODEL_IN_BRACKET();
    // Mirroring works on the batch, not on the instance, so other models sharing that batch see it
    // too.
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch()) instance->GetBatch()->MirrorZ();
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->GetBillboardBatch()->MirrorZ();
    ForEachParticlePoint([](ModelParticleSource& p) { p.MirrorZ(); });
    for (shared_ptr<VFXAttachmentInfo>& v : m_vfxs) v->MirrorZ();
}

LocationHelpers::LocationHillChangeData Model::HillChangeData(int sizeX, int sizeZ, Rotation90 rotation,
                                                              int heightOffset) const {
    TVK_ASSERT_MSG(m_aabb.IsValid(), "m_aabb.IsValid()");
    LocationHelpers::LocationHillChangeData data;
    data.m_sizeX = sizeX;
    data.m_sizeZ = sizeZ;
    data.m_rotation = rotation;
    data.m_heightOffset = heightOffset;
    if (m_aabb.IsValid()) {
        data.m_modelTop = int32_t(m_aabb.GetMax().y);
        data.m_modelHeight = int32_t(m_aabb.GetMax().y - m_aabb.GetMin().y);
    }
    return data;
}

void Model::HillChange(graphics::HillChange kind, int parameter, int sizeX, int sizeZ, Rotation90 rotation,
                       const LocationHelpers::HeightMap& floor, const LocationHelpers::HeightMap& ceiling,
                       int heightOffset) {
    TVK_MODEL_IN_BRACKET();
    CheckUploaded("HillChange", "hillchange");
    // Computed once, before any point moves, so that the parts of the model bend by the same top
    // and height and stay joined.
    const LocationHelpers::LocationHillChangeData data = HillChangeData(sizeX, sizeZ, rotation, heightOffset);
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch()) instance->HillChange(kind, parameter, floor, ceiling, data);
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->HillChange(kind, parameter, floor, ceiling, data);
    ForEachParticlePoint([&](ModelParticleSource& p) { p.HillChange(kind, parameter, floor, ceiling, data); });
    for (shared_ptr<VFXAttachmentInfo>& v : m_vfxs) v->HillChange(kind, parameter, floor, ceiling, data);
}

// Colours are changed in the batch, which sharing models have in common. Rematerial below goes
// through the instance.
void Model::RecolourSingle(uint16_t from, uint16_t to) {
    TVK_MODEL_IN_BRACKET();
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch()) instance->GetBatch()->RecolourSingle(from, to);
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->GetBillboardBatch()->RecolourSingle(from, to);
}

void Model::Recolour(const Array<uint16_t>& from, const Array<uint16_t>& to) {
    TVK_MODEL_IN_BRACKET();
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch()) instance->GetBatch()->Recolour(from, to);
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->GetBillboardBatch()->Recolour(from, to);
}

void Model::Rematerial(const Array<uint16_t>& from, const Array<uint16_t>& to) {
    TVK_MODEL_IN_BRACKET();
    // No batch test here, unlike the colour edits: the call goes to the instance, including one
    // whose batch is null.
    for (GeometryBatchInstancePtr& instance : m_batches) instance->Rematerial(from, to);
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->Rematerial(from, to);
}

void Model::RematerialSingle(uint16_t from, uint16_t to) {
    TVK_MODEL_IN_BRACKET();
    for (GeometryBatchInstancePtr& instance : m_batches) instance->RematerialSingle(from, to);
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->RematerialSingle(from, to);
}

void Model::AmbientAdjust(uint16_t value) {
    TVK_MODEL_IN_BRACKET();
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch()) instance->AmbientAdjust(value);
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->AmbientAdjust(value);
}

void Model::TintAdjust(int8_t hue, int8_t saturation, int8_t lightness, uint8_t weight) {
    TVK_MODEL_IN_BRACKET();
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch()) instance->TintAdjust(hue, saturation, lightness, weight);
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->TintAdjust(hue, saturation, lightness, weight);
}

#undef TVK_MODEL_IN_BRACKET

void Model::TransformNormals(const math::Matrix44T<float>& m, bool alsoTangents) {
    // Only the rotation part of the matrix is used, so its translation does not affect the
    // normals. This may be called outside the bracket.
    const math::QuaternionT<float> q(m.GetRot());
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch()) instance->TransformNormals(q, alsoTangents);
}

// Raises or lowers the model as a whole instead of bending it: the change is worked out for the
// centre of the box and becomes a translation in y. A centre at 50 that would move to 80 gives a
// shift of 30. The previous local transform is replaced, and the world transform picks the new one
// up at the next SetWorldTransform.
void Model::HillChangeLocalTransform(graphics::HillChange kind, int parameter, int sizeX, int sizeZ,
                                     Rotation90 rotation, const LocationHelpers::HeightMap& floor,
                                     const LocationHelpers::HeightMap& ceiling, int heightOffset) {
    const LocationHelpers::LocationHillChangeData data = HillChangeData(sizeX, sizeZ, rotation, heightOffset);
    const math::Vector3T<float> centre = m_aabb.GetCentrePos();
    const int height = LocationHelpers::HillChangeVertex(kind, parameter, data, floor, ceiling, centre);
    math::Matrix44T<float> local;
    local.SetPos(math::Vector3T<float>(0.0f, float(height) - centre.y, 0.0f));
    m_localTransform = local;
}

// Highlights, tint, flags ------------------------------------------------------------

void Model::SetHighlight(float scale, const math::Vector4T<float>& colour) {
    // A scale of 0 selects a full silhouette alpha of 1, and any other scale an alpha of 0.
    SetHighlight(scale, colour, scale == 0.0f ? 1.0f : 0.0f);
}

void Model::SetHighlight(float scale, const math::Vector4T<float>& colour, float silhouetteAlpha) {
    m_highlightColour = colour;
    m_highlightScale = scale;
    m_highlightSilhouetteAlpha = silhouetteAlpha;
}

void Model::SetHighlightedSection(float scale, const math::Vector4T<float>& colour) {
    m_highlightedSectionScale = scale;
    m_highlightedSectionColour = colour;
}

void Model::ClearHighlight() {
    if (!HasHighlight()) return;
    m_highlightScale = 0.0f;
    m_highlightColour = {0.0f, 0.0f, 0.0f, 0.0f};
}

void Model::ClearHighlightedSection() {
    if (!HasHighlightedSection()) return;
    m_highlightedSectionScale = 0.0f;
    m_highlightedSectionColour = {0.0f, 0.0f, 0.0f, 0.0f};
}

void Model::SetCastsShadows(bool casts) {
    constexpr uint32_t flag = GeometryBatchInstance::RENDER_FLAG_CASTS_SHADOW;
    // Only the shadow bit changes and the other flags keep their values, whereas SetRenderFlags
    // replaces the whole set.
    for (GeometryBatchInstancePtr& instance : m_batches)
        instance->SetRenderFlags(casts ? instance->GetRenderFlags() | flag : instance->GetRenderFlags() & ~flag);
    for (BillboardBatchInstancePtr& instance : m_billboards)
        instance->SetRenderFlags(casts ? instance->GetRenderFlags() | flag : instance->GetRenderFlags() & ~flag);
}

bool Model::GetCastsShadows() const {
    constexpr uint32_t flag = GeometryBatchInstance::RENDER_FLAG_CASTS_SHADOW;
    // One casting instance is enough for true, so this does not show that the whole model casts
    // shadows.
    for (const GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetRenderFlags() & flag) return true;
    for (const BillboardBatchInstancePtr& instance : m_billboards)
        if (instance->GetRenderFlags() & flag) return true;
    return false;
}

void Model::SetRenderFlags(uint32_t flags) {
    for (GeometryBatchInstancePtr& instance : m_batches) instance->SetRenderFlags(flags);
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->SetRenderFlags(flags);
}

void Model::SetPointLightIndicesVertexData(bool on) {
    for (GeometryBatchInstancePtr& instance : m_batches) instance->SetPointLightIndicesVertexData(on);
}

bool Model::HasAlphaBlendedFaces() const {
    if (!m_billboards.empty()) return true;
    // Alpha modes are compared by address, so the material must refer to the
    // AlphaMode::ALPHA_BLENDED object itself and not to an equal copy. Billboards count as blended
    // without being looked at.
    for (const GeometryBatchInstancePtr& instance : m_batches)
        if (&instance->GetMaterial().GetAlphaMode() == &AlphaMode::ALPHA_BLENDED) return true;
    return false;
}

// Not the opposite of HasAlphaBlendedFaces: a model with both kinds of batches gives true for
// both, and an empty one false for both.
bool Model::HasOpaqueOrTestedFaces() const {
    for (const GeometryBatchInstancePtr& instance : m_batches)
        if (&instance->GetMaterial().GetAlphaMode() != &AlphaMode::ALPHA_BLENDED) return true;
    return false;
}

// The fade jumps to -1 and then runs to 0 over m_fadeTime from nowMs. The current value is sampled
// at once so that it is right before the first UpdateFade.
void Model::StartFade(uint64_t nowMs) {
    m_fade = -1.0f;
    m_fade.SetValue(0.0f, int64_t(m_fadeTime), nowMs);
    m_currentFade = m_fade.GetValue(nowMs);
}

void Model::UpdateFade(uint64_t nowMs) { m_currentFade = m_fade.GetValue(nowMs); }

void Model::SetFadeTransitionable(const math::Transitionable<float>& fade, uint64_t nowMs) {
    m_fade = fade;
    UpdateFade(nowMs);
}

void Model::SetAnimationStateProvider(const shared_ptr<AnimationStateProvider>& provider) {
    for (GeometryBatchInstancePtr& instance : m_batches) instance->SetAnimationStateProvider(provider);
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->SetAnimationStateProvider(provider);
}

void Model::ClearAnimationState() {
    for (GeometryBatchInstancePtr& instance : m_batches) instance->ClearAnimationState();
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->ClearAnimationState();
}

void Model::UpdateAnimation(ThreadPool& pool, uint32_t frame) {
    // The instances receive m_worldTransform as it stands, so the transforms for this frame must
    // be set before this call.
    for (GeometryBatchInstancePtr& instance : m_batches) instance->UpdateAnimation(pool, frame, m_worldTransform);
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->UpdateAnimation(pool, frame, m_worldTransform);
    m_animationUpdated = true;
}

void Model::EndUpdateAnimation() {
    for (GeometryBatchInstancePtr& instance : m_batches) instance->EndUpdateAnimation();
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->EndUpdateAnimation();
}

// Combines a level from distance with a level from size on screen, where higher means less detail.
// The result lies between 0 and 4, which fits MAX_LOD_LEVELS.
uint32_t Model::CalculateLodLevel(const ModelLodPassConfig& config, float distance, float projectedSize,
                                  float boundingRadius) {
    uint32_t d = 0;
    if (distance > config.m_distanceBase) {
        // Each step multiplies the limit by the factor. With base 1000 and factor 2 the limits are
        // 2000, 4000 and so on, so a distance of 3000 gives 2. Beyond the tenth limit the value
        // stays 10.
        d = 10;
        float limit = config.m_distanceBase;
        for (uint32_t n = 1; n <= 10; ++n) {
            limit *= config.m_distanceFactor;
            if (distance <= limit) {
                d = n;
                break;
            }
        }
    }
    // With the viewer inside the bounding sphere, the distance alone decides and the size on
    // screen is ignored.
    if (boundingRadius >= distance) return std::min<uint32_t>(d, 4);
    uint32_t s = 0;
    if (projectedSize < config.m_screenSizeBase) {
        // Smaller sizes give higher levels, starting at 2. With base 0.1 and factor 4 the limits
        // are 0.025, 0.00625 and about 0.0016, so a size of 0.02 gives 3.
        s = 4;
        float limit = config.m_screenSizeBase;
        for (uint32_t k = 2; k <= 4; ++k) {
            limit /= config.m_screenSizeFactor;
            if (projectedSize >= limit) {
                s = k;
                break;
            }
        }
    }
    // Inversion turns 0, 2, 3, 4 into 5, 3, 2, 1. The 5 lies outside the range and is cut back by
    // the limit at the end.
    if (config.m_invertSizeLevel) s = 5 - s;
    // A weight of 0 keeps the distance level and 1 the size level: d = 4, s = 2 and a weight of
    // 0.5 give 3.
    const float blended = float(d) + (float(s) - float(d)) * config.m_sizeWeight;
    // Negative results are raised to 0 before the cast, since a negative float cannot be converted
    // to an unsigned type.
    return std::min<uint32_t>(4, uint32_t(std::max(0.0f, std::round(blended))));
}

// Sets the same level for the main, shadow and reflection passes. Billboards are not affected.
void Model::SetLodLevel(uint32_t level) {
    for (GeometryBatchInstancePtr& instance : m_batches)
        for (LodPassType pass : {LodPassType::MAIN, LodPassType::SHADOWS, LodPassType::REFLECTION})
            instance->SetLodLevel(pass, level);
}

void Model::SetPointLightBounds(int tileX, int tileZ, int sizeX, int sizeZ) {
    // Tiles are 128 units wide and the upper bounds are inclusive, hence the -1: tile 2 with a
    // size of 1 covers 256 to 383.
    m_pointLightBounds = {float(tileX * 128), float(tileZ * 128), float((tileX + sizeX) * 128 - 1),
                          float((tileZ + sizeZ) * 128 - 1)};
}

namespace {

// A value outside the int range gives the smallest int.
int ToIntOrMin(double v) {
    // The test is negated so that NaN, which fails both comparisons, also ends up here instead of
    // reaching the cast.
    if (!(v >= double(std::numeric_limits<int>::min()) && v <= double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::min();
    return int(v);
}

}  // namespace

void Model::SetPointLightBounds(const math::Vector3T<float>& position, int sizeX, int sizeZ) {
    // Half the size in units, 64 a tile, leads from the centre to the lower edge: a centre at 320
    // with a size of 1 gives 256, which is tile 2. Doubles keep the subtraction exact for large
    // coordinates.
    const int tileX = ToIntOrMin(std::floor(double(position.x) - double(sizeX) * 64.0)) / 128;
    const int tileZ = ToIntOrMin(std::floor(double(position.z) - double(sizeZ) * 64.0)) / 128;
    SetPointLightBounds(tileX, tileZ, sizeX, sizeZ);
}

void Model::UpdatePointLightBounds() {
    if (!m_aabb.IsValid()) return;
    // A copy is transformed, so m_aabb stays in the model's own space.
    math::AABB box = m_aabb;
    box.Transform(m_worldTransform);
    const math::Vector3T<float> size = box.GetMax() - box.GetMin();
    // One unit is added because the bounds are inclusive: an extent of 127 fits one tile, while
    // 128 needs two.
    const int sizeX = int(std::ceil((size.x + 1.0f) / 128.0f));
    const int sizeZ = int(std::ceil((size.z + 1.0f) / 128.0f));
    SetPointLightBounds(box.GetCentrePos(), sizeX, sizeZ);
}

}  // namespace tvk::graphics
