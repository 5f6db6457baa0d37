/*
 * Edits a batch's mesh on the CPU and prepares it for the GPU. Position edits work on the float
 * positions and mark the batch transformed, while the Bake methods write per-vertex attributes by
 * walking the LOD 0 indices. CreateSecondaryVertexBuffers ends the editing stage: it turns the
 * float positions into the 16-bit stream and frees them, so edits and tile baking have to come
 * before it. Faces are held as parallel arrays, with three indices, one HSL colour and one
 * transparency for face f, and code that adds or reorders faces has to keep these in step.
 */
#include "geometry_batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "core/assert.h"
#include "hal/render/resources/vertex_declaration.h"
#include "math/colour/marrow_colour.h"
#include "math/colour/packed_colour.h"

namespace tvk::graphics {

namespace {

// Clamps before the cast, because converting a float outside the byte's range is undefined. The
// cast drops the fraction: 0.5 gives 63.5 and is stored as 63, which unpacks to about 0.496.
int8_t ToSignedByte(float v) { return int8_t(std::clamp(v * 127.0f, -128.0f, 127.0f)); }

// A unit direction in the first three signed bytes of a vertex field, and back.
void PackDirection(int8_t* out, const math::Vector3T<float>& d) {
    out[0] = ToSignedByte(d.x);
    out[1] = ToSignedByte(d.y);
    out[2] = ToSignedByte(d.z);
}

math::Vector3T<float> UnpackDirection(const int8_t* in) {
    return {float(in[0]) / 127.0f, float(in[1]) / 127.0f, float(in[2]) / 127.0f};
}

// -(-128) does not fit a byte: it stays at the largest positive value.
int8_t NegateByte(int8_t v) { return v == -128 ? int8_t(127) : int8_t(-v); }

}  // namespace

void GeometryBatchVertex::SetNormal(const math::Vector3T<float>& n) { PackDirection(normal, n); }

math::Vector3T<float> GeometryBatchVertex::GetNormal() const { return UnpackDirection(normal); }

// Writes x, y and z only, so the handedness in tangent[3] survives.
void GeometryBatchVertex::SetTangent(const math::Vector3T<float>& t) { PackDirection(tangent, t); }

math::Vector3T<float> GeometryBatchVertex::GetTangent() const { return UnpackDirection(tangent); }

// Members missing from this list, such as the GPU buffers, the input-assembler states and
// m_resourcesCreated, keep their defaults, so a copy needs its own CreateRenderingResources call.
// The list is kept by hand: a new CPU member is lost in copies until it is added here.
GeometryBatch::GeometryBatch(const GeometryBatch& o)
    : FaceColouredBatch(o),
      m_aabb(o.m_aabb),
      m_boneCount(o.m_boneCount),
      m_jointCount(o.m_jointCount),
      m_transformed(o.m_transformed),
      m_hasColoredVertices(o.m_hasColoredVertices),
      m_hasTransparentVertices(o.m_hasTransparentVertices),
      m_shareLight(o.m_shareLight),
      m_hidden(o.m_hidden),
      m_vertexScale(1.0f),
      m_labelCount(o.m_labelCount),
      m_labelIDMap(o.m_labelIDMap),
      m_boneIDMap(o.m_boneIDMap),
      m_boneVertices(o.m_boneVertices),
      m_jointIDMap(o.m_jointIDMap),
      m_numLods(o.m_numLods),
      m_vertexIndexBuffers(o.m_vertexIndexBuffers),
      m_faceHSLBaked(o.m_faceHSLBaked),
      m_faceTransparency(o.m_faceTransparency),
      m_vertexDataBuffer(o.m_vertexDataBuffer),
      m_vertexDataBufferPos(o.m_vertexDataBufferPos),
      m_vertexDataBufferPosLP(o.m_vertexDataBufferPosLP),
      m_vertexDataBufferSkin(o.m_vertexDataBufferSkin) {}

void GeometryBatch::Assign(const GeometryBatch& o) {
    // Has to come before the next call, or assigning a batch to itself would drop its own GPU
    // resources.
    if (this == &o) return;
    DestroyRenderingResources();
    m_aabb = o.m_aabb;
    m_transformed = o.m_transformed;
    m_hasColoredVertices = o.m_hasColoredVertices;
    m_hasTransparentVertices = o.m_hasTransparentVertices;
    m_shareLight = o.m_shareLight;
    m_hidden = o.m_hidden;
    m_faceHSLBaked = o.m_faceHSLBaked;
    m_labelCount = o.m_labelCount;
    m_labelIDMap = o.m_labelIDMap;
    m_boneCount = o.m_boneCount;
    m_boneIDMap = o.m_boneIDMap;
    m_boneVertices = o.m_boneVertices;
    m_numLods = o.m_numLods;
    m_vertexIndexBuffers = o.m_vertexIndexBuffers;
    m_faceHSL = o.m_faceHSL;
    m_faceTransparency = o.m_faceTransparency;
    m_vertexDataBuffer = o.m_vertexDataBuffer;
    m_vertexDataBufferPos = o.m_vertexDataBufferPos;
    m_vertexDataBufferPosLP = o.m_vertexDataBufferPosLP;
}

// Bone and label counts restart at 1 because slot 0 means "none" and is counted, which is why
// HasBones tests for more than 1. Joints have no such reserved entry in their count, so theirs
// restarts at 0.
void GeometryBatch::ResetAnimationMaps() {
    m_labelCount = 1;
    m_labelIDMap.clear();
    m_boneCount = 1;
    m_boneIDMap.clear();
    m_boneVertices.clear();
    m_jointCount = 0;
    m_jointIDMap.clear();
}

// Measures whichever position stream is filled, preferring the 16-bit one. With no vertices at all
// the box stays as Reset left it.
void GeometryBatch::UpdateAABB() {
    m_aabb.Reset();
    if (m_vertexDataBufferPosLP.size() == 0) {
        for (const GeometryBatchVertexPos& v : m_vertexDataBufferPos) m_aabb.AddPoint({v.x, v.y, v.z});
        return;
    }
    for (const GeometryBatchVertexPosLP& v : m_vertexDataBufferPosLP) m_aabb.AddPoint(v.GetPosition());
    // The 16-bit positions are in units of the vertex scale, so the box is brought back to model
    // units: a stored 32767 at scale 2 stands for 65534.
    if (m_vertexScale != 1.0f && m_aabb.IsValid())
        m_aabb = math::AABB(m_aabb.GetMin() * m_vertexScale, m_aabb.GetMax() * m_vertexScale);
}

template <class F>
void GeometryBatch::EditPositions(F f) {
    TVK_ASSERT(!m_vertexDataBufferPos.empty());
    for (GeometryBatchVertexPos& v : m_vertexDataBufferPos) {
        const math::Vector3T<float> p = f(math::Vector3T<float>(v.x, v.y, v.z));
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
    }
    m_transformed = true;
}

// Moves positions only. A matrix that also turns the mesh needs a matching TransformNormals call
// for the lighting to follow.
void GeometryBatch::Transform(const math::Matrix44T<float>& m) {
    EditPositions([&](const math::Vector3T<float>& p) { return m.TransformPoint(p); });
}

void GeometryBatch::Translate(const math::Vector3T<float>& t) {
    EditPositions([&](const math::Vector3T<float>& p) { return p + t; });
}

void GeometryBatch::Scale(const math::Vector3T<float>& s) {
    EditPositions([&](const math::Vector3T<float>& p) { return p * s; });
}

// Each call unpacks, turns and repacks the bytes, so a component can lose up to 1/127 every time.
// Rotate90 avoids that loss for quarter turns.
void GeometryBatch::TransformNormals(const math::QuaternionT<float>& q, bool alsoTangents) {
    TVK_ASSERT(!m_vertexDataBufferPos.empty());
    for (GeometryBatchVertex& v : m_vertexDataBuffer) {
        v.SetNormal(v.GetNormal() * q);
        if (alsoTangents) v.SetTangent(v.GetTangent() * q);
    }
    m_transformed = true;
}

void GeometryBatch::Rotate(const math::QuaternionT<float>& q, bool rotateNormals) {
    EditPositions([&](const math::Vector3T<float>& p) { return p * q; });
    if (rotateNormals) TransformNormals(q, true);
}

void GeometryBatch::Rotate90(Rotation90 rotation, bool rotateNormals) {
    // Returns before the batch is marked transformed, since nothing has moved.
    if (rotation == Rotation90::NONE) return;
    TVK_ASSERT(!m_vertexDataBuffer.empty());
    for (GeometryBatchVertexPos& v : m_vertexDataBufferPos) {
        const math::Vector3T<float> p = LocationHelpers::Rotate90(rotation, {v.x, v.y, v.z});
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
    }
    if (rotateNormals) {
        // On the bytes directly: a quarter turn only swaps and negates.
        auto turn = [rotation](int8_t& x, int8_t& z) {
            // Both old values are saved first because each assignment overwrites one the other
            // needs. A QUARTER turn takes (x, z) = (127, 0) to (0, -127). The tangent's w is left
            // alone, as a rotation keeps handedness.
            const int8_t ox = x, oz = z;
            switch (rotation) {
                case Rotation90::QUARTER: x = oz; z = NegateByte(ox); break;
                case Rotation90::HALF: x = NegateByte(ox); z = NegateByte(oz); break;
                case Rotation90::THREE_QUARTERS: x = NegateByte(oz); z = ox; break;
                default: break;
            }
        };
        for (GeometryBatchVertex& v : m_vertexDataBuffer) {
            turn(v.normal[0], v.normal[2]);
            turn(v.tangent[0], v.tangent[2]);
        }
    }
    m_transformed = true;
}

void GeometryBatch::MirrorZ() {
    // Swapping the last two corners turns triangle (a, b, c) into (a, c, b). Every level of detail
    // is done because they all index the one vertex set reflected below.
    for (std::vector<uint16_t>& lod : m_vertexIndexBuffers)
        for (size_t f = 0; f + 2 < lod.size(); f += 3) std::swap(lod[f + 1], lod[f + 2]);
    for (GeometryBatchVertexPos& v : m_vertexDataBufferPos) v.z = -v.z;
    for (GeometryBatchVertex& v : m_vertexDataBuffer) {
        v.normal[2] = NegateByte(v.normal[2]);
        v.tangent[2] = NegateByte(v.tangent[2]);
        // Handedness toggles between 127 and -128, so mirroring twice restores it. A value other
        // than 127, including 0, becomes 127.
        v.tangent[3] = v.tangent[3] == 127 ? int8_t(-128) : int8_t(127);
    }
    m_transformed = true;
    // Refreshed only when bounds were already computed; otherwise they are left for a later
    // UpdateAABB.
    if (m_aabb.IsValid()) UpdateAABB();
}

// Changes height only: x and z stay, and y is replaced by what HillChangeVertex returns for the
// vertex. Normals and bounds are not updated.
void GeometryBatch::HillChange(graphics::HillChange kind, int parameter, const HeightMap& floor,
                               const HeightMap& ceiling, const LocationHelpers::LocationHillChangeData& data) {
    for (GeometryBatchVertexPos& v : m_vertexDataBufferPos)
        v.y = float(LocationHelpers::HillChangeVertex(kind, parameter, data, floor, ceiling, {v.x, v.y, v.z}));
    m_transformed = true;
}

void GeometryBatch::BakeHSLColors(uint32_t first, uint32_t end, uint16_t greyLevel, uint32_t whiteness,
                                  uint32_t brightness) {
    // This method reads the baked flag but does not set it, so a caller can bake several ranges
    // with different light settings and call SetFaceHSLBaked after the last one.
    if (m_faceHSLBaked) return;
    const std::vector<uint16_t>& lod0 = m_vertexIndexBuffers[0];
    end = std::min<uint32_t>(end, uint32_t(lod0.size()));
    for (uint32_t i = first; i < end; ++i) {
        // Three index positions make a face, so position 7 belongs to face 2. A vertex shared by
        // several faces keeps the colour of the last one baked, so faces of different colours need
        // vertices of their own.
        const size_t face = i / 3;
        const uint16_t vertex = lod0[i];
        if (face >= m_faceHSL.size() || vertex >= m_vertexDataBuffer.size()) continue;
        const uint32_t unwhitened = math::MarrowColour::HSLToRGB(m_faceHSL[face]);
        const uint32_t rgb = math::ApplyOffsetToFaceColour(unwhitened, greyLevel, whiteness, brightness);
        GeometryBatchVertex& v = m_vertexDataBuffer[vertex];
        v.colour[0] = uint8_t(rgb >> 16);
        v.colour[1] = uint8_t(rgb >> 8);
        v.colour[2] = uint8_t(rgb);
        // A face with no transparency entry is opaque.
        v.colour[3] = face < m_faceTransparency.size() ? m_faceTransparency[face] : 255;
        v.colour2[0] = uint8_t(unwhitened >> 16);
        v.colour2[1] = uint8_t(unwhitened >> 8);
        v.colour2[2] = uint8_t(unwhitened);
    }
}

void GeometryBatch::BakeTextureMeta(uint32_t first, uint32_t end, const ModelTextureMeta& meta) {
    const std::vector<uint16_t>& lod0 = m_vertexIndexBuffers[0];
    end = std::min<uint32_t>(end, uint32_t(lod0.size()));
    for (uint32_t i = first; i < end; ++i) {
        if (lod0[i] >= m_vertexDataBuffer.size()) continue;
        GeometryBatchVertex& v = m_vertexDataBuffer[lod0[i]];
        // Split by hand into low and high byte: 0x0305 is stored as 5, then 3.
        v.materialSettingsSlot[0] = uint8_t(meta.m_settingsSlotXY & 0xFF);
        v.materialSettingsSlot[1] = uint8_t(meta.m_settingsSlotXY >> 8);
    }
}

void GeometryBatch::BakeBatchFlags(uint8_t flags) {
    for (GeometryBatchVertex& v : m_vertexDataBuffer) v.batchFlags = flags;
}

// Needs the float positions: once they are freed, every index fails the size check below and
// nothing is written.
void GeometryBatch::BakeTile(uint32_t first, uint32_t end, uint8_t tileLevel, uint8_t originTileX,
                             uint8_t originTileZ, uint8_t minTileX, uint8_t minTileZ, uint8_t tileCountX,
                             uint8_t tileCountZ) {
    const std::vector<uint16_t>& lod0 = m_vertexIndexBuffers[0];
    end = std::min<uint32_t>(end, uint32_t(lod0.size()));
    auto tile = [](float position, uint8_t origin, uint8_t minimum, uint8_t count) {
        int t = int(uint8_t(int(std::floor((position + float(origin) * 128.0f) / 128.0f))));
        // The last tile is never below the first, even for a count of 0, which keeps the clamp's
        // bounds in order. For position 300, origin 10, minimum 10 and count 2, the tile is
        // floor(1580 / 128) = 12, which is clamped to 11. So a vertex on or past the far edge
        // still counts as inside the footprint.
        const int last = std::max(int(minimum), int(minimum) + int(count) - 1);
        t = std::clamp(t, int(minimum), last);
        return uint8_t(std::clamp(t, 0, 63));
    };
    for (uint32_t i = first; i < end; ++i) {
        const uint16_t index = lod0[i];
        if (index >= m_vertexDataBuffer.size() || index >= m_vertexDataBufferPos.size()) continue;
        GeometryBatchVertex& v = m_vertexDataBuffer[index];
        const GeometryBatchVertexPos& p = m_vertexDataBufferPos[index];
        v.tileLevel = tileLevel;
        v.tilePositionX = tile(p.x, originTileX, minTileX, tileCountX);
        v.tilePositionZ = tile(p.z, originTileZ, minTileZ, tileCountZ);
    }
}

void GeometryBatch::BakeShareLightNormals(const ShareLightMap& map) {
    const std::vector<uint16_t>& lod0 = m_vertexIndexBuffers[0];
    // Marks the vertices of faces whose three packed normals are identical. Those faces are
    // flat-shaded, and a shared normal would round off their edges.
    std::vector<bool> flat(m_vertexDataBuffer.size(), false);
    for (size_t f = 0; f + 2 < lod0.size(); f += 3) {
        const uint16_t a = lod0[f], b = lod0[f + 1], c = lod0[f + 2];
        if (a >= flat.size() || b >= flat.size() || c >= flat.size()) continue;
        const auto& na = m_vertexDataBuffer[a].normal;
        if (std::memcmp(na, m_vertexDataBuffer[b].normal, 3) == 0 && std::memcmp(na, m_vertexDataBuffer[c].normal, 3) == 0)
            flat[a] = flat[b] = flat[c] = true;
    }
    const size_t n = std::min(m_vertexDataBuffer.size(), m_vertexDataBufferPos.size());
    for (size_t i = 0; i < n; ++i) {
        if (flat[i]) continue;
        const GeometryBatchVertexPos& p = m_vertexDataBufferPos[i];
        // The lookup matches exact float positions, so the map has to be filled from coordinates
        // in the same space as this batch's.
        const auto found = map.find({p.x, p.y, p.z});
        // A count of 1 means no other normal met here, so there is nothing to share.
        if (found == map.end() || found->second.m_count <= 1) continue;
        const math::Vector3T<float>& normal = found->second.m_normal;
        // Opposed normals can cancel to zero, which gives no direction to light by; the vertex
        // then keeps its own.
        if (normal.x == 0.0f && normal.y == 0.0f && normal.z == 0.0f) continue;
        m_vertexDataBuffer[i].SetNormal(normal);
    }
}

void GeometryBatch::CreateSecondaryVertexBuffers() {
    const size_t vertexDataBufferSize = m_vertexDataBufferPos.size();
    TVK_ASSERT(m_aabb.IsValid() || m_vertexIndexBuffers[0].empty());
    TVK_ASSERT(!VertexBuffersInitialised());
    TVK_ASSERT(vertexDataBufferSize > 0);
    if (VertexBuffersInitialised() || vertexDataBufferSize == 0) return;
    float scale = 1.0f;
    m_vertexScale = 1.0f;
    if (m_aabb.IsValid()) {
        const math::Vector3T<float> lo = m_aabb.GetMin(), hi = m_aabb.GetMax();
        const bool fits = lo.x >= -32768.0f && lo.y >= -32768.0f && lo.z >= -32768.0f && hi.x <= 32767.0f &&
                          hi.y <= 32767.0f && hi.z <= 32767.0f;
        if (!fits) {
            // The scale comes from the coordinate furthest from zero. With a largest value of
            // 65534 it is 0.5, the vertex scale becomes 2, and that corner is stored as 32767.
            const float m = std::max({std::fabs(std::min({lo.x, lo.y, lo.z})), hi.x, hi.y, hi.z});
            scale = 32767.0f / m;
            m_vertexScale = 1.0f / scale;
        }
    }
    m_vertexDataBufferPosLP = Array<GeometryBatchVertexPosLP>(vertexDataBufferSize);
    for (size_t i = 0; i < vertexDataBufferSize; ++i) {
        const GeometryBatchVertexPos& p = m_vertexDataBufferPos[i];
        GeometryBatchVertexPosLP& lp = m_vertexDataBufferPosLP[i];
        // Points outside the box the scale was chosen for are clamped.
        auto fit = [](float v) { return std::clamp(v, -32768.0f, 32767.0f); };
        // SetPosition casts to whole numbers, so fractions are dropped: 10.9 is stored as 10.
        lp.SetPosition({fit(p.x * scale), fit(p.y * scale), fit(p.z * scale)});
        lp.boneSlot = p.boneSlot;
        lp.labelSlot = p.labelSlot;
    }
    // Swapping with an empty vector releases the memory, whereas clear() would keep the capacity.
    std::vector<GeometryBatchVertexPos>().swap(m_vertexDataBufferPos);
}

void GeometryBatch::DestroyCPUBuffers() {
    TVK_ASSERT(IsHidden());
    std::vector<GeometryBatchVertex>().swap(m_vertexDataBuffer);
    std::vector<GeometryBatchVertexPos>().swap(m_vertexDataBufferPos);
    m_vertexDataBufferPosLP.clear();
    std::vector<GeometryBatchVertexSkin>().swap(m_vertexDataBufferSkin);
    for (std::vector<uint16_t>& lod : m_vertexIndexBuffers) std::vector<uint16_t>().swap(lod);
}

// Sets capacity only, sizes stay as they are. Colours and transparencies get a third of the index
// count, one entry a face.
void GeometryBatch::Reserve(uint32_t indexCount, uint32_t vertexCount) {
    for (std::vector<uint16_t>& lod : m_vertexIndexBuffers) lod.reserve(indexCount);
    m_faceHSL.reserve(indexCount / 3);
    m_faceTransparency.reserve(indexCount / 3);
    m_vertexDataBuffer.reserve(vertexCount);
    m_vertexDataBufferPos.reserve(vertexCount);
    m_vertexDataBufferSkin.reserve(vertexCount);
}

// Empties the three parallel face arrays together and leaves the vertices, so that PushFaceRange
// can refill them in a new order.
void GeometryBatch::ClearFaceData() {
    m_vertexIndexBuffers[0].clear();
    m_faceHSL.clear();
    m_faceTransparency.clear();
}

// Appends faces [firstFace, endFace) of the source: 2 to 4 copies index positions 6 to 11. Indices
// are copied unchanged, so both batches need the same vertex numbering. The source has to be a
// different batch, since inserting a vector's own range into itself is undefined.
void GeometryBatch::PushFaceRange(const GeometryBatch& source, uint16_t firstFace, uint16_t endFace) {
    const std::vector<uint16_t>& lod0 = source.m_vertexIndexBuffers[0];
    endFace = uint16_t(std::min<size_t>(endFace, source.m_faceHSL.size()));
    for (uint16_t f = firstFace; f < endFace; ++f) {
        if (size_t(f) * 3 + 2 >= lod0.size()) break;
        m_vertexIndexBuffers[0].insert(m_vertexIndexBuffers[0].end(), lod0.begin() + f * 3, lod0.begin() + f * 3 + 3);
        m_faceHSL.push_back(source.m_faceHSL[f]);
        // Pads a missing entry with opaque, so the transparency array stays as long as the colour
        // array.
        m_faceTransparency.push_back(f < source.m_faceTransparency.size() ? source.m_faceTransparency[f] : 255);
    }
}

}  // namespace tvk::graphics
