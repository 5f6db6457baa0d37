#pragma once
// An older frame converted once into ready vertex-transform data: a matrix
// per bone, four floats per label, eight per billboard label, and per bone
// and label whether the frame may be interpolated into (bit 0 clear) or out
// of (bit 1 clear). Samplers of older animations copy or interpolate these
// arrays. Read-only once built.
#include <cstdint>

#include "graphics/marrow5/animation_frame_mw5.h"
#include "graphics/marrow7/animation/animation_state_provider.h"
#include "graphics/marrow7/animation/label_data.h"
#include "graphics/marrow7/animation/vertex_transform_data.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class AnimationFrameMW7 : public VertexTransformData {
public:
    using Pool = MakeSharedPool<AnimationFrameMW7, 8192>;
    using Matrices = WrapArray<math::Matrix43T<float>>;

    AnimationFrameMW7() = default;
    // Converts a valid frame; a frame beyond the bone or label limits is
    // reported and stays empty.
    AnimationFrameMW7(const shared_ptr<AnimationFrameMW5>& source, uint32_t endTime, const Array<LabelData>& labelData,
                      bool usingKeyFrames);
    ~AnimationFrameMW7();
    AnimationFrameMW7(const AnimationFrameMW7&) = delete;
    AnimationFrameMW7& operator=(const AnimationFrameMW7&) = delete;

    static void CalculateMaxBoneOrLabelIDs(int& bone, int& label, int& billboard, const AnimBase& base,
                                           uint32_t transform, AnimTransform kind);

    void GetBoneMatrices(Matrices out, const BoneMap& boneMap) const;
    void GetVertexTransformDataBoneMatrices(VertexTransformData& out) const;
    void GetInterpolatedBoneMatrices(Matrices out, const AnimationFrameMW7& next, float weight,
                                     const BoneMap& boneMap) const;
    void GetInterpolatedVertexTransformData(VertexTransformData& out, const AnimationFrameMW7& next, float weight) const;

    WrapArray<const uint8_t> GetSkipTweenBone() const { return {m_skipTweenBones.data(), m_skipTweenBones.size()}; }
    WrapArray<const uint8_t> GetSkipTweenLabel() const { return {m_skipTweenLabels.data(), m_skipTweenLabels.size()}; }
    WrapArray<const uint8_t> GetSkipTweenBillboard() const {
        return {m_skipTweenBillboards.data(), m_skipTweenBillboards.size()};
    }
    uint32_t GetEndTime() const { return m_endTime; }
    bool GetAnimatesTransparency() const { return m_animatesTransparency; }
    bool GetAnimatesColour() const { return m_animatesColour; }
    bool GetAnimatesBillboards() const { return m_animatesBillboards; }
    int32_t GetMaximumBoneID() const { return m_maximumBoneID; }
    const shared_ptr<AnimationFrameMW5>& GetSourceFrame() const { return m_sourceFrame; }

private:
    void PreProcessTransforms(const AnimationFrameMW5& frame, const Array<LabelData>& labelData, bool usingKeyFrames);
    void ClearMemberData();
    void ApplyTweenMask(AnimTransform kind, const Array<uint16_t>& labels, const AnimationFrameMW5Transform& entry);
    void GetInterpolatedBoneMatricesMW5(Matrices out, const AnimationFrameMW7& next, float weight,
                                        const BoneMap& boneMap) const;
    void GetInterpolatedVertexTransformDataMW5(VertexTransformData& out, const AnimationFrameMW7& next,
                                               float weight) const;
    // Bone b of this frame towards bone b of next (identity past its bones).
    math::Matrix43T<float> Interpolated(uint32_t bone, const AnimationFrameMW7& next, float weight) const;

    WrapArray<uint8_t> m_skipTweenBones;
    WrapArray<uint8_t> m_skipTweenLabels;
    WrapArray<uint8_t> m_skipTweenBillboards;
    uint32_t m_endTime = 0;
    bool m_animatesTransparency = false;
    bool m_animatesColour = false;
    bool m_animatesBillboards = false;
    int32_t m_maximumBoneID = -1;
    shared_ptr<AnimationFrameMW5> m_sourceFrame;
    void* m_skipTweenBlock = nullptr;
};

}  // namespace tvk::graphics
