// Appending, welding and reordering geometry batches.
#include <algorithm>
#include <array>
#include <limits>
#include <set>

#include "core/assert.h"
#include "geometry_batch.h"
#include "id_maps.h"
#include "logger/logger.h"

namespace tvk::graphics {

namespace {

using helpers::InvertIdMap;

// The slot of `id` in `map`, a new one taken from `counter` when missing.
// 0 when the counter has reached `limit`.
uint8_t MapInto(GeometryBatch::IdMap& map, uint16_t id, uint8_t& counter, unsigned limit, bool& created) {
    // Finds or assigns a slot and leaves the map untouched when there is no room. With a limit of
    // 4 and a counter of 3, a new id gets slot 3 and the counter becomes 4; the next new id
    // returns 0, which vertices use for "no slot".
    created = false;
    const auto found = map.find(id);
    if (found != map.end()) return uint8_t(found->second);
    if (counter >= limit) return 0;
    const uint8_t slot = counter++;
    map[id] = slot;
    created = true;
    return slot;
}

}  // namespace

// Merges the other batch's geometry into this one, then translates the animation slots of the
// copied vertices, because each batch numbers its slots independently. Appending a batch to itself
// does nothing, since the inserts would read from the vectors they grow.
void GeometryBatch::Append(const GeometryBatch& other, bool keepAnimationData) {
    if (this == &other) return;
    // CreateRenderingResources empties m_vertexDataBuffer, so a batch that has been uploaded no
    // longer meets this precondition.
    TVK_ASSERT(!m_vertexDataBuffer.empty() && !m_vertexDataBufferPos.empty());
    DestroyRenderingResources();
    if (other.m_aabb.IsValid()) m_aabb.Union(other.m_aabb);
    m_transformed = m_transformed || other.m_transformed;
    m_hasColoredVertices = m_hasColoredVertices || other.m_hasColoredVertices;
    m_hasTransparentVertices = m_hasTransparentVertices || other.m_hasTransparentVertices;
    m_shareLight = m_shareLight || other.m_shareLight;
    TVK_ASSERT(m_vertexDataBuffer.size() < std::numeric_limits<uint16_t>::max());
    // Must be read before the vertices are inserted below: it is both the offset for the copied
    // indices and the first vertex whose slots are translated. With 100 vertices already here, the
    // other batch's index 2 becomes 102.
    const size_t base = m_vertexDataBuffer.size();

    // Only levels that both batches have can be merged. Joining 4 levels with 2 leaves 2, and the
    // index lists from level 2 upwards are cleared.
    m_numLods = std::min(m_numLods, other.m_numLods);
    TVK_ASSERT(m_numLods > 0);
    for (unsigned lod = 0; lod < m_numLods; ++lod)
        for (uint16_t index : other.m_vertexIndexBuffers[lod])
            m_vertexIndexBuffers[lod].push_back(uint16_t(index + base));
    for (unsigned lod = m_numLods; lod < MAX_LOD_LEVELS; ++lod) m_vertexIndexBuffers[lod].clear();
    m_faceHSL.insert(m_faceHSL.end(), other.m_faceHSL.begin(), other.m_faceHSL.end());
    m_faceTransparency.insert(m_faceTransparency.end(), other.m_faceTransparency.begin(), other.m_faceTransparency.end());
    m_vertexDataBuffer.insert(m_vertexDataBuffer.end(), other.m_vertexDataBuffer.begin(), other.m_vertexDataBuffer.end());
    m_vertexDataBufferPos.insert(m_vertexDataBufferPos.end(), other.m_vertexDataBufferPos.begin(),
                                 other.m_vertexDataBufferPos.end());
    m_vertexDataBufferSkin.insert(m_vertexDataBufferSkin.end(), other.m_vertexDataBufferSkin.begin(),
                                  other.m_vertexDataBufferSkin.end());

    if (!keepAnimationData) {
        // The slot bytes stay in the vertices; nothing names them any more.
        ResetAnimationMaps();
        return;
    }
    TVK_ASSERT(other.m_vertexDataBuffer.size() < std::numeric_limits<uint16_t>::max());
    // Turned round to go from slot to id, since the copied vertices carry the other batch's slots.
    // If id 40 is slot 2 there and slot 5 here, a vertex's 2 is looked up as 40 and then rewritten
    // as 5.
    const std::map<uint16_t, uint16_t> labels = InvertIdMap(other.m_labelIDMap);
    const std::map<uint16_t, uint16_t> bones = InvertIdMap(other.m_boneIDMap);
    const std::map<uint16_t, uint16_t> joints = InvertIdMap(other.m_jointIDMap);
    std::set<uint8_t> createdBones;
    for (size_t i = base; i < m_vertexDataBufferPos.size(); ++i) {
        GeometryBatchVertexPos& p = m_vertexDataBufferPos[i];
        // The label limit is one higher than MAX_LABELS_IN_BATCH because slot 0 means no label and
        // takes up a number. A slot that the other batch's map doesn't name becomes 0.
        if (other.m_labelCount > 1 && p.labelSlot != 0) {
            const auto id = labels.find(p.labelSlot);
            bool created = false;
            p.labelSlot = id == labels.end() ? 0
                                             : MapInto(m_labelIDMap, id->second, m_labelCount,
                                                       AnimationConstants::MAX_LABELS_IN_BATCH + 1, created);
        } else if (p.labelSlot != 0 && other.m_labelCount <= 1) {
            // The other batch has no labels of its own, so a leftover slot number would be read
            // through this batch's map and pick up an unrelated label.
            p.labelSlot = 0;
        }
        if (other.HasBones() && p.boneSlot != 0) {
            const auto id = bones.find(p.boneSlot);
            bool created = false;
            p.boneSlot = id == bones.end() ? 0
                                           : MapInto(m_boneIDMap, id->second, m_boneCount,
                                                     AnimationConstants::MAX_BONES_IN_BATCH, created);
            if (created) createdBones.insert(p.boneSlot);
        }
        if (other.HasBones()) {
            if (createdBones.count(p.boneSlot) != 0) m_boneVertices[p.boneSlot].push_back(uint16_t(i));
            if (i < m_vertexDataBufferSkin.size()) {
                GeometryBatchVertexSkin& s = m_vertexDataBufferSkin[i];
                for (uint8_t& joint : s.joints) {
                    const auto id = joints.find(joint);
                    if (id == joints.end()) continue;
                    bool created = false;
                    // Joints take their slots from m_boneCount, the same counter the bones use, so
                    // a joint and a bone created here can't receive the same number, and both
                    // count towards MAX_BONES_IN_BATCH.
                    const uint8_t slot =
                        MapInto(m_jointIDMap, id->second, m_boneCount, AnimationConstants::MAX_BONES_IN_BATCH, created);
                    if (slot != 0) joint = slot;
                }
            }
        }
    }
}

// Makes vertices at one position follow one bone, so that an edge shared between batches doesn't
// split when bones move. The caller passes the same map for each batch, and the first batch to
// reach a position decides its bone, so the order of calls affects the result.
void GeometryBatch::WeldVertexEdgesWithMap(WeldBoneMap& map) {
    TVK_ASSERT(!m_vertexDataBufferPos.empty());
    // The model's bone of each slot (-1: none); slots are bytes.
    std::array<int32_t, 256> boneOfSlot;
    // Filled once before the loop. Slots added during the loop are written only to vertices
    // already visited, so the table still covers the slots of those to come.
    boneOfSlot.fill(-1);
    for (const auto& [bone, slot] : m_boneIDMap) boneOfSlot[slot & 0xFF] = bone;
    for (GeometryBatchVertexPos& v : m_vertexDataBufferPos) {
        // One look-up: the first vertex at a position then names its bone.
        const auto [found, inserted] = map.try_emplace(math::Vector3T<float>(v.x, v.y, v.z), uint16_t(0xFFFF));
        // The first vertex here keeps its slot and records the model's bone id. If it has no bone,
        // the entry stays 0xFFFF, which marks the position as boneless for later vertices.
        if (inserted) {
            if (v.boneSlot != 0) {
                TVK_ASSERT(boneOfSlot[v.boneSlot] >= 0);
                if (boneOfSlot[v.boneSlot] >= 0) found->second = uint16_t(boneOfSlot[v.boneSlot]);
            }
            continue;
        }
        // A boneless first vertex wins too: a later vertex at this position with slot 3 is set to
        // 0.
        if (found->second == 0xFFFF) {
            v.boneSlot = 0;
            continue;
        }
        // The shared map holds bone ids rather than slots, because slots differ between batches.
        // Bone 12 may be slot 3 where it was recorded and slot 7 here, so this vertex gets 7.
        const auto slot = m_boneIDMap.find(found->second);
        if (slot != m_boneIDMap.end()) {
            v.boneSlot = uint8_t(slot->second);
        } else if (m_boneCount < AnimationConstants::MAX_BONES_IN_BATCH) {
            // The slot is stored before the counter moves on: with a count of 5, the bone becomes
            // slot 5 and the count 6. When the batch is full, the vertex keeps the slot it had.
            m_boneIDMap[found->second] = m_boneCount;
            v.boneSlot = m_boneCount++;
        } else {
            LOG_DEBUG("GeometryBatch WeldVertexEdgesWithMap is running out of bones");
        }
    }
}

// The same first-come rule for skinned vertices, sharing up to four joints and their weights per
// position instead of a single bone.
void GeometryBatch::WeldVertexEdgesWithMapSkin(WeldSkinMap& map) {
    TVK_ASSERT(!m_vertexDataBufferPos.empty());
    // A batch without joints leaves the map alone, so its positions can't claim an entry ahead of
    // a skinned batch.
    if (m_jointCount == 0) return;
    std::array<int32_t, 256> jointOfSlot;
    jointOfSlot.fill(-1);
    for (const auto& [joint, slot] : m_jointIDMap) jointOfSlot[slot & 0xFF] = joint;
    const size_t n = std::min(m_vertexDataBufferPos.size(), m_vertexDataBufferSkin.size());
    for (size_t i = 0; i < n; ++i) {
        const GeometryBatchVertexPos& v = m_vertexDataBufferPos[i];
        GeometryBatchVertexSkin& s = m_vertexDataBufferSkin[i];
        const auto [found, inserted] = map.try_emplace(math::Vector3T<float>(v.x, v.y, v.z));
        if (inserted) {
            SharedVertexSkin& own = found->second;
            // Relies on the used weights being packed at the front, as copying ends at the first
            // zero. A joint slot without an id also ends it, so the influences after it are not
            // shared.
            for (unsigned k = 0; k < 4 && s.weights[k] != 0; ++k) {
                TVK_ASSERT(jointOfSlot[s.joints[k]] >= 0);
                if (jointOfSlot[s.joints[k]] < 0) break;
                own.joints[k] = uint8_t(jointOfSlot[s.joints[k]]);
                own.weights[k] = s.weights[k];
            }
            continue;
        }
        for (unsigned k = 0; k < 4; ++k) {
            const uint16_t id = found->second.joints[k];
            const auto slot = m_jointIDMap.find(id);
            if (slot != m_jointIDMap.end()) {
                s.joints[k] = uint8_t(slot->second);
            } else if (m_boneCount < AnimationConstants::MAX_BONES_IN_BATCH) {
                // Joints share the bones' counter here as well; m_jointCount separately tracks how
                // many of the slots are joints.
                m_jointIDMap[id] = m_boneCount;
                s.joints[k] = m_boneCount++;
                ++m_jointCount;
            } else {
                LOG_DEBUG("GeometryBatch WeldVertexEdgesWithMapSkin is running out of bones");
                // Skips the weight assignment as well, so the vertex's own weight stays with its
                // own joint rather than being replaced by one meant for another.
                continue;
            }
            s.weights[k] = found->second.weights[k];
        }
    }
}

// True when the order leaves the sections already contiguous, so SortSections has nothing to move.
// An empty order returns before the buffer lengths are compared.
bool GeometryBatch::CanSkipSortSections(const std::vector<SourceModelExternalIndexSection>& sections,
                                        const SectionOrder& order) const {
    uint32_t indexEnd = 0, vertexEnd = 0;
    if (!helpers::CheckSortSectionsContiguous(sections, order, indexEnd, vertexEnd)) return false;
    if (order.empty()) return true;
    // Three indices make a face, so an index end of 300 must match 100 entries in m_faceHSL.
    const uint32_t numContiguousFaces = indexEnd / 3;
    TVK_ASSERT_MSG(((numContiguousFaces == (uint32_t)m_faceHSL.size()) && (vertexEnd == (uint32_t)m_vertexDataBuffer.size())),
                   "Determined sort sections are contiguous, however the data length differs (%u vs %u faces / %u vs "
                   "%u vertices)",
                   numContiguousFaces, unsigned(m_faceHSL.size()), vertexEnd, unsigned(m_vertexDataBuffer.size()));
    return true;
}

// Builds the reordered data in local vectors while the old buffers are still being read, and swaps
// it in only at the end. It must run before CreateRenderingResources, which frees the vertex data
// and the index lists above level 0.
void GeometryBatch::SortSections(const std::vector<SourceModelExternalIndexSection>& oldSections,
                                 const std::vector<SourceModelExternalIndexSection>& newSections,
                                 const SectionOrder& order) {
    if (CanSkipSortSections(oldSections, order)) return;
    std::array<std::vector<uint16_t>, MAX_LOD_LEVELS> lods;
    std::vector<uint16_t> faceHSL;
    std::vector<uint8_t> faceTransparency;
    std::vector<GeometryBatchVertex> vertices;
    std::vector<GeometryBatchVertexPos> positions;
    std::vector<GeometryBatchVertexSkin> skin;
    helpers::ForEachReorderedSection(
        oldSections, newSections, order,
        [&](const SourceModelExternalIndexSection& s, const SourceModelExternalIndexSection& t) {
            // Indices are rebased from the section's old vertex start to its new one: index 130 in
            // a section moving from 100 to 20 becomes 50. This holds only if newSections lists the
            // starts in the order the vertices are appended below.
            for (unsigned lod = 0; lod < m_numLods; ++lod) {
                const std::vector<uint16_t>& from = m_vertexIndexBuffers[lod];
                const uint32_t end = std::min<uint32_t>(s.m_indexRanges[lod].m_end, uint32_t(from.size()));
                for (uint32_t i = s.m_indexRanges[lod].m_start; i < end; ++i)
                    lods[lod].push_back(uint16_t(from[i] - s.m_vertexStart + t.m_vertexStart));
            }
            // Face data exists once per triangle of level 0, so only that level's range selects
            // it. Indices 30 to 60 cover faces 10 to 19.
            const uint32_t firstFace = s.m_indexRanges[0].m_start / 3, endFace = s.m_indexRanges[0].m_end / 3;
            for (uint32_t f = firstFace; f < endFace && f < m_faceHSL.size(); ++f) {
                faceHSL.push_back(m_faceHSL[f]);
                if (f < m_faceTransparency.size()) faceTransparency.push_back(m_faceTransparency[f]);
            }
            // Each stream is checked against its own length, so a batch without skin data ends up
            // with an empty skin vector.
            for (uint32_t v = s.m_vertexStart; v < s.m_vertexEnd; ++v) {
                if (v < m_vertexDataBuffer.size()) vertices.push_back(m_vertexDataBuffer[v]);
                if (v < m_vertexDataBufferPos.size()) positions.push_back(m_vertexDataBufferPos[v]);
                if (v < m_vertexDataBufferSkin.size()) skin.push_back(m_vertexDataBufferSkin[v]);
            }
        });
    TVK_ASSERT(m_faceHSL.size() == faceHSL.size());
    // A changed face count means the sections didn't cover the batch exactly once; returning here
    // leaves all members as they were.
    if (m_faceHSL.size() != faceHSL.size()) return;
    for (unsigned lod = 0; lod < m_numLods; ++lod) m_vertexIndexBuffers[lod] = std::move(lods[lod]);
    m_faceHSL = std::move(faceHSL);
    m_faceTransparency = std::move(faceTransparency);
    m_vertexDataBuffer = std::move(vertices);
    m_vertexDataBufferPos = std::move(positions);
    m_vertexDataBufferSkin = std::move(skin);
    // These lists hold vertex indices, which the reorder has made stale, so they are rebuilt from
    // the new positions. Vertices without a bone are listed under slot 0.
    if (!m_boneVertices.empty()) {
        TVK_ASSERT(m_vertexDataBufferPos.size() <= std::numeric_limits<uint16_t>::max());
        m_boneVertices.clear();
        for (size_t i = 0; i < m_vertexDataBufferPos.size(); ++i)
            m_boneVertices[m_vertexDataBufferPos[i].boneSlot].push_back(uint16_t(i));
    }
}

}  // namespace tvk::graphics
