/*
 * Creates animation instances in a pool, steps them on each MainDraw and destroys them once they
 * finish. An instance sits in two places that must change together: the active or pending list,
 * which decides when it is stepped, and its component's list, used for lookup, kill and restart.
 * Scheduled plays wait on clocks of their own and turn into instances when these reach zero. An
 * instance that finishes while being stepped is collected by a later MainDraw, so a pointer from
 * Play must not be kept beyond its end.
 */
#include "graphics/marrow7/gui/animations/gui_animation_manager.h"

#include <algorithm>
#include <new>

#include "logger/logger.h"
#include "ui/components/component.h"

namespace tvk::graphics {

uint32_t GUIAnimationManager::s_nextTemporaryID = GUIAnimationManager::FIRST_TEMPORARY_ID;

GUIAnimationManager::GUIAnimationManager() : m_instancePool(POOL_CAPACITY, 16) { m_componentInstances.reserve(128); }

GUIAnimationManager::~GUIAnimationManager() {
    // Instances are built with placement new in pool memory, so their destructors must be called
    // by hand to release the animations and components they hold. An instance is in one of these
    // two lists, not both, so none is destroyed twice.
    for (GUIAnimationInstance* instance : m_activeInstances) instance->~GUIAnimationInstance();
    for (GUIAnimationInstance* instance : m_pendingInstances) instance->~GUIAnimationInstance();
    m_instancePool.Reset();
}

void GUIAnimationManager::ExecuteOnFinish(const game::Hook&, const shared_ptr<ui::Component>&) {
    LOG_ERROR("Attempting to trigger a hook without specialising GUIAnimationManager for this functionality.");
}

const Array<GUIAnimationCurve>& GUIAnimationManager::GetConfigAnimationCurves() const {
    static const Array<GUIAnimationCurve> empty;
    return empty;
}

const Array<shared_ptr<GUIAnimation>>& GUIAnimationManager::GetConfigAnimations() const {
    static const Array<shared_ptr<GUIAnimation>> empty;
    return empty;
}

GUIAnimationManager::TemporaryAnimationData& GUIAnimationManager::AddTemporary(shared_ptr<GUIAnimation> animation) {
    TVK_ASSERT_MSG(s_nextTemporaryID + 1 < 0xFFFFFFFFu, "m_id < 0xFFFFFFFFu");
    TemporaryAnimationData data;
    // Ids only grow and new entries go to the back, which keeps m_temporaryAnimations sorted for
    // the binary search in GetAnimation. The counter is static, so managers do not hand out the
    // same id.
    data.m_id = ++s_nextTemporaryID;
    data.m_animation = std::move(animation);
    m_temporaryAnimations.push_back(std::move(data));
    // Refers into the list: use it before the next add or MainDraw. Copy m_animation to keep the
    // animation alive, since MainDraw drops entries that nothing else holds.
    return m_temporaryAnimations.back();
}

GUIAnimationManager::TemporaryAnimationData& GUIAnimationManager::CreateTemporaryAnimation(
    const GUIAnimationCurve& curve, GUIAnimationTarget target, GUIAnimationTargetMode mode) {
    // The animation stores the curve's address, so the curve must outlive it. It has no keyframes
    // yet; they must be added before it is evaluated.
    return AddTemporary(make_shared<GUIAnimation>(curve, target, mode));
}

GUIAnimationManager::TemporaryAnimationData& GUIAnimationManager::CreateTemporaryAnimation(
    math::EasingType easing, bool loop, GUIAnimationTarget target, GUIAnimationTargetMode mode) {
    return AddTemporary(make_shared<GUIAnimation>(easing, loop, target, mode));
}

const shared_ptr<GUIAnimation>& GUIAnimationManager::GetAnimation(uint32_t id) const {
    static const shared_ptr<GUIAnimation> none;
    if (IsTemporaryAnimation(id)) {
        auto it = std::lower_bound(m_temporaryAnimations.begin(), m_temporaryAnimations.end(), id,
                                   [](const TemporaryAnimationData& d, uint32_t v) { return d.m_id < v; });
        return it != m_temporaryAnimations.end() && it->m_id == id ? it->m_animation : none;
    }
    const auto& animations = GetConfigAnimations();
    if (!TVK_VERIFY_MSG(id < uint32_t(animations.size()), "id < (uint)configAnimations.size()")) return none;
    return animations[id];
}

const GUIAnimationCurve& GUIAnimationManager::GetAnimationCurve(uint32_t id) const {
    static const GUIAnimationCurve none;
    const auto& curves = GetConfigAnimationCurves();
    if (!TVK_VERIFY_MSG(id < uint32_t(curves.size()), "id < (uint)configAnimationCurves.size()")) return none;
    return curves[id];
}

GUIAnimationInstance* GUIAnimationManager::Play(const shared_ptr<GUIAnimation>& animation,
                                                const shared_ptr<ui::Component>& component, float duration,
                                                float startDelay, uint32_t plays, float loopDelay,
                                                bool restartIfPlaying) {
    return PlayImpl(animation, component, duration, startDelay, plays, loopDelay, restartIfPlaying, nullptr);
}

GUIAnimationInstance* GUIAnimationManager::Play(const shared_ptr<GUIAnimation>& animation,
                                                const shared_ptr<ui::Component>& component, float duration,
                                                float startDelay, uint32_t plays, float loopDelay,
                                                bool restartIfPlaying, game::Hook&& hook) {
    return PlayImpl(animation, component, duration, startDelay, plays, loopDelay, restartIfPlaying, &hook);
}

GUIAnimationInstance* GUIAnimationManager::PlayImpl(const shared_ptr<GUIAnimation>& animation,
                                                    const shared_ptr<ui::Component>& component, float duration,
                                                    float startDelay, uint32_t plays, float loopDelay,
                                                    bool restartIfPlaying, game::Hook* hook) {
    if (!TVK_VERIFY(animation && component)) return nullptr;
    std::vector<GUIAnimationInstance*>& entry = m_componentInstances[component.get()];
    // Instances hold a shared pointer to their animation, so a count of 1 means that none of them
    // uses it and the search can be skipped.
    if (animation.use_count() > 1) {
        for (GUIAnimationInstance* playing : entry) {
            if (playing->GetAnimation().get() != animation.get()) continue;
            if (restartIfPlaying) {
                playing->Restart(duration, startDelay, plays, loopDelay);
                if (hook != nullptr) playing->SetOnFinishHook(std::move(*hook));
                return playing;
            }
            // Puts the property back before the new instance binds, because a multiply animation
            // takes the field's value at bind time as its base. With base 100 and factors from 1.0
            // to 2.0, stopping at 150 without the reset would make 150 the new base.
            playing->Kill(GUIAnimationKillBehaviour::RESET_TO_START);
            break;
        }
    }
    void* slot = m_instancePool.allocate();
    if (slot == nullptr) {
        // The lookup above made an entry if the component had none. An empty one must not stay:
        // its key is a raw pointer, and it is the instances that keep the component alive.
        if (entry.empty()) m_componentInstances.erase(component.get());
        return nullptr;
    }
    auto* instance = ::new (slot) GUIAnimationInstance(animation, component, duration, startDelay, plays, loopDelay,
                                                       hook != nullptr ? std::move(*hook) : game::Hook());
    // A finish hook may call Play while ProcessFinishedInstances walks m_activeInstances. Adding
    // to that list could move its storage, so the new instance waits for the next MainDraw.
    if (m_processing)
        m_pendingInstances.push_back(instance);
    else
        m_activeInstances.push_back(instance);
    entry.push_back(instance);
    instance->Start();
    return instance;
}

void GUIAnimationManager::SchedulePlay(TemporaryAnimationData& data, const shared_ptr<ui::Component>& component,
                                       float duration, float startDelay, PlayCallback playCallback) {
    TVK_ASSERT_MSG(bool(playCallback), "playCallback");
    TVK_ASSERT_MSG(startDelay > 0.0f, "startDelay > 0");
    TVK_ASSERT_MSG(duration > 0.0f, "duration > 0");
    ScheduledInstance scheduled;
    scheduled.m_animation = data.m_animation;
    scheduled.m_component = component;
    scheduled.m_playCallback = std::move(playCallback);
    scheduled.m_duration = duration;
    scheduled.m_time = -startDelay;
    m_scheduledInstances.push_back(std::move(scheduled));
}

void GUIAnimationManager::ProcessScheduledInstances(float dt) {
    // Plays may schedule more: walk by index over what is there now.
    const size_t count = m_scheduledInstances.size();
    for (size_t i = 0; i < count; ++i) {
        m_scheduledInstances[i].m_time += dt;
        if (m_scheduledInstances[i].m_time < 0.0f) continue;
        // Copied, because the callback or the play may schedule more and move the list's storage.
        const ScheduledInstance scheduled = m_scheduledInstances[i];
        // Runs before the instance exists, so the callback can still add keyframes, for example
        // from the component's state at this moment.
        scheduled.m_playCallback(scheduled.m_animation, scheduled.m_component);
        // Starts without a delay and is advanced by the overrun: a delay of 0.5 in steps of 0.2
        // passes zero at 0.1, so the play begins 0.1 in. With no free pool slot the play is
        // dropped, as the entry is removed below either way.
        if (GUIAnimationInstance* instance = PlayImpl(scheduled.m_animation, scheduled.m_component,
                                                      scheduled.m_duration, 0.0f, 1, 0.0f, false, nullptr))
            instance->Advance(scheduled.m_time);
    }
    auto started = std::remove_if(m_scheduledInstances.begin(), m_scheduledInstances.begin() + count,
                                  [](const ScheduledInstance& s) { return s.m_time >= 0.0f; });
    m_scheduledInstances.erase(started, m_scheduledInstances.begin() + count);
}

void GUIAnimationManager::ProcessFinishedInstances() {
    m_processing = true;
    for (size_t i = 0; i < m_activeInstances.size(); ++i) {
        GUIAnimationInstance* instance = m_activeInstances[i];
        if (instance->Finished() && instance->HasOnFinishHook())
            ExecuteOnFinish(instance->GetOnFinishHook(), instance->GetComponent());
    }
    // Finished is asked again after the hooks, so an instance that a hook restarted stays active.
    // Unlike remove_if, a partition keeps the finished pointers intact in the tail, where the loop
    // below needs them; being stable, it also keeps the stepping order.
    auto finished = std::stable_partition(m_activeInstances.begin(), m_activeInstances.end(),
                                          [](const GUIAnimationInstance* i) { return !i->Finished(); });
    for (auto it = finished; it != m_activeInstances.end(); ++it) {
        GUIAnimationInstance* instance = *it;
        // Looked up before the destructor runs, while the instance still holds its component. The
        // last instance takes the map entry with it, so no empty list stays behind.
        auto entry = m_componentInstances.find(instance->GetComponent().get());
        if (entry != m_componentInstances.end()) {
            if (entry->second.size() == 1)
                m_componentInstances.erase(entry);
            else
                entry->second.erase(std::find(entry->second.begin(), entry->second.end(), instance));
        }
        instance->~GUIAnimationInstance();
        m_instancePool.deallocate(instance);
    }
    m_activeInstances.erase(finished, m_activeInstances.end());
    m_processing = false;
}

void GUIAnimationManager::MainDraw(float dt) {
    for (GUIAnimationInstance* instance : m_pendingInstances) m_activeInstances.push_back(instance);
    m_pendingInstances.clear();
    ProcessFinishedInstances();
    // Comes after the finished instances are destroyed: a temporary animation that only they used
    // is then down to this list's own reference and goes in the same call.
    m_temporaryAnimations.erase(std::remove_if(m_temporaryAnimations.begin(), m_temporaryAnimations.end(),
                                               [](const TemporaryAnimationData& d) {
                                                   return d.m_animation.use_count() == 1;
                                               }),
                                m_temporaryAnimations.end());
    for (GUIAnimationInstance* instance : m_activeInstances) instance->Advance(dt);
    // Comes last because it advances its new instances itself; before the loop above, they would
    // get dt on top of their overrun.
    ProcessScheduledInstances(dt);
}

// The list can include finished instances that are not collected yet, and a later Play or MainDraw
// may change or remove it.
const std::vector<GUIAnimationInstance*>& GUIAnimationManager::GetInstances(const ui::Component* component) const {
    static const std::vector<GUIAnimationInstance*> none;
    auto it = m_componentInstances.find(component);
    return it != m_componentInstances.end() ? it->second : none;
}

namespace {
// A visit that acts on the first instance of `animation` alone and stops
// there.
template <class Act>
auto FirstOf(const shared_ptr<GUIAnimation>& animation, Act act) {
    // Holds a reference to the caller's shared pointer, so the visitor must be used within the
    // same call and not stored.
    return [&animation, act](GUIAnimationInstance& instance) {
        if (instance.GetAnimation().get() != animation.get()) return true;
        act(instance);
        return false;
    };
}
}  // namespace

template <class Visit>
void GUIAnimationManager::ForEachOf(const shared_ptr<ui::Component>& component, Visit visit) {
    // Uses find so that asking about an idle component adds no entry. The visitor returns false to
    // stop, and must not add or remove instances of this component while its list is being walked.
    auto it = m_componentInstances.find(component.get());
    if (it == m_componentInstances.end()) return;
    for (GUIAnimationInstance* instance : it->second)
        if (!visit(*instance)) return;
}

void GUIAnimationManager::Kill(const shared_ptr<ui::Component>& component, const shared_ptr<GUIAnimation>& animation,
                               GUIAnimationKillBehaviour behaviour) {
    ForEachOf(component, FirstOf(animation, [behaviour](GUIAnimationInstance& instance) { instance.Kill(behaviour); }));
}

void GUIAnimationManager::KillAll(const shared_ptr<ui::Component>& component, GUIAnimationKillBehaviour behaviour) {
    ForEachOf(component, [&](GUIAnimationInstance& instance) {
        instance.Kill(behaviour);
        return true;
    });
}

void GUIAnimationManager::KillAll(GUIAnimationKillBehaviour behaviour) {
    for (GUIAnimationInstance* instance : m_activeInstances) instance->Kill(behaviour);
}

void GUIAnimationManager::Restart(const shared_ptr<ui::Component>& component,
                                  const shared_ptr<GUIAnimation>& animation, uint32_t plays) {
    ForEachOf(component, FirstOf(animation, [plays](GUIAnimationInstance& instance) { instance.Restart(plays); }));
}

void GUIAnimationManager::RestartAll(const shared_ptr<ui::Component>& component, uint32_t plays) {
    ForEachOf(component, [&](GUIAnimationInstance& instance) {
        // With plays above 0 this also revives instances that have finished but are not collected
        // yet.
        instance.Restart(plays);
        return true;
    });
}

}  // namespace tvk::graphics
