// Reading one mesh section of a model record into a batch.
#include <algorithm>
#include <array>

#include "bytepacking/packet_view.h"
#include "core/assert.h"
#include "geometry_batch.h"
#include "id_maps.h"
#include "logger/logger.h"
#include "math/colour/marrow_colour.h"
#include "tvl/string/float16.h"

namespace tvk::graphics {

namespace {

using helpers::SlotMemo;
using helpers::SlotOf;

// The next n bytes, or null (and the view failed) when the packet ends first.
const uint8_t* TakeRun(PacketView& p, size_t n) {
    // A view that has already failed yields null here too, so the caller needs one null check
    // after the call and no separate test of the view before it.
    if (!p.Ok()) return nullptr;
    const uint64_t pos = p.GetPos();
    // Comparing n with the bytes left, instead of pos + n with the size, keeps a huge n from
    // wrapping round. With 100 bytes in the packet and the position at 90, n = 10 passes and n =
    // 11 is refused.
    if (n > p.GetSize() - pos) {
        p.SetPos(p.GetSize() + 1);  // refused: fails the view
        return nullptr;
    }
    p.SetPos(pos + n);
    return p.GetDataPtr() + pos;
}

}  // namespace

// The section is read strictly in sequence: face runs, index levels, vertex count, vertex runs,
// then the optional bones and skin, so no step can be moved or skipped without misreading what
// follows. DROPPED is returned for an index count that is not a multiple of 3, and MALFORMED for
// the other failures. In both cases the batch is left partly filled and the view somewhere inside
// the section, so the caller has to discard them.
GeometryBatch::MeshLoad GeometryBatch::LoadMeshFromModelRawMW7(PacketView& p, unsigned flags) {
    m_transformed = false;
    m_hasColoredVertices = (flags & FLAG_FACE_COLOURS) != 0;
    m_hasTransparentVertices = (flags & FLAG_FACE_TRANSPARENCY) != 0;
    m_hidden = (flags & FLAG_HIDDEN) != 0;

    const uint16_t faces = p.g2LE();
    // The fill values stand for faces whose run is absent: without its flag a run is not read, and
    // the array keeps 0xFFFF or 255 for the whole face count.
    m_faceHSL.assign(faces, 0xFFFF);
    m_faceTransparency.assign(faces, 255);
    std::vector<int16_t> faceLabels;
    // Runs are read whole: a run the packet cannot hold reads nothing and
    // fails the view.
    if (m_hasColoredVertices) p.g2ArrLE(m_faceHSL.data(), faces);
    if (m_hasTransparentVertices) p.gArrayBuffer(m_faceTransparency.data(), 0, faces);
    if ((flags & FLAG_FACE_LABELS) != 0) {
        faceLabels.resize(faces);
        p.g2sArrLE(faceLabels.data(), faces);
    }

    const unsigned lods = p.g1();
    // This check also covers the face runs above, which are not tested one by one. It has to come
    // before the loop because lods indexes m_vertexIndexBuffers.
    if (!p.Ok() || lods < 1 || lods > MAX_LOD_LEVELS) return MeshLoad::MALFORMED;
    for (unsigned i = 0; i < lods; ++i) {
        const uint16_t count = p.g2LE();
        if (!p.Ok() || count == 0) return MeshLoad::MALFORMED;
        // The indices themselves are still unread at this point, so the view stands just after the
        // count and cannot be used to find the next section.
        if (count % 3 != 0) {
            LOG_ERROR("GeometryBatch found with indexCount not multiple of 3!");
            return MeshLoad::DROPPED;
        }
        // The most detailed level must have exactly three indices a face, so 12 faces need a count
        // of 36. The label step at the end relies on this when it reads lod0[3 * f + c].
        if (i == 0 && count != unsigned(faces) * 3) return MeshLoad::MALFORMED;
        m_vertexIndexBuffers[i].resize(count);
        p.g2ArrLE(m_vertexIndexBuffers[i].data(), count);
    }
    // With two levels read, levels 2, 3 and 4 become copies of level 1. Code that picks a level
    // can then use the full range without asking how many the record held.
    for (unsigned i = lods; i < MAX_LOD_LEVELS; ++i) m_vertexIndexBuffers[i] = m_vertexIndexBuffers[lods - 1];
    m_numLods = MAX_LOD_LEVELS;

    const uint16_t vertices = p.g2LE();
    if (!p.Ok()) return MeshLoad::MALFORMED;
    // The levels past those read are copies of the last.
    for (unsigned i = 0; i < lods; ++i)
        if (!m_vertexIndexBuffers[i].empty() &&
            *std::max_element(m_vertexIndexBuffers[i].begin(), m_vertexIndexBuffers[i].end()) >= vertices)
            return MeshLoad::MALFORMED;
    // The three arrays run in parallel: index i is the same vertex in each of them, so they must
    // keep the same length.
    m_vertexDataBuffer.assign(vertices, GeometryBatchVertex());
    m_vertexDataBufferPos.assign(vertices, GeometryBatchVertexPos());
    m_vertexDataBufferSkin.assign(vertices, GeometryBatchVertexSkin());
    ResetAnimationMaps();
    if (vertices == 0) return faces == 0 ? MeshLoad::OK : MeshLoad::MALFORMED;

    // Positions, normals, tangents and texture coordinates: 17 bytes a vertex.
    const uint8_t* run = TakeRun(p, size_t(vertices) * 17);
    if (run == nullptr) return MeshLoad::MALFORMED;
    const uint8_t* positions = run;
    // The attributes lie in separate runs one after another, not interleaved. For 10 vertices the
    // positions start at byte 0, the normals at 60, the tangents at 90 and the texture coordinates
    // at 130, ending at 170.
    const uint8_t* normals = positions + 6 * size_t(vertices);
    const uint8_t* tangents = normals + 3 * size_t(vertices);
    const uint8_t* uvs = tangents + 4 * size_t(vertices);
    for (size_t i = 0; i < vertices; ++i) {
        GeometryBatchVertexPos& pos = m_vertexDataBufferPos[i];
        // The two bytes are joined low byte first and then narrowed to int16_t to recover the
        // sign: FE FF gives 0xFFFE, which becomes -2.
        pos.x = float(int16_t(positions[6 * i] | positions[6 * i + 1] << 8));
        pos.y = float(int16_t(positions[6 * i + 2] | positions[6 * i + 3] << 8));
        pos.z = float(int16_t(positions[6 * i + 4] | positions[6 * i + 5] << 8));
        GeometryBatchVertex& v = m_vertexDataBuffer[i];
        for (unsigned k = 0; k < 3; ++k) v.normal[k] = int8_t(normals[3 * i + k]);
        for (unsigned k = 0; k < 4; ++k) v.tangent[k] = int8_t(tangents[4 * i + k]);
        // The one big-endian field.
        v.u = uint16_t(uvs[4 * i] << 8 | uvs[4 * i + 1]);
        v.v = uint16_t(uvs[4 * i + 2] << 8 | uvs[4 * i + 3]);
    }
    if ((flags & FLAG_VERTEX_BONES) != 0) {
        std::vector<int16_t> bones(vertices);
        p.g2sArrLE(bones.data(), vertices);
        if (!p.Ok()) return MeshLoad::MALFORMED;
        // The memo may answer for m_boneIDMap only while this loop is the sole writer of that map,
        // so it lives no longer than the loop. The joint and label steps start memos of their own
        // because they fill other maps.
        SlotMemo memo;
        for (size_t i = 0; i < vertices; ++i) {
            GeometryBatchVertexPos& v = m_vertexDataBufferPos[i];
            const int16_t bone = bones[i];
            // A bone of -1 takes no slot, and the vertex keeps the default boneSlot of
            // GeometryBatchVertexPos.
            if (bone == -1) continue;
            if (!SlotOf(m_boneIDMap, uint16_t(bone), m_boneCount, AnimationConstants::MAX_BONES_IN_BATCH, v.boneSlot,
                        memo))
                return MeshLoad::MALFORMED;
        }
    }
    // Vertices are listed by bone slot, including those that kept the default slot. This has to
    // follow the bone loop, which settles the slots.
    if ((flags & (FLAG_VERTEX_BONES | FLAG_SKIN)) != 0)
        for (size_t i = 0; i < m_vertexDataBufferPos.size(); ++i)
            m_boneVertices[m_vertexDataBufferPos[i].boneSlot].push_back(uint16_t(i));
    if ((flags & FLAG_SKIN) != 0) {
        // The count is read as signed so that a value with the top bit set shows up as negative
        // and is refused before it sizes the vectors.
        const int32_t k = int32_t(p.g4LE());
        // Each entry takes three bytes; a count the section cannot hold is damage.
        if (!p.Ok() || k < 0 || uint64_t(k) * 3 > p.GetSize() - p.GetPos()) return MeshLoad::MALFORMED;
        std::vector<uint16_t> joints(static_cast<size_t>(k));
        std::vector<uint8_t> weights(static_cast<size_t>(k));
        p.g2ArrLE(joints.data(), joints.size());
        p.gArrayBuffer(weights.data(), 0, weights.size());
        // One cursor runs through the entries for the whole mesh. A vertex uses up to four of them
        // and stops early at an id of 0xFFFF or at a weight of 0; the entry that stops it is used
        // up, so the next vertex starts right after it.
        size_t e = 0;
        SlotMemo memo;
        for (GeometryBatchVertexSkin& s : m_vertexDataBufferSkin) {
            uint8_t sum = 0;
            for (unsigned slot = 0; slot < 4 && e < joints.size(); ++slot) {
                const uint16_t joint = joints[e];
                const uint8_t w = weights[e];
                ++e;
                // An id of 0xFFFF ends the vertex's list, as the writer puts it.
                if (joint == 0xFFFF) break;
                uint8_t jointSlot = 0;
                const size_t before = m_jointIDMap.size();
                // Joints draw their slots from m_boneCount, the same counter the bones use, so the
                // two kinds never get the same new slot and the limit holds for both together. If
                // the bones brought the counter to 3, the first new joint gets slot 3.
                if (!SlotOf(m_jointIDMap, joint, m_boneCount, AnimationConstants::MAX_BONES_IN_BATCH, jointSlot, memo))
                    return MeshLoad::MALFORMED;
                // SlotOf advances m_boneCount, so the number of joints is kept apart by watching
                // the map grow. An id already known leaves the map's size and this count alone.
                if (m_jointIDMap.size() != before) ++m_jointCount;
                s.joints[slot] = jointSlot;
                if (w != 0) {
                    s.weights[slot] = w;
                    sum = uint8_t(sum + w);
                } else {
                    // A stored weight of 0 marks the last influence, which receives what is left
                    // of 255. Weights 100, 80, 0 become 100, 80, 75.
                    s.weights[slot] = uint8_t(255 - sum);
                    break;
                }
            }
        }
    } else {
        // Without skin data the first influence carries the full weight.
        for (GeometryBatchVertexSkin& s : m_vertexDataBufferSkin) s.weights[0] = 255;
    }
    // Labels are stored by face but kept by vertex, through the indices of level 0. A vertex
    // shared by several labelled faces ends up with the slot of the last one. The indices were
    // checked against the vertex count above, so they can be used directly.
    if (!faceLabels.empty()) {
        const std::vector<uint16_t>& lod0 = m_vertexIndexBuffers[0];
        SlotMemo memo;
        for (size_t f = 0; f < faceLabels.size(); ++f) {
            if (faceLabels[f] == -1) continue;
            uint8_t slot = 0;
            // Labels have a map and counter separate from bones and joints, and the limit is one
            // above MAX_LABELS_IN_BATCH.
            if (!SlotOf(m_labelIDMap, uint16_t(faceLabels[f]), m_labelCount, AnimationConstants::MAX_LABELS_IN_BATCH + 1,
                        slot, memo))
                return MeshLoad::MALFORMED;
            for (unsigned c = 0; c < 3; ++c) m_vertexDataBufferPos[lod0[3 * f + c]].labelSlot = slot;
        }
    }
    return p.Ok() ? MeshLoad::OK : MeshLoad::MALFORMED;
}

namespace {

// The stride is in bytes, not in elements, so the pointer is stepped as unsigned char. For
// vertices of 32 bytes a stride of 32 moves from one position to the next, whatever the size of T.
template <class T>
const T* Advance(const T* p, size_t stride) {
    return reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(p) + stride);
}

int8_t ToSignedByte(float v) { return int8_t(v * 127.0f); }

uint8_t ToUnsignedByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f); }

}  // namespace

// Positions and indices are required, while null normals, tangents or texture coordinates leave
// those fields at their defaults. The pointers given share one byte stride.
bool GeometryBatch::LoadMeshFromData(size_t vertexCount, size_t stride, const math::Vector3T<float>* positions,
                                     const math::Vector3T<float>* normals, const math::Vector4T<float>* tangents,
                                     const math::Vector2T<float>* texCoords, size_t indexCount,
                                     const uint16_t* indices, const math::Vector3T<float>& colour,
                                     unsigned generalFlags) {
    m_transformed = false;
    m_hasColoredVertices = (generalFlags & FLAG_FACE_COLOURS) != 0;
    m_hasTransparentVertices = (generalFlags & FLAG_FACE_TRANSPARENCY) != 0;
    m_hidden = (generalFlags & FLAG_HIDDEN) != 0;
    TVK_ASSERT_MSG(!m_hasColoredVertices, "Colored vertices not supported when loading from raw mesh data");
    TVK_ASSERT_MSG(!m_hasTransparentVertices, "Transparent vertices not supported when loading from raw mesh data");
    TVK_ASSERT_MSG(!(generalFlags & FLAG_FACE_LABELS), "Model label IDs not supported when loading from raw mesh data");
    const size_t faceCount = indexCount / 3;
    TVK_ASSERT_MSG(faceCount * 3 == indexCount, "faceCount * 3 == indexCount");
    TVK_ASSERT_MSG(indexCount > 0, "indexCount > 0");
    TVK_ASSERT_MSG(positions != nullptr, "pVertexPosData != nullptr");
    if (positions == nullptr || (indexCount > 0 && indices == nullptr)) return false;

    // The colour is packed as red, green, blue from the high byte down: (1, 0.5, 0) gives
    // 0xFF7F00. Its HSL form is then used for the whole mesh.
    const uint32_t rgb = uint32_t(ToUnsignedByte(colour.x)) << 16 | uint32_t(ToUnsignedByte(colour.y)) << 8 |
                         uint32_t(ToUnsignedByte(colour.z));
    m_faceHSL.assign(faceCount, math::MarrowColour::RGBToHSL(rgb));
    m_faceTransparency.assign(faceCount, 255);
    m_vertexIndexBuffers[0].assign(indices, indices + indexCount);
    for (unsigned lod = 1; lod < MAX_LOD_LEVELS; ++lod) m_vertexIndexBuffers[lod] = m_vertexIndexBuffers[0];
    m_numLods = MAX_LOD_LEVELS;

    m_vertexDataBuffer.assign(vertexCount, GeometryBatchVertex());
    m_vertexDataBufferPos.assign(vertexCount, GeometryBatchVertexPos());
    m_vertexDataBufferSkin.assign(vertexCount, GeometryBatchVertexSkin());
    ResetAnimationMaps();
    m_vertexScale = 1.0f;
    m_vertexDataBufferPosLP.clear();

    for (size_t i = 0; i < vertexCount; ++i) {
        GeometryBatchVertexPos& pos = m_vertexDataBufferPos[i];
        pos.x = positions->x;
        pos.y = positions->y;
        pos.z = positions->z;
        positions = Advance(positions, stride);
        GeometryBatchVertex& v = m_vertexDataBuffer[i];
        if (normals != nullptr) {
            v.normal[0] = ToSignedByte(normals->x);
            v.normal[1] = ToSignedByte(normals->y);
            v.normal[2] = ToSignedByte(normals->z);
            // An optional stream advances only inside its own null check, in step with the
            // positions.
            normals = Advance(normals, stride);
        }
        if (tangents != nullptr) {
            v.tangent[0] = ToSignedByte(tangents->x);
            v.tangent[1] = ToSignedByte(tangents->y);
            v.tangent[2] = ToSignedByte(tangents->z);
            // Handedness as MirrorZ keeps it: 127 or -128.
            v.tangent[3] = tangents->w < 0.0f ? int8_t(-128) : int8_t(127);
            tangents = Advance(tangents, stride);
        }
        if (texCoords != nullptr) {
            v.u = types::FloatToFloat16(texCoords->x);
            v.v = types::FloatToFloat16(texCoords->y);
            texCoords = Advance(texCoords, stride);
        }
    }
    // With an index count such as 7 the mesh is still filled, with two faces, but the result is
    // false.
    return faceCount * 3 == indexCount;
}

}  // namespace tvk::graphics
