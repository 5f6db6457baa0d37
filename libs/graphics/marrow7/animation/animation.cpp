/*
 * Fills an animation by one of two paths. Given a key-frame set, the older frames are merely
 * stored and the set is sampled by pool tasks, while the constructing thread waits on a shared
 * counter until they finish. Given none, the older frames are converted in turn, and their start
 * times, total length, highest bone and animated-channel flags are gathered on the way. Both paths
 * raise m_constructed as their last step, and ConstructAnimation fills an animation just once.
 */
#include "graphics/marrow7/animation/animation.h"

#include "core/assert.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "hal/thread/this_thread.h"
#include "hal/thread/thread_pool.h"

namespace tvk::graphics {

// The static is built on the first call and shared by later ones. With a null set it takes the
// older-frame path with a count of 0, so its length is 0 and its highest bone -1.
const shared_ptr<Animation>& AnimationManager::GetIdentityAnimation() {
    // Constructed from no frames: complete as it is, so that whatever waits
    // for a built animation can play it, and playing it holds the pose.
    static const shared_ptr<Animation> identity = Animation::Pool::MakeShared(
        Animation::MW5Frames(), Array<uint32_t>(), Array<LabelData>(), shared_ptr<AnimKeyFrameSet>());
    return identity;
}

Animation::Animation(const MW5Frames& frames, const Array<uint32_t>& delays, const Array<LabelData>& labelData,
                     const shared_ptr<AnimKeyFrameSet>& keyFrameSet) {
    ConstructAnimation(frames, delays, labelData, keyFrameSet);
}

// No sampling happens here, so GetKeyFrameSampleCount stays 0. A null set still counts as
// constructed, with length -1.
Animation::Animation(const shared_ptr<AnimKeyFrameSet>& keyFrameSet) : m_keyFrameSet(keyFrameSet) {
    if (keyFrameSet != nullptr) {
        m_animatedColourType = AnimatedColourType(2 - (keyFrameSet->GetAnimatesColour() ? 1 : 0));
        m_animatesTransparency = keyFrameSet->GetAnimatesTransparency();
        m_animationLength = keyFrameSet->GetDuration();
    }
    m_constructed = true;
}

Animation::~Animation() {
    // A task still sampling writes into this animation's samples.
    for (std::future<void>& task : m_samplingTasks) {
        if (task.valid()) task.wait();
    }
}

uint32_t Animation::GetFrameCount() const {
    if (m_keyFrameSet != nullptr) return uint32_t(m_keyFrameSet->GetDuration());
    return uint32_t(m_mw7Frames.size());
}

void Animation::ConstructAnimation(const MW5Frames& frames, const Array<uint32_t>& delays,
                                   const Array<LabelData>& labelData, const shared_ptr<AnimKeyFrameSet>& keyFrameSet) {
    TVK_ASSERT(!m_constructed);
    if (m_constructed) return;
    if (keyFrameSet != nullptr) {
        StoreMW5Frames(frames, delays);
        ConstructFromAnimKeyFrameSet(keyFrameSet);
    } else {
        ConstructFromMW5Frames(frames, delays, labelData);
    }
}

// Start times are running sums taken before adding the entry's own delay: delays 3, 5, 2 give 0,
// 3, 8.
void Animation::StoreMW5Frames(const MW5Frames& frames, const Array<uint32_t>& delays) {
    m_mw5Frames = frames;
    m_frameDelays = delays;
    m_frameStartTimes = Array<uint32_t>(delays.size());
    uint32_t total = 0;
    for (uint64_t i = 0; i < delays.size(); ++i) {
        m_frameStartTimes[i] = total;
        total += delays[i];
    }
}

void Animation::ConstructFromAnimKeyFrameSet(const shared_ptr<AnimKeyFrameSet>& set) {
    // Both end frames are sampled: an end of 10 gives 11 samples, for frames 0 to 10.
    const int count = int(set->GetEnd() + 1.0f);
    m_keyFrameSamples = Array<AnimKeyFrameSample>(uint64_t(count));
    // Replaces the delays StoreMW5Frames kept, so that call has to come first.
    m_frameDelays = Array<uint32_t>(uint64_t(count), 1u);
    ThreadPool& pool = ThreadPoolSingleton::Instance();
    const std::vector<std::pair<unsigned, unsigned>> groups = pool.InitialiseWorkGroups(unsigned(count), 0);
    // Set before the first task is queued; a task finishing earlier would have its decrement
    // overwritten, and the wait below would not end.
    m_pendingSamplingTasks.store(int32_t(groups.size()));
    // The tasks hold plain pointers; the caller's reference keeps the set alive until the wait is
    // over.
    const AnimKeyFrameSet* keyFrames = set.get();
    AnimKeyFrameSample* samples = m_keyFrameSamples.data();
    std::atomic<int32_t>* pending = &m_pendingSamplingTasks;
    for (const std::pair<unsigned, unsigned>& group : groups) {
        const unsigned begin = group.first, end = group.second;
        m_samplingTasks.push_back(pool.AddTask("Maya Anim Sample", [keyFrames, samples, pending, begin, end] {
            // Each task has caches of its own, so no curve segment cache is shared between
            // threads.
            AnimCurveSegmentCacheBucket jointCache(keyFrames->GetJointCurves());
            AnimCurveSegmentCacheBucket labelCache(keyFrames->GetTransformCurves());
            for (unsigned i = begin; i < end; ++i) {
                samples[i].SampleKeyFrameSet(keyFrames, float(i), jointCache, labelCache);
            }
            // Comes after the group's last write, so a zero count means the samples are complete.
            pending->fetch_sub(1);
        }));
    }
    while (m_pendingSamplingTasks.load() != 0) this_thread::Sleep(0);
    m_animationLength = count;
    m_keyFrameSet = set;
    m_animatesTransparency = set->GetAnimatesTransparency();
    m_animatedColourType = AnimatedColourType(2 - (set->GetAnimatesColour() ? 1 : 0));
    m_animatesBillboards = set->GetAnimatesBillboards();
    m_constructed = true;
}

void Animation::ConstructFromMW5Frames(const MW5Frames& frames, const Array<uint32_t>& delays,
                                       const Array<LabelData>& labelData) {
    // The shorter array decides: 5 frames with 4 delays give 4.
    const uint64_t count = frames.size() < delays.size() ? frames.size() : delays.size();
    m_mw7Frames = Array<shared_ptr<AnimationFrameMW7>>(count);
    m_mw5Frames = MW5Frames(count);
    m_frameDelays = Array<uint32_t>(delays.begin(), delays.begin() + count);
    m_frameStartTimes = Array<uint32_t>(count);
    uint32_t total = 0;
    int32_t maximum = -1;
    for (uint64_t i = 0; i < count; ++i) {
        m_frameStartTimes[i] = total;
        total += delays[i];
        const shared_ptr<AnimationFrameMW5>& animFrame = frames[i];
        TVK_ASSERT(animFrame != nullptr);
        m_mw5Frames[i] = animFrame;
        // total already includes this delay, so it is the frame's end: delays 3 and 5 make the
        // second frame run from 3 to 8.
        shared_ptr<AnimationFrameMW7> converted = AnimationFrameMW7::Pool::MakeShared(animFrame, total, labelData, false);
        m_mw7Frames[i] = converted;
        if (converted == nullptr) continue;
        m_animatesTransparency |= converted->GetAnimatesTransparency();
        m_animatesBillboards |= converted->GetAnimatesBillboards();
        if (converted->GetMaximumBoneID() > maximum) maximum = converted->GetMaximumBoneID();
        if (converted->GetAnimatesColour()) m_animatedColourType = AnimatedColourType(0);
    }
    m_maximumUsedBoneID = maximum;
    m_animationLength = int32_t(total);
    m_keyFrameSet = shared_ptr<AnimKeyFrameSet>();
    m_constructed = true;
}

}  // namespace tvk::graphics
