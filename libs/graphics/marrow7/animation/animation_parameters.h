#pragma once
// The playback position of one animation for one user, advanced in 20 ms
// logic ticks: the current and next frame, ticks into the current frame,
// loops completed, an initial delay, pause, and the start time on the
// animation clock from which samplers work out where they are. Owned and
// updated by the logic thread; samplers get an AnimationInfo copy instead.
#include <cstdint>

#include "graphics/marrow7/animation/animation.h"
#include "tvl/functional/fixed_function.h"
#include "tvl/memory/make_unique_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

enum class AnimationLoopBehaviour : int32_t { Default = 0, Always = 1, Never = 2 };

class AnimationParameters {
public:
    using Pool = MakeUniquePool<AnimationParameters, 512>;
    using Callback = fixedfunction::function<void(), 64, 16>;
    static constexpr int64_t TICK_NS = 20000000;

    AnimationParameters(const shared_ptr<Animation>& animation, AnimationLoopBehaviour loopBehaviour, uint32_t delay,
                        uint32_t currentTick, bool randomStart, int32_t loopLength, uint32_t loopLimit,
                        bool tweenLastFrameToFirst);

    void Update(uint32_t tick);
    void Reset(uint32_t tick, uint32_t delay);
    void ResetToTime(uint32_t tick, uint32_t elapsedTicks, uint32_t loopsCompleted, uint32_t delayTicks);
    void SetDelayResumeAtTime(uint32_t tick);
    void SetNextFrame();
    void SetOnFinishedCallback(Callback callback) { m_onFinished = std::move(callback); }
    void SetPaused(bool paused) { m_paused = paused; }
    void SetDelay(uint32_t delay) { m_delay = delay; }
    void ResetLoopCounter() { m_loopsCompleted = 0; }

    uint32_t GetFrameCount() const { return m_animation != nullptr ? m_animation->GetFrameCount() : 0; }
    int32_t GetPreLoopLength() const;
    uint32_t GetTicksThroughAnimation() const;
    uint32_t GetTicksThroughFrame() const { return m_lastUpdateTick - m_frameStartTick; }
    const shared_ptr<Animation>& GetAnimation() const { return m_animation; }
    AnimationLoopBehaviour GetLoopBehaviour() const { return m_loopBehaviour; }
    int32_t GetLoopLength() const { return m_loopLength; }
    bool GetTweenLastFrameToFirst() const { return m_tweenLastFrameToFirst; }
    uint32_t GetLoopsCompleted() const { return m_loopsCompleted; }
    uint32_t GetLoopLimit() const { return m_loopLimit; }
    bool IsFinished() const { return m_finished; }
    uint32_t GetDelay() const { return m_delay; }
    bool IsDelayed() const { return m_delay != 0; }
    int32_t GetAnimationLength() const { return m_animationLength; }
    uint32_t GetCurrentIndex() const { return m_currentIndex; }
    uint32_t GetNextIndex() const { return m_nextIndex; }
    int64_t GetStartTimeNS() const { return m_startTimeNS; }
    int64_t GetLastUpdateTimeNS() const { return m_lastUpdateTimeNS; }
    bool GetPaused() const { return m_paused; }

private:
    void UpdateKeyFrame(uint32_t tick);
    bool HasKeyFrameSet() const { return m_animation != nullptr && m_animation->GetAnimKeyFrameSet() != nullptr; }
    // The delay of an older frame as the frame walks count it: a frame of
    // delay 0 lasts one tick, so every walk moves on and loop sections never
    // sum to 0.
    uint32_t WalkDelay(uint32_t index) const;
    // Takes the elapsed ticks off the initial delay first; true while the
    // delay lasts (the frame then starts again at tick).
    bool ConsumeDelay(uint32_t tick, uint32_t& elapsed);
    // Runs the callback and marks the end.
    void Finish();

    Callback m_onFinished;
    shared_ptr<Animation> m_animation;
    AnimationLoopBehaviour m_loopBehaviour;
    int32_t m_loopLength;
    bool m_tweenLastFrameToFirst;
    uint32_t m_loopsCompleted = 0;
    uint32_t m_loopLimit;
    bool m_finished = false;
    uint32_t m_delay;
    int32_t m_animationLength = -1;
    uint32_t m_frameStartTick;
    uint32_t m_lastUpdateTick;
    uint32_t m_currentIndex = 0;
    uint32_t m_nextIndex = 1;
    bool m_randomStart;
    int64_t m_startTimeNS = 0;
    int64_t m_lastUpdateTimeNS = 0;
    bool m_paused = false;
};

// What a sampler needs of the parameters.
struct AnimationInfo {
    AnimationInfo() = default;
    explicit AnimationInfo(const AnimationParameters& parameters);

    bool IsLooping() const { return m_loopBehaviour != AnimationLoopBehaviour::Never && m_loopLength != -1; }
    bool HasAnimKeyFrameSet() const { return m_animation != nullptr && m_animation->GetAnimKeyFrameSet() != nullptr; }

    int64_t m_startTimeNS = 0;
    int64_t m_lastUpdateTimeNS = 0;
    int32_t m_loopLength = 0;
    AnimationLoopBehaviour m_loopBehaviour = AnimationLoopBehaviour::Default;
    bool m_paused = false;
    bool m_tweenLastFrameToFirst = false;
    shared_ptr<Animation> m_animation;
};

}  // namespace tvk::graphics
