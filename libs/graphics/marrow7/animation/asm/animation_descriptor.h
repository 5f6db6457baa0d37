#pragma once
// What one animation of a state system plays and how: a sequence id or a
// base-animation slot, its loop behaviour and length, and an optional action
// run when it finishes (setting an unsigned variable). Read from the state
// system's record or its JSON form; the entity's resource manager builds the
// animation parameters from it.
#include <array>
#include <cstdint>
#include <string>

#include <json/value.h>

#include "bytepacking/packet.h"
#include "graphics/marrow7/animation/animation_parameters.h"

namespace tvk::graphics {

class VariableList;

// The base-animation slots of an entity's movement set; None picks no slot.
enum class BasAnimType : int32_t {
    Ready, ReadyTurnLeft, ReadyTurnRight, WalkForward, WalkBackward, WalkLeft, WalkRight, WalkTurnLeft,
    WalkTurnRight, RunForward, RunBackward, RunLeft, RunRight, RunTurnLeft, RunTurnRight, CrawlForward,
    CrawlBackward, CrawlLeft, CrawlRight, CrawlTurnLeft, CrawlTurnRight, None
};

class AnimationDescriptor {
public:
    static constexpr int32_t BAS_ANIM_TYPE_COUNT = 21;
    static const std::array<const char*, BAS_ANIM_TYPE_COUNT> m_basAnimTypeNames;
    // None when no name is exactly equal.
    static BasAnimType BasAnimTypeFromString(const std::string& name);

    AnimationDescriptor() = default;
    explicit AnimationDescriptor(Packet& record);
    explicit AnimationDescriptor(const Json::Value& value);

    // Fills the on-finished callback when the description has an action.
    void InitialiseCallbackFunctions(VariableList& variables);
    std::string ToString(unsigned indent) const;

    const std::string& GetAnimationID() const { return m_animationId; }
    BasAnimType GetBasAnimType() const { return m_basAnimType; }
    int32_t GetSeqID() const { return m_seqId; }
    AnimationLoopBehaviour GetLoopBehaviour() const { return m_loopBehaviour; }
    int32_t GetLoopLength() const { return m_loopLength; }
    bool GetTweenLastFrameToFirst() const { return m_tweenLastFrameToFirst; }
    const AnimationParameters::Callback& GetOnFinishedCallback() const { return m_onFinished; }
    bool HasOnFinished() const { return m_hasOnFinished; }
    const std::string& GetOnFinishedVariable() const { return m_onFinishedVariable; }
    uint32_t GetOnFinishedValue() const { return m_onFinishedValue; }

    void SetSeqID(int32_t id) { m_seqId = id; }
    void SetBasAnimType(BasAnimType type) { m_basAnimType = type; }

private:
    std::string m_animationId;
    BasAnimType m_basAnimType = BasAnimType::None;
    int32_t m_seqId = -1;
    AnimationLoopBehaviour m_loopBehaviour = AnimationLoopBehaviour::Default;
    int32_t m_loopLength = -1;
    bool m_tweenLastFrameToFirst = true;
    AnimationParameters::Callback m_onFinished;
    bool m_hasOnFinished = false;
    std::string m_onFinishedVariable;
    uint32_t m_onFinishedValue = 0;
};

}  // namespace tvk::graphics
