#pragma once
// The mesh of one batch of a model: shared by the instances that draw it.
// Vertices carry a bone slot and a label slot (0 = none); the id maps name,
// for each bone, joint or label id of the animation, its slot in the batch.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "math/volumes/aabb.h"

namespace tvk::graphics {

struct GeometryBatchVertexPos {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint8_t boneSlot = 0;
    uint8_t labelSlot = 0;
};

class GeometryBatch {
public:
    using IdMap = std::map<uint16_t, uint16_t>;
    static constexpr unsigned MAX_LOD_LEVELS = 5;

    GeometryBatch() = default;
    GeometryBatch(const GeometryBatch&) = default;
    GeometryBatch& operator=(const GeometryBatch&) = default;

    void UpdateAABB();
    const math::AABB& GetAABB() const { return m_aabb; }

    const IdMap& GetLabelIDMap() const { return m_labelIDMap; }
    const IdMap& GetBoneIDMap() const { return m_boneIDMap; }
    const IdMap& GetJointIDMap() const { return m_jointIDMap; }
    IdMap& GetLabelIDMap() { return m_labelIDMap; }
    IdMap& GetBoneIDMap() { return m_boneIDMap; }
    IdMap& GetJointIDMap() { return m_jointIDMap; }
    uint8_t GetBoneCount() const { return m_boneCount; }
    uint8_t GetLabelCount() const { return m_labelCount; }
    bool HasBones() const { return m_boneCount > 1; }

    std::vector<GeometryBatchVertexPos>& GetVertexDataBufferPos() { return m_vertexDataBufferPos; }
    const std::vector<GeometryBatchVertexPos>& GetVertexDataBufferPos() const { return m_vertexDataBufferPos; }
    std::vector<uint16_t>& GetVertexIndexBuffer(unsigned lod = 0) { return m_vertexIndexBuffers[lod]; }
    const std::vector<uint16_t>& GetVertexIndexBuffer(unsigned lod = 0) const { return m_vertexIndexBuffers[lod]; }
    std::vector<uint16_t>& GetFaceHSLBuffer() { return m_faceHSL; }
    std::vector<uint8_t>& GetFaceTransparencyBuffer() { return m_faceTransparency; }
    size_t GetVertexCount() const { return m_vertexDataBufferPos.size(); }
    size_t GetIndexCount() const { return m_vertexIndexBuffers[0].size(); }

private:
    math::AABB m_aabb;
    uint8_t m_boneCount = 1;
    uint8_t m_labelCount = 1;
    IdMap m_labelIDMap;
    IdMap m_boneIDMap;
    IdMap m_jointIDMap;
    std::array<std::vector<uint16_t>, MAX_LOD_LEVELS> m_vertexIndexBuffers;
    std::vector<uint16_t> m_faceHSL;
    std::vector<uint8_t> m_faceTransparency;
    std::vector<GeometryBatchVertexPos> m_vertexDataBufferPos;
};

}  // namespace tvk::graphics
