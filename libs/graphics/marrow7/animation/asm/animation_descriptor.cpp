/*
 * Fills an animation description from a packed record or from a JSON object, then turns its stored
 * on-finished action into a callable. The two sources differ in content: the record alone carries
 * an on-finished action, while the JSON form names its slot and loop mode as text. The callback
 * stays empty until InitialiseCallbackFunctions binds it to a variable list, so that call has to
 * come before the description is copied into a resource. ToString prints the result for debugging.
 */
#include "graphics/marrow7/animation/asm/animation_descriptor.h"

#include <cstdlib>

#include "core/assert.h"
#include "graphics/marrow7/animation/asm/debug_helpers.h"
#include "graphics/marrow7/animation/asm/state_system_json.h"
#include "graphics/marrow7/animation/asm/variable_list.h"
#include "logger/logger.h"

namespace tvk::graphics {

// The order has to match BasAnimType, because a name's index is cast straight to the enum and
// back. "WalkForward" stands at index 3 and so becomes BasAnimType::WalkForward.
const std::array<const char*, AnimationDescriptor::BAS_ANIM_TYPE_COUNT> AnimationDescriptor::m_basAnimTypeNames = {
    "Ready",        "ReadyTurnLeft", "ReadyTurnRight", "WalkForward",   "WalkBackward",  "WalkLeft",
    "WalkRight",    "WalkTurnLeft",  "WalkTurnRight",  "RunForward",    "RunBackward",   "RunLeft",
    "RunRight",     "RunTurnLeft",   "RunTurnRight",   "CrawlForward",  "CrawlBackward", "CrawlLeft",
    "CrawlRight",   "CrawlTurnLeft", "CrawlTurnRight"};

BasAnimType AnimationDescriptor::BasAnimTypeFromString(const std::string& name) {
    for (int32_t i = 0; i < BAS_ANIM_TYPE_COUNT; ++i) {
        if (name == m_basAnimTypeNames[size_t(i)]) return BasAnimType(i);
    }
    return BasAnimType::None;
}

// Record fields carry no tags, so the order of the reads is the format itself.
AnimationDescriptor::AnimationDescriptor(Packet& record) {
    m_seqId = record.g4s();
    m_basAnimType = BasAnimType(record.g4s());
    m_loopBehaviour = AnimationLoopBehaviour(record.g4s());
    m_loopLength = record.g4s();
    m_tweenLastFrameToFirst = record.g1() != 0;
    m_hasOnFinished = record.g1() != 0;
    // The action's fields are in the record only when the flag is set. Reading them without it
    // would take bytes that belong to whatever follows.
    if (m_hasOnFinished) {
        const uint32_t onFinishedFuncType = record.g4();
        // The only action there is sets a variable; the rest is read all the same.
        if (onFinishedFuncType != 0) LOG_WARN("animation record: onFinishedFuncType == 0 fails (%u)", onFinishedFuncType);
        m_onFinishedVariable = record.gStringCP1252ToUTF8(false);
        m_onFinishedValue = record.g4();
    }
    // A slot outside the table would index past it wherever it is looked up.
    if (int32_t(m_basAnimType) < 0 || int32_t(m_basAnimType) > BAS_ANIM_TYPE_COUNT) {
        // The value 21 is None and passes the check, while -1 or 22 ends up here.
        LOG_WARN("animation record: BAS animation type %d is no slot, none used", int32_t(m_basAnimType));
        m_basAnimType = BasAnimType::None;
    }
}

AnimationDescriptor::AnimationDescriptor(const Json::Value& value) {
    using namespace state_system_json;
    m_seqId = Int(value, "SeqID", -1);
    if (Has(value, "BasAnimType")) {
        const std::string name = Text(value, "BasAnimType");
        m_basAnimType = BasAnimTypeFromString(name);
        if (m_basAnimType == BasAnimType::None) LOG_WARN("Unknown bas animation type: %s", name.c_str());
    }
    const std::string loop = Text(value, "LoopBehaviour");
    if (loop == "Never") {
        m_loopBehaviour = AnimationLoopBehaviour::Never;
    } else if (loop == "Always") {
        m_loopBehaviour = AnimationLoopBehaviour::Always;
    } else if (loop != "Default") {
        LOG_WARN("animation: unknown loop behaviour \"%s\", Default used", loop.c_str());
    }
    const std::string length = Text(value, "LoopLength");
    // "All" becomes the largest int32_t. Other text goes through strtol, so "12" gives 12 and text
    // without a leading number gives 0.
    m_loopLength = length == "All" ? 2147483647 : int32_t(std::strtol(length.c_str(), nullptr, 10));
    m_tweenLastFrameToFirst = Bool(value, "TweenLastFrameToFirst", m_tweenLastFrameToFirst);
}

// The callback keeps a pointer to the list, which must outlive every copy of the callback. Name
// and value are captured by copy, so the description itself may go away.
void AnimationDescriptor::InitialiseCallbackFunctions(VariableList& variables) {
    if (!m_hasOnFinished) return;
    VariableList* list = &variables;
    m_onFinished = [list, name = m_onFinishedVariable, value = m_onFinishedValue] { list->SetUintVariable(name, value); };
}

std::string AnimationDescriptor::ToString(unsigned indent) const {
    const std::string t0 = debug_helpers::GetTabbedSpaces(indent);
    const std::string t1 = debug_helpers::GetTabbedSpaces(indent + 1);
    // None equals the table's size, so it must be caught before indexing.
    const char* bas = m_basAnimType == BasAnimType::None ? "None" : m_basAnimTypeNames[size_t(m_basAnimType)];
    const char* loop = m_loopBehaviour == AnimationLoopBehaviour::Never    ? "Never"
                       : m_loopBehaviour == AnimationLoopBehaviour::Always ? "Always"
                                                                           : "Default";
    std::string s = t0 + "Animation\n" + t0 + "{\n";
    s += t1 + "Animation ID: " + (m_animationId.empty() ? std::string("<Empty>") : m_animationId) + "\n";
    s += t1 + "BasAnimType: " + bas + "\n";
    s += t1 + "Seq ID: " + std::to_string(m_seqId) + "\n";
    s += t1 + "Loop type: " + loop + "\n";
    s += t1 + "Loop length: " + std::to_string(m_loopLength) + "\n";
    s += t1 + "Tween last frame to first: " + (m_tweenLastFrameToFirst ? "1" : "0") + "\n";
    // Reports the bound callback, so it says False until InitialiseCallbackFunctions has run, even
    // when an action was read.
    s += t1 + "Has OnFinished func: " + (m_onFinished ? "True" : "False") + "\n";
    s += t0 + "}\n";
    return s;
}

}  // namespace tvk::graphics
