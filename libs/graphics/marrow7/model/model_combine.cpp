// A model's combining and bakes: batches merged within the model, models
// appended, welding across batches, the material, atlas and colour bakes,
// shared lighting normals and label centres.
#include <algorithm>
#include <map>

#include "core/assert.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "logger/logger.h"
#include "model.h"

namespace tvk::graphics {

namespace {

// Strict "less than" for std::sort, used for both kinds of instance. The alpha mode id decides
// first and the sequence id only breaks ties: (mode 0, sequence 7) comes before (mode 1, sequence
// 2), which comes before (mode 1, sequence 5). Two instances equal in both may end up in either
// order, as std::sort is not stable.
template <class Instance>
bool ComesBefore(const Instance& a, const Instance& b) {
    const int alphaA = a.GetMaterial().GetAlphaMode().GetID();
    const int alphaB = b.GetMaterial().GetAlphaMode().GetID();
    if (alphaA != alphaB) return alphaA < alphaB;
    return a.GetFirstSequenceIDFromSource() < b.GetFirstSequenceIDFromSource();
}

// The double loop of combining: each instance takes every later one it can;
// a blended instance stops at the first whose material does not match, so
// drawing order between blended faces is kept.
template <class List>
void CombineList(List& list, TextureAtlas& atlas) {
    // Written as i + 1 < size() because size() - 1 would wrap round on an empty list. The size is
    // read again on each turn, since merging shortens the list.
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        for (size_t j = i + 1; j < list.size();) {
            // Asked of instance i as it has grown so far, so a candidate must suit everything
            // already merged into it.
            const CombineResult result = list[i]->IsCombinableWith(*list[j], true, true, true, atlas);
            if (result == CombineResult::OK) {
                list[i]->Append(*list[j], true);
                // Erasing moves the next candidate into place j, so j stays put. With A B C D and
                // i = 0, merging B leaves A C D and C is tested next at j = 1.
                list.erase(list.begin() + long(j));
                continue;
            }
            if (result == CombineResult::MATERIAL &&
                &list[i]->GetMaterial().GetAlphaMode() == &AlphaMode::ALPHA_BLENDED)
                break;
            ++j;
        }
    }
}

}  // namespace

// Changes the places of the instances. The bake can hand out atlas slots by place in these lists,
// so sorting belongs before it; sorting afterwards would pair instances with the wrong slots.
void Model::SortBatches() {
    std::sort(m_batches.begin(), m_batches.end(),
              [](const GeometryBatchInstancePtr& a, const GeometryBatchInstancePtr& b) { return ComesBefore(*a, *b); });
    std::sort(m_billboards.begin(), m_billboards.end(),
              [](const BillboardBatchInstancePtr& a, const BillboardBatchInstancePtr& b) {
                  return ComesBefore(*a, *b);
              });
}

void Model::SortSections() {
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch()) instance->SortSections();
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->SortSections();
}

// Merges only within a kind, geometry with geometry and billboards with billboards. Sorting comes
// first because CombineList only looks forward and relies on list order to decide where a blended
// instance must stop.
void Model::CombineBatches(TextureManager& textures) {
    SortBatches();
    const graphicutils::TextureAtlasUsage* usage = m_useUncompressedTextures
                                                       ? &graphicutils::TextureAtlasUsage::UNCOMPRESSED
                                                       : &graphicutils::TextureAtlasUsage::COMPRESSED;
    TextureAtlas& atlas = TextureAtlasManager::GetVirtualAtlas(
        textures.GetTextureAtlasManager().GetSettings().GetSelectedQuality(), usage, textures.UseCompressedTextures());
    // Taken before merging, only so that the warning can show how much combining achieved.
    const size_t startCount = m_batches.size();
    if (m_batches.size() >= 2) CombineList(m_batches, atlas);
    // Counts what is left after merging: 16 batches pass silently, 17 log. The model is kept as it
    // is either way.
    if (m_batches.size() > 16)
        LOG_WARN("Model has more than 16 batches, this may cause sorting key problems. Current batch count: %d "
                 "(starting count: %d)",
                 int(m_batches.size()), int(startCount));
    if (!m_billboards.empty()) CombineList(m_billboards, atlas);
}

// The joined model is only as far along as its least advanced part, so steps that part still lacks
// are not taken as done. NONE on either side means "nothing to say" rather than "lowest": NONE
// with DATA_MAT_AND_ATLAS gives DATA_MAT_AND_ATLAS, DATA_MAT_AND_ATLAS with DATA gives DATA, and
// DATA with NONE stays DATA.
void Model::TakeStateOf(ModelConstructedState other) {
    if (m_constructedState == ModelConstructedState::NONE)
        m_constructedState = other;
    else if (other != ModelConstructedState::NONE)
        m_constructedState = std::min(GetConstructedState(), other);
}

// Instances are rebuilt with this model as their owner instead of having their pointers passed
// over. `other` must be a different model: the loops push onto this model's lists while walking
// the other's, which would invalidate their iterators. The other model keeps its box, state and
// source ids.
void Model::Append(Model&& other) {
    TVK_ASSERT_MSG(m_transformStarted, "m_transformStarted");
    TakeStateOf(other.m_constructedState);
    // The box grows by a plain union, without going back over the vertices; a model with no valid
    // box adds nothing.
    if (other.m_aabb.IsValid()) m_aabb.Union(other.m_aabb);
    for (GeometryBatchInstancePtr& instance : other.m_batches)
        m_batches.push_back(MakeGeometryBatchInstance(std::move(*instance), *this));
    for (BillboardBatchInstancePtr& instance : other.m_billboards)
        m_billboards.push_back(BillboardBatchInstancePool::MakeUnique(std::move(*instance), *this));
    // The points are shared pointers: they are copied here, and the clears below drop the other
    // model's hold on them.
    m_particleEmitters.insert(m_particleEmitters.end(), other.m_particleEmitters.begin(), other.m_particleEmitters.end());
    m_particleEffectors.insert(m_particleEffectors.end(), other.m_particleEffectors.begin(),
                               other.m_particleEffectors.end());
    m_vfxs.insert(m_vfxs.end(), other.m_vfxs.begin(), other.m_vfxs.end());
    // Duplicates are kept: appending a model with id 5 to one that already has id 5 gives 5, 5.
    m_sourceModelIDs.insert(m_sourceModelIDs.end(), other.m_sourceModelIDs.begin(), other.m_sourceModelIDs.end());
    other.m_batches.clear();
    other.m_billboards.clear();
    other.m_particleEmitters.clear();
    other.m_particleEffectors.clear();
    other.m_vfxs.clear();
}

// Leaves `other` whole. Particle and VFX points are not cloned, so both models then refer to the
// same objects and a change made through one is seen by the other.
void Model::Append(const Model& other) {
    TVK_ASSERT_MSG(m_transformStarted, "m_transformStarted");
    TakeStateOf(other.m_constructedState);
    if (other.m_aabb.IsValid()) m_aabb.Union(other.m_aabb);
    for (const GeometryBatchInstancePtr& instance : other.m_batches)
        m_batches.push_back(MakeGeometryBatchInstance(*instance, *this, !instance->GetBatch()));
    for (const BillboardBatchInstancePtr& instance : other.m_billboards)
        m_billboards.push_back(BillboardBatchInstancePool::MakeUnique(*instance, *this, false));
    m_particleEmitters.insert(m_particleEmitters.end(), other.m_particleEmitters.begin(), other.m_particleEmitters.end());
    m_particleEffectors.insert(m_particleEffectors.end(), other.m_particleEffectors.begin(),
                               other.m_particleEffectors.end());
    m_vfxs.insert(m_vfxs.end(), other.m_vfxs.begin(), other.m_vfxs.end());
    m_sourceModelIDs.insert(m_sourceModelIDs.end(), other.m_sourceModelIDs.begin(), other.m_sourceModelIDs.end());
}

// Unlike Append, needs no open bracket and leaves the box, state and source ids alone.
void Model::AppendParticleSources(const Model& source) {
    m_particleEmitters.insert(m_particleEmitters.end(), source.m_particleEmitters.begin(),
                              source.m_particleEmitters.end());
    m_particleEffectors.insert(m_particleEffectors.end(), source.m_particleEffectors.begin(),
                               source.m_particleEffectors.end());
}

// Does nothing for a model without bones. Otherwise one batch with bones is enough for every
// geometry batch to take part; billboards do not.
void Model::WeldTouchingBatches() {
    const bool anyBones = std::any_of(m_batches.begin(), m_batches.end(), [](const GeometryBatchInstancePtr& i) {
        return i->GetBatch() && i->GetBatch()->HasBones();
    });
    if (!anyBones) return;
    // Shared by every batch in turn, so positions that meet across batches
    // end up with one bone and one skin.
    WeldBoneMap bones;
    // Both maps live for this call only, so batches appended later are matched with the present
    // ones only by welding again.
    WeldSkinMap skins;
    for (GeometryBatchInstancePtr& instance : m_batches) {
        if (!instance->GetBatch()) continue;
        instance->GetBatch()->WeldVertexEdgesWithMap(bones);
        instance->GetBatch()->WeldVertexEdgesWithMapSkin(skins);
    }
}

// Gathers the material infos of all instances, asks whether one atlas can hold them, and takes
// either one shared reference or one per instance. It then looks up each material's settings slot
// in its atlas and writes materials, slots and, on request, colours into the instances. The atlas
// references must exist before the lookup, and the lookup must be finished before the instances
// are baked.
void Model::BakeMaterialInfoAndTextureMetaAndHSLColors(MaterialManager& materials, TextureManager& textures,
                                                       bool bakeHSL) {
    // The bake ends by setting this very state, so it cannot run twice on one model unless the
    // state is lowered in between, as Append does when it takes in a less advanced model.
    TVK_ASSERT_MSG(m_constructedState < ModelConstructedState::DATA_MAT_AND_ATLAS,
                   "m_constructedState < ModelConstructedState::DATA_MAT_AND_ATLAS");
    MaterialInfoList infos;
    for (const GeometryBatchInstancePtr& instance : m_batches)
        infos.insert(infos.end(), instance->GetApproxMaterialInfoList().begin(),
                     instance->GetApproxMaterialInfoList().end());
    for (const BillboardBatchInstancePtr& instance : m_billboards)
        infos.insert(infos.end(), instance->GetApproxMaterialInfoList().begin(),
                     instance->GetApproxMaterialInfoList().end());
    TextureAtlasManager& atlases = textures.GetTextureAtlasManager();
    const graphicutils::TextureAtlasUsage* usage = GetTextureAtlasUsage();
    TextureAtlas& virtualAtlas = TextureAtlasManager::GetVirtualAtlas(atlases.GetSettings().GetSelectedQuality(),
                                                                      usage, textures.UseCompressedTextures());
    // One answer for geometry and billboards together, since in the fitting case they share a
    // single reference.
    const bool fits = virtualAtlas.CheckMaterialsFit(infos);

    // Slots are found by place counted from the start, so an old entry left here would shift every
    // instance's slot.
    m_textureAtlasReferences.clear();
    const MaterialIDList ids = GetMaterialIDList();
    auto keep = [this](shared_ptr<TextureAtlasReference> reference) {
        m_textureAtlasReferences.push_back(std::move(reference));
        TVK_ASSERT_MSG(m_textureAtlasReferences.back() != nullptr, "m_textureAtlasReferences.back() != nullptr");
    };
    if (fits) {
        // Without material ids the list stays empty, which the lookup below has to allow for.
        if (!ids.empty()) keep(atlases.GetSharedAtlasRefFromMaterialIDs(usage, std::vector<int32_t>(ids.begin(), ids.end())));
    } else {
        // One slot per instance, billboards first, so that every instance
        // finds its own reference by its place; an instance without
        // material ids keeps an empty slot.
        auto slotFor = [&](const auto& instance) {
            fixed_vector<int, 128> own;
            instance.BuildMaterialIDListFromSource(own);
            // std::unique only drops neighbours, hence the sort first: 7, 3, 7 becomes 3, 7, 7 and
            // then 3, 7.
            std::sort(own.begin(), own.end());
            own.erase(std::unique(own.begin(), own.end()), own.end());
            if (own.empty()) {
                // Pushed directly because `keep` asserts that the reference is not null.
                m_textureAtlasReferences.push_back(nullptr);
                return;
            }
            keep(atlases.GetSharedAtlasRefFromMaterialIDs(usage, std::vector<int32_t>(own.begin(), own.end())));
        };
        // The order fixes the numbering: with two billboards and three geometry instances,
        // geometry instance 1 has slot 3. Code that reads the slots must count the same way.
        for (const BillboardBatchInstancePtr& instance : m_billboards) slotFor(*instance);
        for (const GeometryBatchInstancePtr& instance : m_batches) slotFor(*instance);
    }

    std::map<int, const Material*> materialMap;
    std::map<int, ModelTextureMeta> metas;
    for (int id : ids) {
        const Material& material = materials.GetMaterial(id);
        materialMap[id] = &material;
        TextureAtlasReference* holder = nullptr;
        if (fits) {
            if (!m_textureAtlasReferences.empty()) holder = m_textureAtlasReferences[0].get();
        } else {
            // Null slots are normal here, so each entry is tested before its atlas is asked.
            for (const shared_ptr<TextureAtlasReference>& r : m_textureAtlasReferences)
                if (r && r->GetTextureAtlas() && r->GetTextureAtlas()->CheckContainsMaterial(id)) {
                    holder = r.get();
                    break;
                }
        }
        // Such a material gets no entry in `metas` but stays in `materialMap`, so the colour bake
        // can still find it.
        if (holder == nullptr || !holder->GetTextureAtlas() || !material.HasTextures()) continue;
        std::array<uint16_t, 2> xy{0, 0};
        // Packs the slot into 16 bits, x in the low byte and y in the high one: x = 3, y = 2 gives
        // 3 + 512 = 515. Each coordinate is cut to 0..255.
        if (holder->GetTextureAtlas()->GetMaterialSettingsSlotXY(xy, uint32_t(id)))
            metas[id].m_settingsSlotXY = uint16_t((xy[0] & 0xFF) | (xy[1] & 0xFF) << 8);
    }
    for (GeometryBatchInstancePtr& instance : m_batches) {
        if (!instance->GetBatch()) continue;
        instance->BakeMaterialInfoAndTextureMeta(materialMap, metas);
        if (bakeHSL) instance->BakeHSLColors(materialMap);
    }
    for (BillboardBatchInstancePtr& instance : m_billboards) {
        instance->BakeTextureMeta(metas);
        if (bakeHSL) instance->BakeHSLColors();
    }
    // Set last, once the instances hold their baked data: this is the state
    // ConstructFinishAndUpload asks for.
    m_constructedState = ModelConstructedState::DATA_MAT_AND_ATLAS;
}

// The colour step alone: it takes its material ids from the instances' source sections, needs no
// atlas and leaves the construction state unchanged.
void Model::BakeHSLColors(const MaterialManager& materials) {
    std::map<int, const Material*> materialMap;
    auto add = [&](int id) {
        // Tested first so that a material used by many sections is fetched once.
        if (materialMap.count(id) == 0) materialMap[id] = &materials.GetMaterial(id);
    };
    for (const GeometryBatchInstancePtr& instance : m_batches)
        for (const SourceModelExternalIndexSection& s : instance->GetSourceModelExternalIndexList()) add(s.m_materialId);
    for (const BillboardBatchInstancePtr& instance : m_billboards)
        for (const SourceModelExternalIndexSection& s : instance->GetSourceModelExternalIndexList()) add(s.m_materialId);
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch()) instance->BakeHSLColors(materialMap);
    for (BillboardBatchInstancePtr& instance : m_billboards) instance->BakeHSLColors();
}

void Model::BakeBatchFlags() {
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch()) instance->BakeBatchFlags();
}

// The flag is set on the batch, not the instance, so other models sharing that batch see it too.
// BakeShareLight reads it and needs it set beforehand.
void Model::SetShareLightBatches(bool shareLight) {
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch()) instance->GetBatch()->SetShareLight(shareLight);
}

// Smooths lighting across batch borders in three passes: sum the normals of all vertices at one
// position, normalise the sums, write them back. Normals (1, 0, 0) and (0, 1, 0) meeting at one
// point sum to (1, 1, 0) and become about (0.71, 0.71, 0). Hidden batches neither give nor
// receive.
void Model::BakeShareLight() {
    ShareLightMap map;
    map.reserve(513);
    // Remembers the batches that contributed, so that the write-back covers exactly those.
    std::vector<GeometryBatch*> sharing;
    for (GeometryBatchInstancePtr& instance : m_batches) {
        GeometryBatch* batch = instance->GetBatch().get();
        if (batch == nullptr || batch->IsHidden() || !batch->HasShareLight()) continue;
        const std::vector<GeometryBatchVertexPos>& vertexDataBufferPos = batch->GetVertexDataBufferPos();
        TVK_ASSERT_MSG(!vertexDataBufferPos.empty(), "!vertexDataBufferPos.empty()");
        const std::vector<GeometryBatchVertex>& attributes = batch->GetVertexDataBuffer();
        // Positions and normals lie in separate buffers matched by index; the shorter one sets the
        // limit.
        for (size_t v = 0; v < vertexDataBufferPos.size() && v < attributes.size(); ++v) {
            const GeometryBatchVertexPos& p = vertexDataBufferPos[v];
            SharedVertexCountNormal& entry = map[math::Vector3T<float>(p.x, p.y, p.z)];
            ++entry.m_count;
            entry.m_normal = entry.m_normal + attributes[v].GetNormal();
        }
        sharing.push_back(batch);
    }
    // Has to wait until every batch is summed, as normalising earlier would give later batches too
    // much weight. A position met only once has nothing to blend with and is left as it is.
    for (auto& [position, entry] : map)
        if (entry.m_count > 1) entry.m_normal.Normalize();
    for (GeometryBatch* batch : sharing) batch->BakeShareLightNormals(map);
}

void Model::BakeTile(uint8_t tileLevel, uint8_t originTileX, uint8_t originTileZ, uint8_t minTileX,
                     uint8_t minTileZ, uint8_t tileCountX, uint8_t tileCountZ) {
    for (GeometryBatchInstancePtr& instance : m_batches)
        if (instance->GetBatch())
            instance->BakeTile(tileLevel, originTileX, originTileZ, minTileX, minTileZ, tileCountX, tileCountZ);
}

// Finds the mean position of the vertices bound to each label over all geometry and billboard
// batches. Bone numbers hold only within one batch, so each batch maps label to bone and the sums
// are kept by label.
void Model::CalculateLabelCentres() {
    // Starts at -1 so that label 0 still counts as a label.
    int largest = -1;
    for (const GeometryBatchInstancePtr& instance : m_batches) {
        const GeometryBatch* batch = instance->GetBatch().get();
        if (batch == nullptr || !batch->HasBones()) continue;
        for (const auto& [label, bone] : batch->GetBoneIDMap()) largest = std::max(largest, int(label));
    }
    for (const BillboardBatchInstancePtr& instance : m_billboards) {
        const BillboardBatch& batch = *instance->GetBillboardBatch();
        if (!batch.HasBones()) continue;
        for (const auto& [label, bone] : batch.GetBoneIDMap()) largest = std::max(largest, int(label));
    }
    // Without any label the centres already held are kept.
    if (largest < 0) return;
    // Indexed directly by label: a largest label of 6 gives 7 entries, and unused labels in
    // between keep a vertex count of 0. The fresh array also stops a second call from adding to
    // old sums.
    m_labelCentres = Array<LabelData>(size_t(largest) + 1);
    for (const GeometryBatchInstancePtr& instance : m_batches) {
        const GeometryBatch* batch = instance->GetBatch().get();
        if (batch == nullptr || !batch->HasBones()) continue;
        const std::vector<GeometryBatchVertexPos>& vertexData = batch->GetVertexDataBufferPos();
        TVK_ASSERT_MSG(!vertexData.empty(), "!vertexData.empty()");
        for (const auto& [label, bone] : batch->GetBoneIDMap()) {
            // A label may be mapped in a batch that has no vertices for its bone; it then adds
            // nothing from this batch.
            const auto vertices = batch->GetBoneVertices().find(bone);
            if (vertices == batch->GetBoneVertices().end()) continue;
            LabelData& centre = m_labelCentres[label];
            for (uint16_t v : vertices->second) {
                if (v >= vertexData.size()) continue;
                centre.m_centre = centre.m_centre + math::Vector3T<float>(vertexData[v].x, vertexData[v].y, vertexData[v].z);
                ++centre.m_vertexCount;
            }
        }
    }
    // Adds to the same sums, so a label used by both kinds gets one common centre.
    for (const BillboardBatchInstancePtr& instance : m_billboards) {
        const BillboardBatch& batch = *instance->GetBillboardBatch();
        if (!batch.HasBones()) continue;
        const std::vector<BillboardBatchVertex>& vertexData = batch.GetVertexDataBuffer();
        for (const auto& [label, bone] : batch.GetBoneIDMap()) {
            const auto vertices = batch.GetBoneVertices().find(bone);
            if (vertices == batch.GetBoneVertices().end()) continue;
            LabelData& centre = m_labelCentres[label];
            for (uint16_t v : vertices->second) {
                if (v >= vertexData.size()) continue;
                const float* p = vertexData[v].position;
                centre.m_centre = centre.m_centre + math::Vector3T<float>(p[0], p[1], p[2]);
                ++centre.m_vertexCount;
            }
        }
    }
    // Divides only after both loops, so each vertex weighs the same whatever its batch. With x = 0
    // and 2 in a geometry batch and x = 4 in a billboard batch, the sum 6 over 3 vertices gives 2,
    // where averaging the two batch means would give 2.5. Labels without vertices are skipped to
    // avoid dividing by zero.
    for (LabelData& centre : m_labelCentres)
        if (centre.m_vertexCount > 0) centre.m_centre = centre.m_centre * (1.0f / float(centre.m_vertexCount));
}

}  // namespace tvk::graphics
