// The animation state system record as the state machine archive hands it
// over: a description that reads shows its debug text, every transition's
// condition is made over its variable and asked once, and the runtime state
// system made from it ticks and samples frames while none of its animations
// could be built.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "graphics/marrow7/animation/asm/animation_resource.h"
#include "graphics/marrow7/animation/asm/animation_state_machine_descriptor.h"
#include "graphics/marrow7/animation/asm/blend_tree_node.h"
#include "graphics/marrow7/animation/asm/variable_list.h"
#include "state_system_run.h"

using namespace tvk::graphics;

namespace {

void AskConditions(const AnimationStateMachineDescriptor& machine, VariableList& variables) {
    for (const AnimationStateTransitionDescriptor& t : machine.GetTransitions()) {
        const std::string& name = t.GetSimpleFunc().m_variable;
        if (!variables.HasUintVariable(name)) variables.AddUintVariable(name, 0, 10, 3);
        (void)t.GetCanTransitionFunc(variables)();
    }
    // States copy deeply (their trees through Clone); trees make their nodes,
    // variables and resources.
    for (const AnimationStateDescriptor& state : machine.GetStates()) {
        const AnimationStateDescriptor copy = state;
        FUZZ_CHECK(copy.ToString(0) == state.ToString(0));
        if (state.GetBlendTree() == nullptr) continue;
        AnimationStateResourceList resources;
        const std::unique_ptr<BlendTreeNode> tree = state.GetBlendTree()->Create(resources, variables);
        FUZZ_CHECK(tree != nullptr && !tree->GetTreeAsString().empty());
        (void)tree->GetBindInfo();
    }
}

}  // namespace

TVK_FUZZ_TARGET(anim_state_system_record) {
    tvk::Packet packet(data, size);
    AnimationStateSystemDescriptor::Kind kind;
    const tvk::shared_ptr<AnimationStateMachineProvider> description =
        AnimationStateSystemDescriptor::FromPacket(packet, &kind);
    if (description == nullptr) {
        FUZZ_CHECK(kind == AnimationStateSystemDescriptor::Kind::None);
        return 0;
    }
    (void)description->ToString();
    VariableList variables;
    if (kind == AnimationStateSystemDescriptor::Kind::StateMachine) {
        AskConditions(static_cast<const AnimationStateMachineDescriptor&>(*description), variables);
    } else {
        FUZZ_CHECK(kind == AnimationStateSystemDescriptor::Kind::Layered);
        for (const auto& layer : static_cast<const LayeredAnimationStateMachineDescriptor&>(*description).GetLayers()) {
            AskConditions(layer.GetAnimationStateMachineDescriptor(), variables);
        }
    }
    tvk::fuzz::RunStateSystem(*description, kind, variables);
    return 0;
}
