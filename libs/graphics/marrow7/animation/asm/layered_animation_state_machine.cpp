/*
 * Plays a stack of state machines as one pose per frame. UpdateFromCurrentTime waits until each
 * machine has its resources, then takes one of two paths: if the playing layers all use blend
 * trees it chains them through per-layer mix nodes, else it samples the topmost playing override
 * layer, with an optional walk merge. The setup methods answer by setting m_animationSampler; if
 * it stays null, the sampler of the frame before is kept. Fades rest on state carried between
 * frames in LayerBlendInfo, and m_stateMachines and m_layerBlendInfos are matched by index.
 */
#include "graphics/marrow7/animation/asm/layered_animation_state_machine.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/animation/asm/animation_state_machine_descriptor.h"
#include "graphics/marrow7/animation/asm/variable_list.h"

namespace tvk::graphics {

namespace {
uint64_t Now() { return AnimationManager::Instance().GetTimeNS(); }
}  // namespace

LayeredAnimationStateMachine::LayeredAnimationStateMachine(std::vector<AnimationStateMachine>&& machines,
                                                           std::vector<LayerBlendInfo>&& blendInfos,
                                                           const shared_ptr<AnimationResourceManager>& resources)
    : m_stateMachines(std::move(machines)), m_layerBlendInfos(std::move(blendInfos)), m_resources(resources) {
    TVK_ASSERT(m_stateMachines.size() == m_layerBlendInfos.size());
    // Loops over the member because the parameter has been moved from. OVERRIDE and LERP layers
    // both mix by interpolation; only ADDITIVE adds.
    for (LayerBlendInfo& info : m_layerBlendInfos) {
        const TwoNodeBlendTreeNodeBlendType type = info.m_blendType == LayeredAnimationStateMachineBlendType::ADDITIVE
                                                       ? TwoNodeBlendTreeNodeBlendType::ADD
                                                       : TwoNodeBlendTreeNodeBlendType::LERP;
        info.m_blendNode = std::make_unique<SimpleTwoNodeBlendTreeNode<float>>(0.0f, 1.0f, info.m_blendVariable, type);
    }
}

// The wait belongs here because this class's members are destroyed before the base class
// destructor runs, and pending tasks must end before the machines and samplers go.
LayeredAnimationStateMachine::~LayeredAnimationStateMachine() { WaitForAsyncTasks(); }

float LayeredAnimationStateMachine::CalculateTransitionBlendAmount(uint64_t start, uint64_t duration) {
    if (duration == 0) return 1.0f;
    const uint64_t elapsed = AnimationManager::GetTimeElapsedSinceNS(start);
    // Divides in double because nanosecond counts soon exceed the 24 bits a float holds exactly.
    // 50 ms into a 200 ms fade gives 0.25, and 300 ms gives 1.5, clamped to 1.
    return std::clamp(float(double(elapsed) / double(duration)), 0.0f, 1.0f);
}

bool LayeredAnimationStateMachine::Plays(size_t layer) const {
    const AnimationStateMachine& machine = m_stateMachines[layer];
    // The count is tested first so that a machine without states is not asked for its current one.
    return machine.GetStateCount() > 0 && machine.GetState(machine.GetCurrentState()).HasAnimation();
}

void LayeredAnimationStateMachine::Update(unsigned tick) {
    WaitForAsyncTasks();
    for (AnimationStateMachine& machine : m_stateMachines) machine.Update(tick);
}

void LayeredAnimationStateMachine::UpdateFromCurrentTime(const Array<LabelData>& labels,
                                                         const math::Matrix44T<float>& modelMatrix) {
    // Both setup methods use element 0, so they need at least one layer.
    if (m_stateMachines.empty()) return;
    for (const AnimationStateMachine& machine : m_stateMachines) {
        if (!machine.ResourcesLoaded()) return;
    }
    bool blendTreePath = true;
    for (size_t n = m_stateMachines.size(); n-- > 0;) {
        // Layers that play nothing have no say in the path; a single playing layer of another type
        // sends the whole frame down the basic path.
        if (!Plays(n)) continue;
        m_stateMachines[n].UpdateAnimationTypeForCurrentState();
        if (m_stateMachines[n].GetAnimationType() != AnimationStateMachine::BLEND_TREE) {
            blendTreePath = false;
            break;
        }
    }
    AnimationSampler* const last = m_animationSampler;
    // Cleared so that a setup method that returned early can be told from one that chose a
    // sampler.
    m_animationSampler = nullptr;
    if (blendTreePath) {
        SetupBlendTreeAnimationSampler();
    } else {
        SetupBasicAnimationSampler();
    }
    if (m_animationSampler == nullptr) {
        // Nothing the chosen path can play: what was shown last stays.
        m_animationSampler = last;
        return;
    }
    m_animationSampler->Update(labels, modelMatrix);
    m_poseReady = true;
}

// Each taking-part layer's node mixes its tree over the node of the next
// taking-part layer below (layer 0's tree at the bottom), so every layer of
// the stack shows; the root is the topmost such node.
void LayeredAnimationStateMachine::SetupBlendTreeAnimationSampler() {
    // One time serves the whole pass, so a fade started in this frame is tested against the same
    // instant.
    const uint64_t now = Now();
    const auto configure = [&](size_t a, size_t n) {
        LayerBlendInfo& above = m_layerBlendInfos[a];
        SimpleTwoNodeBlendTreeNode<float>& node = *above.m_blendNode;
        BlendTreeNode* left = n == 0 ? m_stateMachines[0].GetBlendTree() : m_layerBlendInfos[n].m_blendNode.get();
        BlendTreeNode* right = m_stateMachines[a].GetBlendTree();
        // Without a variable the layer counts in full. With the variable at 0.8, 50 ms into a 200
        // ms fade-in gives 0.8 * 0.25 = 0.2, and 50 ms into a 200 ms fade-out gives (1 - 0.25) *
        // 0.8 = 0.6.
        const float f = above.m_blendVariable != nullptr ? *above.m_blendVariable : 1.0f;
        if (above.m_wasActive || above.IsTransitioningOut(now)) {
            if (above.IsTransitioningIn(now)) {
                above.m_weight = f * CalculateTransitionBlendAmount(above.m_transitionInStart, above.m_transitionInTime);
            } else if (above.IsTransitioningOut(now) && above.m_previousState != -1) {
                // A state it played as one side of a cross-fade may hold no
                // tree: then the layers below show through.
                right = m_stateMachines[a].GetState(uint32_t(above.m_previousState)).GetBlendTree();
                above.m_weight =
                    (1.0f - CalculateTransitionBlendAmount(above.m_transitionOutStart, above.m_transitionOutTime)) * f;
            } else {
                above.m_weight = f;
            }
        } else {
            // Just started: it fades in from the next frame.
            above.m_transitionInStart = now;
        }
        // A layer with nothing to show mixes the layers below with themselves.
        node.SetLeftNode(left);
        node.SetRightNode(right != nullptr ? right : left);
        // The node is given the address of m_weight, so the LayerBlendInfo must not move while the
        // tree is in use; the vector is not resized after construction.
        node.SetBlendInfo(0.0f, 1.0f, &above.m_weight);
    };

    // A layer is linked only once the next taking-part layer below it is known. With three playing
    // layers the loop calls configure(2, 1), then configure(1, 0); with layer 1 silent and not
    // fading out it calls configure(2, 0) alone. The root is layer 2's node both times.
    int64_t above = -1;
    int64_t top = -1;
    for (size_t n = m_stateMachines.size(); n-- > 0;) {
        LayerBlendInfo& info = m_layerBlendInfos[n];
        if (!Plays(n)) {
            // Layer 0 with nothing to play (its animations could not be
            // built): what was shown last stays.
            if (n == 0) return;
            if (info.m_wasActive) info.m_transitionOutStart = now;
            if (!info.m_wasActive && !info.IsTransitioningOut(now)) continue;
        }
        if (above >= 0) configure(size_t(above), n);
        if (n == 0) break;
        above = int64_t(n);
        if (top < 0) top = int64_t(n);
    }
    BlendTreeNode* blendTreeNode =
        top >= 0 ? m_layerBlendInfos[size_t(top)].m_blendNode.get() : m_stateMachines[0].GetBlendTree();
    TVK_ASSERT(blendTreeNode);
    if (blendTreeNode == nullptr) return;
    m_blendTree.SetRoot(blendTreeNode);
    m_blendTreeSampler.SetBlendTree(&m_blendTree);
    m_animationSampler = &m_blendTreeSampler;

    // The state a layer played is held while it fades out; whether it plays
    // is noted every frame, so the fade-out starts once, when it stops.
    for (size_t i = 0; i < m_stateMachines.size(); ++i) {
        LayerBlendInfo& info = m_layerBlendInfos[i];
        if (!info.IsTransitioningOut(now)) info.m_previousState = int32_t(m_stateMachines[i].GetCurrentState());
        // Set after the walk, which compares last frame's value with Plays to find the frame in
        // which a layer stops.
        info.m_wasActive = Plays(i);
    }
}

// Samples one animation, or two for a walk merge. An override state that holds only a blend tree
// matches no sampler here and leaves m_animationSampler null.
void LayeredAnimationStateMachine::SetupBasicAnimationSampler() {
    TVK_ASSERT(m_layerBlendInfos[0].m_blendType == LayeredAnimationStateMachineBlendType::OVERRIDE);
    // The layer count stands for none found. Going down from the top, each LERP layer overwrites
    // walkMergeIdx until the first playing override layer stops the loop, so it ends as the lowest
    // LERP layer above that one: for OVERRIDE, LERP, LERP with layer 0 playing it is 1.
    size_t walkMergeIdx = m_stateMachines.size();
    size_t overrideLayerIdx = m_stateMachines.size();
    for (size_t n = m_stateMachines.size(); n-- > 0;) {
        const LayeredAnimationStateMachineBlendType type = m_layerBlendInfos[n].m_blendType;
        if (type == LayeredAnimationStateMachineBlendType::LERP) walkMergeIdx = n;
        if (type == LayeredAnimationStateMachineBlendType::OVERRIDE && Plays(n)) {
            overrideLayerIdx = n;
            break;
        }
    }
    // No override layer plays anything: what was shown last stays.
    if (overrideLayerIdx >= m_stateMachines.size()) return;
    const AnimationStateMachine& overrideLayer = m_stateMachines[overrideLayerIdx];
    const AnimState& overrideState = overrideLayer.GetState(overrideLayer.GetCurrentState());
    // The bounds test has to come first, as walkMergeIdx may still be the layer count. If a
    // condition fails, the override layer plays alone.
    if (walkMergeIdx < m_stateMachines.size() && Plays(walkMergeIdx) &&
        m_layerBlendInfos[walkMergeIdx].m_walkMergeData != nullptr) {
        const AnimationStateMachine& walkLayer = m_stateMachines[walkMergeIdx];
        const AnimState& walkState = walkLayer.GetState(walkLayer.GetCurrentState());
        if (overrideState.HasSingleAnimation() && walkState.HasSingleAnimation()) {
            m_walkMergeSampler.SetAnimations(AnimationStateMachine::InfoOf(overrideState),
                                             AnimationStateMachine::InfoOf(walkState),
                                             m_layerBlendInfos[walkMergeIdx].m_walkMergeData);
            m_animationSampler = &m_walkMergeSampler;
            return;
        }
    }
    // A key-frame animation plays through the pose sampler, an older one
    // through the older-format sampler; a tree alone has no single animation.
    if (AnimationStateMachine::HasKeyFrameAnimation(overrideState)) {
        m_sampledPoseSampler.SetAnimation(AnimationStateMachine::InfoOf(overrideState));
        m_animationSampler = &m_sampledPoseSampler;
    } else if (overrideState.HasAnimation() && overrideState.HasSingleAnimation()) {
        m_mw5Sampler.SetAnimation(AnimationStateMachine::InfoOf(overrideState));
        m_animationSampler = &m_mw5Sampler;
    }
}

// The base layer answers for the whole stack, here and in GetAnimatedColourType.
bool LayeredAnimationStateMachine::GetAnimatesTransparency() const {
    return !m_stateMachines.empty() && m_stateMachines[0].GetAnimatesTransparency();
}

AnimatedColourType LayeredAnimationStateMachine::GetAnimatedColourType() const {
    return m_stateMachines.empty() ? AnimatedColourType::ALPHA : m_stateMachines[0].GetAnimatedColourType();
}

void LayeredAnimationStateMachine::DebugOutputToString(DebugText& out) const {
    for (size_t i = 0; i < m_stateMachines.size(); ++i) {
        out.append_sprintf("\nState machine layer: %zu", i);
        m_stateMachines[i].DebugOutputToString(out);
    }
}

shared_ptr<AnimationStateSystem> LayeredAnimationStateMachineDescriptor::CreateStateSystem(
    VariableList& variables, const shared_ptr<AnimationResourceManager>& resources) const {
    std::vector<AnimationStateMachine> machines;
    std::vector<LayeredAnimationStateMachine::LayerBlendInfo> blendInfos;
    machines.reserve(m_layers.size());
    for (const LayeredAnimationStateMachineLayerDescriptor& layer : m_layers) {
        machines.push_back(layer.GetAnimationStateMachineDescriptor().CreateStateMachine(variables, resources));
        const LayeredAnimationStateMachineBlendType type =
            layer.GetBlendType() == LayeredAnimationStateMachineLayerDescriptor::OVERRIDE
                ? LayeredAnimationStateMachineBlendType::OVERRIDE
                : LayeredAnimationStateMachineBlendType::LERP;
        float* variable = nullptr;
        if (!layer.GetBlendVar().empty()) {
            // A missing variable is added with the range 0 to 1 and starts at 0, so the layer has
            // no weight until something raises it. The state system reads through this pointer on
            // later frames, so the list must outlive it and keep the value in place.
            if (!variables.HasFloatVariable(layer.GetBlendVar())) variables.AddFloatVariable(layer.GetBlendVar(), 0, 1, 0);
            variable = variables.GetFloatVariable(layer.GetBlendVar());
        }
        blendInfos.emplace_back(type, variable, layer.GetTransitionInTime(), layer.GetTransitionOutTime());
    }
    return tvk::make_shared<LayeredAnimationStateMachine>(std::move(machines), std::move(blendInfos), resources);
}

}  // namespace tvk::graphics
