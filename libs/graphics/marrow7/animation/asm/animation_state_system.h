#pragma once
// A runtime animation state system of one entity: an animation state
// provider that also ticks with the game (Update) and can describe where it
// is for debug views. Made from a description by CreateStateSystem. Both
// kinds of system pose through the sampler their last update chose, so the
// pose getters are answered here.
#include <cstdint>
#include <utility>

#include "graphics/marrow7/animation/animation_state_provider.h"
#include "tvl/string/fixed_string.h"

namespace tvk::graphics {

class AnimationSampler;

class AnimationStateSystem : public AnimationStateProvider {
public:
    using DebugText = fixed_string<512>;

    AnimationStateSystem() = default;
    // The sampler points into the system it was chosen by: a moved-to
    // system chooses afresh at its next update.
    AnimationStateSystem(AnimationStateSystem&& other) noexcept : AnimationStateProvider(std::move(other)) {}

    virtual void Update(unsigned tick) = 0;
    virtual void DebugOutputToString(DebugText& out) const = 0;

    bool GetBoneTransforms(WrapArray<math::Matrix43T<float>>& out, const BoneMap& boneMap, const BoneMap& jointMap,
                           const math::Matrix44T<float>& modelMatrix) const override;
    using AnimationStateProvider::GetBoneTransforms;
    bool ApplyBoneTransforms(math::Vector3T<float>& point, const BoneMap& boneMap, const BoneMap& jointMap,
                             const math::Matrix44T<float>& modelMatrix) const override;
    bool GetLabelData(WrapArray<float>& out, const LabelMap& labelMap, AnimationLabelType type) const override;
    const AnimationSampler* GetChosenSampler() const { return m_animationSampler; }

protected:
    AnimationSampler* m_animationSampler = nullptr;
    bool m_poseReady = false;
};

}  // namespace tvk::graphics
