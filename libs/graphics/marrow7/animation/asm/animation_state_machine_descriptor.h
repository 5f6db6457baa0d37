#pragma once
// The description of an animation state system: a state machine (states that
// play nothing, an animation or a blend tree, and transitions between them on
// conditions over unsigned variables), or layers of such machines. Read from
// the state system record or its JSON form; ToString gives the debug text.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "bytepacking/packet.h"
#include "graphics/marrow7/animation/asm/anim_state.h"
#include "graphics/marrow7/animation/asm/animation_descriptor.h"
#include "graphics/marrow7/animation/asm/blend_tree_node_descriptor.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class VariableList;
class AnimationResourceManager;
class AnimationStateSystem;
class AnimationStateMachine;

class AnimationStateMachineProvider {
public:
    virtual ~AnimationStateMachineProvider() = default;
    // The runtime state system of one entity, over its variables.
    virtual shared_ptr<AnimationStateSystem> CreateStateSystem(
        VariableList& variables, const shared_ptr<AnimationResourceManager>& resources) const = 0;
    virtual std::string ToString() const = 0;
};

class AnimationStateTransitionDescriptor {
public:
    enum class TransitionBlendFunc : uint32_t { Linear = 0, SmoothStep = 1, SmootherStep = 2 };
    struct SimpleFuncDescriptor {
        uint32_t m_comparison = 0;
        std::string m_variable;
        uint32_t m_value = 0;
    };
    using CanTransitionFunc = std::function<bool()>;

    AnimationStateTransitionDescriptor(std::string from, std::string to, CanTransitionFunc condition, uint64_t timeNS,
                                       TransitionBlendFunc blendFunc);
    explicit AnimationStateTransitionDescriptor(Packet& record);

    // The condition over variables: pointers into the list are taken now. A
    // transition without a usable condition (none given, an unknown
    // comparison, a missing variable) never fires.
    CanTransitionFunc GetCanTransitionFunc(VariableList& variables) const;
    std::string ToString(unsigned indent) const;

    const std::string& GetFrom() const { return m_from; }
    const std::string& GetTo() const { return m_to; }
    uint64_t GetTimeNS() const { return m_timeNS; }
    TransitionBlendFunc GetBlendFunc() const { return m_blendFunc; }
    bool UsesSimpleFunc() const { return m_useSimpleFunc; }
    const SimpleFuncDescriptor& GetSimpleFunc() const { return m_simpleFunc; }

private:
    std::string m_from;
    std::string m_to;
    uint64_t m_timeNS = 0;
    TransitionBlendFunc m_blendFunc = TransitionBlendFunc::SmoothStep;
    bool m_useSimpleFunc = false;
    CanTransitionFunc m_canTransitionFunc;
    SimpleFuncDescriptor m_simpleFunc;
};

class AnimationStateDescriptor {
public:
    enum AnimationType : uint32_t { NONE = 0, ANIMATION = 1, BLEND_TREE = 2 };

    AnimationStateDescriptor() = default;
    explicit AnimationStateDescriptor(Packet& record);
    explicit AnimationStateDescriptor(const Json::Value& value);
    AnimationStateDescriptor(const AnimationStateDescriptor& other);
    AnimationStateDescriptor& operator=(const AnimationStateDescriptor& other);
    AnimationStateDescriptor(AnimationStateDescriptor&&) = default;
    AnimationStateDescriptor& operator=(AnimationStateDescriptor&&) = default;

    std::string ToString(unsigned indent) const;
    // The runtime state; an animation's on-finished action is bound to
    // these variables.
    AnimState::Pool::unique_ptr Create(VariableList& variables) const;

    const std::string& GetName() const { return m_name; }
    uint32_t GetAnimationType() const { return m_animationType; }
    const AnimationDescriptor& GetAnimation() const { return m_animation; }
    const BlendTreeNodeDescriptor* GetBlendTree() const { return m_blendTreeDesc.get(); }

private:
    std::string m_name;
    uint32_t m_animationType = NONE;
    AnimationDescriptor m_animation;
    std::unique_ptr<BlendTreeNodeDescriptor> m_blendTreeDesc;
};

class AnimationStateMachineDescriptor final : public AnimationStateMachineProvider {
public:
    AnimationStateMachineDescriptor() = default;
    explicit AnimationStateMachineDescriptor(Packet& record);
    explicit AnimationStateMachineDescriptor(const Json::Value& value);

    shared_ptr<AnimationStateSystem> CreateStateSystem(
        VariableList& variables, const shared_ptr<AnimationResourceManager>& resources) const override;
    // Duplicate state names and transitions naming no state are reported;
    // such a transition is left out. An unknown start state starts in state 0.
    AnimationStateMachine CreateStateMachine(VariableList& variables,
                                             const shared_ptr<AnimationResourceManager>& resources) const;
    std::string ToString() const override;

    const std::string& GetStartState() const { return m_startState; }
    const std::vector<AnimationStateDescriptor>& GetStates() const { return m_states; }
    const std::vector<AnimationStateTransitionDescriptor>& GetTransitions() const { return m_transitions; }

private:
    std::string m_startState;
    std::vector<AnimationStateDescriptor> m_states;
    std::vector<AnimationStateTransitionDescriptor> m_transitions;
};

class LayeredAnimationStateMachineLayerDescriptor {
public:
    enum BlendType : uint32_t { OVERRIDE = 0, LERP = 1, ADDITIVE = 2 };

    explicit LayeredAnimationStateMachineLayerDescriptor(Packet& record);
    explicit LayeredAnimationStateMachineLayerDescriptor(const Json::Value& value);

    const AnimationStateMachineDescriptor& GetAnimationStateMachineDescriptor() const { return m_stateMachine; }
    uint32_t GetBlendType() const { return m_blendType; }
    const std::string& GetBlendVar() const { return m_blendVar; }
    uint64_t GetTransitionInTime() const { return m_transitionInTime; }
    uint64_t GetTransitionOutTime() const { return m_transitionOutTime; }

private:
    AnimationStateMachineDescriptor m_stateMachine;
    uint32_t m_blendType = OVERRIDE;
    std::string m_blendVar;
    uint64_t m_transitionInTime = 0;
    uint64_t m_transitionOutTime = 0;
};

class LayeredAnimationStateMachineDescriptor final : public AnimationStateMachineProvider {
public:
    explicit LayeredAnimationStateMachineDescriptor(Packet& record);
    explicit LayeredAnimationStateMachineDescriptor(const Json::Value& value);

    shared_ptr<AnimationStateSystem> CreateStateSystem(
        VariableList& variables, const shared_ptr<AnimationResourceManager>& resources) const override;
    std::string ToString() const override;
    const std::vector<LayeredAnimationStateMachineLayerDescriptor>& GetLayers() const { return m_layers; }

private:
    std::vector<LayeredAnimationStateMachineLayerDescriptor> m_layers;
};

namespace AnimationStateSystemDescriptor {

enum class Kind { None, StateMachine, Layered };

// The whole record of one state system id. Empty on an unknown kind and on a
// record that ends before its last field.
shared_ptr<AnimationStateMachineProvider> FromPacket(Packet& record, Kind* kind = nullptr);
// A document with "Layers" is layered, any other a single machine.
shared_ptr<AnimationStateMachineProvider> FromJSON(const Json::Value& value, Kind* kind = nullptr);

}  // namespace AnimationStateSystemDescriptor

}  // namespace tvk::graphics
