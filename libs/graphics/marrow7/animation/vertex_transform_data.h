#pragma once
// The arrays that animate one model's vertices in the shaders: a 4x3 matrix
// per bone, four floats per label (three colour deltas and a transparency
// delta) and eight per billboard label (translation x, y; scale x, y;
// rotation; three unused). All three live in one 16-byte aligned block, so
// an update reuses it and only growing allocates.
#include <cstddef>

#include "math/matrix/matrix43.h"
#include "tvl/containers/wrap_array.h"

namespace tvk::graphics {

class VertexTransformData {
public:
    VertexTransformData() = default;
    VertexTransformData(const VertexTransformData& other);
    VertexTransformData(VertexTransformData&& other) noexcept;
    VertexTransformData& operator=(const VertexTransformData& other);
    VertexTransformData& operator=(VertexTransformData&& other) noexcept;
    ~VertexTransformData() { Destroy(); }

    void Destroy();
    // Room for the counts (bones, label floats, billboard floats). Keeps the
    // block and its contents when it already holds as many; otherwise a
    // new block is made and cleared to identities.
    void SetMaxSize(size_t bones, size_t labelFloats, size_t billboardFloats);
    // Grows to `size` bones (and, with labels, `size` labels and billboard
    // labels), keeping the contents.
    void Resize(bool withLabels, size_t size);

    // Each copies what fits, from the front.
    void SetBoneTransforms(WrapArray<const math::Matrix43T<float>> bones);
    void SetLabelDeltas(WrapArray<const float> deltas);
    void SetBillboardLabelTransforms(WrapArray<const float> transforms);

    void ClearBoneTransforms();
    void ClearLabelDeltas();
    void ClearBillboardLabelTransforms();
    void ClearTransformData();

    WrapArray<math::Matrix43T<float>>& GetBoneTransforms() { return m_boneTransforms; }
    WrapArray<float>& GetLabelDeltas() { return m_labelDeltas; }
    WrapArray<float>& GetBillboardLabelTransforms() { return m_billboardLabelTransforms; }
    const WrapArray<math::Matrix43T<float>>& GetBoneTransforms() const { return m_boneTransforms; }
    const WrapArray<float>& GetLabelDeltas() const { return m_labelDeltas; }
    const WrapArray<float>& GetBillboardLabelTransforms() const { return m_billboardLabelTransforms; }
    // The identity for a bone the arrays do not hold.
    const math::Matrix43T<float>& GetBoneTransform(int bone) const;

private:
    void Allocate(size_t bones, size_t labelFloats, size_t billboardFloats);
    void CopyFrom(const VertexTransformData& other);

    void* m_block = nullptr;
    WrapArray<math::Matrix43T<float>> m_boneTransforms;
    WrapArray<float> m_labelDeltas;
    WrapArray<float> m_billboardLabelTransforms;
};

}  // namespace tvk::graphics
