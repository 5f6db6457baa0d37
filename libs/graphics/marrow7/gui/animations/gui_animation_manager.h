#pragma once
// Plays GUI animations on interface components. Each play is an instance
// from a fixed pool of 1024; once per frame MainDraw retires the finished
// ones (running their on-finish hooks), drops run-time animations nobody
// else holds, advances the live ones and starts scheduled plays whose
// delay ran out. A game layer derives from it to supply the configured
// animations and curves and to run hooks; the base has empty tables and
// logs hooks. One thread: the one that draws the interface.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "graphics/marrow7/gui/animations/gui_animation_instance.h"
#include "tvl/containers/array.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/memory/fast_pool.h"

namespace tvk::graphics {

class GUIAnimationManager {
public:
    static constexpr uint32_t POOL_CAPACITY = 1024;
    static constexpr uint32_t PENDING_CAPACITY = 128;
    static constexpr uint32_t FIRST_TEMPORARY_ID = 0x1000000;

    struct TemporaryAnimationData {
        uint32_t m_id = 0;
        shared_ptr<GUIAnimation> m_animation;
    };
    using PlayCallback = std::function<void(const shared_ptr<GUIAnimation>&, const shared_ptr<ui::Component>&)>;
    struct ScheduledInstance {
        shared_ptr<GUIAnimation> m_animation;
        shared_ptr<ui::Component> m_component;
        PlayCallback m_playCallback;
        float m_duration = 0.0f;
        float m_time = 0.0f;
    };

    GUIAnimationManager();
    virtual ~GUIAnimationManager();
    GUIAnimationManager(const GUIAnimationManager&) = delete;
    GUIAnimationManager& operator=(const GUIAnimationManager&) = delete;

    virtual void ExecuteOnFinish(const game::Hook& hook, const shared_ptr<ui::Component>& component);
    virtual const Array<GUIAnimationCurve>& GetConfigAnimationCurves() const;
    virtual const Array<shared_ptr<GUIAnimation>>& GetConfigAnimations() const;

    TemporaryAnimationData& CreateTemporaryAnimation(const GUIAnimationCurve& curve, GUIAnimationTarget target,
                                                     GUIAnimationTargetMode mode);
    TemporaryAnimationData& CreateTemporaryAnimation(math::EasingType easing, bool loop, GUIAnimationTarget target,
                                                     GUIAnimationTargetMode mode);
    static bool IsTemporaryAnimation(uint32_t id) { return id > 0xFFFFFF; }
    const shared_ptr<GUIAnimation>& GetAnimation(uint32_t id) const;
    const GUIAnimationCurve& GetAnimationCurve(uint32_t id) const;

    // The instance playing, or null when the pool is exhausted.
    GUIAnimationInstance* Play(const shared_ptr<GUIAnimation>& animation, const shared_ptr<ui::Component>& component,
                               float duration, float startDelay, uint32_t plays, float loopDelay,
                               bool restartIfPlaying);
    GUIAnimationInstance* Play(const shared_ptr<GUIAnimation>& animation, const shared_ptr<ui::Component>& component,
                               float duration, float startDelay, uint32_t plays, float loopDelay,
                               bool restartIfPlaying, game::Hook&& hook);
    void SchedulePlay(TemporaryAnimationData& data, const shared_ptr<ui::Component>& component, float duration,
                      float startDelay, PlayCallback playCallback);

    void Kill(const shared_ptr<ui::Component>& component, const shared_ptr<GUIAnimation>& animation,
              GUIAnimationKillBehaviour behaviour);
    void KillAll(const shared_ptr<ui::Component>& component, GUIAnimationKillBehaviour behaviour);
    void KillAll(GUIAnimationKillBehaviour behaviour);
    void Restart(const shared_ptr<ui::Component>& component, const shared_ptr<GUIAnimation>& animation,
                 uint32_t plays);
    void RestartAll(const shared_ptr<ui::Component>& component, uint32_t plays);

    void MainDraw(float dt);

    size_t GetActiveCount() const { return m_activeInstances.size(); }
    size_t GetPendingCount() const { return m_pendingInstances.size(); }
    size_t GetScheduledCount() const { return m_scheduledInstances.size(); }
    size_t GetTemporaryCount() const { return m_temporaryAnimations.size(); }
    // The component's instances in play order (empty when none).
    const std::vector<GUIAnimationInstance*>& GetInstances(const ui::Component* component) const;

private:
    GUIAnimationInstance* PlayImpl(const shared_ptr<GUIAnimation>& animation,
                                   const shared_ptr<ui::Component>& component, float duration, float startDelay,
                                   uint32_t plays, float loopDelay, bool restartIfPlaying, game::Hook* hook);
    TemporaryAnimationData& AddTemporary(shared_ptr<GUIAnimation> animation);
    void ProcessScheduledInstances(float dt);
    void ProcessFinishedInstances();
    template <class Visit>
    void ForEachOf(const shared_ptr<ui::Component>& component, Visit visit);

    fixed_vector<TemporaryAnimationData, 32> m_temporaryAnimations;
    FastPool<GUIAnimationInstance> m_instancePool;
    fixed_vector<GUIAnimationInstance*, POOL_CAPACITY> m_activeInstances;
    std::unordered_map<const ui::Component*, std::vector<GUIAnimationInstance*>> m_componentInstances;
    bool m_processing = false;
    fixed_vector<GUIAnimationInstance*, PENDING_CAPACITY> m_pendingInstances;
    fixed_vector<ScheduledInstance, 8> m_scheduledInstances;

    static uint32_t s_nextTemporaryID;
};

}  // namespace tvk::graphics
