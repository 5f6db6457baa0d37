/*
 * Reads descriptions of state machines, plain or layered, from packed records or JSON, and prints
 * them for debugging. FromPacket and FromJSON are the entry points: they decide between the two
 * kinds and construct the matching descriptor, whose constructor reads its layers, states and
 * transitions in turn. States are referred to by name throughout, and the names are resolved only
 * when a runtime machine is created. Transitions read from a record carry a comparison on an
 * unsigned variable, which GetCanTransitionFunc turns into a callable; those from JSON carry no
 * condition.
 */
#include "graphics/marrow7/animation/asm/animation_state_machine_descriptor.h"

#include <cctype>

#include "core/assert.h"
#include "graphics/marrow7/animation/asm/debug_helpers.h"
#include "graphics/marrow7/animation/asm/state_system_json.h"
#include "graphics/marrow7/animation/asm/variable_list.h"
#include "logger/logger.h"

namespace tvk::graphics {

using namespace state_system_json;
using Blend = AnimationStateTransitionDescriptor::TransitionBlendFunc;

AnimationStateTransitionDescriptor::AnimationStateTransitionDescriptor(std::string from, std::string to,
                                                                       CanTransitionFunc condition, uint64_t timeNS,
                                                                       TransitionBlendFunc blendFunc)
    : m_from(std::move(from)),
      m_to(std::move(to)),
      m_timeNS(timeNS),
      m_blendFunc(blendFunc),
      m_canTransitionFunc(std::move(condition)) {}

// The fields are untagged and must be read in exactly this order. The comparison code is kept raw
// here and judged only in GetCanTransitionFunc.
AnimationStateTransitionDescriptor::AnimationStateTransitionDescriptor(Packet& record) {
    m_from = record.gStringCP1252ToUTF8(false);
    m_to = record.gStringCP1252ToUTF8(false);
    m_timeNS = record.g8();
    m_blendFunc = TransitionBlendFunc(record.g4());
    m_simpleFunc.m_comparison = record.g4();
    m_simpleFunc.m_variable = record.gStringCP1252ToUTF8(false);
    m_simpleFunc.m_value = record.g4();
    m_useSimpleFunc = true;
}

// Always returns a callable, using one that yields false where no usable condition exists, so such
// a transition simply never fires.
AnimationStateTransitionDescriptor::CanTransitionFunc AnimationStateTransitionDescriptor::GetCanTransitionFunc(
    VariableList& variables) const {
    if (!m_useSimpleFunc) {
        if (m_canTransitionFunc) return m_canTransitionFunc;
        return [] { return false; };
    }
    // The name is looked up once and the returned pointer is captured, so each test reads the
    // variable's current value without another lookup. The pointer must stay valid as long as the
    // returned function is in use.
    const uint32_t* variable = variables.GetUintVariable(m_simpleFunc.m_variable);
    const uint32_t value = m_simpleFunc.m_value;
    if (variable == nullptr) return [] { return false; };
    // The variable stands on the left of the comparison and the stored value on the right. With
    // comparison 2 and value 5, the transition fires at 5 and above but not at 4.
    switch (m_simpleFunc.m_comparison) {
        case 0: return [variable, value] { return *variable == value; };
        case 1: return [variable, value] { return *variable > value; };
        case 2: return [variable, value] { return *variable >= value; };
        case 3: return [variable, value] { return *variable < value; };
        case 4: return [variable, value] { return *variable <= value; };
        default:
            LOG_WARN("transition %s to %s: unknown comparison %u never fires", m_from.c_str(), m_to.c_str(),
                     m_simpleFunc.m_comparison);
            return [] { return false; };
    }
}

std::string AnimationStateTransitionDescriptor::ToString(unsigned indent) const {
    const std::string t0 = debug_helpers::GetTabbedSpaces(indent);
    const std::string t1 = debug_helpers::GetTabbedSpaces(indent + 1);
    // A record's blend function is cast without a range check, so a value that matches none of the
    // three prints as empty text.
    const char* blend = m_blendFunc == Blend::Linear         ? "Linear"
                        : m_blendFunc == Blend::SmoothStep   ? "Smooth Step"
                        : m_blendFunc == Blend::SmootherStep ? "Smoother Step"
                                                             : "";
    // A simple function counts as present even if its variable is unknown, because the variable
    // list is not consulted here.
    const bool hasFunc = m_useSimpleFunc || bool(m_canTransitionFunc);
    std::string s = t0 + "Transition\n" + t0 + "{\n";
    s += t1 + "From: " + m_from + "\n";
    s += t1 + "To: " + m_to + "\n";
    s += t1 + "Time (NS): " + std::to_string(m_timeNS) + "\n";
    s += t1 + "Blend Func: " + blend + "\n";
    s += t1 + "Has transition func: " + (hasFunc ? "True" : "False") + "\n";
    s += t0 + "}\n";
    return s;
}

namespace {

AnimationStateTransitionDescriptor TransitionFromJSON(const Json::Value& value) {
    // SmoothStep applies when the key is absent and also when its name is not recognised, since
    // the warning branch leaves it alone.
    Blend blend = Blend::SmoothStep;
    if (Has(value, "BlendFunc")) {
        const std::string name = Text(value, "BlendFunc");
        if (name == "Linear") {
            blend = Blend::Linear;
        } else if (name == "SmoothStep") {
            blend = Blend::SmoothStep;
        } else if (name == "SmootherStep") {
            blend = Blend::SmootherStep;
        } else {
            LOG_WARN("Unknown transition blend function %s", name.c_str());
        }
    }
    // The JSON form names the condition's variable only; what it compares is
    // not written, so the transition is made without a condition.
    (void)Text(Member(value, "Condition"), "Variable");
    // A condition can be given to the built machine later through SetTransitionRule, which keeps
    // the time read here.
    return AnimationStateTransitionDescriptor(Text(value, "From"), Text(value, "To"), nullptr,
                                              ReadTime(Text(value, "Time")), blend);
}

}  // namespace

// The type read after the name decides which body follows. A NONE state has no body at all.
AnimationStateDescriptor::AnimationStateDescriptor(Packet& record) {
    m_name = record.gStringCP1252ToUTF8(false);
    m_animationType = record.g4();
    if (m_animationType == ANIMATION) {
        m_animation = AnimationDescriptor(record);
    } else if (m_animationType == BLEND_TREE) {
        m_blendTreeDesc = BlendTreeNodeDescriptor::FromPacket(record);
    } else if (m_animationType != NONE) {
        LOG_WARN("Unhandled animation type in animation state detected (%u)", m_animationType);
        // Resetting the type keeps later code from looking for an animation or a tree that was
        // never read.
        m_animationType = NONE;
    }
}

// If both keys are present, "Animation" wins and the tree is ignored. With neither, the type keeps
// its initial value.
AnimationStateDescriptor::AnimationStateDescriptor(const Json::Value& value) {
    m_name = Text(value, "Name");
    if (Has(value, "Animation")) {
        m_animationType = ANIMATION;
        m_animation = AnimationDescriptor(Member(value, "Animation"));
    } else if (Has(value, "BlendTree")) {
        m_animationType = BLEND_TREE;
        m_blendTreeDesc = BlendTreeNodeDescriptor::FromJSON(Member(value, "BlendTree"));
    }
}

// The blend tree goes through CloneNode while the other members are copied directly, so this list
// has to be extended by hand whenever a member is added.
AnimationStateDescriptor::AnimationStateDescriptor(const AnimationStateDescriptor& other)
    : m_name(other.m_name),
      m_animationType(other.m_animationType),
      m_animation(other.m_animation),
      m_blendTreeDesc(CloneNode(other.m_blendTreeDesc)) {}

AnimationStateDescriptor& AnimationStateDescriptor::operator=(const AnimationStateDescriptor& other) {
    // Assigning a state to itself is a no-op, which avoids replacing the tree with a clone of
    // itself.
    if (this != &other) {
        m_name = other.m_name;
        m_animationType = other.m_animationType;
        m_animation = other.m_animation;
        m_blendTreeDesc = CloneNode(other.m_blendTreeDesc);
    }
    return *this;
}

std::string AnimationStateDescriptor::ToString(unsigned indent) const {
    const std::string t0 = debug_helpers::GetTabbedSpaces(indent);
    std::string s = t0 + "Animation State\n" + t0 + "{\n";
    s += debug_helpers::GetTabbedSpaces(indent + 1) + "Name: " + m_name + "\n";
    if (m_animationType == BLEND_TREE) {
        // A tree that failed to read leaves the state with nothing to show.
        s += NodeToString(m_blendTreeDesc, indent + 1);
    } else {
        // A NONE state also comes through here and prints its animation description with the
        // default values.
        s += m_animation.ToString(indent + 1);
    }
    s += t0 + "}\n";
    return s;
}

// The start state comes first as a name, before any state has been read, so it cannot be checked
// here. CreateStateMachine resolves it later.
AnimationStateMachineDescriptor::AnimationStateMachineDescriptor(Packet& record) {
    m_startState = record.gStringCP1252ToUTF8(false);
    const uint32_t states = record.g4();
    // Each state and transition takes bytes, so a short record ends the loops
    // however large the counts claim to be.
    for (uint32_t i = 0; i < states && record.Ok(); ++i) m_states.emplace_back(record);
    const uint32_t transitions = record.g4();
    // The record is tested before each element, so the one during which it runs out is still
    // appended. FromPacket rejects the whole description in that case.
    for (uint32_t i = 0; i < transitions && record.Ok(); ++i) m_transitions.emplace_back(record);
}

// JSON members are found by key, so unlike in the record the start state can be read last.
AnimationStateMachineDescriptor::AnimationStateMachineDescriptor(const Json::Value& value) {
    ForEachElement(value, "States", [this](const Json::Value& state) { m_states.emplace_back(state); });
    ForEachElement(value, "Transitions", [this](const Json::Value& transition) {
        m_transitions.push_back(TransitionFromJSON(transition));
    });
    m_startState = Text(value, "StartState");
}

// Nested states and transitions are printed at indent 2, inside the braces opened at indent 1.
std::string AnimationStateMachineDescriptor::ToString() const {
    const std::string t1 = debug_helpers::GetTabbedSpaces(1);
    std::string s = "AnimationStateMachine\n{\n";
    s += t1 + "States (" + std::to_string(m_states.size()) + ")\n" + t1 + "{\n";
    for (const AnimationStateDescriptor& state : m_states) s += state.ToString(2);
    s += t1 + "}\n\n";
    s += t1 + "Transitions (" + std::to_string(m_transitions.size()) + ")\n" + t1 + "{\n";
    for (const AnimationStateTransitionDescriptor& transition : m_transitions) s += transition.ToString(2);
    s += t1 + "}\n\n";
    s += t1 + "Starting State: " + m_startState + "\n";
    s += "}\n";
    return s;
}

// The nested state machine comes first in the record. Reading it in the initialiser list
// guarantees that, because the body's reads run afterwards.
LayeredAnimationStateMachineLayerDescriptor::LayeredAnimationStateMachineLayerDescriptor(Packet& record)
    : m_stateMachine(record) {
    m_blendType = record.g4();
    m_blendVar = record.gStringCP1252ToUTF8(false);
    m_transitionInTime = record.g8();
    m_transitionOutTime = record.g8();
}

LayeredAnimationStateMachineLayerDescriptor::LayeredAnimationStateMachineLayerDescriptor(const Json::Value& value)
    : m_stateMachine(Member(value, "StateMachine")) {
    // An absent or unknown blend type leaves m_blendType at its initial value; only the unknown
    // one is logged.
    if (Has(value, "BlendType")) {
        const std::string name = Text(value, "BlendType");
        if (name == "Override") {
            m_blendType = OVERRIDE;
        } else if (name == "Additive") {
            m_blendType = ADDITIVE;
        } else if (name == "Lerp") {
            m_blendType = LERP;
        } else {
            LOG_WARN("Unknown blend type (%s)", name.c_str());
        }
    }
    m_blendVar = Text(value, "BlendVar");
    m_transitionInTime = ReadTime(Text(value, "TransitionInTime"));
    m_transitionOutTime = ReadTime(Text(value, "TransitionOutTime"));
}

LayeredAnimationStateMachineDescriptor::LayeredAnimationStateMachineDescriptor(Packet& record) {
    const uint32_t layers = record.g4();
    // As with states, a large layer count cannot keep the loop going once the record has run out.
    for (uint32_t i = 0; i < layers && record.Ok(); ++i) m_layers.emplace_back(record);
}

LayeredAnimationStateMachineDescriptor::LayeredAnimationStateMachineDescriptor(const Json::Value& value) {
    ForEachElement(value, "Layers", [this](const Json::Value& layer) { m_layers.emplace_back(layer); });
}

// Layers are numbered from 0 in the order they were read. Only each layer's state machine is
// printed, not its blend settings or transition times.
std::string LayeredAnimationStateMachineDescriptor::ToString() const {
    std::string s;
    for (size_t i = 0; i < m_layers.size(); ++i) {
        s += "Layer " + std::to_string(i) + ":\n";
        s += m_layers[i].GetAnimationStateMachineDescriptor().ToString();
        s += "\n";
    }
    return s;
}

namespace AnimationStateSystemDescriptor {

// Returns null on failure. The kind is cleared first and set only at the very end, so a caller
// never sees a kind without a description.
shared_ptr<AnimationStateMachineProvider> FromPacket(Packet& record, Kind* kind) {
    if (kind != nullptr) *kind = Kind::None;
    record.g1();  // not interpreted
    const uint8_t type = record.g1();
    // The header is checked before the type is used, so a record too short to hold one is reported
    // as a read error and not as an unknown type.
    if (!record.Ok()) {
        LOG_WARN("animation state system record: %s", record.ErrorText());
        return nullptr;
    }
    shared_ptr<AnimationStateMachineProvider> description;
    Kind read = Kind::None;
    if (type == 1) {
        description = make_shared<LayeredAnimationStateMachineDescriptor>(record);
        read = Kind::Layered;
    } else if (type == 0) {
        description = make_shared<AnimationStateMachineDescriptor>(record);
        read = Kind::StateMachine;
    } else {
        // The type is logged as a character, with a question mark in place of unprintable bytes. A
        // type of 2 is therefore shown as '?'.
        LOG_WARN("Unknown state system type: %c", std::isprint(type) ? char(type) : '?');
        return nullptr;
    }
    if (!record.Ok()) {
        // Half a description would name states and transitions it lacks.
        LOG_WARN("animation state system record: %s", record.ErrorText());
        return nullptr;
    }
    if (kind != nullptr) *kind = read;
    return description;
}

// There is no type field in JSON: the presence of "Layers" alone selects the layered form, and any
// other object is read as a single state machine. Once the document is known to be an object, a
// description is returned even if parts of it were only warned about.
shared_ptr<AnimationStateMachineProvider> FromJSON(const Json::Value& value, Kind* kind) {
    if (kind != nullptr) *kind = Kind::None;
    if (!value.isObject()) {
        LOG_WARN("animation state system document is no object");
        return nullptr;
    }
    if (Has(value, "Layers")) {
        if (kind != nullptr) *kind = Kind::Layered;
        return make_shared<LayeredAnimationStateMachineDescriptor>(value);
    }
    if (kind != nullptr) *kind = Kind::StateMachine;
    return make_shared<AnimationStateMachineDescriptor>(value);
}

}  // namespace AnimationStateSystemDescriptor

}  // namespace tvk::graphics
