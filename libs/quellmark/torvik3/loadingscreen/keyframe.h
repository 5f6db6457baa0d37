#pragma once
// One step of a loading-screen animation: set a flag or a number of a layer,
// start a tween of a number, jump the animation's clock, or raise a trigger
// in every animation of the script. The target points into a layer's current
// data, which the animation outlives.
#include <cstdint>
#include <string>

namespace tvk {

struct Keyframe {
    enum Type : int32_t { SET_BOOL = 0, SET_INT = 1, TWEEN = 2, JUMP = 3, TRIGGER = 4 };

    static Keyframe SetBool(bool* target, bool value) {
        Keyframe k;
        k.m_type = SET_BOOL;
        k.m_boolTarget = target;
        k.m_value = value ? 1 : 0;
        return k;
    }
    static Keyframe SetInt(int32_t* target, int32_t value) {
        Keyframe k;
        k.m_type = SET_INT;
        k.m_intTarget = target;
        k.m_value = value;
        return k;
    }
    // From the target's value when the key frame runs to `value` at `endTime`.
    static Keyframe Tween(int32_t* target, int32_t value, uint32_t endTime) {
        Keyframe k;
        k.m_type = TWEEN;
        k.m_intTarget = target;
        k.m_value = value;
        k.m_endTime = endTime;
        return k;
    }
    static Keyframe Jump(uint32_t time) {
        Keyframe k;
        k.m_type = JUMP;
        k.m_value = int32_t(time);
        return k;
    }
    static Keyframe Trigger(std::string name) {
        Keyframe k;
        k.m_type = TRIGGER;
        k.m_trigger = std::move(name);
        return k;
    }

    Type m_type = SET_INT;
    bool* m_boolTarget = nullptr;
    int32_t* m_intTarget = nullptr;
    std::string m_trigger;
    int32_t m_value = 0;
    int32_t m_startValue = 0;  // filled when a tween starts
    uint32_t m_endTime = 0;
};

}  // namespace tvk
