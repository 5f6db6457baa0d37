#pragma once
// A set of billboard quads that share one material: each quad four
// vertices at one centre with the corner offsets the billboard shader
// expands, per-billboard colour and transparency, and bone, face-label,
// joint and billboard-label indices for animation (0 = none). Shared
// between instances like a geometry batch.
#include <cstdint>
#include <map>
#include <vector>

#include "constants/rotation90.h"
#include "graphics/marrow7/animation/animation_constants.h"
#include "graphics/marrow7/model/batch_combine_helper.h"
#include "graphics/marrow7/model/face_coloured_batch.h"
#include "graphics/marrow7/model/geometry_batch.h"
#include "graphics/marrow7/model/location_helpers.h"
#include "graphics/marrow7/model/source_model_section.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/state/draw_call_state.h"
#include "math/matrix/matrix44.h"
#include "math/vector/quaternion.h"
#include "math/volumes/aabb.h"
#include "tvl/containers/array.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk {
class PacketView;
}

namespace tvk::render {
class VertexDeclaration;
}

namespace tvk::graphics {

struct BillboardBatchVertex {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float depthOffset = 0.0f;
    uint8_t colour[4] = {0, 0, 0, 0};
    float cornerOffset[2] = {0.0f, 0.0f};
    uint8_t materialSettingsSlot[2] = {0, 0};
    uint8_t u = 0;
    uint8_t v = 0;
    uint8_t boneIndex = 0;
    uint8_t faceLabelIndex = 0;
    uint8_t billboardLabelIndex2 = 0;  // the billboard label index times 2
    uint8_t jointIndex = 0;
};
static_assert(sizeof(BillboardBatchVertex) == 36);

// The GPU copy when the bounds fit 16 bits: position and depth offset as
// integers, the rest as in the full vertex.
struct BillboardBatchVertexLP {
    int16_t position[3] = {0, 0, 0};
    int16_t depthOffset = 0;
    uint8_t rest[20] = {};

    void Set(const BillboardBatchVertex& v);
};
static_assert(sizeof(BillboardBatchVertexLP) == 28);

class BillboardBatchInstance;
using BillboardBatchCombineHelper = BatchCombineHelper<BillboardBatchInstance>;

class BillboardBatch : public FaceColouredBatch {
public:
    using IdMap = std::map<uint16_t, uint16_t>;
    using HeightMap = LocationHelpers::HeightMap;
    // 16-bit indices reach four vertices a billboard.
    static constexpr unsigned MAX_BILLBOARDS = 16383;

    BillboardBatch() = default;
    // All CPU data and the precision; no GPU objects.
    BillboardBatch(const BillboardBatch& other);
    BillboardBatch& operator=(const BillboardBatch&) = delete;
    ~BillboardBatch() { DestroyRenderingResources(); }

    // One billboard mesh section. False (and an empty batch) when the
    // section runs past the packet, holds more billboards than 16-bit
    // indices reach, or more labels or bones than a batch has.
    bool LoadMeshFromModelRawMW7(PacketView& packet);

    void UpdateAABB();
    void SetBillboardSize(int) { UpdateAABB(); }
    const math::AABB& GetAABB() const { return m_aabb; }

    void CreateRenderingResources();
    void DestroyRenderingResources();
    bool IsLowPrecision() const { return m_lowPrecision; }
    const render::IndexBuffer& GetIndexBuffer() const { return m_indexBuffer; }
    const render::VertexBuffer& GetVertexBuffer() const { return m_vertexBuffer; }
    const render::InputAssemblerState& GetForwardPassIAState() const { return m_iaState; }
    // Draw-call states borrow it; binding refreshes its caches.
    render::InputAssemblerState& GetForwardPassIAState() { return m_iaState; }
    static const render::VertexDeclaration& GetVertexDeclaration(bool lowPrecision);

    void Transform(const math::Matrix44T<float>& m);
    void Translate(const math::Vector3T<float>& v);
    void Rotate(const math::QuaternionT<float>& q, bool);
    void Rotate90(Rotation90 rotation, bool);
    void Scale(const math::Vector3T<float>& v);
    void MirrorZ();
    void HillChange(graphics::HillChange kind, int parameter, const HeightMap& floor, const HeightMap& ceiling,
                    const LocationHelpers::LocationHillChangeData& data);

    // Over the index positions [first, end).
    void BakeTextureMeta(uint32_t first, uint32_t end, const ModelTextureMeta& meta);
    void BakeHSLColors(uint32_t first, uint32_t end);

    bool CanSkipSortSections(const std::vector<SourceModelExternalIndexSection>& sections,
                             const SectionOrder& order) const;
    void SortSections(const std::vector<SourceModelExternalIndexSection>& oldSections,
                      const std::vector<SourceModelExternalIndexSection>& newSections, const SectionOrder& order);
    void Reserve(const BillboardBatchCombineHelper& helper);
    void Assign(const BillboardBatch& other);
    void Append(const BillboardBatch& other, bool keepAnimationData);

    bool IsTransformed() const { return m_transformed; }
    void SetTransformed(bool transformed) { m_transformed = transformed; }
    uint8_t GetBoneCount() const { return m_boneCount; }
    bool HasBones() const { return m_boneCount > 1; }
    uint8_t GetJointCount() const { return m_jointCount; }
    bool HasJoints() const { return m_jointCount != 0; }
    uint8_t GetFaceLabelCount() const { return m_faceLabelCount; }
    uint8_t GetBillboardLabelCount() const { return m_billboardLabelCount; }
    const IdMap& GetLabelIDMap() const { return m_faceLabelIDMap; }
    const IdMap& GetBoneIDMap() const { return m_boneIDMap; }
    const IdMap& GetJointIDMap() const { return m_jointIDMap; }
    const IdMap& GetBillboardLabelIDMap() const { return m_billboardLabelIDMap; }
    const std::map<uint16_t, std::vector<uint16_t>>& GetBoneVertices() const { return m_boneVertices; }
    const std::vector<uint16_t>& GetVertexIndexBuffer() const { return m_vertexIndexBuffer; }
    const std::vector<uint16_t>& GetFaceHSLBuffer() const { return m_faceHSL; }
    const std::vector<uint8_t>& GetFaceTransparencyBuffer() const { return m_faceTransparency; }
    const std::vector<BillboardBatchVertex>& GetVertexDataBuffer() const { return m_vertexDataBuffer; }
    std::vector<BillboardBatchVertex>& GetVertexDataBuffer() { return m_vertexDataBuffer; }
    size_t GetIndexCount() const { return m_vertexIndexBuffer.size(); }
    size_t GetVertexCount() const { return m_vertexDataBuffer.size(); }

private:
    void Clear();
    // Every bone, joint and label id forgotten, the counts back at their
    // first free slots.
    void ForgetAnimationIds();
    template <class F>
    void EditPositions(F f);

    math::AABB m_aabb;
    bool m_transformed = false;
    uint8_t m_faceLabelCount = 1;
    IdMap m_faceLabelIDMap;
    uint8_t m_boneCount = 1;
    IdMap m_boneIDMap;
    std::map<uint16_t, std::vector<uint16_t>> m_boneVertices;
    uint8_t m_jointCount = 0;
    IdMap m_jointIDMap;
    uint8_t m_billboardLabelCount = 1;
    IdMap m_billboardLabelIDMap;
    std::vector<uint16_t> m_vertexIndexBuffer;
    std::vector<uint8_t> m_faceTransparency;
    std::vector<BillboardBatchVertex> m_vertexDataBuffer;
    bool m_lowPrecision = false;
    render::IndexBuffer m_indexBuffer;
    render::VertexBuffer m_vertexBuffer;
    render::InputAssemblerState m_iaState;
};

using BillboardBatchPool = MakeSharedPool<BillboardBatch, 64>;

}  // namespace tvk::graphics
