// The animation state system record as the state machine archive hands it
// over: a description that reads shows its debug text, every transition's
// condition is made over its variable and asked once, and the runtime state
// system made from it ticks and samples frames while none of its animations
// could be built.
#include <cstdint>
#include <set>

#include "fuzz_input.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/animation/asm/animation_resource.h"
#include "graphics/marrow7/animation/asm/animation_state_machine_descriptor.h"
#include "graphics/marrow7/animation/asm/animation_state_system.h"
#include "graphics/marrow7/animation/asm/blend_tree_node.h"
#include "graphics/marrow7/animation/asm/variable_list.h"

using namespace tvk::graphics;

namespace {

// The entity side when no sequence of the description exists: every list is
// complete with nothing built.
class NothingBuilt final : public AnimationResourceManager {
public:
    void Update() override {}
    void RequestResources(AnimationStateResourceList& list) override { list.SetAllConstructed(); }
};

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

// What making a machine reports as a fault of its description: two states of
// one name, a transition naming no state.
bool MakesCleanly(const AnimationStateMachineDescriptor& machine) {
    std::set<std::string> names;
    for (const AnimationStateDescriptor& state : machine.GetStates()) {
        if (!names.insert(state.GetName()).second) return false;
    }
    for (const AnimationStateTransitionDescriptor& t : machine.GetTransitions()) {
        if (names.count(t.GetFrom()) == 0 || names.count(t.GetTo()) == 0) return false;
    }
    return true;
}

void Run(const AnimationStateMachineProvider& description, VariableList& variables) {
    AnimationManager::Create();
    AnimationStateProvider::m_useAsyncAnimUpdate = false;
    const tvk::shared_ptr<AnimationStateSystem> system =
        description.CreateStateSystem(variables, tvk::make_shared<NothingBuilt>());
    FUZZ_CHECK(system != nullptr);
    const tvk::Array<LabelData> labels;
    const tvk::math::Matrix44T<float> model = tvk::math::Matrix44T<float>::IDENTITY;
    uint64_t* clock = AnimationManager::Instance().GetTimeNSPtr();
    for (unsigned tick = 0; tick < 4; ++tick) {
        system->Update(tick);
        *clock += 20000000;
        system->UpdateFromCurrentTime(labels, model);
        tvk::math::Matrix43T<float> bone;
        (void)system->GetBoneTransforms(bone, {{0, 0}}, {}, model);
    }
    AnimationStateSystem::DebugText text;
    system->DebugOutputToString(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
    bool clean = true;
    if (kind == AnimationStateSystemDescriptor::Kind::StateMachine) {
        const auto& machine = static_cast<const AnimationStateMachineDescriptor&>(*description);
        AskConditions(machine, variables);
        clean = MakesCleanly(machine);
    } else {
        FUZZ_CHECK(kind == AnimationStateSystemDescriptor::Kind::Layered);
        const auto& layers = static_cast<const LayeredAnimationStateMachineDescriptor&>(*description).GetLayers();
        for (const auto& layer : layers) {
            AskConditions(layer.GetAnimationStateMachineDescriptor(), variables);
            clean = clean && MakesCleanly(layer.GetAnimationStateMachineDescriptor());
        }
        // The bottom layer must override; another kind there is reported.
        clean = clean && (layers.empty() || layers[0].GetBlendType() == LayeredAnimationStateMachineLayerDescriptor::OVERRIDE);
    }
    if (clean) Run(*description, variables);
    return 0;
}
