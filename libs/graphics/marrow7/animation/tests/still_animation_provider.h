#pragma once
// A provider with no animation: no bones, no labels, no colour. A test
// derives from it and overrides only what its subject reads.
#include "graphics/marrow7/animation/animation_state_provider.h"

namespace tvk::test {

class StillAnimationProvider : public graphics::AnimationStateProvider {
public:
    using AnimationStateProvider::GetBoneTransforms;
    using BoneMap = graphics::BoneMap;
    using LabelMap = graphics::LabelMap;
    using AnimationLabelType = graphics::AnimationLabelType;
    using AnimatedColourType = graphics::AnimatedColourType;
    using LabelData = graphics::LabelData;

    bool GetBoneTransforms(WrapArray<math::Matrix43T<float>>&, const BoneMap&, const BoneMap&,
                           const math::Matrix44T<float>&) const override {
        return false;
    }
    bool ApplyBoneTransforms(math::Vector3T<float>&, const BoneMap&, const BoneMap&,
                             const math::Matrix44T<float>&) const override {
        return false;
    }
    bool GetLabelData(WrapArray<float>&, const LabelMap&, AnimationLabelType) const override { return false; }
    void UpdateFromCurrentTime(const Array<LabelData>&, const math::Matrix44T<float>&) override {}
    bool GetAnimatesTransparency() const override { return false; }
    AnimatedColourType GetAnimatedColourType() const override { return AnimatedColourType::NONE; }
};

}  // namespace tvk::test
