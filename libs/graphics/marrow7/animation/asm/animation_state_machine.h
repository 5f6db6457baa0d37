#pragma once
// The runtime state machine of one animated entity, made from its
// description: one runtime state per described state and a dense matrix of
// transitions with their conditions and cross-fade times. Each game tick
// (Update, logic thread) it advances the playing states and fires the first
// true transition of the current state's row, but only once every state's
// animations are built; each frame (UpdateFromCurrentTime, maybe on a pool
// worker) it picks the sampler for what plays (an older-format animation, a
// key-frame animation, a blend tree, or a cross-fade between two states)
// and samples the pose.
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/marrow7/animation/animation_sampler.h"
#include "graphics/marrow7/animation/asm/anim_state.h"
#include "graphics/marrow7/animation/asm/animation_state_system.h"
#include "graphics/marrow7/animation/asm/blend_tree_animation_sampler.h"
#include "graphics/marrow7/animation/asm/blend_tree_node.h"
#include "graphics/marrow7/animation/sampled_pose_animation_sampler.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class AnimationResourceManager;

class AnimationStateMachine final : public AnimationStateSystem {
public:
    enum AnimationType : uint32_t { MW5 = 0, SAMPLED_POSE = 1, BLEND_TREE = 2 };

    struct Transition {
        void SetTransition(std::function<bool()> condition, uint64_t timeNS) {
            m_condition = std::move(condition);
            m_timeNS = timeNS;
            m_enabled = true;
        }
        bool m_enabled = false;
        std::function<bool()> m_condition;
        uint64_t m_timeNS = 0;
    };

    struct TransitionInfo {
        uint32_t m_from = 0;
        uint32_t m_to = 0;
        uint64_t m_timeNS = 0;
        std::function<bool()> m_condition;
    };

    using States = std::vector<AnimState::Pool::unique_ptr>;

    explicit AnimationStateMachine(const shared_ptr<AnimationResourceManager>& resources);
    AnimationStateMachine(States&& states, const std::vector<TransitionInfo>& transitions, unsigned startState,
                          const shared_ptr<AnimationResourceManager>& resources);
    // Moved only before its first frame; the frame step points everything
    // at the machine afresh.
    AnimationStateMachine(AnimationStateMachine&& other) noexcept;
    AnimationStateMachine& operator=(AnimationStateMachine&&) = delete;
    ~AnimationStateMachine() override;

    void SetTransitionRule(uint32_t from, uint32_t to, std::function<bool()> condition);
    void SetTransitionTime(uint32_t from, uint32_t to, uint64_t timeNS);

    uint32_t GetCurrentState() const { return m_currentState; }
    const AnimState& GetState(uint32_t index) const { return *m_states[index]; }
    AnimState& GetState(uint32_t index) { return *m_states[index]; }
    uint32_t GetStateCount() const { return uint32_t(m_states.size()); }
    bool IsTransitioning() const { return m_transitioning; }
    uint32_t GetFromState() const;
    uint32_t GetToState() const;
    // The cross-fade node while a transition cross-fades, else the current
    // state's tree (null without one).
    BlendTreeNode* GetBlendTree();
    bool ResourcesLoaded() const { return m_resourcesLoaded; }
    uint32_t GetAnimationType() const { return m_animationType; }
    // Chooses what the current situation plays (also used by the layers).
    void UpdateAnimationTypeForCurrentState();

    void Update(unsigned tick) override;
    void UpdateFromCurrentTime(const Array<LabelData>& labels, const math::Matrix44T<float>& modelMatrix) override;
    bool GetAnimatesTransparency() const override;
    AnimatedColourType GetAnimatedColourType() const override;
    void DebugOutputToString(DebugText& out) const override;

    // A state's animation when it is a key-frame one.
    static bool HasKeyFrameAnimation(const AnimState& state);
    // The single animation of a state as the samplers take it; empty when
    // the state has none.
    static AnimationInfo InfoOf(const AnimState& state);

private:
    Transition& At(uint32_t from, uint32_t to) { return m_transitions[size_t(from) * m_states.size() + to]; }
    const Transition& At(uint32_t from, uint32_t to) const {
        return m_transitions[size_t(from) * m_states.size() + to];
    }

    uint32_t m_currentState = 0;
    bool m_resourcesLoaded = false;
    States m_states;
    std::vector<Transition> m_transitions;
    SimpleTwoNodeBlendTreeNode<unsigned long long> m_transitionBlendNode;
    BorrowedAnimationBlendTreeNode m_fromAnimationNode;
    BorrowedAnimationBlendTreeNode m_toAnimationNode;
    BlendTree m_blendTree;
    BlendTreeAnimationSampler m_blendTreeSampler;
    MW5AnimationSampler m_mw5Sampler;
    SampledPoseAnimationSampler m_sampledPoseSampler;
    shared_ptr<AnimationResourceManager> m_resources;
    bool m_transitioning = false;
    uint64_t m_transitionStartNS = 0;
    uint32_t m_fromState = 0;
    uint32_t m_toState = 0;
    uint32_t m_animationType = MW5;
    // The transition node plays: both sides of the transition can blend.
    bool m_crossFading = false;
    // The clock as the frame step read it; the cross-fade blends by it.
    unsigned long long m_nowNS = 0;
};

}  // namespace tvk::graphics
