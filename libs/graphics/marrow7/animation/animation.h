#pragma once
// What the engine plays: a key-frame set sampled once per whole frame (on the
// shared pool, one task per work group) or a run of older frames, each
// converted once into a ready vertex-transform frame. Built on the asset
// builder's thread, then read by every thread without locks. Time is in 20 ms
// ticks: an older frame lasts its delay, a key-frame set one frame a tick.
#include <atomic>
#include <cstdint>
#include <future>
#include <vector>

#include "graphics/marrow5/animation_frame_mw5.h"
#include "graphics/marrow7/animation/anim_key_frame_sample.h"
#include "graphics/marrow7/animation/anim_key_frame_set.h"
#include "graphics/marrow7/animation/animation_frame_mw7.h"
#include "graphics/marrow7/animation/animation_state_provider.h"
#include "graphics/marrow7/animation/label_data.h"
#include "tvl/containers/array.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class Animation {
public:
    using Pool = MakeSharedPool<Animation, 512>;
    using MW5Frames = Array<shared_ptr<AnimationFrameMW5>>;

    static constexpr int64_t GetAnimationSampleIntervalNS() { return 20000000; }

    Animation() = default;
    Animation(const MW5Frames& frames, const Array<uint32_t>& delays, const Array<LabelData>& labelData,
              const shared_ptr<AnimKeyFrameSet>& keyFrameSet);
    // A light key-frame animation: no samples, length the set's duration.
    explicit Animation(const shared_ptr<AnimKeyFrameSet>& keyFrameSet);
    ~Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    // With a key-frame set the set is sampled (and the older frames only
    // kept); without one the older frames are converted.
    void ConstructAnimation(const MW5Frames& frames, const Array<uint32_t>& delays, const Array<LabelData>& labelData,
                            const shared_ptr<AnimKeyFrameSet>& keyFrameSet);

    bool IsConstructed() const { return m_constructed; }
    uint32_t GetFrameCount() const;
    uint32_t GetMW5FrameCount() const { return uint32_t(m_mw5Frames.size()); }
    const MW5Frames& GetMW5Frames() const { return m_mw5Frames; }
    const Array<shared_ptr<AnimationFrameMW7>>& GetMW7Frames() const { return m_mw7Frames; }
    const Array<uint32_t>& GetFrameDelays() const { return m_frameDelays; }
    const Array<uint32_t>& GetFrameStartTimes() const { return m_frameStartTimes; }
    int32_t GetAnimationLength() const { return m_animationLength; }
    bool GetAnimatesTransparency() const { return m_animatesTransparency; }
    AnimatedColourType GetAnimatedColourType() const { return m_animatedColourType; }
    bool GetAnimatesBillboards() const { return m_animatesBillboards; }
    const shared_ptr<AnimKeyFrameSet>& GetAnimKeyFrameSet() const { return m_keyFrameSet; }
    int32_t GetMaximumUsedBoneID() const { return m_maximumUsedBoneID; }
    const AnimKeyFrameSample& GetKeyFrameSample(uint32_t index) const { return m_keyFrameSamples[index]; }
    uint32_t GetKeyFrameSampleCount() const { return uint32_t(m_keyFrameSamples.size()); }

private:
    void StoreMW5Frames(const MW5Frames& frames, const Array<uint32_t>& delays);
    void ConstructFromAnimKeyFrameSet(const shared_ptr<AnimKeyFrameSet>& set);
    void ConstructFromMW5Frames(const MW5Frames& frames, const Array<uint32_t>& delays,
                                const Array<LabelData>& labelData);

    bool m_constructed = false;
    Array<shared_ptr<AnimationFrameMW7>> m_mw7Frames;
    MW5Frames m_mw5Frames;
    Array<uint32_t> m_frameDelays;
    Array<uint32_t> m_frameStartTimes;
    int32_t m_animationLength = -1;
    bool m_animatesTransparency = false;
    AnimatedColourType m_animatedColourType = AnimatedColourType::ALPHA;
    bool m_animatesBillboards = false;
    shared_ptr<AnimKeyFrameSet> m_keyFrameSet;
    int32_t m_maximumUsedBoneID = -1;
    std::vector<std::future<void>> m_samplingTasks;
    Array<AnimKeyFrameSample> m_keyFrameSamples;
    std::atomic<int32_t> m_pendingSamplingTasks{0};
};

}  // namespace tvk::graphics
