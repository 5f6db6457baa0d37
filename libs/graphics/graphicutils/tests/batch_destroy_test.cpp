// Deferred release of batches on Mesa: a batch dropped on the main thread
// waits for the end of the frame and is then released on a worker; off the
// main thread, without a device, or while paused it is released at once;
// pausing releases what is pending; a device that goes takes what is
// pending under it and the next device gets the helper; a wait that runs
// out logs and asserts.
#include "graphics/graphicutils/batch_destroy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "assert_capture.h"
#include "hal/render/buffers/tests/draw_test_fixture.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk::graphicutils {
namespace {

// Records how many were released, whether the last went on the main thread
// and under which device (the tests count the devices they make).
struct Probe {
    static inline std::atomic<int> released{0};
    static inline std::atomic<bool> lastOnMainThread{false};
    static inline std::atomic<int> device{0};
    static inline std::atomic<int> lastDevice{-1};
    ~Probe() {
        lastOnMainThread = this_thread::IsMainThread();
        lastDevice = device.load();
        ++released;
    }
};
using ProbePtr = std::unique_ptr<Probe>;
using Helper = BatchDestroyHelper<ProbePtr>;

BatchDestroy<ProbePtr> Batch(int count) {
    std::vector<ProbePtr> objects;
    for (int i = 0; i < count; ++i) objects.push_back(std::make_unique<Probe>());
    return BatchDestroy<ProbePtr>(std::move(objects));
}

bool WaitForReleased(int count) {
    return tvk::test::WaitFor([count] { return Probe::released.load() >= count; }) && Probe::released.load() == count;
}

TEST(BatchDestroy, WithoutADeviceABatchIsReleasedAtOnce) {
    this_thread::SetMainThread(true);
    Probe::released = 0;
    { BatchDestroy<ProbePtr> batch = Batch(3); }
    EXPECT_EQ(Probe::released.load(), 3);
    EXPECT_TRUE(Probe::lastOnMainThread.load());
    ASSERT_NE(Helper::InstancePtr(), nullptr);
    EXPECT_EQ(Helper::Instance().GetPendingCount(), 0u);
    Helper::Destroy();
}

TEST(BatchDestroy, AWaitThatRunsOutLogsAndAsserts) {
    std::atomic<int> stuck{2};
    test::AssertCapture asserts;
    test::LogCapture log;
    EXPECT_FALSE(WaitForBatchDestroys(stuck, 3));
    EXPECT_TRUE(log.Contains("BatchDestroy took too long, 2 entries remaining"));
    EXPECT_EQ(asserts.Count(), 1u);
    stuck = 0;
    EXPECT_TRUE(WaitForBatchDestroys(stuck, 3));
    EXPECT_EQ(asserts.Count(), 1u);
}

class BatchDestroyGpuTest : public test::DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        if (IsSkipped()) return;
        Probe::released = 0;
        if (!Caps().m_MultithreadedBufferManagement) GTEST_SKIP() << "no buffer management from other threads";
    }
    void TearDown() override {
        Helper::Destroy();
        DrawFixture::TearDown();
    }
    // The device and its contexts destroyed as the application shuts down,
    // and a new one made in their place.
    void ReplaceDevice() {
        Primary().End();
        Primary().Shutdown();
        DestroyPools();
        Primary().UnlockContext();
        render::DestroyGlobalResources();
        render::RenderDevice::Destroy();
        ++Probe::device;  // the old device is gone
        new render::RenderDevice();
        render::CreateGlobalResources(render::ResourceConfig());
        ASSERT_TRUE(CreateContexts());
        Primary().LockContext();
        ASSERT_TRUE(Primary().Begin());
    }
    // The device's end-of-frame hooks run outside a frame.
    void EndFrame() {
        Primary().End();
        Device().OnEndFrame();
        ASSERT_TRUE(Primary().Begin());
    }
};

TEST_F(BatchDestroyGpuTest, OnTheMainThreadABatchWaitsForTheEndOfTheFrame) {
    { BatchDestroy<ProbePtr> batch = Batch(2); }
    ASSERT_TRUE(Helper::Instance().UseDestroyList());
    EXPECT_EQ(Probe::released.load(), 0);
    EXPECT_EQ(Helper::Instance().GetPendingCount(), 2u);
    { BatchDestroy<ProbePtr> empty; }
    EXPECT_EQ(Helper::Instance().GetPendingCount(), 2u);
    ASSERT_NO_FATAL_FAILURE(EndFrame());
    EXPECT_TRUE(WaitForReleased(2));
    EXPECT_FALSE(Probe::lastOnMainThread.load());
    EXPECT_EQ(Helper::Instance().GetPendingCount(), 0u);
    EXPECT_EQ(Helper::Instance().GetInFlightCount(), 0);
}

TEST_F(BatchDestroyGpuTest, OffTheMainThreadABatchIsReleasedAtOnce) {
    Helper::Instance();
    std::thread worker([] { BatchDestroy<ProbePtr> batch = Batch(1); });
    worker.join();
    EXPECT_EQ(Probe::released.load(), 1);
    EXPECT_EQ(Helper::Instance().GetPendingCount(), 0u);
}

TEST_F(BatchDestroyGpuTest, PausingReleasesThePendingBatchesAndStopsDeferring) {
    { BatchDestroy<ProbePtr> batch = Batch(2); }
    EXPECT_EQ(Helper::Instance().GetPendingCount(), 2u);
    BatchDestroyManager::Instance().Pause();
    EXPECT_EQ(Probe::released.load(), 2);
    EXPECT_TRUE(Probe::lastOnMainThread.load());
    EXPECT_FALSE(Helper::Instance().IsEnabled());
    { BatchDestroy<ProbePtr> batch = Batch(1); }
    EXPECT_EQ(Probe::released.load(), 3);

    BatchDestroyManager::Instance().Resume();
    EXPECT_TRUE(Helper::Instance().IsEnabled());
    { BatchDestroy<ProbePtr> batch = Batch(1); }
    EXPECT_EQ(Probe::released.load(), 3);
    ASSERT_NO_FATAL_FAILURE(EndFrame());
    EXPECT_TRUE(WaitForReleased(4));
}

// What is pending when the device goes is released under that device, on
// the main thread; the helper then registers with the next device, whose
// frame ends release what is dropped under it.
TEST_F(BatchDestroyGpuTest, AReplacedDeviceTakesItsPendingObjectsAndTheHelperMovesToTheNext) {
    { BatchDestroy<ProbePtr> batch = Batch(2); }
    ASSERT_TRUE(Helper::Instance().IsAttached());
    EXPECT_EQ(Helper::Instance().GetPendingCount(), 2u);
    const int first = Probe::device.load();
    ASSERT_NO_FATAL_FAILURE(ReplaceDevice());
    EXPECT_EQ(Probe::released.load(), 2);
    EXPECT_EQ(Probe::lastDevice.load(), first);
    EXPECT_TRUE(Probe::lastOnMainThread.load());
    EXPECT_FALSE(Helper::Instance().IsAttached());

    { BatchDestroy<ProbePtr> batch = Batch(3); }
    EXPECT_TRUE(Helper::Instance().IsAttached());
    EXPECT_EQ(Helper::Instance().GetPendingCount(), 3u);
    EXPECT_EQ(Probe::released.load(), 2);
    ASSERT_NO_FATAL_FAILURE(EndFrame());
    EXPECT_TRUE(WaitForReleased(5));
    EXPECT_EQ(Probe::lastDevice.load(), first + 1);
    EXPECT_FALSE(Probe::lastOnMainThread.load());
}

TEST_F(BatchDestroyGpuTest, MovingABatchKeepsItsObjects) {
    BatchDestroy<ProbePtr> a = Batch(2);
    BatchDestroy<ProbePtr> b(std::move(a));
    EXPECT_EQ(b.Get().size(), 2u);
    a = Batch(1);  // nothing held: nothing to hand over
    b = std::move(a);  // b's two are handed over first
    EXPECT_EQ(Helper::Instance().GetPendingCount(), 2u);
    EXPECT_EQ(b.Get().size(), 1u);
}

}  // namespace
}  // namespace tvk::graphicutils
