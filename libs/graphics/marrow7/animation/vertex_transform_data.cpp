/*
 * Manages one aligned allocation and three views into it: bones first, then label floats, then
 * billboard floats. Allocate lays out the block and sets the views, Destroy frees it and empties
 * them, and copying, SetMaxSize and Resize are built from these two. Allocate overwrites the block
 * pointer without freeing it, so it must run only on an object that holds no block. Pointers into
 * the arrays are invalid once the block is replaced or destroyed.
 */
#include "vertex_transform_data.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "animation_constants.h"
#include "animation_manager.h"
#include "core/assert.h"
#include "tvl/memory/aligned_storage_alloc.h"

namespace tvk::graphics {

namespace {

// Must be a power of two for the mask in Aligned, and the same value has to reach both the
// allocation and the release.
constexpr size_t ALIGNMENT = 16;

// The mask is 15, so the low four address bits must be zero: 0x1010 passes, while 0x1018 leaves 8
// and fails.
bool Aligned(const void* p) { return (reinterpret_cast<uintptr_t>(p) & (ALIGNMENT - 1)) == 0; }

}  // namespace

VertexTransformData::VertexTransformData(const VertexTransformData& other) { CopyFrom(other); }

// The source is left with a null block and empty views, so its destructor frees nothing; otherwise
// both objects would free the same block.
VertexTransformData::VertexTransformData(VertexTransformData&& other) noexcept
    : m_block(std::exchange(other.m_block, nullptr)),
      m_boneTransforms(std::exchange(other.m_boneTransforms, {})),
      m_labelDeltas(std::exchange(other.m_labelDeltas, {})),
      m_billboardLabelTransforms(std::exchange(other.m_billboardLabelTransforms, {})) {}

VertexTransformData& VertexTransformData::operator=(const VertexTransformData& other) {
    // Without this test, self-assignment would free the block before copying from it.
    if (this != &other) {
        Destroy();
        CopyFrom(other);
    }
    return *this;
}

VertexTransformData& VertexTransformData::operator=(VertexTransformData&& other) noexcept {
    if (this != &other) {
        Destroy();
        m_block = std::exchange(other.m_block, nullptr);
        m_boneTransforms = std::exchange(other.m_boneTransforms, {});
        m_labelDeltas = std::exchange(other.m_labelDeltas, {});
        m_billboardLabelTransforms = std::exchange(other.m_billboardLabelTransforms, {});
    }
    return *this;
}

void VertexTransformData::CopyFrom(const VertexTransformData& other) {
    // A source without a block has nothing to copy, and this object's views are already empty
    // here.
    if (other.m_block == nullptr) return;
    Allocate(other.m_boneTransforms.size(), other.m_labelDeltas.size(), other.m_billboardLabelTransforms.size());
    std::copy(other.m_boneTransforms.begin(), other.m_boneTransforms.end(), m_boneTransforms.begin());
    std::copy(other.m_labelDeltas.begin(), other.m_labelDeltas.end(), m_labelDeltas.begin());
    std::copy(other.m_billboardLabelTransforms.begin(), other.m_billboardLabelTransforms.end(),
              m_billboardLabelTransforms.begin());
}

// Can be called repeatedly, since the pointer is null after the first call. The views are emptied
// too because their sizes decide in SetMaxSize whether the block can be reused.
void VertexTransformData::Destroy() {
    if (m_block != nullptr) memory::AlignedDealloc(m_block, ALIGNMENT);
    m_block = nullptr;
    m_boneTransforms = {};
    m_labelDeltas = {};
    m_billboardLabelTransforms = {};
}

void VertexTransformData::Allocate(size_t bones, size_t labelFloats, size_t billboardFloats) {
    // Not rounded up: twelve floats per matrix make 48 bytes, a multiple of 16, so the labels that
    // follow stay aligned. The assertions below catch a matrix type of another size.
    const size_t boneBytes = bones * sizeof(math::Matrix43T<float>);
    // Rounding keeps the next array aligned: 5 floats take 20 bytes and reserve 32. The views
    // still report 5, not the padded count.
    const size_t labelBytes = memory::AlignUp(labelFloats * sizeof(float), ALIGNMENT);
    const size_t billboardBytes = memory::AlignUp(billboardFloats * sizeof(float), ALIGNMENT);
    const size_t total = boneBytes + labelBytes + billboardBytes;
    if (total == 0) return;
    unsigned char* block = static_cast<unsigned char*>(memory::AlignedAlloc(total, ALIGNMENT));
    m_block = block;
    math::Matrix43T<float>* bonesStart = reinterpret_cast<math::Matrix43T<float>*>(block);
    // Only the matrices are constructed here. The floats are not written, so the caller must fill
    // them, as CopyFrom does by copying and SetMaxSize by clearing.
    for (size_t i = 0; i < bones; ++i) ::new (static_cast<void*>(bonesStart + i)) math::Matrix43T<float>();
    float* labelsStart = reinterpret_cast<float*>(block + boneBytes);
    float* billboardsStart = reinterpret_cast<float*>(block + boneBytes + labelBytes);
    TVK_ASSERT_MSG(Aligned(bonesStart), "bone transforms are 16-byte aligned");
    TVK_ASSERT_MSG(Aligned(labelsStart), "label deltas are 16-byte aligned");
    TVK_ASSERT_MSG(Aligned(billboardsStart), "billboard label transforms are 16-byte aligned");
    m_boneTransforms = WrapArray<math::Matrix43T<float>>(bonesStart, bones);
    m_labelDeltas = WrapArray<float>(labelsStart, labelFloats);
    m_billboardLabelTransforms = WrapArray<float>(billboardsStart, billboardFloats);
}

void VertexTransformData::SetMaxSize(size_t bones, size_t labelFloats, size_t billboardFloats) {
    // All three arrays must be large enough; if one is short, the whole block is replaced and its
    // contents are lost. The new block has exactly the requested counts.
    if (m_boneTransforms.size() >= bones && m_labelDeltas.size() >= labelFloats &&
        m_billboardLabelTransforms.size() >= billboardFloats)
        return;
    Destroy();
    Allocate(bones, labelFloats, billboardFloats);
    ClearTransformData();
}

void VertexTransformData::Resize(bool withLabels, size_t size) {
    bool grow = m_boneTransforms.size() < size;
    // A label takes 4 floats and a billboard label 8, so a size of 3 needs 12 and 24. Once
    // anything grows, room for both is made even when withLabels is false.
    if (withLabels && m_labelDeltas.size() < 4 * size) {
        TVK_ASSERT_MSG(size < AnimationConstants::MAX_LABELCOUNT,
                       "AnimationState: More than maximum labels set in animation animation state: %i", int(size));
        grow = true;
    }
    if (withLabels && m_billboardLabelTransforms.size() < 8 * size) {
        TVK_ASSERT_MSG(size < AnimationConstants::MAX_BILLBOARDLABELCOUNT,
                       "AnimationState: More than maximum billboard labels set in animation state: %i", int(size));
        grow = true;
    }
    if (!grow) return;
    // A deep copy with its own block, needed because Destroy frees the one being read. Growing
    // from 2 bones to 5 restores bones 0 and 1 from it and leaves 2 to 4 as identities.
    const VertexTransformData old(*this);
    Destroy();
    SetMaxSize(size, 4 * size, 8 * size);
    SetBoneTransforms(old.m_boneTransforms);
    SetLabelDeltas(old.m_labelDeltas);
    SetBillboardLabelTransforms(old.m_billboardLabelTransforms);
}

// Never resizes the target. Entries beyond the source's end keep their values, which is how the
// part added by Resize stays at identity.
void VertexTransformData::SetBoneTransforms(WrapArray<const math::Matrix43T<float>> bones) {
    std::copy_n(bones.begin(), std::min(bones.size(), m_boneTransforms.size()), m_boneTransforms.begin());
}

void VertexTransformData::SetLabelDeltas(WrapArray<const float> deltas) {
    std::copy_n(deltas.begin(), std::min(deltas.size(), m_labelDeltas.size()), m_labelDeltas.begin());
}

void VertexTransformData::SetBillboardLabelTransforms(WrapArray<const float> transforms) {
    std::copy_n(transforms.begin(), std::min(transforms.size(), m_billboardLabelTransforms.size()),
                m_billboardLabelTransforms.begin());
}

void VertexTransformData::ClearBoneTransforms() {
    for (math::Matrix43T<float>& m : m_boneTransforms) m = math::Matrix43T<float>::IDENTITY;
}

void VertexTransformData::ClearLabelDeltas() {
    // The remainder repeats a four-float pattern for each label: float 6 is component 2 of label
    // 1.
    for (size_t i = 0; i < m_labelDeltas.size(); ++i) m_labelDeltas[i] = AnimationManager::IDENTITY_STATE_LABELS[i % 4];
}

void VertexTransformData::ClearBillboardLabelTransforms() {
    // The same with eight floats: float 19 is component 3 of billboard label 2.
    for (size_t i = 0; i < m_billboardLabelTransforms.size(); ++i)
        m_billboardLabelTransforms[i] = AnimationManager::IDENTITY_STATE_BILLBOARD_LABELS[i % 8];
}

void VertexTransformData::ClearTransformData() {
    ClearBoneTransforms();
    ClearLabelDeltas();
    ClearBillboardLabelTransforms();
}

const math::Matrix43T<float>& VertexTransformData::GetBoneTransform(int bone) const {
    // With five bones, -1 and 5 both fall through to the shared identity. A reference to a stored
    // matrix lasts only as long as the block.
    if (bone >= 0 && size_t(bone) < m_boneTransforms.size()) return m_boneTransforms[size_t(bone)];
    return AnimationManager::IDENTITY_STATE_BONES[0];
}

}  // namespace tvk::graphics
