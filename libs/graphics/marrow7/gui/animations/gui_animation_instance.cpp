/*
 * Runs the clock of one animation on one component and writes the blended values into the bound
 * property. Start sets the clock to minus the start delay and has the component make the binding.
 * Advance moves the clock, counts completed plays down and, once the delay is over, calls
 * ApplyAnimation, which hands the keyframe pair to the bound routine. Restart and Kill change the
 * same clock and play count.
 */
#include "graphics/marrow7/gui/animations/gui_animation_instance.h"

#include <cmath>

#include "core/assert.h"
#include "ui/components/component.h"

namespace tvk::graphics {

namespace {

// Any numeric keyframe as a double; vectors and colours are not numbers.
double Number(const GUIAnimationOutput& v) {
    switch (v.index()) {
        case 0: return double(std::get<0>(v));
        case 1: return double(std::get<1>(v));
        case 2: return double(std::get<2>(v));
        case 3: return double(std::get<3>(v));
        default: break;
    }
    TVK_ASSERT_ALWAYS("A plain binding needs numeric keyframes (got type %d)", int(v.index()));
    return 0.0;
}

// Truncated toward zero into the 32-bit range (stored keyframes may be far
// apart, and a float out of range has no integer).
int64_t Truncate(double v) {
    if (std::isnan(v)) return 0;
    v = std::trunc(v);
    if (v < double(INT32_MIN)) return INT32_MIN;
    if (v > double(INT32_MAX)) return INT32_MAX;
    return int64_t(v);
}

}  // namespace

template <class Field>
void DefaultAnimationAdvanceCallback(void* field, float t, GUIAnimationOutput& state, const GUIAnimationOutput& from,
                                     const GUIAnimationOutput& to, GUIAnimationTargetMode mode) {
    Field& out = *static_cast<Field*>(field);
    auto store = [&out](int64_t v) {
        if constexpr (std::is_same_v<Field, unsigned char>)
            out = Field(v < 0 ? 0 : (v > 255 ? 255 : v));
        else
            out = Field(int32_t(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v)));
    };
    const double a = Number(from);
    const double b = Number(to);
    switch (mode) {
        // Only the offset from a is truncated, so a fall from 10 to 5 at t 0.5 gives 10 - 2 = 8,
        // not 7.
        case GUIAnimationTargetMode::ABSOLUTE: store(int64_t(a) + Truncate((b - a) * double(t))); break;
        case GUIAnimationTargetMode::RELATIVE: {
            // Adds only the change since the last step, so other changes made to the field in
            // between are kept. The bind state holds the amount reached so far and starts at 0:
            // from 0 to 10, t 0.3 adds 3 and t 0.6 adds another 3.
            const int64_t v = int64_t(a) + Truncate((b - a) * double(t));
            const int64_t previous = int64_t(Number(state));
            store(int64_t(out) + (v - previous));
            state = GUIAnimationOutput(int32_t(Truncate(double(v))));
            break;
        }
        case GUIAnimationTargetMode::MULTIPLY: {
            // The bind state is not updated here, so steps do not compound: a field bound at 200,
            // halfway from factor 1.0 to 1.5, gets 250 however often this runs.
            const float f = float(a) + (float(b) - float(a)) * t;
            store(Truncate(double(f) * double(float(Number(state)))));
            break;
        }
        case GUIAnimationTargetMode::_COUNT: TVK_ASSERT_ALWAYS("Unknown target mode"); break;
    }
}

// The template body lives in this source file, so each field type that Bind accepts needs an
// instantiation here to link.
template void DefaultAnimationAdvanceCallback<int>(void*, float, GUIAnimationOutput&, const GUIAnimationOutput&,
                                                   const GUIAnimationOutput&, GUIAnimationTargetMode);
template void DefaultAnimationAdvanceCallback<unsigned char>(void*, float, GUIAnimationOutput&,
                                                             const GUIAnimationOutput&, const GUIAnimationOutput&,
                                                             GUIAnimationTargetMode);

GUIAnimationInstance::GUIAnimationInstance(shared_ptr<GUIAnimation> animation, shared_ptr<ui::Component> component,
                                           float duration, float startDelay, uint32_t plays, float loopDelay)
    : GUIAnimationInstance(std::move(animation), std::move(component), duration, startDelay, plays, loopDelay,
                           game::Hook()) {}

GUIAnimationInstance::GUIAnimationInstance(shared_ptr<GUIAnimation> animation, shared_ptr<ui::Component> component,
                                           float duration, float startDelay, uint32_t plays, float loopDelay,
                                           game::Hook&& hook)
    : m_animation(std::move(animation)),
      m_component(std::move(component)),
      m_duration(duration),
      m_startDelay(startDelay),
      m_loopDelay(loopDelay),
      m_playsRemaining(plays),
      m_onFinishHook(std::move(hook)) {
    TVK_ASSERT_MSG(duration > 0.0f, "duration > 0.f");
    TVK_ASSERT(m_animation && m_component);
}

void GUIAnimationInstance::Start() {
    // Until the first start m_time holds the lowest float, so an earlier Advance returns before it
    // could apply to an unbound property.
    m_time = -m_startDelay;
    m_component->BindAnimation(*this);
}

bool GUIAnimationInstance::Advance(float dt) {
    if (Finished()) return false;
    m_time += dt;
    if (!(m_time > 0.0f)) return true;
    if (m_time <= m_duration) {
        ApplyAnimation(m_time / m_duration);
        return true;
    }
    // A step may cover several plays. With duration 1, loop delay 0.5, 5 plays and m_time 4.2, the
    // first period leaves 2.7 and 4 plays, and one more whole period leaves 1.2 and 3. As 1.2 is
    // past the duration, that play counts too, leaving 2 plays and -0.3, the wait before the next.
    const float period = m_duration + m_loopDelay;
    m_time -= period;
    m_playsRemaining -= 1;
    if (m_time > 0.0f) {
        const int64_t k = int64_t(std::floor(m_time / period));
        if (int64_t(m_playsRemaining) - k <= 0) {
            m_playsRemaining = 0;
        } else {
            m_playsRemaining -= uint32_t(k);
            m_time -= float(k) * period;
            if (m_time > m_duration) {
                m_time -= period;
                m_playsRemaining -= 1;
            }
        }
    }
    // Between plays and after the last one the property rests on the end value.
    const float progress = (m_playsRemaining == 0 || m_time < 0.0f) ? 1.0f : m_time / m_duration;
    ApplyAnimation(progress);
    return true;
}

void GUIAnimationInstance::ApplyAnimation(float progress) {
    const GUIAnimationResult result = m_animation->Evaluate(progress);
    if (m_indirect) {
        m_indirect(result);
    } else if (m_stateApply != nullptr) {
        m_stateApply(&m_bindState, result.from, result.to, result.t, *m_component);
    } else if (m_plainRoutine != nullptr) {
        m_plainRoutine(m_boundField, result.t, m_bindState, result.from, result.to, GetTargetMode());
    } else {
        TVK_ASSERT_ALWAYS("GUIAnimationInstance: applying an animation that is not bound");
    }
}

void GUIAnimationInstance::Restart(uint32_t plays) {
    m_playsRemaining = plays;
    Start();
}

void GUIAnimationInstance::Restart(float duration, float startDelay, uint32_t plays, float loopDelay) {
    TVK_ASSERT_MSG(duration > 0.0f, "duration > 0.f");
    if (m_playsRemaining != 0) {
        // Needs the old duration, so the members are assigned last: 0.5 of 1 becomes 1.0 of 2, the
        // same progress. A running instance is not bound again, so a relative play still knows
        // what it has already added.
        if (m_time > 0.0f)
            m_time = m_time * duration / m_duration;
        else if (m_time > -m_startDelay)
            m_time = -startDelay;
    } else {
        m_time = -startDelay;
        m_component->BindAnimation(*this);
    }
    m_playsRemaining = plays;
    m_startDelay = startDelay;
    m_duration = duration;
    m_loopDelay = loopDelay;
}

// Ends the play without destroying the instance, which stays in the manager's lists until it is
// collected. One that has already finished is left alone, so its property is not written again.
void GUIAnimationInstance::Kill(GUIAnimationKillBehaviour behaviour) {
    if (m_playsRemaining == 0) return;
    m_playsRemaining = 0;
    if (behaviour == GUIAnimationKillBehaviour::RESET_TO_START) ApplyAnimation(0.0f);
    if (behaviour == GUIAnimationKillBehaviour::JUMP_TO_END) ApplyAnimation(1.0f);
}

}  // namespace tvk::graphics
