#pragma once
// One play of a GUI animation on a component: its timing (duration, start
// delay, plays, delay between plays), the binding to the component property
// it drives and an optional on-finish hook. Made and retired by the
// animation manager; the component binds it when it starts.
#include <cstdint>
#include <limits>
#include <type_traits>

#include "game/marrow5/script/hook.h"
#include "graphics/marrow7/gui/animations/gui_animation.h"
#include "tvl/functional/fixed_function.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::ui {
class Component;
}

namespace tvk::graphics {

enum class GUIAnimationKillBehaviour : uint32_t { FREEZE = 0, RESET_TO_START = 1, JUMP_TO_END = 2 };

// Applies one result to a plain field: field, t, bind state, from, to, mode.
using GUIAnimationAdvanceCallback = void (*)(void* field, float t, GUIAnimationOutput& state,
                                             const GUIAnimationOutput& from, const GUIAnimationOutput& to,
                                             GUIAnimationTargetMode mode);

// The routine for a field of type Field (int32_t or uint8_t): absolute lerp,
// relative change added (saturating for bytes), or the bind-time value
// multiplied by a float lerp.
template <class Field>
void DefaultAnimationAdvanceCallback(void* field, float t, GUIAnimationOutput& state, const GUIAnimationOutput& from,
                                     const GUIAnimationOutput& to, GUIAnimationTargetMode mode);

class GUIAnimationInstance {
public:
    using StateApply = void (*)(GUIAnimationOutput* state, const GUIAnimationOutput& from, const GUIAnimationOutput& to,
                                float t, ui::Component& component);
    using IndirectCallback = fixedfunction::function<void(const GUIAnimationResult&), 16, 16>;

    GUIAnimationInstance(shared_ptr<GUIAnimation> animation, shared_ptr<ui::Component> component, float duration,
                         float startDelay, uint32_t plays, float loopDelay);
    GUIAnimationInstance(shared_ptr<GUIAnimation> animation, shared_ptr<ui::Component> component, float duration,
                         float startDelay, uint32_t plays, float loopDelay, game::Hook&& hook);

    void Start();
    // False when already finished on entry.
    bool Advance(float dt);
    void ApplyAnimation(float progress);
    // No plays left, or nothing but this instance holds the component.
    bool Finished() const { return m_playsRemaining == 0 || m_component.use_count() == 1; }
    void Restart(uint32_t plays);
    void Restart(float duration, float startDelay, uint32_t plays, float loopDelay);
    void Kill(GUIAnimationKillBehaviour behaviour);

    GUIAnimationTarget GetTarget() const { return m_animation->GetTarget(); }
    GUIAnimationTargetMode GetTargetMode() const { return m_animation->GetTargetMode(); }
    const shared_ptr<GUIAnimation>& GetAnimation() const { return m_animation; }
    const shared_ptr<ui::Component>& GetComponent() const { return m_component; }
    uint32_t GetPlaysRemaining() const { return m_playsRemaining; }
    float GetTime() const { return m_time; }
    float GetDuration() const { return m_duration; }

    void SetOnFinishHook(game::Hook&& hook) { m_onFinishHook = std::move(hook); }
    bool HasOnFinishHook() const { return m_onFinishHook.GetScriptID() != game::Hook::NO_SCRIPT; }
    const game::Hook& GetOnFinishHook() const { return m_onFinishHook; }

    // Bindings, made by the component while the instance starts.
    template <class Field>
    void Bind(Field* field) {
        static_assert(std::is_same_v<Field, int> || std::is_same_v<Field, unsigned char>, "int or byte fields");
        m_boundField = field;
        m_indirect = nullptr;
        m_stateApply = nullptr;
        if (GetTargetMode() == GUIAnimationTargetMode::RELATIVE)
            m_bindState = GUIAnimationOutput(int32_t(0));
        else
            m_bindState = GUIAnimationOutput(int32_t(*field));
        m_plainRoutine = &DefaultAnimationAdvanceCallback<Field>;
    }
    // apply gets the bind state, from, to, t and the component.
    void BindIndirect(const GUIAnimationOutput& state, StateApply apply) {
        m_bindState = state;
        m_stateApply = apply;
        m_plainRoutine = nullptr;
        m_boundField = nullptr;
        m_indirect = nullptr;
    }
    void BindIndirect(IndirectCallback apply) {
        m_indirect = std::move(apply);
        m_stateApply = nullptr;
        m_plainRoutine = nullptr;
        m_boundField = nullptr;
    }
    const GUIAnimationOutput& GetBindState() const { return m_bindState; }

private:
    shared_ptr<GUIAnimation> m_animation;
    shared_ptr<ui::Component> m_component;
    float m_duration;
    float m_startDelay;
    float m_loopDelay;
    uint32_t m_playsRemaining;
    float m_time = std::numeric_limits<float>::lowest();
    game::Hook m_onFinishHook;
    void* m_boundField = nullptr;
    GUIAnimationOutput m_bindState;
    GUIAnimationAdvanceCallback m_plainRoutine = nullptr;
    StateApply m_stateApply = nullptr;
    IndirectCallback m_indirect;
};

}  // namespace tvk::graphics
