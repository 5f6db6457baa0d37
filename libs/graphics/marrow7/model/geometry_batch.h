#pragma once
// The mesh of one batch of a model: shared by the instances that draw it.
// Up to five levels of detail over one vertex set, per-face colour and
// transparency, per-vertex bone, joint and label slots (0 = none) with the
// id maps that name, for each bone, joint or label id of the animation, its
// slot, and the GPU buffers made from all that once editing is done.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "graphics/marrow7/animation/animation_constants.h"
#include "graphics/marrow7/model/face_coloured_batch.h"
#include "graphics/marrow7/model/location_helpers.h"
#include "graphics/marrow7/model/lod_levels.h"
#include "graphics/marrow7/model/source_model_section.h"
#include "graphics/marrow7/model/weld_allocator.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/state/draw_call_state.h"
#include "math/matrix/matrix44.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector2.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "math/volumes/aabb.h"
#include "tvl/containers/array.h"

namespace tvk {
class PacketView;
}

namespace tvk::graphics {

struct GeometryBatchVertexPos {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    uint8_t boneSlot = 0;
    uint8_t labelSlot = 0;
};

// The GPU's position stream: positions in units of the batch's vertex scale.
struct GeometryBatchVertexPosLP {
    int16_t x = 0, y = 0, z = 0;
    uint8_t boneSlot = 0;
    uint8_t labelSlot = 0;

    void SetPosition(const math::Vector3T<float>& p) {
        x = int16_t(p.x);
        y = int16_t(p.y);
        z = int16_t(p.z);
    }
    math::Vector3T<float> GetPosition() const { return {float(x), float(y), float(z)}; }
};
static_assert(sizeof(GeometryBatchVertexPosLP) == 8);

// The per-vertex attributes as the GPU's second stream carries them: half
// float texture coordinates (a vertex with either non-zero is textured), the
// normal times 127, the batch's material flags, the tangent times 127 with
// its handedness in w (the classic export keeps its own two bytes in x and
// y: a depth bias and the face-normal flag, lit with its face's normal
// rather than a smoothed one), the baked colour (RGBA) and its unwhitened
// RGB, the tile level, the material's settings slot in the texture atlas and
// the tile position.
struct GeometryBatchVertex {
    uint16_t u = 0, v = 0;
    int8_t normal[3] = {0, 0, 0};
    uint8_t batchFlags = 0;
    int8_t tangent[4] = {0, 0, 0, 0};
    uint8_t colour[4] = {0, 0, 0, 0};
    uint8_t colour2[3] = {0, 0, 0};
    uint8_t tileLevel = 0;
    uint8_t materialSettingsSlot[2] = {0, 0};
    uint8_t tilePositionX = 0;
    uint8_t tilePositionZ = 0;

    bool UsesFaceNormal() const { return tangent[1] != 0; }
    bool IsTextured() const { return u != 0 || v != 0; }
    void SetNormal(const math::Vector3T<float>& n);
    math::Vector3T<float> GetNormal() const;
    void SetTangent(const math::Vector3T<float>& t);
    math::Vector3T<float> GetTangent() const;
};
static_assert(sizeof(GeometryBatchVertex) == 24);

// Up to four joint slots and their weights (255 in all for a skinned vertex).
struct GeometryBatchVertexSkin {
    uint8_t joints[4] = {0, 0, 0, 0};
    uint8_t weights[4] = {0, 0, 0, 0};
};
static_assert(sizeof(GeometryBatchVertexSkin) == 8);

// A material's settings slot in the texture atlas (x in the low byte).
struct ModelTextureMeta {
    uint16_t m_settingsSlotXY = 0;
};

// Exact float positions as keys: welding joins vertices that coincide.
struct VertexPositionHash {
    // noexcept: the maps then keep no hash in their nodes, so a weld node
    // fits one 24-byte block of the thread's free list.
    size_t operator()(const math::Vector3T<float>& v) const noexcept {
        // +0 and -0 are one position.
        auto bits = [](float f) {
            uint32_t b = 0;
            f = f == 0.0f ? 0.0f : f;
            std::memcpy(&b, &f, sizeof b);
            return uint64_t(b);
        };
        // Whole-number coordinates leave the low bits of every word zero: mix
        // all of them into the result.
        uint64_t h = (bits(v.x) << 32 | bits(v.y)) * 0x9E3779B97F4A7C15ull ^ bits(v.z);
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        return size_t(h);
    }
};
// The joints (low 8 bits of their ids) and weights a welded position keeps.
struct SharedVertexSkin {
    uint8_t joints[4] = {0, 0, 0, 0};
    uint8_t weights[4] = {0, 0, 0, 0};
};
// The normals that meet at a position, summed by whoever fills the map.
struct SharedVertexCountNormal {
    int32_t m_count = 0;
    math::Vector3T<float> m_normal{0.0f, 0.0f, 0.0f};
};
// The welding maps take their nodes from this thread's two free lists. A
// skin node holds 8 bytes more than a bone node and does not fit a 24-byte
// block, so its list has blocks of its own node size.
using WeldBoneMap =
    std::unordered_map<math::Vector3T<float>, uint16_t, VertexPositionHash, std::equal_to<math::Vector3T<float>>,
                       WeldNodeAllocator<std::pair<const math::Vector3T<float>, uint16_t>, WeldNodeList::BONES>>;
inline constexpr size_t WELD_SKIN_NODE_SIZE = 32;
using WeldSkinMap =
    std::unordered_map<math::Vector3T<float>, SharedVertexSkin, VertexPositionHash,
                       std::equal_to<math::Vector3T<float>>,
                       WeldNodeAllocator<std::pair<const math::Vector3T<float>, SharedVertexSkin>, WeldNodeList::SKINS,
                                         WELD_SKIN_NODE_SIZE>>;
using ShareLightMap = std::unordered_map<math::Vector3T<float>, SharedVertexCountNormal, VertexPositionHash>;

class GeometryBatch : public FaceColouredBatch {
public:
    using IdMap = std::map<uint16_t, uint16_t>;
    using HeightMap = LocationHelpers::HeightMap;
    static constexpr unsigned MAX_LOD_LEVELS = graphics::MAX_LOD_LEVELS;

    // Mesh flag bits of the model record.
    static constexpr unsigned FLAG_FACE_COLOURS = 0x01;
    static constexpr unsigned FLAG_FACE_TRANSPARENCY = 0x02;
    static constexpr unsigned FLAG_FACE_LABELS = 0x04;
    static constexpr unsigned FLAG_VERTEX_BONES = 0x08;
    static constexpr unsigned FLAG_HIDDEN = 0x10;
    static constexpr unsigned FLAG_SKIN = 0x20;

    GeometryBatch() = default;
    // Copies hold every CPU array (positions in either precision) but no GPU
    // resources, and start at vertex scale 1.
    GeometryBatch(const GeometryBatch& other);
    GeometryBatch& operator=(const GeometryBatch& other) = delete;
    ~GeometryBatch() { DestroyRenderingResources(); }
    // Takes the other's mesh and animation maps (not its joints, skin or
    // vertex scale), dropping this batch's GPU resources first.
    void Assign(const GeometryBatch& other);

    enum class MeshLoad {
        OK,
        // An index count that does not make triangles.
        DROPPED,
        // The section does not hold together (short, empty or mismatched
        // index lists, indices past the vertices, more slots than a batch
        // has, more skin entries than the section holds).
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

    // The float positions become the 16-bit stream (scaled down when the
    // bounds pass the 16-bit range) and are freed.
    void CreateSecondaryVertexBuffers();
    // Trims levels of detail too close to the next more detailed one, then
    // makes the index, vertex and input-assembler states and frees the CPU
    // copies but LOD 0 and the skin. After CreateSecondaryVertexBuffers.
    void CreateRenderingResources();
    void DestroyRenderingResources();
    // Hidden batches never draw: all their CPU data can go.
    void DestroyCPUBuffers();
    bool VertexBuffersInitialised() const { return m_vertexDataBufferPosLP.size() != 0; }
    bool RenderingResourcesCreated() const { return m_resourcesCreated; }
    const render::IndexBuffer& GetIndexBuffer(unsigned level) const { return m_indexBuffers[GetClampedLodLevel(level)]; }
    const render::VertexBuffer& GetVertexBuffer(unsigned stream) const { return m_vertexBuffers[stream]; }
    const render::InputAssemblerState& GetIAState(unsigned level) const { return m_iaStates[GetClampedLodLevel(level)]; }
    // Draw-call states borrow it; binding refreshes its caches.
    render::InputAssemblerState& GetIAState(unsigned level) { return m_iaStates[GetClampedLodLevel(level)]; }
    // The declarations of the two stream layouts: positions and attributes,
    // and with the skin as a third stream.
    static const render::VertexDeclaration& GetVertexDeclaration(bool skinned);

    void UpdateAABB();
    const math::AABB& GetAABB() const { return m_aabb; }
    float GetVertexScale() const { return m_vertexScale; }

    // Position edits (each marks the batch transformed).
    void Transform(const math::Matrix44T<float>& m);
    void TransformNormals(const math::QuaternionT<float>& q, bool alsoTangents);
    void Translate(const math::Vector3T<float>& v);
    void Scale(const math::Vector3T<float>& v);
    void Rotate(const math::QuaternionT<float>& q, bool rotateNormals);
    void Rotate90(Rotation90 rotation, bool rotateNormals);
    // Reflects the mesh in z = 0: positions, normals and tangents negated in
    // z, the tangent's handedness flipped, and each triangle's winding
    // reversed so that it still faces outwards.
    void MirrorZ();
    void HillChange(graphics::HillChange kind, int parameter, const HeightMap& floor, const HeightMap& ceiling,
                    const LocationHelpers::LocationHillChangeData& data);


    // Bakes over the LOD 0 index positions [first, end).
    void BakeHSLColors(uint32_t first, uint32_t end, uint16_t greyLevel, uint32_t whiteness, uint32_t brightness);
    void BakeTextureMeta(uint32_t first, uint32_t end, const ModelTextureMeta& meta);
    void BakeBatchFlags(uint8_t flags);
    void BakeTile(uint32_t first, uint32_t end, uint8_t tileLevel, uint8_t originTileX, uint8_t originTileZ,
                  uint8_t minTileX, uint8_t minTileZ, uint8_t tileCountX, uint8_t tileCountZ);
    void BakeShareLightNormals(const ShareLightMap& map);

    // Combining.
    void Reserve(uint32_t indexCount, uint32_t vertexCount);
    void Append(const GeometryBatch& other, bool keepAnimationData);
    void WeldVertexEdgesWithMap(WeldBoneMap& map);
    void WeldVertexEdgesWithMapSkin(WeldSkinMap& map);
    bool CanSkipSortSections(const std::vector<SourceModelExternalIndexSection>& sections,
                             const SectionOrder& order) const;
    void SortSections(const std::vector<SourceModelExternalIndexSection>& oldSections,
                      const std::vector<SourceModelExternalIndexSection>& newSections, const SectionOrder& order);
    void ClearFaceData();
    void PushFaceRange(const GeometryBatch& source, uint16_t firstFace, uint16_t endFace);

    bool IsTransformed() const { return m_transformed; }
    void SetTransformed(bool transformed) { m_transformed = transformed; }
    unsigned GetNumLods() const { return m_numLods; }
    unsigned GetClampedLodLevel(unsigned level) const { return level < m_numLods ? level : m_numLods - 1; }
    size_t GetLodIndexCount(unsigned level) const { return m_vertexIndexBuffers[GetClampedLodLevel(level)].size(); }
    // Whether the face colours have been baked into the vertex colours.
    bool IsFaceHSLBaked() const { return m_faceHSLBaked; }
    void SetFaceHSLBaked(bool baked) { m_faceHSLBaked = baked; }
    bool HasShareLight() const { return m_shareLight; }
    void SetShareLight(bool shareLight) { m_shareLight = shareLight; }

    const IdMap& GetLabelIDMap() const { return m_labelIDMap; }
    const IdMap& GetBoneIDMap() const { return m_boneIDMap; }
    const IdMap& GetJointIDMap() const { return m_jointIDMap; }
    IdMap& GetLabelIDMap() { return m_labelIDMap; }
    IdMap& GetBoneIDMap() { return m_boneIDMap; }
    IdMap& GetJointIDMap() { return m_jointIDMap; }
    const std::map<uint16_t, std::vector<uint16_t>>& GetBoneVertices() const { return m_boneVertices; }
    uint8_t GetBoneCount() const { return m_boneCount; }
    uint8_t GetLabelCount() const { return m_labelCount; }
    bool HasBones() const { return m_boneCount > 1; }
    uint8_t GetJointCount() const { return m_jointCount; }
    bool HasJoints() const { return m_jointCount != 0; }
    bool IsHidden() const { return m_hidden; }
    bool HasColouredVertices() const { return m_hasColoredVertices; }
    bool HasFaceTransparency() const { return m_hasTransparentVertices; }
    const std::vector<GeometryBatchVertex>& GetVertexDataBuffer() const { return m_vertexDataBuffer; }
    const std::vector<GeometryBatchVertexSkin>& GetVertexDataBufferSkin() const { return m_vertexDataBufferSkin; }
    const std::vector<uint8_t>& GetFaceTransparencyBuffer() const { return m_faceTransparency; }
    const std::vector<uint16_t>& GetFaceHSLBuffer() const { return m_faceHSL; }
    const Array<GeometryBatchVertexPosLP>& GetVertexDataBufferPosLP() const { return m_vertexDataBufferPosLP; }

    std::vector<GeometryBatchVertexPos>& GetVertexDataBufferPos() { return m_vertexDataBufferPos; }
    const std::vector<GeometryBatchVertexPos>& GetVertexDataBufferPos() const { return m_vertexDataBufferPos; }
    std::vector<uint16_t>& GetVertexIndexBuffer(unsigned lod = 0) { return m_vertexIndexBuffers[lod]; }
    const std::vector<uint16_t>& GetVertexIndexBuffer(unsigned lod = 0) const { return m_vertexIndexBuffers[lod]; }
    std::vector<uint16_t>& GetFaceHSLBuffer() { return m_faceHSL; }
    std::vector<GeometryBatchVertex>& GetVertexDataBuffer() { return m_vertexDataBuffer; }
    std::vector<uint8_t>& GetFaceTransparencyBuffer() { return m_faceTransparency; }
    std::vector<GeometryBatchVertexSkin>& GetVertexDataBufferSkin() { return m_vertexDataBufferSkin; }
    // The vertex records: the attribute array's length, which outlives the
    // float positions.
    size_t GetVertexCount() const {
        if (!m_vertexDataBuffer.empty()) return m_vertexDataBuffer.size();
        return m_vertexDataBufferPos.empty() ? m_vertexDataBufferPosLP.size() : m_vertexDataBufferPos.size();
    }
    size_t GetIndexCount() const { return m_vertexIndexBuffers[0].size(); }

private:
    void ResetAnimationMaps();
    // Positions edited through a function of the float position.
    template <class F>
    void EditPositions(F f);

    math::AABB m_aabb;
    uint8_t m_boneCount = 1;
    uint8_t m_jointCount = 0;
    bool m_transformed = false;
    bool m_hasColoredVertices = false;
    bool m_hasTransparentVertices = false;
    bool m_shareLight = false;
    bool m_hidden = false;
    float m_vertexScale = 1.0f;
    uint8_t m_labelCount = 1;
    IdMap m_labelIDMap;
    IdMap m_boneIDMap;
    std::map<uint16_t, std::vector<uint16_t>> m_boneVertices;
    IdMap m_jointIDMap;
    unsigned m_numLods = 1;
    std::array<std::vector<uint16_t>, MAX_LOD_LEVELS> m_vertexIndexBuffers;
    bool m_faceHSLBaked = false;
    std::vector<uint8_t> m_faceTransparency;
    std::vector<GeometryBatchVertex> m_vertexDataBuffer;
    std::vector<GeometryBatchVertexPos> m_vertexDataBufferPos;
    Array<GeometryBatchVertexPosLP> m_vertexDataBufferPosLP;
    std::vector<GeometryBatchVertexSkin> m_vertexDataBufferSkin;
    std::array<render::IndexBuffer, MAX_LOD_LEVELS> m_indexBuffers;
    std::array<render::VertexBuffer, 3> m_vertexBuffers;
    std::array<render::InputAssemblerState, MAX_LOD_LEVELS> m_iaStates;
    bool m_resourcesCreated = false;
};

}  // namespace tvk::graphics
