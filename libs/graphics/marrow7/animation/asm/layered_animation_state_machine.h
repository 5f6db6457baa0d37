#pragma once
// Several state machines at once, one a layer: layer 0 is the base, and each
// layer above is mixed over the layers below by a weight from a float
// variable, fading in over its transition-in time when its current state
// starts playing something and out over its transition-out time (showing
// the state it last played) when it stops. While a playing layer plays a
// single animation, the frame is sampled from the override layer's animation
// alone, or walk-merged with the walk-merge layer's.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/marrow7/animation/asm/animation_state_machine.h"
#include "graphics/marrow7/animation/walk_merge_animation_sampler.h"
#include "graphics/marrow7/animation/walk_merge_data_provider.h"

namespace tvk::graphics {

enum class LayeredAnimationStateMachineBlendType : uint32_t { OVERRIDE = 0, LERP = 1, ADDITIVE = 2 };

class LayeredAnimationStateMachine final : public AnimationStateSystem {
public:
    struct LayerBlendInfo {
        class LayerWalkMergeData final : public WalkMergeDataProvider {
        public:
            LayerWalkMergeData(Array<bool>&& mask, Array<float>&& weights)
                : m_transformMask(std::move(mask)), m_jointWeights(std::move(weights)) {}
            const Array<bool>& GetTransformMask() const override { return m_transformMask; }
            const Array<float>& GetJointWeights() const override { return m_jointWeights; }

        private:
            Array<bool> m_transformMask;
            Array<float> m_jointWeights;
        };

        LayerBlendInfo(LayeredAnimationStateMachineBlendType blendType, float* blendVariable,
                       uint64_t transitionInTime, uint64_t transitionOutTime,
                       const shared_ptr<LayerWalkMergeData>& walkMergeData = {})
            : m_blendType(blendType),
              m_blendVariable(blendVariable),
              m_transitionInTime(transitionInTime),
              m_transitionOutTime(transitionOutTime),
              m_walkMergeData(walkMergeData) {}

        bool IsTransitioningIn(uint64_t now) const { return now < m_transitionInStart + m_transitionInTime; }
        bool IsTransitioningOut(uint64_t now) const { return now < m_transitionOutStart + m_transitionOutTime; }

        LayeredAnimationStateMachineBlendType m_blendType;
        float* m_blendVariable;
        uint64_t m_transitionInTime;
        uint64_t m_transitionOutTime;
        shared_ptr<LayerWalkMergeData> m_walkMergeData;
        std::unique_ptr<SimpleTwoNodeBlendTreeNode<float>> m_blendNode;
        uint64_t m_transitionInStart = 0;
        uint64_t m_transitionOutStart = 0;
        bool m_wasActive = false;
        int32_t m_previousState = -1;
        float m_weight = 0.0f;
    };

    LayeredAnimationStateMachine(std::vector<AnimationStateMachine>&& machines,
                                 std::vector<LayerBlendInfo>&& blendInfos,
                                 const shared_ptr<AnimationResourceManager>& resources);
    ~LayeredAnimationStateMachine() override;

    void Update(unsigned tick) override;
    void UpdateFromCurrentTime(const Array<LabelData>& labels, const math::Matrix44T<float>& modelMatrix) override;
    bool GetAnimatesTransparency() const override;
    AnimatedColourType GetAnimatedColourType() const override;
    void DebugOutputToString(DebugText& out) const override;

    size_t GetLayerCount() const { return m_stateMachines.size(); }
    AnimationStateMachine& GetLayer(size_t i) { return m_stateMachines[i]; }
    const LayerBlendInfo& GetLayerBlendInfo(size_t i) const { return m_layerBlendInfos[i]; }
    const BlendTree& GetBlendTree() const { return m_blendTree; }

    // clamp(time since start / duration, 0, 1); a duration of 0 is over.
    static float CalculateTransitionBlendAmount(uint64_t start, uint64_t duration);

private:
    bool Plays(size_t layer) const;
    void SetupBlendTreeAnimationSampler();
    void SetupBasicAnimationSampler();

    std::vector<AnimationStateMachine> m_stateMachines;
    std::vector<LayerBlendInfo> m_layerBlendInfos;
    shared_ptr<AnimationResourceManager> m_resources;
    BlendTree m_blendTree;
    BlendTreeAnimationSampler m_blendTreeSampler;
    MW5AnimationSampler m_mw5Sampler;
    SampledPoseAnimationSampler m_sampledPoseSampler;
    WalkMergeAnimationSampler m_walkMergeSampler;
};

}  // namespace tvk::graphics
