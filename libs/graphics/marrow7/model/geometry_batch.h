#pragma once
// The mesh of one batch of a model: shared by the instances that draw it.
// Vertices carry a bone slot and a label slot (0 = none); the id maps name,
// for each bone, joint or label id of the animation, its slot in the batch.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "graphics/marrow7/animation/animation_constants.h"
#include "math/vector/vector2.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "math/volumes/aabb.h"

namespace tvk {
class PacketView;
}

namespace tvk::graphics {

struct GeometryBatchVertexPos {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint8_t boneSlot = 0;
    uint8_t labelSlot = 0;
};

// The per-vertex attributes: half-float texture coordinates (a vertex with
// either non-zero is textured), the normal times 127, four stored bytes (the
// second is the face-normal flag: lit with its face's normal, not a smoothed
// one), and the baked vertex colour (RGBA) with its RGB copy.
struct GeometryBatchVertex {
    uint16_t u = 0, v = 0;
    int8_t normal[3] = {0, 0, 0};
    int8_t tangent[4] = {0, 0, 0, 0};
    uint8_t colour[4] = {0, 0, 0, 0};
    uint8_t colour2[3] = {0, 0, 0};

    bool UsesFaceNormal() const { return tangent[1] != 0; }
    bool IsTextured() const { return u != 0 || v != 0; }
};

// Up to four joint slots and their weights (255 in all for a skinned vertex).
struct GeometryBatchVertexSkin {
    uint8_t joints[4] = {0, 0, 0, 0};
    uint8_t weights[4] = {0, 0, 0, 0};
};

class GeometryBatch {
public:
    using IdMap = std::map<uint16_t, uint16_t>;
    static constexpr unsigned MAX_LOD_LEVELS = 5;

    // Mesh flag bits of the model record.
    static constexpr unsigned FLAG_FACE_COLOURS = 0x01;
    static constexpr unsigned FLAG_FACE_TRANSPARENCY = 0x02;
    static constexpr unsigned FLAG_FACE_LABELS = 0x04;
    static constexpr unsigned FLAG_VERTEX_BONES = 0x08;
    static constexpr unsigned FLAG_HIDDEN = 0x10;
    static constexpr unsigned FLAG_SKIN = 0x20;

    GeometryBatch() = default;
    GeometryBatch(const GeometryBatch&) = default;
    GeometryBatch& operator=(const GeometryBatch&) = default;

    enum class MeshLoad {
        OK,
        // An index count that does not make triangles: this batch is
        // dropped, the record reads on right after that count.
        DROPPED,
        // The section does not hold together (short, empty or mismatched
        // index lists, indices past the vertices, more slots than a batch
        // has): the whole record is refused.
        MALFORMED,
    };
    // One mesh section of a model record.
    MeshLoad LoadMeshFromModelRawMW7(PacketView& packet, unsigned meshFlags);
    // A batch of plain triangles from interleaved arrays: each pointer (any
    // but positions may be null) advances by stride bytes a vertex. Every
    // face takes `colour` (RGB, 0 to 1) and is opaque; the five LOD lists
    // are all `indices`. Face colours, transparency and labels cannot come
    // this way (asserted), nor an index count that makes no triangles.
    bool LoadMeshFromData(size_t vertexCount, size_t stride, const math::Vector3T<float>* positions,
                          const math::Vector3T<float>* normals, const math::Vector4T<float>* tangents,
                          const math::Vector2T<float>* texCoords, size_t indexCount, const uint16_t* indices,
                          const math::Vector3T<float>& colour, unsigned generalFlags);
    bool IsTransformed() const { return m_transformed; }
    void SetTransformed(bool transformed) { m_transformed = transformed; }
    unsigned GetNumLods() const { return m_numLods; }

    void UpdateAABB();
    const math::AABB& GetAABB() const { return m_aabb; }

    // Every face of colour `from` takes colour `to`.
    void RecolourSingle(uint16_t from, uint16_t to);
    // Reflects the mesh in z = 0: positions and normals negated in z, and
    // each triangle's winding reversed so that it still faces outwards.
    void MirrorZ();
    // Whether the face colours have been baked into the vertex colours.
    bool IsFaceHSLBaked() const { return m_faceHSLBaked; }
    void SetFaceHSLBaked(bool baked) { m_faceHSLBaked = baked; }

    const IdMap& GetLabelIDMap() const { return m_labelIDMap; }
    const IdMap& GetBoneIDMap() const { return m_boneIDMap; }
    const IdMap& GetJointIDMap() const { return m_jointIDMap; }
    IdMap& GetLabelIDMap() { return m_labelIDMap; }
    IdMap& GetBoneIDMap() { return m_boneIDMap; }
    IdMap& GetJointIDMap() { return m_jointIDMap; }
    uint8_t GetBoneCount() const { return m_boneCount; }
    uint8_t GetLabelCount() const { return m_labelCount; }
    bool HasBones() const { return m_boneCount > 1; }
    uint8_t GetJointCount() const { return m_jointCount; }
    bool IsHidden() const { return m_hidden; }
    bool HasFaceTransparency() const { return m_hasTransparentVertices; }
    const std::vector<GeometryBatchVertex>& GetVertexDataBuffer() const { return m_vertexDataBuffer; }
    const std::vector<GeometryBatchVertexSkin>& GetVertexDataBufferSkin() const { return m_vertexDataBufferSkin; }
    const std::vector<uint8_t>& GetFaceTransparencyBuffer() const { return m_faceTransparency; }
    const std::vector<uint16_t>& GetFaceHSLBuffer() const { return m_faceHSL; }

    std::vector<GeometryBatchVertexPos>& GetVertexDataBufferPos() { return m_vertexDataBufferPos; }
    const std::vector<GeometryBatchVertexPos>& GetVertexDataBufferPos() const { return m_vertexDataBufferPos; }
    std::vector<uint16_t>& GetVertexIndexBuffer(unsigned lod = 0) { return m_vertexIndexBuffers[lod]; }
    const std::vector<uint16_t>& GetVertexIndexBuffer(unsigned lod = 0) const { return m_vertexIndexBuffers[lod]; }
    std::vector<uint16_t>& GetFaceHSLBuffer() { return m_faceHSL; }
    std::vector<GeometryBatchVertex>& GetVertexDataBuffer() { return m_vertexDataBuffer; }
    std::vector<uint8_t>& GetFaceTransparencyBuffer() { return m_faceTransparency; }
    size_t GetVertexCount() const { return m_vertexDataBufferPos.size(); }
    size_t GetIndexCount() const { return m_vertexIndexBuffers[0].size(); }

private:
    math::AABB m_aabb;
    uint8_t m_boneCount = 1;
    uint8_t m_jointCount = 0;
    bool m_transformed = false;
    unsigned m_numLods = 1;
    bool m_hasColoredVertices = false;
    bool m_hasTransparentVertices = false;
    bool m_hidden = false;
    bool m_faceHSLBaked = false;
    uint8_t m_labelCount = 1;
    IdMap m_labelIDMap;
    IdMap m_boneIDMap;
    IdMap m_jointIDMap;
    std::array<std::vector<uint16_t>, MAX_LOD_LEVELS> m_vertexIndexBuffers;
    std::vector<uint16_t> m_faceHSL;
    std::vector<uint8_t> m_faceTransparency;
    std::vector<GeometryBatchVertex> m_vertexDataBuffer;
    std::vector<GeometryBatchVertexPos> m_vertexDataBufferPos;
    std::vector<GeometryBatchVertexSkin> m_vertexDataBufferSkin;
};

}  // namespace tvk::graphics
