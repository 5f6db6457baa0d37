#pragma once
// The animation state provider of an entity that plays sequences chosen by
// the game: channel 0 plays the main sequence (idle, walk), channel 1 an
// action over it. Each update picks what can play the channels: a blend tree
// that cross-fades key-frame animations of one skeleton (300 ms when a
// channel's animation changes, 200 ms as channel 1 starts, 300 ms from
// channel 1's frozen last pose back to channel 0 as it ends), the direct
// sampler of a channel that cannot blend, or the walk merge of both channels
// when a walk-merge provider is set. The game thread changes channels; the
// update may run on the pool, and every change waits for it first.
#include <array>
#include <atomic>
#include <cstdint>

#include "graphics/marrow7/animation/animation_parameters.h"
#include "graphics/marrow7/animation/animation_sampler.h"
#include "graphics/marrow7/animation/asm/blend_tree_animation_sampler.h"
#include "graphics/marrow7/animation/asm/blend_tree_node.h"
#include "graphics/marrow7/animation/realtime_pose_animation_sampler.h"
#include "graphics/marrow7/animation/sampled_pose_animation_sampler.h"
#include "graphics/marrow7/animation/walk_merge_animation_sampler.h"
#include "math/vector/vector3.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class AnimationState final : public AnimationStateProvider {
public:
    static constexpr uint32_t NUM_ANIMATION_CHANNELS = 2;
    using Pool = MakeSharedPool<AnimationState, 256>;
    static const shared_ptr<AnimationState> NullAnimationState;

    static bool m_MW5TransformsForAll;
    static bool m_MW5TransformsForLowBoneBases;
    static int32_t m_MW5TransformForLowBoneBaseMax;
    static bool m_useMW7SamplerAsyncPath;
    static bool m_highlightMW5Transforms;
    static bool m_useRuntimeCurves;
    static bool m_drawDebugSkeleton;
    static bool m_drawDebugSkeletonOnBlend;
    static BlendTreeNodeBlendMode m_defaultBlendTreeBlendMode;

    explicit AnimationState(uint32_t channelCount);
    ~AnimationState() override;
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void SetAnimationOnChannel(const AnimationParameters& parameters, uint32_t channel);
    void UpdateState(uint64_t startTimeNS, uint64_t lastUpdateTimeNS, bool paused,
                     const shared_ptr<Animation>& animation, bool animatesTransparency,
                     AnimatedColourType colourType, uint32_t channel, int32_t loopLength,
                     AnimationLoopBehaviour loopBehaviour, bool tweenLastFrameToFirst);
    void ResetChannel(int channel);
    void ClearState();
    void SetAnimationChannelTransformMask(int channel, const shared_ptr<WalkMergeDataProvider>& provider);
    void InvalidateSampled() { m_sampled = false; }

    bool GetBoneTransforms(WrapArray<math::Matrix43T<float>>& out, const BoneMap& boneMap, const BoneMap& jointMap,
                           const math::Matrix44T<float>& transform) const override;
    using AnimationStateProvider::GetBoneTransforms;
    bool ApplyBoneTransforms(math::Vector3T<float>& v, const BoneMap& boneMap, const BoneMap& jointMap,
                             const math::Matrix44T<float>& transform) const override;
    bool GetLabelData(WrapArray<float>& out, const LabelMap& labelMap, AnimationLabelType type) const override;
    void UpdateFromCurrentTime(const Array<LabelData>& labels, const math::Matrix44T<float>& transform) override;
    bool GetAnimatesTransparency() const override { return m_animatesTransparency; }
    AnimatedColourType GetAnimatedColourType() const override { return m_animatedColourType; }

    // For tests and debug views: what the last update chose.
    const AnimationSampler* GetCurrentSampler() const { return m_currentSampler; }
    const BlendTree& GetBlendTree() const { return m_blendTree; }
    const BlendTreeAnimationSampler& GetBlendTreeSampler() const { return m_blendTreeSampler; }
    const MW5AnimationSampler& GetMW5Sampler(uint32_t channel) const { return m_mw5Samplers[channel]; }
    const MW7AnimationSampler& GetMW7Sampler(uint32_t channel) const { return m_mw7Samplers[channel]; }
    const WalkMergeAnimationSampler& GetWalkMergeSampler() const { return m_walkMergeSampler; }

private:
    void SelectAnimationSampler();
    void SelectBasicAnimationSampler(uint32_t channel);
    void SetupBlendTreeAnimationSampler();
    BlendTreeNode* GetChannel0BlendTreeNode();
    BlendTreeNode* GetChannel1BlendTreeNode();
    // A channel's transition node while its animation changes over one
    // skeleton, else its current node; null without a key-frame animation.
    BlendTreeNode* ChannelNode(uint32_t channel);
    bool CanAnimationChannelBlend(uint32_t channel) const;
    bool NeedsMW5Animation(uint32_t channel) const;
    void UpdatePausedAnimations();
    void ClearDebugDrawInformation();

    bool m_animatesTransparency = false;
    AnimatedColourType m_animatedColourType = AnimatedColourType::ALPHA;
    std::array<AnimationInfo, NUM_ANIMATION_CHANNELS> m_pendingInfos;
    std::array<AnimationInfo, NUM_ANIMATION_CHANNELS> m_currentInfos;
    std::array<AnimationInfo, NUM_ANIMATION_CHANNELS> m_previousInfos;
    std::array<bool, NUM_ANIMATION_CHANNELS> m_channelActive{};
    std::array<bool, NUM_ANIMATION_CHANNELS> m_channelWasActive{};
    std::atomic<bool> m_sampled{false};
    std::array<uint64_t, NUM_ANIMATION_CHANNELS> m_channelChangeTimeNS{};
    uint64_t m_channel1StartTimeNS = 0;
    uint64_t m_channel1EndTimeNS = 0;
    shared_ptr<WalkMergeDataProvider> m_walkMergeDataProvider;
    AnimationSampler* m_currentSampler = nullptr;
    WalkMergeAnimationSampler m_walkMergeSampler;
    BlendTreeAnimationSampler m_blendTreeSampler;
    std::array<MW5AnimationSampler, NUM_ANIMATION_CHANNELS> m_mw5Samplers;
    std::array<MW7AnimationSampler, NUM_ANIMATION_CHANNELS> m_mw7Samplers;
    std::array<SampledPoseAnimationSampler, NUM_ANIMATION_CHANNELS> m_sampledPoseSamplers;
    std::array<RealtimePoseAnimationSampler, NUM_ANIMATION_CHANNELS> m_realtimePoseSamplers;
    BlendTree m_blendTree;
    SimpleTwoNodeBlendTreeNode<unsigned long long> m_channel1BlendInNode;
    SimpleTwoNodeBlendTreeNode<unsigned long long> m_channel1TransitionNode;
    SimpleTwoNodeBlendTreeNode<unsigned long long> m_channel1BlendOutNode;
    SimpleTwoNodeBlendTreeNode<unsigned long long> m_channel0TransitionNode;
    AnimationInfoBlendTreeNode m_channel0PreviousNode;
    AnimationInfoBlendTreeNode m_channel0CurrentNode;
    AnimationInfoBlendTreeNode m_channel1PreviousNode;
    AnimationInfoBlendTreeNode m_channel1CurrentNode;
    PoseBlendTreeNode m_frozenChannel1Node;
    Array<JointPose> m_lastBlendedPose;
    BindInfo m_lastBlendedBindInfo;
    bool m_poseCaptured = false;
    Array<JointPose> m_frozenChannel1Pose;
    BindInfo m_frozenChannel1BindInfo;
    uint64_t m_channel0TransitionTimeNS = 300000000;
    uint64_t m_channel1TransitionTimeNS = 300000000;
    uint64_t m_channel1BlendInTimeNS = 200000000;
    uint64_t m_channel1BlendOutTimeNS = 300000000;
    std::array<math::Vector3T<float>, 4> m_debugColours{math::Vector3T<float>(0, 0, 1), math::Vector3T<float>(0, 1, 1),
                                                        math::Vector3T<float>(1, 0, 0), math::Vector3T<float>(1, 1, 0)};
    // The clock as this update read it; the cross-fade nodes blend by it.
    unsigned long long m_nowNS = 0;
};

}  // namespace tvk::graphics
