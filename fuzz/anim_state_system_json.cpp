// The animation state system's JSON form: any parsed document makes a
// description or nothing, shows its debug text, and its transitions, which
// the form gives no condition, never fire, also in the runtime state system
// made from it.
#include "fuzz_registry.h"
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "graphics/marrow7/animation/asm/animation_state_machine_descriptor.h"
#include "graphics/marrow7/animation/asm/variable_list.h"
#include "hal/http/json_response.h"
#include "state_system_run.h"

using namespace tvk::graphics;

namespace {

void CheckTransitions(const AnimationStateMachineDescriptor& machine) {
    VariableList variables;
    for (const AnimationStateTransitionDescriptor& t : machine.GetTransitions()) {
        FUZZ_CHECK(!t.UsesSimpleFunc());
        FUZZ_CHECK(!t.GetCanTransitionFunc(variables)());
    }
}

}  // namespace

TVK_FUZZ_TARGET(anim_state_system_json) {
    const char* text = reinterpret_cast<const char*>(data);
    Json::Value value;
    std::string errors;
    if (!tvk::http::ParseJSONText(text, text + size, value, errors)) return 0;
    AnimationStateSystemDescriptor::Kind kind;
    const tvk::shared_ptr<AnimationStateMachineProvider> description =
        AnimationStateSystemDescriptor::FromJSON(value, &kind);
    if (description == nullptr) {
        FUZZ_CHECK(!value.isObject());
        return 0;
    }
    (void)description->ToString();
    if (kind == AnimationStateSystemDescriptor::Kind::StateMachine) {
        CheckTransitions(static_cast<const AnimationStateMachineDescriptor&>(*description));
    } else {
        for (const auto& layer : static_cast<const LayeredAnimationStateMachineDescriptor&>(*description).GetLayers()) {
            CheckTransitions(layer.GetAnimationStateMachineDescriptor());
        }
    }
    VariableList variables;
    tvk::fuzz::RunStateSystem(*description, kind, variables);
    return 0;
}
