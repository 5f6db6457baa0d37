/*
 * Exercises the per-frame scheduling of AnimationStateProvider through a subclass that counts its
 * updates. BeginAsyncTasks hands one update per new frame count to a ThreadPool, and
 * WaitForAsyncTasks must come before its results are read. The atomic hold flag keeps a task
 * running for as long as a test needs, so that the order of two overlapping frames can be
 * observed. The static switch m_useAsyncAnimUpdate is shared by all providers, so the test that
 * turns it off turns it on again.
 */
#include "graphics/marrow7/animation/tests/still_animation_provider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "hal/thread/thread_pool.h"

namespace tvk::graphics {
namespace {

// Counts its updates; the first one can be held back until released.
class CountingProvider final : public tvk::test::StillAnimationProvider {
public:
    using StillAnimationProvider::GetBoneTransforms;
    bool GetBoneTransforms(WrapArray<math::Matrix43T<float>>&, const BoneMap&, const BoneMap&,
                           const math::Matrix44T<float>&) const override {
        return m_updates > 0;
    }
    bool ApplyBoneTransforms(math::Vector3T<float>&, const BoneMap&, const BoneMap&,
                             const math::Matrix44T<float>&) const override {
        return m_updates > 0;
    }
    void UpdateFromCurrentTime(const Array<LabelData>& labels, const math::Matrix44T<float>&) override {
        while (m_hold) std::this_thread::yield();
        m_seenLabels = int(labels.size());
        ++m_updates;
    }

    std::atomic<int> m_updates{0};
    std::atomic<bool> m_hold{false};
    // Not atomic: it is written on a pool thread and may be read only after WaitForAsyncTasks.
    int m_seenLabels = 0;
};

TEST(AnimationStateProvider, OneTaskPerFrameCountAndAnEarlierTaskIsFinishedFirst) {
    ThreadPool pool(2, "anim");
    CountingProvider p;
    EXPECT_EQ(p.GetLastFrameCount(), 0x7FFFFFFFu);
    p.WaitForAsyncTasks();  // nothing running: returns at once
    const Array<LabelData> labels(3);
    const math::Matrix44T<float> identity;

    p.m_hold = true;
    p.BeginAsyncTasks(pool, 0, labels, identity);
    // This call has to return without waiting, because the thread that lifts the hold has not been
    // started yet.
    p.BeginAsyncTasks(pool, 0, labels, identity);  // same frame count: no second task
    EXPECT_EQ(p.GetLastFrameCount(), 0u);
    std::thread release([&p] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        p.m_hold = false;
    });
    // A new frame count waits for the held task before starting its own.
    p.BeginAsyncTasks(pool, 1, labels, identity);
    // At least 1 rather than exactly 1, since the second task may already have run by now.
    EXPECT_GE(p.m_updates.load(), 1);
    release.join();
    p.WaitForAsyncTasks();
    EXPECT_EQ(p.m_updates.load(), 2);
    EXPECT_EQ(p.m_seenLabels, 3);
    math::Matrix43T<float> one;
    EXPECT_TRUE(p.GetBoneTransforms(one, {}, {}, identity));

    p.InvalidateAsyncUpdate();
    EXPECT_TRUE(p.IsAsyncUpdateInvalid());
    // Invalidating does not reopen frame count 1, so the count stays at 2; the next new frame
    // count clears the mark.
    p.BeginAsyncTasks(pool, 1, labels, identity);  // still one task per frame count
    p.WaitForAsyncTasks();
    EXPECT_EQ(p.m_updates.load(), 2);
    p.BeginAsyncTasks(pool, 2, labels, identity);
    EXPECT_FALSE(p.IsAsyncUpdateInvalid());
    p.WaitForAsyncTasks();
    EXPECT_EQ(p.m_updates.load(), 3);
}

TEST(AnimationStateProvider, TheSynchronousSettingStartsNoTask) {
    ThreadPool pool(1, "anim");
    CountingProvider p;
    AnimationStateProvider::m_useAsyncAnimUpdate = false;
    p.BeginAsyncTasks(pool, 5, Array<LabelData>(), math::Matrix44T<float>());
    p.WaitForAsyncTasks();
    AnimationStateProvider::m_useAsyncAnimUpdate = true;
    EXPECT_EQ(p.m_updates.load(), 0);
    EXPECT_EQ(p.GetLastFrameCount(), 0x7FFFFFFFu);
}

}  // namespace
}  // namespace tvk::graphics
