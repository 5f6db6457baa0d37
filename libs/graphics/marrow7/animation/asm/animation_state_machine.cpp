/*
 * Builds a state machine from its description, moves it between states on game ticks and picks
 * what to sample on each frame. The tick is held back until every state's resources are
 * constructed, which also opens the frame step. Both steps share m_currentState and the transition
 * fields, so Update first waits for outstanding async work. During a transition m_currentState is
 * already the target state, and m_fromState keeps the one being left. The descriptor's functions
 * at the end resolve state names to the indices used everywhere else.
 */
#include "graphics/marrow7/animation/asm/animation_state_machine.h"

#include <map>

#include "core/assert.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/animation/asm/animation_resource.h"
#include "graphics/marrow7/animation/asm/animation_state_machine_descriptor.h"

namespace tvk::graphics {

namespace {
// Tick and frame read the same nanosecond clock, so the transition start stored by one can be
// compared by the other.
uint64_t Now() { return AnimationManager::Instance().GetTimeNS(); }
}  // namespace

AnimationStateMachine::AnimationStateMachine(const shared_ptr<AnimationResourceManager>& resources)
    : m_resources(resources) {}

// m_transitions is sized from m_states, which works because m_states is declared, and so
// initialised, first. Three states give nine slots, and the transition from 1 to 2 sits in slot 1
// * 3 + 2 = 5.
AnimationStateMachine::AnimationStateMachine(States&& states, const std::vector<TransitionInfo>& transitions,
                                             unsigned startState,
                                             const shared_ptr<AnimationResourceManager>& resources)
    : m_currentState(startState),
      m_states(std::move(states)),
      m_transitions(m_states.size() * m_states.size()),
      m_resources(resources) {
    for (const TransitionInfo& t : transitions) {
        // An index out of range would land in another row or past the matrix, so such a transition
        // is dropped. Two transitions for the same pair share one slot, and the later one replaces
        // the earlier.
        if (!TVK_VERIFY(t.m_from < m_states.size() && t.m_to < m_states.size())) continue;
        At(t.m_from, t.m_to).SetTransition(t.m_condition, t.m_timeNS);
    }
}

// The blend nodes, the blend tree and its sampler are deliberately left out of the list and start
// fresh, since they can hold pointers into the other machine.
AnimationStateMachine::AnimationStateMachine(AnimationStateMachine&& other) noexcept
    : AnimationStateSystem(std::move(other)),
      m_currentState(other.m_currentState),
      m_resourcesLoaded(other.m_resourcesLoaded),
      m_states(std::move(other.m_states)),
      m_transitions(std::move(other.m_transitions)),
      m_mw5Sampler(other.m_mw5Sampler),
      m_sampledPoseSampler(other.m_sampledPoseSampler),
      m_resources(std::move(other.m_resources)),
      m_transitioning(other.m_transitioning),
      m_transitionStartNS(other.m_transitionStartNS),
      m_fromState(other.m_fromState),
      m_toState(other.m_toState),
      m_animationType(other.m_animationType),
      m_nowNS(other.m_nowNS) {
    // Pointers into the other machine are chosen afresh by the next frame.
    m_poseReady = false;
}

// A frame step may still be running on a worker and using the members, so it has to finish before
// they are destroyed.
AnimationStateMachine::~AnimationStateMachine() { WaitForAsyncTasks(); }

// Setting a rule also enables the transition and keeps whatever time the slot already had.
void AnimationStateMachine::SetTransitionRule(uint32_t from, uint32_t to, std::function<bool()> condition) {
    if (!TVK_VERIFY(from < m_states.size() && to < m_states.size())) return;
    Transition& t = At(from, to);
    t.SetTransition(std::move(condition), t.m_timeNS);
}

// Setting a time alone does not enable the transition. The time waits in the slot until a rule is
// set.
void AnimationStateMachine::SetTransitionTime(uint32_t from, uint32_t to, uint64_t timeNS) {
    if (!TVK_VERIFY(from < m_states.size() && to < m_states.size())) return;
    At(from, to).m_timeNS = timeNS;
}

// The index is meaningful only during a transition; afterwards the field still holds the last
// transition's value.
uint32_t AnimationStateMachine::GetFromState() const {
    TVK_ASSERT(m_transitioning);
    return m_fromState;
}

uint32_t AnimationStateMachine::GetToState() const {
    TVK_ASSERT(m_transitioning);
    return m_toState;
}

// Both flags are needed, because m_crossFading is refreshed only by the frame step and can still
// be set after a tick has ended the transition.
BlendTreeNode* AnimationStateMachine::GetBlendTree() {
    if (m_transitioning && m_crossFading) return &m_transitionBlendNode;
    return m_currentState < m_states.size() ? m_states[m_currentState]->GetBlendTree() : nullptr;
}

// The parameters can exist while their Animation pointer or its key-frame set is null, so each is
// checked in turn. A state that fails any of these checks is not treated as key-framed.
bool AnimationStateMachine::HasKeyFrameAnimation(const AnimState& state) {
    if (!state.HasSingleAnimation()) return false;
    const shared_ptr<Animation>& animation = state.GetSingleAnimation()->GetAnimation();
    return animation != nullptr && animation->GetAnimKeyFrameSet() != nullptr;
}

AnimationInfo AnimationStateMachine::InfoOf(const AnimState& state) {
    return state.HasSingleAnimation() ? AnimationInfo(*state.GetSingleAnimation()) : AnimationInfo();
}

// One tick either requests resources, continues a running transition, or looks for a new one to
// fire.
void AnimationStateMachine::Update(unsigned tick) {
    WaitForAsyncTasks();
    if (m_states.empty()) return;
    bool requested = false;
    for (const AnimState::Pool::unique_ptr& state : m_states) {
        if (state->GetResources().GetAllConstructed()) continue;
        if (TVK_VERIFY(m_resources != nullptr)) m_resources->RequestResources(state->GetResources());
        // The loop goes on after the first unfinished list, so all unfinished states are requested
        // in the same tick. Even if a request completes at once, playing starts with the next
        // tick.
        requested = true;
    }
    if (requested) return;
    m_resourcesLoaded = true;

    const uint64_t now = Now();
    if (m_transitioning) {
        // With a start of 1000 and a time of 200, the transition still runs at 1199 and is over at
        // 1200. While it runs, both states advance and the early return keeps any other transition
        // from firing.
        if (now - m_transitionStartNS < At(m_fromState, m_toState).m_timeNS) {
            m_states[m_fromState]->Update(tick);
            m_states[m_currentState]->Update(tick);
            return;
        }
        // Once the time is up the tick carries on, so the state just reached can fire its own
        // transition at once.
        m_transitioning = false;
    }
    // The state count serves as "none found", being one past the last valid index. If targets 1
    // and 2 are both true, fire stays 1. The row includes the current state itself, so an enabled
    // self-transition restarts it.
    uint32_t fire = uint32_t(m_states.size());
    for (uint32_t j = 0; j < m_states.size(); ++j) {
        const Transition& t = At(m_currentState, j);
        // Every enabled condition of the row is asked; one without a test never fires.
        if (t.m_enabled && t.m_condition && t.m_condition() && fire == m_states.size()) fire = j;
    }
    if (fire < m_states.size()) {
        m_transitionStartNS = now;
        // The old index must be saved before m_currentState is overwritten.
        m_fromState = m_currentState;
        m_toState = fire;
        m_currentState = fire;
        // The target starts from its beginning. The state being left gets its update here, because
        // the shared update below reaches only the new current state.
        m_states[fire]->ResetAnimations(tick);
        m_states[m_fromState]->Update(tick);
        m_transitioning = true;
    }
    m_states[m_currentState]->Update(tick);
}

// Sets m_animationType and whatever tree or nodes it needs, but leaves the choice of
// m_animationSampler to UpdateFromCurrentTime.
void AnimationStateMachine::UpdateAnimationTypeForCurrentState() {
    if (m_states.empty()) return;
    m_nowNS = Now();
    m_crossFading = false;
    if (m_transitioning) {
        const AnimState& from = *m_states[m_fromState];
        const AnimState& to = *m_states[m_toState];
        BlendTreeNode* fromTree = from.GetBlendTree();
        BlendTreeNode* toTree = to.GetBlendTree();
        const bool fromKeyed = HasKeyFrameAnimation(from);
        const bool toKeyed = HasKeyFrameAnimation(to);
        BlendTreeNode* left = nullptr;
        BlendTreeNode* right = nullptr;
        // A cross-fade needs a tree or a key-frame animation on both sides. If either side has
        // neither, left stays null and the target is shown alone, without a fade.
        if (fromTree != nullptr && (toTree != nullptr || toKeyed)) {
            left = fromTree;
        } else if (fromKeyed && (toTree != nullptr || toKeyed)) {
            // A single animation cannot be a child of the blend node directly, so it is wrapped in
            // a node owned by the machine.
            m_fromAnimationNode.SetAnimation(from.GetSingleAnimation());
            left = &m_fromAnimationNode;
        }
        if (left != nullptr) {
            if (toTree != nullptr) {
                right = toTree;
            } else {
                // Without a target tree, a non-null left implies toKeyed, so GetSingleAnimation
                // has an animation to return here.
                m_toAnimationNode.SetAnimation(to.GetSingleAnimation());
                right = &m_toAnimationNode;
            }
            m_transitionBlendNode.SetLeftNode(left);
            m_transitionBlendNode.SetRightNode(right);
            // The blend gets the address of m_nowNS rather than its value, so refreshing that
            // member at the start of this method moves the fade along.
            m_transitionBlendNode.SetBlendMode(BlendTreeNodeBlendMode::Linear);
            // A cross-fade of no length shows the new state at once.
            m_transitionBlendNode.SetBlendInfo(m_transitionStartNS,
                                               m_transitionStartNS + At(m_fromState, m_toState).m_timeNS, &m_nowNS);
            m_blendTree.SetRoot(&m_transitionBlendNode);
            m_animationType = BLEND_TREE;
            m_crossFading = true;
            return;
        }
        if (toTree != nullptr) {
            m_blendTree.SetRoot(toTree);
            m_animationType = BLEND_TREE;
        } else if (toKeyed) {
            m_sampledPoseSampler.SetAnimation(InfoOf(to));
            m_animationType = SAMPLED_POSE;
        } else {
            m_mw5Sampler.SetAnimation(InfoOf(to));
            m_animationType = MW5;
        }
        return;
    }
    const AnimState& state = *m_states[m_currentState];
    if (state.GetBlendTree() != nullptr) {
        m_blendTree.SetRoot(state.GetBlendTree());
        m_animationType = BLEND_TREE;
    } else {
        // MW5 is also the answer for a state with nothing to play; UpdateFromCurrentTime sorts
        // that case out with HasAnimation.
        m_animationType = HasKeyFrameAnimation(state) ? SAMPLED_POSE : MW5;
    }
}

void AnimationStateMachine::UpdateFromCurrentTime(const Array<LabelData>& labels,
                                                  const math::Matrix44T<float>& modelMatrix) {
    if (!m_resourcesLoaded || m_states.empty()) return;
    // The previous sampler is remembered so that it can be put back when the current state has
    // nothing to play.
    AnimationSampler* const last = m_animationSampler;
    m_animationSampler = nullptr;
    UpdateAnimationTypeForCurrentState();
    const AnimState& current = *m_states[m_currentState];
    switch (m_animationType) {
        case BLEND_TREE:
            m_blendTreeSampler.SetBlendTree(&m_blendTree);
            m_animationSampler = &m_blendTreeSampler;
            break;
        case SAMPLED_POSE:
            // During a transition the current state is the target, so this matches what
            // UpdateAnimationTypeForCurrentState set up.
            m_sampledPoseSampler.SetAnimation(InfoOf(current));
            m_animationSampler = &m_sampledPoseSampler;
            break;
        case MW5:
            if (!current.HasAnimation()) {
                // Nothing to play: what was shown last stays.
                m_animationSampler = last;
                return;
            }
            m_mw5Sampler.SetAnimation(InfoOf(current));
            m_animationSampler = &m_mw5Sampler;
            break;
        default: TVK_ASSERT_ALWAYS("Missing animation type"); return;
    }
    TVK_ASSERT(m_animationSampler);
    m_animationSampler->Update(labels, modelMatrix);
    m_poseReady = true;
}

// Only a single animation is asked. A state that plays a blend tree reports false.
bool AnimationStateMachine::GetAnimatesTransparency() const {
    if (m_currentState >= m_states.size() || !m_states[m_currentState]->HasSingleAnimation()) return false;
    const shared_ptr<Animation>& animation = m_states[m_currentState]->GetSingleAnimation()->GetAnimation();
    return animation != nullptr && animation->GetAnimatesTransparency();
}

AnimatedColourType AnimationStateMachine::GetAnimatedColourType() const {
    if (m_currentState >= m_states.size() || !m_states[m_currentState]->HasSingleAnimation()) {
        return AnimatedColourType::ALPHA;
    }
    const shared_ptr<Animation>& animation = m_states[m_currentState]->GetSingleAnimation()->GetAnimation();
    return animation != nullptr ? animation->GetAnimatedColourType() : AnimatedColourType::ALPHA;
}

void AnimationStateMachine::DebugOutputToString(DebugText& out) const {
    if (m_currentState >= m_states.size()) return;
    out.append_sprintf("\nCurrent State: %s", m_states[m_currentState]->GetName().c_str());
    if (m_transitioning) {
        out.append_sprintf("\nTransitioning: %s to %s", m_states[m_fromState]->GetName().c_str(),
                           m_states[m_toState]->GetName().c_str());
    }
}

// Turns the name-based description into an index-based machine. The list of variables must outlive
// the machine, since the transition conditions read from it.
AnimationStateMachine AnimationStateMachineDescriptor::CreateStateMachine(
    VariableList& variables, const shared_ptr<AnimationResourceManager>& resources) const {
    std::map<std::string, uint32_t> namesMap;
    AnimationStateMachine::States states;
    for (uint32_t i = 0; i < m_states.size(); ++i) {
        const AnimationStateDescriptor& stateDesc = m_states[i];
        TVK_ASSERT_MSG(namesMap.find(stateDesc.GetName()) == namesMap.end(),
                       "Cannot create a state machine with two states having the same name");
        // States are appended in the same order, so i is also the state's index in the machine.
        namesMap[stateDesc.GetName()] = i;
        states.push_back(stateDesc.Create(variables));
    }
    std::vector<AnimationStateMachine::TransitionInfo> transitions;
    for (const AnimationStateTransitionDescriptor& transitionDesc : m_transitions) {
        const auto from = namesMap.find(transitionDesc.GetFrom());
        const auto to = namesMap.find(transitionDesc.GetTo());
        TVK_ASSERT_MSG(namesMap.find(transitionDesc.GetFrom()) != namesMap.end(), "Failed to find state: %s",
                       transitionDesc.GetFrom().c_str());
        TVK_ASSERT_MSG(namesMap.find(transitionDesc.GetTo()) != namesMap.end(), "Failed to find state: %s",
                       transitionDesc.GetTo().c_str());
        // A transition with an unresolved end is left out, which also keeps the end iterators from
        // being dereferenced below.
        if (from == namesMap.end() || to == namesMap.end()) continue;
        transitions.push_back(
            {from->second, to->second, transitionDesc.GetTimeNS(), transitionDesc.GetCanTransitionFunc(variables)});
    }
    // An unknown start name falls back to state 0.
    const auto start = namesMap.find(m_startState);
    return AnimationStateMachine(std::move(states), transitions, start != namesMap.end() ? start->second : 0u,
                                 resources);
}

shared_ptr<AnimationStateSystem> AnimationStateMachineDescriptor::CreateStateSystem(
    VariableList& variables, const shared_ptr<AnimationResourceManager>& resources) const {
    // The machine is moved into shared storage before its first frame, as its move constructor
    // requires.
    return tvk::make_shared<AnimationStateMachine>(CreateStateMachine(variables, resources));
}

}  // namespace tvk::graphics
