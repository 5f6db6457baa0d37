#pragma once
// Fuzz support for state system descriptions: the runtime state system made
// from a description that makes cleanly, ticked and sampled a few frames
// while none of its animations could be built (every resource list complete
// with nothing in it, as when no sequence of the description exists).
#include <set>
#include <string>

#include "fuzz_input.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/animation/asm/animation_resource.h"
#include "graphics/marrow7/animation/asm/animation_state_machine_descriptor.h"
#include "graphics/marrow7/animation/asm/animation_state_system.h"
#include "graphics/marrow7/animation/asm/variable_list.h"

namespace tvk::fuzz {

class NothingBuilt final : public graphics::AnimationResourceManager {
public:
    void Update() override {}
    void RequestResources(graphics::AnimationStateResourceList& list) override { list.SetAllConstructed(); }
};

// What making a machine reports as a fault of its description: two states of
// one name, a transition naming no state.
inline bool MakesCleanly(const graphics::AnimationStateMachineDescriptor& machine) {
    std::set<std::string> names;
    for (const graphics::AnimationStateDescriptor& state : machine.GetStates()) {
        if (!names.insert(state.GetName()).second) return false;
    }
    for (const graphics::AnimationStateTransitionDescriptor& t : machine.GetTransitions()) {
        if (names.count(t.GetFrom()) == 0 || names.count(t.GetTo()) == 0) return false;
    }
    return true;
}

// variables must hold every variable the transitions name.
inline void RunStateSystem(const graphics::AnimationStateMachineProvider& description,
                           graphics::AnimationStateSystemDescriptor::Kind kind, graphics::VariableList& variables) {
    using namespace graphics;
    if (kind == AnimationStateSystemDescriptor::Kind::StateMachine) {
        if (!MakesCleanly(static_cast<const AnimationStateMachineDescriptor&>(description))) return;
    } else {
        const auto& layers = static_cast<const LayeredAnimationStateMachineDescriptor&>(description).GetLayers();
        for (const auto& layer : layers) {
            if (!MakesCleanly(layer.GetAnimationStateMachineDescriptor())) return;
        }
        // The bottom layer must override; another kind there is reported.
        if (!layers.empty() && layers[0].GetBlendType() != LayeredAnimationStateMachineLayerDescriptor::OVERRIDE) return;
    }
    AnimationManager::Create();
    AnimationStateProvider::m_useAsyncAnimUpdate = false;
    const shared_ptr<AnimationStateSystem> system =
        description.CreateStateSystem(variables, tvk::make_shared<NothingBuilt>());
    FUZZ_CHECK(system != nullptr);
    const Array<LabelData> labels;
    const math::Matrix44T<float> model = math::Matrix44T<float>::IDENTITY;
    uint64_t* clock = AnimationManager::Instance().GetTimeNSPtr();
    for (unsigned tick = 0; tick < 4; ++tick) {
        system->Update(tick);
        *clock += 20000000;
        system->UpdateFromCurrentTime(labels, model);
        math::Matrix43T<float> bone;
        (void)system->GetBoneTransforms(bone, {{0, 0}}, {}, model);
    }
    AnimationStateSystem::DebugText text;
    system->DebugOutputToString(text);
}

}  // namespace tvk::fuzz
