/*
 * Turns the settings of two channels into the pose of one sampler, in two stages. The setters
 * store pending infos, flags and the walk-merge provider; UpdateFromCurrentTime then copies the
 * infos to the current ones, finds what changed since the last update and stamps the change with
 * the clock. From those stamps and flags it picks one sampler, runs it and leaves it in
 * m_currentSampler, where the getters read. The blend nodes are members joined by raw pointers and
 * wired again for each blended update, so the object has to stay at its address.
 */
#include "graphics/marrow7/animation/animation_state.h"

#include "core/assert.h"
#include "graphics/marrow7/animation/animation_manager.h"

namespace tvk::graphics {

// Shared by all instances. The switches that the selection code below reads take effect for an
// entity at its next update.
bool AnimationState::m_MW5TransformsForAll = false;
bool AnimationState::m_MW5TransformsForLowBoneBases = true;
int32_t AnimationState::m_MW5TransformForLowBoneBaseMax = 20;
bool AnimationState::m_useMW7SamplerAsyncPath = false;
bool AnimationState::m_highlightMW5Transforms = false;
bool AnimationState::m_useRuntimeCurves = false;
bool AnimationState::m_drawDebugSkeleton = false;
bool AnimationState::m_drawDebugSkeletonOnBlend = false;
BlendTreeNodeBlendMode AnimationState::m_defaultBlendTreeBlendMode = BlendTreeNodeBlendMode::SmoothStep;
const shared_ptr<AnimationState> AnimationState::NullAnimationState;

namespace {

uint64_t Now() { return AnimationManager::Instance().GetTimeNS(); }

// Blends are built only between poses of one skeleton.
bool SameSkeleton(const BindInfo& a, const BindInfo& b) {
    // A null base on either side counts as a different skeleton, even when both are null, so a
    // bind info that was never filled gives no blend. Bases are compared by id, so two separate
    // objects with the same id and joint count still match.
    return a.m_animBase != nullptr && b.m_animBase != nullptr && a.m_animBase->GetID() == b.m_animBase->GetID() &&
           a.m_animBase->GetNumJoints() == b.m_animBase->GetNumJoints();
}

}  // namespace

AnimationState::AnimationState(uint32_t channelCount) {
    // The count is only checked: the per-channel arrays have a fixed size of two.
    TVK_ASSERT(channelCount == NUM_ANIMATION_CHANNELS);
}

// The wait has to happen here. The update task uses samplers and nodes of this class, and they are
// already destroyed when the base destructor does its own wait.
AnimationState::~AnimationState() { WaitForAsyncTasks(); }

void AnimationState::SetAnimationOnChannel(const AnimationParameters& parameters, uint32_t channel) {
    const shared_ptr<Animation>& animation = parameters.GetAnimation();
    // Kept when the animation is null or has neither MW7 frames nor a key-frame set. All bits set
    // becomes -1 when UpdateState casts it to int64_t.
    uint64_t start = 0xFFFFFFFFFFFFFFFFull;
    bool transparency = false;
    AnimatedColourType colour = AnimatedColourType::ALPHA;
    if (animation != nullptr && (!animation->GetMW7Frames().empty() || animation->GetAnimKeyFrameSet() != nullptr)) {
        start = uint64_t(parameters.GetStartTimeNS());
        transparency = animation->GetAnimatesTransparency();
        colour = animation->GetAnimatedColourType();
    }
    UpdateState(start, uint64_t(parameters.GetLastUpdateTimeNS()), parameters.GetPaused(), animation, transparency,
                colour, channel, parameters.GetLoopLength(), parameters.GetLoopBehaviour(),
                parameters.GetTweenLastFrameToFirst());
}

void AnimationState::UpdateState(uint64_t startTimeNS, uint64_t lastUpdateTimeNS, bool paused,
                                 const shared_ptr<Animation>& animation, bool animatesTransparency,
                                 AnimatedColourType colourType, uint32_t channel, int32_t loopLength,
                                 AnimationLoopBehaviour loopBehaviour, bool tweenLastFrameToFirst) {
    WaitForAsyncTasks();
    TVK_ASSERT(animation != nullptr);
    if (!TVK_VERIFY(channel < NUM_ANIMATION_CHANNELS)) return;
    // These two belong to the whole state and not to a channel, so the latest call decides them,
    // whichever channel it was for.
    m_animatesTransparency = animatesTransparency;
    m_animatedColourType = colourType;
    // Only the pending info changes here. The current info must keep the old animation until the
    // next update, which compares the two to detect a change and start a cross-fade.
    AnimationInfo& info = m_pendingInfos[channel];
    info.m_startTimeNS = int64_t(startTimeNS);
    info.m_lastUpdateTimeNS = int64_t(lastUpdateTimeNS);
    info.m_paused = paused;
    info.m_animation = animation;
    info.m_loopLength = loopLength;
    info.m_loopBehaviour = loopBehaviour;
    info.m_tweenLastFrameToFirst = tweenLastFrameToFirst;
    m_channelActive[channel] = true;
}

void AnimationState::ResetChannel(int channel) {
    WaitForAsyncTasks();
    if (!TVK_VERIFY(channel >= 0 && uint32_t(channel) < NUM_ANIMATION_CHANNELS)) return;
    m_channelActive[size_t(channel)] = false;
    // Closes the cross-fade window: with 0 the test in ChannelNode becomes now < 300,000,000,
    // which fails once the clock is past 300 ms. The pending info is kept, so m_channelActive
    // alone marks the channel as stopped.
    m_channelChangeTimeNS[size_t(channel)] = 0;
}

void AnimationState::SetAnimationChannelTransformMask(int channel, const shared_ptr<WalkMergeDataProvider>& provider) {
    WaitForAsyncTasks();
    // Calls for channel 0 are ignored. A null provider for channel 1 turns the walk merge off.
    if (channel == 1) m_walkMergeDataProvider = provider;
}

void AnimationState::ClearState() {
    WaitForAsyncTasks();
    InvalidateAsyncUpdate();
    m_channelActive = {};
    // m_currentSampler keeps its old pointer, but with this flag down the getters return false
    // until an update has sampled again.
    m_sampled = false;
    m_animatesTransparency = false;
    m_animatedColourType = AnimatedColourType::ALPHA;
    m_walkMergeDataProvider.reset();
}

void AnimationState::UpdateFromCurrentTime(const Array<LabelData>& labels, const math::Matrix44T<float>& transform) {
    const uint64_t now = Now();
    // The cross-fade nodes hold a pointer to this member, so it must be set before the sampler
    // runs; all of them then blend by the same instant.
    m_nowNS = now;
    for (uint32_t c = 0; c < NUM_ANIMATION_CHANNELS; ++c) {
        // The test is on the animation pointer, so starting the same animation again takes over
        // its new times but begins no cross-fade. The outgoing info has to be saved before the
        // copy below overwrites it.
        if (m_currentInfos[c].m_animation != m_pendingInfos[c].m_animation) {
            m_previousInfos[c] = m_currentInfos[c];
            m_channelChangeTimeNS[c] = now;
        }
        m_currentInfos[c] = m_pendingInfos[c];
    }
    // Starts and ends are found by comparing with the flags of the last update. A channel 1 that
    // was stopped and set again between two updates shows no edge, and so gets no new blend-in.
    if (!m_channelWasActive[1] && m_channelActive[1]) {
        m_channel1StartTimeNS = now;
    } else if (m_channelWasActive[1] && !m_channelActive[1] && m_poseCaptured) {
        // The frozen pose is the output of the whole last tree, not of channel 1 alone. If the
        // action stops halfway through its blend-in, the fade-out therefore starts from that
        // mixture and the model does not jump. Without a captured pose the end time stays as it
        // was and no new fade-out begins.
        m_channel1EndTimeNS = now;
        m_frozenChannel1Pose = m_lastBlendedPose;
        m_frozenChannel1BindInfo = m_lastBlendedBindInfo;
    }
    m_channelWasActive = m_channelActive;
    UpdatePausedAnimations();
    // Must come after the test above, which needs to know whether the previous update blended. It
    // is raised again only if the blend tree runs in this update.
    m_poseCaptured = false;
    // m_sampled is left alone, so with both channels stopped the getters still serve the last
    // sampled result, if there was one.
    if (!m_channelActive[0] && !m_channelActive[1]) return;

    SelectAnimationSampler();
    if (m_currentSampler == nullptr) return;
    m_currentSampler->Update(labels, transform);
    m_sampled = true;
    if (m_currentSampler == &m_blendTreeSampler && m_blendTree.GetRoot() != nullptr) {
        // Kept on each blended update, because the end of channel 1 is noticed only in the
        // following one, just before the tree is wired anew.
        m_lastBlendedPose = m_blendTreeSampler.GetJointPoses();
        m_lastBlendedBindInfo = m_blendTree.GetRoot()->GetBindInfo();
        m_poseCaptured = true;
    }
}

// A paused animation's start follows the clock and its last update becomes
// now, so the time into it stays what it was when it paused, however often
// this runs (the previous infos are not copied afresh each update).
void AnimationState::UpdatePausedAnimations() {
    const uint64_t now = Now();
    const auto hold = [now](AnimationInfo& info) {
        if (!info.m_paused) return;
        // With start 100, last update 150 and now 400, the start becomes 350 and the last update
        // 400: the time into the animation is still 50. Both fields must move together, or the
        // next call would add the same gap again.
        info.m_startTimeNS += int64_t(now) - info.m_lastUpdateTimeNS;
        info.m_lastUpdateTimeNS = int64_t(now);
    };
    for (uint32_t c = 0; c < NUM_ANIMATION_CHANNELS; ++c) {
        if (m_channelActive[c]) hold(m_currentInfos[c]);
        if (m_channelWasActive[c]) hold(m_previousInfos[c]);
    }
}

void AnimationState::SelectAnimationSampler() {
    // The walk merge goes before the other choices but needs both channels; when either stops,
    // selection falls through to the code below. It captures no pose, so an action that ends
    // straight out of a walk merge has no fade-out.
    if (m_walkMergeDataProvider != nullptr && m_channelActive[0] && m_channelActive[1]) {
        m_currentSampler = &m_walkMergeSampler;
        m_walkMergeSampler.Reset();
        m_walkMergeSampler.SetAnimations(m_currentInfos[0], m_currentInfos[1], m_walkMergeDataProvider);
        return;
    }
    // One channel that cannot blend takes the whole update for its direct sampler. Channel 1 is
    // tried first, so the action wins when neither channel can blend. The tree below is reached
    // only when each active channel can blend.
    for (uint32_t c : {1u, 0u}) {
        if (m_channelActive[c] && !CanAnimationChannelBlend(c)) {
            SelectBasicAnimationSampler(c);
            return;
        }
    }
    SetupBlendTreeAnimationSampler();
}

bool AnimationState::CanAnimationChannelBlend(uint32_t channel) const {
    const AnimationInfo& info = m_currentInfos[channel];
    // This test also guards the dereference below, which needs an animation.
    if (!info.HasAnimKeyFrameSet() || m_MW5TransformsForAll) return false;
    const Animation& animation = *info.m_animation;
    // Transparency, a colour type other than ALPHA or animated billboards each send the channel to
    // a direct sampler.
    return !animation.GetAnimatesTransparency() && animation.GetAnimatedColourType() == AnimatedColourType::ALPHA &&
           !animation.GetAnimatesBillboards();
}

bool AnimationState::NeedsMW5Animation(uint32_t channel) const {
    if (m_MW5TransformsForAll) return true;
    if (!m_MW5TransformsForLowBoneBases) return false;
    const AnimationInfo& info = m_currentInfos[channel];
    // The limit is inclusive: with 20, an animation whose highest used bone id is 20 takes the MW5
    // sampler and one with 21 the MW7 sampler. This is asked only for the current info.
    return info.m_animation != nullptr && m_MW5TransformForLowBoneBaseMax >= info.m_animation->GetMaximumUsedBoneID();
}

void AnimationState::SelectBasicAnimationSampler(uint32_t channel) {
    TVK_ASSERT(channel < NUM_ANIMATION_CHANNELS);
    if (channel >= NUM_ANIMATION_CHANNELS) return;
    m_blendTreeSampler.Reset();
    const AnimationInfo& info = m_currentInfos[channel];
    // Key-frame animations come past this branch unless MW5 is forced for all, in which case
    // NeedsMW5Animation returns true and the MW7 sampler is not considered. In each branch the
    // samplers of this channel that lost are reset, while those of the other channel are not
    // touched.
    if (!info.HasAnimKeyFrameSet() || m_MW5TransformsForAll) {
        if (NeedsMW5Animation(channel)) {
            m_mw5Samplers[channel].Reset();
            m_currentSampler = &m_mw5Samplers[channel];
            m_mw5Samplers[channel].SetAnimation(info);
            m_mw7Samplers[channel].Reset();
        } else {
            m_mw7Samplers[channel].SetUseAsyncOptimisedPath(m_useMW7SamplerAsyncPath);
            m_currentSampler = &m_mw7Samplers[channel];
            m_mw7Samplers[channel].SetAnimation(info);
            m_mw5Samplers[channel].Reset();
        }
        m_sampledPoseSamplers[channel].Reset();
        m_realtimePoseSamplers[channel].Reset();
        return;
    }
    if (m_useRuntimeCurves) {
        m_currentSampler = &m_realtimePoseSamplers[channel];
        m_realtimePoseSamplers[channel].SetAnimation(info);
        m_realtimePoseSamplers[channel].SetDrawDebugSkeleton(m_drawDebugSkeleton);
        m_sampledPoseSamplers[channel].Reset();
    } else {
        m_currentSampler = &m_sampledPoseSamplers[channel];
        m_sampledPoseSamplers[channel].SetAnimation(info);
        m_sampledPoseSamplers[channel].SetDrawDebugSkeleton(m_drawDebugSkeleton);
        m_realtimePoseSamplers[channel].Reset();
    }
    m_mw5Samplers[channel].Reset();
    m_mw7Samplers[channel].Reset();
}

BlendTreeNode* AnimationState::ChannelNode(uint32_t channel) {
    const AnimationInfo& current = m_currentInfos[channel];
    const AnimationInfo& previous = m_previousInfos[channel];
    AnimationInfoBlendTreeNode& currentNode = channel == 0 ? m_channel0CurrentNode : m_channel1CurrentNode;
    AnimationInfoBlendTreeNode& previousNode = channel == 0 ? m_channel0PreviousNode : m_channel1PreviousNode;
    SimpleTwoNodeBlendTreeNode<unsigned long long>& transition =
        channel == 0 ? m_channel0TransitionNode : m_channel1TransitionNode;
    const uint64_t length = channel == 0 ? m_channel0TransitionTimeNS : m_channel1TransitionTimeNS;
    const uint64_t changed = m_channelChangeTimeNS[channel];
    // The callers have checked that the current info has a key-frame set; the code below
    // dereferences it without another test.
    currentNode.SetAnim(current);
    // Both animations must share a base id, and the change must lie less than the transition
    // length back. For a change at 1,000 ms and a length of 300 ms, an update at 1,150 ms is
    // halfway through the transition, while one at 1,300 ms returns the current node alone. A
    // change between skeletons is therefore a hard cut.
    if (previous.HasAnimKeyFrameSet() && previous.m_animation->GetAnimKeyFrameSet()->GetBase() != nullptr &&
        current.m_animation->GetAnimKeyFrameSet()->GetBase() != nullptr &&
        previous.m_animation->GetAnimKeyFrameSet()->GetBase()->GetID() ==
            current.m_animation->GetAnimKeyFrameSet()->GetBase()->GetID() &&
        m_nowNS < changed + length) {
        previousNode.SetAnim(previous);
        transition.SetLeftNode(&previousNode);
        transition.SetRightNode(&currentNode);
        transition.SetBlendInfo(changed, changed + length, &m_nowNS);
        transition.SetBlendMode(m_defaultBlendTreeBlendMode);
        return &transition;
    }
    return &currentNode;
}

BlendTreeNode* AnimationState::GetChannel0BlendTreeNode() {
    if (!m_currentInfos[0].HasAnimKeyFrameSet()) return nullptr;
    return ChannelNode(0);
}

BlendTreeNode* AnimationState::GetChannel1BlendTreeNode() {
    if (!m_currentInfos[1].HasAnimKeyFrameSet()) {
        m_frozenChannel1Node.SetPose({m_frozenChannel1Pose.data(), m_frozenChannel1Pose.size()},
                                     m_frozenChannel1BindInfo);
        return &m_frozenChannel1Node;
    }
    return ChannelNode(1);
}

void AnimationState::ClearDebugDrawInformation() {
    for (BlendTreeNode* node : std::initializer_list<BlendTreeNode*>{
             &m_channel1BlendInNode, &m_channel1TransitionNode, &m_channel1BlendOutNode, &m_channel0TransitionNode,
             &m_channel0PreviousNode, &m_channel0CurrentNode, &m_channel1PreviousNode, &m_channel1CurrentNode,
             &m_frozenChannel1Node}) {
        node->SetDebugDrawPose(false);
    }
    m_blendTreeSampler.SetDrawDebugSkeleton(false);
    for (uint32_t c = 0; c < NUM_ANIMATION_CHANNELS; ++c) {
        m_sampledPoseSamplers[c].SetDrawDebugSkeleton(false);
        m_realtimePoseSamplers[c].SetDrawDebugSkeleton(false);
    }
}

void AnimationState::SetupBlendTreeAnimationSampler() {
    // The nodes outlive the update, so one that was a root with debug drawing on would go on
    // drawing as an inner node of a later tree.
    ClearDebugDrawInformation();
    BlendTreeNode* root = nullptr;
    bool blending = false;
    const auto blend = [this, &blending](SimpleTwoNodeBlendTreeNode<unsigned long long>& node, BlendTreeNode* left,
                                         BlendTreeNode* right, uint64_t from, uint64_t length) {
        node.SetLeftNode(left);
        node.SetRightNode(right);
        node.SetBlendInfo(from, from + length, &m_nowNS);
        node.SetBlendMode(m_defaultBlendTreeBlendMode);
        blending = true;
        return &node;
    };
    if (m_channelActive[1]) {
        BlendTreeNode* channel1 = GetChannel1BlendTreeNode();
        // Channel 0 is mixed in only during the blend-in. If it has no key-frame animation or
        // another skeleton, channel 1 shows at full weight from its first update.
        if (m_nowNS < m_channel1StartTimeNS + m_channel1BlendInTimeNS) {
            BlendTreeNode* channel0 = GetChannel0BlendTreeNode();
            root = channel0 != nullptr && SameSkeleton(channel0->GetBindInfo(), channel1->GetBindInfo())
                       ? blend(m_channel1BlendInNode, channel0, channel1, m_channel1StartTimeNS,
                               m_channel1BlendInTimeNS)
                       : channel1;
        } else {
            root = channel1;
        }
    } else if (m_channelActive[0]) {
        BlendTreeNode* channel0 = GetChannel0BlendTreeNode();
        TVK_ASSERT(channel0);
        // The frozen pose is the left node, so the blend runs from it towards channel 0, which
        // goes on playing meanwhile. If the skeletons differ, channel 0 takes over at once.
        if (m_nowNS < m_channel1EndTimeNS + m_channel1BlendOutTimeNS) {
            // Channel 1 has ended: its last blended pose, held, fades out.
            m_frozenChannel1Node.SetPose({m_frozenChannel1Pose.data(), m_frozenChannel1Pose.size()},
                                         m_frozenChannel1BindInfo);
            root = channel0 != nullptr && SameSkeleton(m_frozenChannel1BindInfo, channel0->GetBindInfo())
                       ? blend(m_channel1BlendOutNode, &m_frozenChannel1Node, channel0, m_channel1EndTimeNS,
                               m_channel1BlendOutTimeNS)
                       : channel0;
        } else {
            root = channel0;
        }
    }
    if (root == nullptr) return;
    m_blendTree.SetRoot(root);
    m_blendTreeSampler.Reset();
    m_blendTreeSampler.SetBlendTree(&m_blendTree);
    m_currentSampler = &m_blendTreeSampler;
    // Debug drawing needs asynchronous updates to be switched off. The colours come in pairs: with
    // channel 1 active the root gets entries 2 and 3, red and yellow, otherwise 0 and 1, blue and
    // cyan.
    if (!AnimationStateProvider::m_useAsyncAnimUpdate &&
        (m_drawDebugSkeleton || (m_drawDebugSkeletonOnBlend && blending))) {
        const size_t first = m_channelActive[1] ? 2 : 0;
        root->SetDebugDrawColours(m_debugColours[first], m_debugColours[first + 1]);
        root->SetDebugDrawPose(true);
    }
}

bool AnimationState::GetBoneTransforms(WrapArray<math::Matrix43T<float>>& out, const BoneMap& boneMap,
                                       const BoneMap& jointMap, const math::Matrix44T<float>& transform) const {
    if (!m_sampled) return false;
    AssertNoAsyncUpdateRunning();
    if (m_currentSampler == nullptr) return false;
    m_currentSampler->GetMW5BoneTransforms(out, boneMap, jointMap, transform);
    return true;
}

bool AnimationState::ApplyBoneTransforms(math::Vector3T<float>& v, const BoneMap& boneMap, const BoneMap& jointMap,
                                         const math::Matrix44T<float>& transform) const {
    // At least one map must have exactly one entry: one bone and no joints passes, two bones and
    // no joints does not.
    TVK_ASSERT(boneMap.size() == 1 || jointMap.size() == 1);
    if (!m_sampled) return false;
    AssertNoAsyncUpdateRunning();
    if (m_currentSampler == nullptr) return false;
    m_currentSampler->ApplyBoneTransforms(v, boneMap, jointMap, transform);
    return true;
}

bool AnimationState::GetLabelData(WrapArray<float>& out, const LabelMap& labelMap, AnimationLabelType type) const {
    if (!m_sampled || m_currentSampler == nullptr) return false;
    m_currentSampler->GetLabelData(out, labelMap, type);
    return true;
}

}  // namespace tvk::graphics
