/*
 * Tracks how far one animation has played: the frame index, the tick at which that frame began,
 * the remaining delay, the loops completed and a matching start time in nanoseconds. Update turns
 * the ticks passed into frame steps, using the frame delays, or hands over to UpdateKeyFrame,
 * where one tick is one index. Reset and ResetToTime restart or jump, and are what clears the
 * finished state that stops Update. The tick fields and the start time describe the same position,
 * so a change to one side needs the same change on the other.
 */
#include "graphics/marrow7/animation/animation_parameters.h"

#include "core/assert.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "math/random/random.h"

namespace tvk::graphics {

namespace {
// Signed, because start times are moved back by the time already played and may fall below zero.
int64_t Now() {
    const AnimationManager* manager = AnimationManager::InstancePtr();
    return manager != nullptr ? int64_t(manager->GetTimeNS()) : 0;
}
}  // namespace

AnimationParameters::AnimationParameters(const shared_ptr<Animation>& animation, AnimationLoopBehaviour loopBehaviour,
                                         uint32_t delay, uint32_t currentTick, bool randomStart, int32_t loopLength,
                                         uint32_t loopLimit, bool tweenLastFrameToFirst)
    : m_animation(animation),
      m_loopBehaviour(loopBehaviour),
      m_loopLength(loopLength),
      m_tweenLastFrameToFirst(tweenLastFrameToFirst),
      m_loopLimit(loopLimit),
      m_delay(delay),
      m_frameStartTick(currentTick),
      m_lastUpdateTick(currentTick),
      m_randomStart(randomStart) {
    m_animationLength = animation != nullptr ? animation->GetAnimationLength() : -1;
    if (m_animation != nullptr) {
        TVK_ASSERT(m_animation->GetAnimKeyFrameSet() == nullptr ? true : m_animationLength != -1);
    }
    const uint32_t frames = GetFrameCount();
    m_startTimeNS = Now();
    // A random start picks a frame and, without a key frame set, also a point inside it. The start
    // time is then moved back by the same number of ticks, so that clock and frame index agree.
    if (randomStart && frames >= 2) {
        m_currentIndex = uint32_t(math::Rand(int(frames) - 1));
        const Array<uint32_t>& delays = m_animation->GetFrameDelays();
        uint64_t offset = 0;
        for (uint32_t i = 0; i < m_currentIndex && i < delays.size(); ++i) offset += delays[i];
        if (!HasKeyFrameSet() && m_currentIndex < delays.size()) {
            const uint32_t r = delays[m_currentIndex] > 0 ? uint32_t(math::Rand(int(delays[m_currentIndex]))) : 0;
            m_frameStartTick = currentTick - r;
            offset += r;
        }
        m_startTimeNS -= int64_t(offset) * TICK_NS;
    }
    m_lastUpdateTimeNS = Now();
    m_nextIndex = m_currentIndex + 1 >= frames ? m_currentIndex : m_currentIndex + 1;
}

// Gives at least 1, so each step of the walking loops uses up time and the loop span that Update
// divides by is not zero.
uint32_t AnimationParameters::WalkDelay(uint32_t index) const {
    const Array<uint32_t>& delays = m_animation->GetFrameDelays();
    if (index >= delays.size()) return 1;
    return delays[index] == 0 ? 1 : delays[index];
}

bool AnimationParameters::ConsumeDelay(uint32_t tick, uint32_t& elapsed) {
    if (m_delay == 0) return false;
    // A delay equal to the elapsed ticks uses them all up. With delay 10, an update after 4 ticks
    // leaves 6 and restarts the count; one 9 ticks later passes 3 on to playback.
    if (m_delay >= elapsed) {
        m_delay -= elapsed;
        m_frameStartTick = tick;
        return true;
    }
    elapsed -= m_delay;
    m_delay = 0;
    return false;
}

void AnimationParameters::Finish() {
    m_finished = true;
    // The callback comes last, and both update paths return straight after it, so they overwrite
    // nothing it changes here.
    if (m_onFinished) m_onFinished();
}

void AnimationParameters::SetNextFrame() {
    const uint32_t frames = GetFrameCount();
    m_nextIndex = m_currentIndex + 1;
    if (m_nextIndex >= frames) {
        if (m_loopLength == -1 && m_tweenLastFrameToFirst) {
            m_nextIndex = 0;
        } else {
            // With 8 frames and loop length 3, frame 7 is followed by 8 - 3 = 5. A length of -1
            // wraps the subtraction round to 9, which the check below turns back into the current
            // frame.
            m_nextIndex -= uint32_t(m_loopLength);
        }
        if (m_nextIndex >= frames) m_nextIndex = m_currentIndex;
    }
}

void AnimationParameters::Update(uint32_t tick) {
    if (tick == m_lastUpdateTick || m_finished || m_animation == nullptr) return;
    const int64_t now = Now();
    // A pause takes hold only once the delay has run out. Moving the start time on by the paused
    // time keeps clock minus start unchanged, and moving the frame start keeps paused ticks from
    // being played on resuming.
    if (m_paused && m_delay == 0) {
        m_startTimeNS += now - m_lastUpdateTimeNS;
        m_lastUpdateTimeNS = now;
        m_lastUpdateTick = m_frameStartTick = tick;
        return;
    }
    m_lastUpdateTimeNS = now;
    if (HasKeyFrameSet()) {
        UpdateKeyFrame(tick);
        return;
    }
    m_lastUpdateTick = tick;
    uint32_t e = tick - m_frameStartTick;
    if (ConsumeDelay(tick, e)) return;
    const uint32_t frames = GetFrameCount();
    const bool behaviourDefault = m_loopBehaviour == AnimationLoopBehaviour::Default;
    // After a long gap whole loops are skipped by division instead of walked. Take 4 frames of 10
    // ticks, loop length 2 and 135 ticks from frame 0: the lead-in uses 20, the remaining 115 make
    // 5 loops of 20, and 15 are left for the walk below.
    if (e > 100 && m_loopLength > 0 && uint32_t(m_loopLength) <= frames) {
        const uint32_t loopStart = frames - uint32_t(m_loopLength);
        while (m_currentIndex < loopStart && e > WalkDelay(m_currentIndex)) {
            e -= WalkDelay(m_currentIndex);
            ++m_currentIndex;
        }
        if (m_currentIndex == loopStart) {
            uint32_t span = 0;
            for (uint32_t i = loopStart; i < frames; ++i) span += WalkDelay(i);
            if (behaviourDefault) m_loopsCompleted += e / span;
            e %= span;
        }
        SetNextFrame();
    }
    // The comparison is strict, so a frame of 10 ticks is still current when exactly 10 have
    // passed.
    while (e > WalkDelay(m_currentIndex)) {
        e -= WalkDelay(m_currentIndex);
        ++m_currentIndex;
        if (m_currentIndex >= frames) {
            if (m_loopLength != -1 && m_loopBehaviour != AnimationLoopBehaviour::Never) {
                m_currentIndex -= uint32_t(m_loopLength);
                if (behaviourDefault) ++m_loopsCompleted;
            }
            // Without a loop the index stays equal to the frame count, which ends playback here.
            if (m_loopsCompleted >= m_loopLimit || m_currentIndex >= frames) {
                Finish();
                return;
            }
        }
        SetNextFrame();
    }
    // Ticks already spent in the current frame are kept by dating its start back; the next update
    // counts from there.
    m_frameStartTick = m_lastUpdateTick - e;
    TVK_ASSERT_MSG(m_finished == false, "AnimationParameters: finished = true at end of update loop!");
}

void AnimationParameters::UpdateKeyFrame(uint32_t tick) {
    m_lastUpdateTick = tick;
    uint32_t e = tick - m_frameStartTick;
    if (ConsumeDelay(tick, e)) return;
    const float end = m_animation->GetAnimKeyFrameSet()->GetEnd();
    for (uint32_t i = 0; i < e; ++i) {
        ++m_currentIndex;
        if (float(m_currentIndex) < end) {
            m_frameStartTick = m_lastUpdateTick;
        } else if (m_loopLength == -1 || m_loopBehaviour == AnimationLoopBehaviour::Never) {
            Finish();
            return;
        } else {
            m_currentIndex -= uint32_t(m_loopLength);
            if (m_loopBehaviour == AnimationLoopBehaviour::Default) ++m_loopsCompleted;
            m_frameStartTick = m_lastUpdateTick;
        }
    }
}

void AnimationParameters::Reset(uint32_t tick, uint32_t delay) {
    const uint32_t frames = GetFrameCount();
    // The first reset after a random start keeps the chosen position and clears the flag, so later
    // resets begin at frame 0.
    if (m_randomStart) {
        m_randomStart = false;
        if (m_currentIndex == frames && m_currentIndex > 0) --m_currentIndex;
    } else {
        m_currentIndex = 0;
        m_nextIndex = frames >= 2 ? 1 : 0;
        m_frameStartTick = m_lastUpdateTick = tick;
        m_startTimeNS = m_lastUpdateTimeNS = Now() + int64_t(delay) * TICK_NS;
    }
    m_loopsCompleted = 0;
    m_finished = false;
    m_delay = delay;
}

void AnimationParameters::SetDelayResumeAtTime(uint32_t tick) {
    const int64_t now = Now();
    // Counted from the frame start because Update measures elapsed ticks from there too: with
    // frame start 100 and tick 130 the delay is 30, and an update at 135 plays 5.
    m_delay = tick - m_frameStartTick;
    m_startTimeNS = int64_t(m_delay) * TICK_NS + now;
    m_lastUpdateTimeNS = now;
}

int32_t AnimationParameters::GetPreLoopLength() const {
    if (m_loopLength == -1) return m_animationLength;
    const int32_t frames = int32_t(GetFrameCount());
    if (HasKeyFrameSet()) return frames - m_loopLength;
    const Array<uint32_t>& delays = m_animation->GetFrameDelays();
    int32_t sum = 0;
    // Outside key frame sets the result is in ticks: delays 5, 5, 10, 10 with loop length 2 give
    // 10.
    for (int32_t i = 0; i < frames - m_loopLength && uint64_t(i) < delays.size(); ++i) sum += int32_t(delays[uint64_t(i)]);
    return sum;
}

uint32_t AnimationParameters::GetTicksThroughAnimation() const {
    if (HasKeyFrameSet()) return m_currentIndex;
    const Array<uint32_t>& delays = m_animation->GetFrameDelays();
    uint32_t sum = 0;
    for (uint32_t i = 0; i < m_currentIndex && i < delays.size(); ++i) sum += delays[i];
    return sum + GetTicksThroughFrame();
}

void AnimationParameters::ResetToTime(uint32_t tick, uint32_t elapsedTicks, uint32_t loopsCompleted,
                                      uint32_t delayTicks) {
    if (m_animation == nullptr) return;
    const int64_t now = Now();
    m_loopsCompleted = loopsCompleted;
    m_finished = false;
    m_currentIndex = 0;
    // Elapsed time pays off the delay first and only the rest is played: delay 10 leaves 6 after 4
    // ticks, and 15 ticks to play after 25.
    m_delay = delayTicks < elapsedTicks ? 0 : delayTicks - elapsedTicks;
    uint32_t h = elapsedTicks < delayTicks ? 0 : elapsedTicks - delayTicks;
    const uint32_t frames = GetFrameCount();
    const bool behaviourDefault = m_loopBehaviour == AnimationLoopBehaviour::Default;
    const bool never = m_loopBehaviour == AnimationLoopBehaviour::Never;
    if (HasKeyFrameSet()) {
        const int32_t pre = GetPreLoopLength();
        m_currentIndex = h;
        if (m_loopLength > 0 && !never && int64_t(h) >= pre) {
            // With 20 before the loop, loop length 10 and h 47, the index is 20 + 27 % 10 = 27 and
            // 2 loops are added.
            m_currentIndex = uint32_t(pre) + (h - uint32_t(pre)) % uint32_t(m_loopLength);
            if (behaviourDefault) m_loopsCompleted += (h - uint32_t(pre)) / uint32_t(m_loopLength);
        }
        // The flag is set directly here and in the walk below, so jumping past the end does not
        // run the finish callback.
        m_finished = m_loopsCompleted >= m_loopLimit || m_currentIndex >= frames;
        m_frameStartTick = m_lastUpdateTick = tick;
        TVK_ASSERT(m_animationLength != -1);
        int64_t played = h;
        if (!never && int64_t(h) > m_animationLength) {
            const int64_t span = m_loopLength != -1 ? m_loopLength : m_animationLength;
            const int64_t beyond = int64_t(h) - pre;
            if (span > 0 && beyond >= 0) {
                const uint64_t q = uint64_t(beyond) / uint64_t(span);
                played = behaviourDefault && q > m_loopLimit ? m_animationLength : pre + beyond % span;
            }
        }
        m_startTimeNS = int64_t(m_delay) * TICK_NS + now - played * TICK_NS;
        m_lastUpdateTimeNS = now;
        return;
    }
    const Array<uint32_t>& delays = m_animation->GetFrameDelays();
    uint64_t sum = 0;
    while (m_currentIndex < delays.size() && h > WalkDelay(m_currentIndex)) {
        h -= WalkDelay(m_currentIndex);
        sum += WalkDelay(m_currentIndex);
        ++m_currentIndex;
        if (m_currentIndex >= frames) {
            if (m_loopLength != -1 && !never) {
                m_currentIndex -= uint32_t(m_loopLength);
                if (behaviourDefault) ++m_loopsCompleted;
            }
            if (m_loopsCompleted >= m_loopLimit || m_currentIndex >= frames) {
                m_finished = true;
                break;
            }
        }
    }
    SetNextFrame();
    // The sum covers every frame walked, repeats included, so the start time lies back by the full
    // time played.
    m_startTimeNS = int64_t(m_delay) * TICK_NS + now - int64_t(sum + h) * TICK_NS;
    m_lastUpdateTimeNS = now;
    m_frameStartTick = m_lastUpdateTick = tick - h;
}

// Takes over the start time and loop settings but no frame index, tick or remaining delay.
AnimationInfo::AnimationInfo(const AnimationParameters& parameters)
    : m_startTimeNS(parameters.GetStartTimeNS()),
      m_loopLength(parameters.GetLoopLength()),
      m_loopBehaviour(parameters.GetLoopBehaviour()),
      m_tweenLastFrameToFirst(parameters.GetTweenLastFrameToFirst()),
      m_animation(parameters.GetAnimation()) {}

}  // namespace tvk::graphics
