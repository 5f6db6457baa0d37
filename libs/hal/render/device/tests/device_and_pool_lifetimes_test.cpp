// The render device and the shared pool each made and ended in any order in
// one process, as a program of many benchmarks does: whenever pool render
// work runs, every pool thread has a context of its own, whatever pool or
// device came before, and a pool that ends gives its threads' contexts back
// on those threads before they stop.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "assert_capture.h"
#include "hal/render/device/render_device.h"
#include "hal/thread/this_thread.h"
#include "hal/thread/thread_pool.h"
#include "log_capture.h"
#include "render_test_fixture.h"

namespace tvk::render {
namespace {

// What each worker of an ending pool holds when the listeners after the
// device's are told: nothing of the device, if it gave its contexts back.
class EndingPoolProbe final : public ThreadPoolEndListener {
public:
    EndingPoolProbe() { ThreadPoolSingleton::AddEndListener(this); }
    ~EndingPoolProbe() { ThreadPoolSingleton::RemoveEndListener(this); }
    void OnThreadPoolEnding(ThreadPool& pool) override {
        pool.RunOnceOnAllThreads("probe", [this] {
            RenderDevice* device = RenderDevice::InstancePtr();
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_workers;
            if (device != nullptr && device->GetCurrentThreadRenderContext() != nullptr) ++m_withContext;
        });
    }
    std::mutex m_mutex;
    unsigned m_workers = 0;
    unsigned m_withContext = 0;
};

// Counts what the device tells it of the pool's contexts.
class CountingClient final : public RenderDeviceSecondaryContext {
public:
    bool SecondaryContextCreate() override {
        ++m_creates;
        return true;
    }
    void SecondaryContextDestroy() override { ++m_destroys; }
    int m_creates = 0;
    int m_destroys = 0;
};

enum class Op {
    WORK,         // pool render work, checked on every thread
    END_DEVICE,   // the primary shut down, the device destroyed
    MAKE_DEVICE,  // a device and its contexts (the pool's made at once)
    END_POOL,     // the shared pool flushed and destroyed
    MAKE_POOL,    // the shared pool made with `threads`
};
struct Step {
    Op op;
    unsigned threads = 0;
};
const Step WORK{Op::WORK};
const Step END_DEVICE{Op::END_DEVICE};
const Step MAKE_DEVICE{Op::MAKE_DEVICE};
const Step END_POOL{Op::END_POOL};
Step Pool(unsigned threads) { return Step{Op::MAKE_POOL, threads}; }

struct Sequence {
    const char* name;
    bool deferred;
    std::vector<Step> steps;  // after a device with contexts and work on them
};
void PrintTo(const Sequence& sequence, std::ostream* out) { *out << sequence.name; }

// Leaves the next test the client's pool, as the fixture makes it.
class PoolEndUnderTheDevice : public test::RenderDeviceFixture {
protected:
    void TearDown() override {
        RenderDeviceFixture::TearDown();
        if (ThreadPoolSingleton::Exists() && ThreadPoolSingleton::Instance().GetNumberOfThreads() != POOL_THREADS) {
            ThreadPoolSingleton::FlushAndDestroy();
        }
    }
};

class DeviceAndPoolLifetimes : public PoolEndUnderTheDevice, public ::testing::WithParamInterface<Sequence> {
protected:

    void MakeDevice(bool deferred) {
        if (RenderDevice::InstancePtr() == nullptr) new RenderDevice();
        RenderContextDesc desc(m_view);
        desc.m_DeferredContext = deferred;
        ASSERT_TRUE(CreateContexts(desc));
        ASSERT_TRUE(Device().HasThreadPoolRenderContexts());
    }

    void EndDevice() {
        RenderContext* primary = Device().GetPrimaryRenderContext();
        if (primary != nullptr && primary->GetReadyState() == RenderContextReadyState::STATE_READY) {
            primary->Shutdown();
        }
        RenderDevice::Destroy();
    }

    // Flushed and destroyed as the benchmarks and the shut-down do; no
    // worker holds a context of the device by then.
    void EndPool() {
        const unsigned threads = ThreadPoolSingleton::Instance().GetNumberOfThreads();
        EndingPoolProbe probe;
        ThreadPoolSingleton::FlushAndDestroy();
        EXPECT_EQ(probe.m_workers, threads);
        EXPECT_EQ(probe.m_withContext, 0u);
    }

    // Pool render work as callers send it: once on every thread, then twice
    // as many single tasks as the pool has threads. Each finds its thread's
    // own secondary context, current and locked, and none runs here.
    void ExpectAContextOnEveryPoolThread() {
        test::AssertCapture capture;
        const uint64_t self = this_thread::GetThreadID();
        std::mutex mutex;
        std::set<uint64_t> threads;
        std::set<RenderContext*> contexts;
        unsigned runs = 0;
        Device().RunWithThreadPoolRenderContexts([&](RenderContext& context) {
            const bool fit = context.GetDesc().m_SecondaryContext && context.IsLocked() &&
                             SDL_GL_GetCurrentContext() == context.GetOpenGLContext() &&
                             this_thread::GetThreadID() != self;
            std::lock_guard<std::mutex> lock(mutex);
            ++runs;
            if (!fit) return;
            threads.insert(this_thread::GetThreadID());
            contexts.insert(&context);
        });
        const unsigned poolThreads = ThreadPoolSingleton::Instance().GetNumberOfThreads();
        EXPECT_TRUE(Device().HasThreadPoolRenderContexts());
        EXPECT_FALSE(Device().AreThreadPoolRenderContextsLost());
        EXPECT_EQ(runs, poolThreads);
        EXPECT_EQ(threads.size(), size_t(poolThreads));
        EXPECT_EQ(contexts.size(), size_t(poolThreads));

        std::atomic<unsigned> fitting{0};
        std::vector<std::future<void>> done;
        for (unsigned i = 0; i < 2 * poolThreads; ++i) {
            done.push_back(Device().RunOnThreadPoolRenderContext("task", [&](RenderContext& context) {
                std::lock_guard<std::mutex> lock(mutex);
                if (this_thread::GetThreadID() != self && contexts.count(&context) != 0 && context.IsLocked()) {
                    ++fitting;
                }
            }));
        }
        for (std::future<void>& future : done) future.wait();
        EXPECT_EQ(fitting.load(), 2 * poolThreads);
        EXPECT_EQ(capture.Count(), 0u) << capture.LastMessage();
    }

    void Run(const Step& step, bool deferred) {
        switch (step.op) {
            case Op::WORK:
                ExpectAContextOnEveryPoolThread();
                break;
            case Op::END_DEVICE:
                EndDevice();
                break;
            case Op::MAKE_DEVICE:
                MakeDevice(deferred);
                break;
            case Op::END_POOL:
                EndPool();
                break;
            case Op::MAKE_POOL:
                ThreadPoolSingleton::Create(step.threads);
                break;
        }
    }
};

TEST_P(DeviceAndPoolLifetimes, EveryPoolThreadHasAContextWheneverPoolWorkRuns) {
    const Sequence& sequence = GetParam();
    ASSERT_NO_FATAL_FAILURE(MakeDevice(sequence.deferred));
    if (sequence.deferred && !Device().IsDeferredRendering()) GTEST_SKIP() << "this device does not render deferred";
    ASSERT_NO_FATAL_FAILURE(ExpectAContextOnEveryPoolThread());
    test::LogCapture log;
    // Each a few times over: what one round leaves is the next one's start.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (size_t i = 0; i < sequence.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            ASSERT_NO_FATAL_FAILURE(Run(sequence.steps[i], sequence.deferred));
            if (::testing::Test::HasFailure()) return;
        }
    }
    EXPECT_FALSE(log.Contains("[ERROR]"));
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, DeviceAndPoolLifetimes,
    ::testing::Values(
        Sequence{"DeviceMadeAgain", false, {END_DEVICE, MAKE_DEVICE, WORK}},
        Sequence{"DeviceMadeAgainOnAPoolMadeAnewBetween", false, {END_DEVICE, END_POOL, Pool(4), MAKE_DEVICE, WORK}},
        Sequence{"DeviceMadeAgainOnAPoolOfAnotherSize", false, {END_DEVICE, END_POOL, Pool(3), MAKE_DEVICE, WORK}},
        Sequence{"DeviceMadeAgainMakesThePoolItFindsGone", false, {END_POOL, END_DEVICE, MAKE_DEVICE, WORK}},
        Sequence{"PoolMadeAnewUnderTheDevice", false, {END_POOL, Pool(4), WORK}},
        Sequence{"PoolMadeAnewAtOtherSizesUnderTheDevice", false, {END_POOL, Pool(2), WORK, END_POOL, Pool(6), WORK}},
        // The pool of an animation benchmark: made and ended with nothing
        // sent to it, then the work makes the shared pool on first use.
        Sequence{"PoolsMadeAndEndedWithoutWorkThenMadeByTheWork", false, {END_POOL, Pool(1), END_POOL, Pool(2), END_POOL, WORK}},
        Sequence{"PoolEndedUnderTheDeviceThenDeviceMadeAgain", false, {END_POOL, Pool(2), END_DEVICE, MAKE_DEVICE, WORK}},
        Sequence{"DeferredDeviceMadeAgain", true, {END_DEVICE, MAKE_DEVICE, WORK}},
        Sequence{"PoolMadeAnewUnderADeferredDevice", true, {END_POOL, Pool(3), WORK, END_POOL, WORK}}),
    [](const ::testing::TestParamInfo<Sequence>& info) { return info.param.name; });

// The clients let go at the pool's end, while the contexts still exist, and
// hear of the new pool's contexts once, when work asks for them; until then
// pool work runs here with this thread's context.
TEST_F(PoolEndUnderTheDevice, ClientsLetGoAtTheEndAndHearOfTheNewPoolsContexts) {
    RenderContextDesc desc(m_view);
    desc.m_DeferredContext = false;
    ASSERT_TRUE(CreateContexts(desc));
    CountingClient client;
    ThreadPoolSingleton::FlushAndDestroy();
    EXPECT_EQ(client.m_destroys, 1);
    EXPECT_FALSE(Device().HasThreadPoolRenderContexts());
    EXPECT_TRUE(Device().AreThreadPoolRenderContextsLost());

    ThreadPoolSingleton::Create(2);
    EXPECT_TRUE(Device().AreThreadPoolRenderContextsLost());
    EXPECT_EQ(client.m_creates, 0);
    // From another thread the contexts cannot be made: its own context does it.
    {
        test::AssertCapture capture;
        RenderContext* own = nullptr;
        RenderContext* ranWith = nullptr;
        std::atomic<bool> ran{false};
        std::thread other([&] {
            if (RenderDevice::Instance().CreateSecondaryRenderContext()) {
                own = RenderDevice::Instance().GetCurrentThreadRenderContext();
                RenderDevice::Instance().RunWithThreadPoolRenderContexts(
                    [&](RenderContext& context) { ranWith = &context; });
                RenderDevice::Instance().DestroySecondaryRenderContext();
            }
            ran = true;
        });
        Device().ServeSecondaryContextRequestsUntil([&] { return ran.load(); });
        other.join();
        EXPECT_NE(own, nullptr);
        EXPECT_EQ(ranWith, own);
        EXPECT_EQ(capture.Count(), 0u);
        EXPECT_TRUE(Device().AreThreadPoolRenderContextsLost());
    }

    std::atomic<int> pooled{0};
    Device().RunWithThreadPoolRenderContexts([&](RenderContext& context) {
        if (context.GetDesc().m_SecondaryContext) ++pooled;
    });
    EXPECT_EQ(pooled.load(), 2);
    EXPECT_EQ(client.m_creates, 1);
    EXPECT_EQ(client.m_destroys, 1);
    EXPECT_TRUE(Device().HasThreadPoolRenderContexts());
    EXPECT_FALSE(Device().AreThreadPoolRenderContextsLost());

    // The device's own end is the clients' last word, once.
    Device().DestroySecondaryRenderContexts();
    EXPECT_EQ(client.m_destroys, 2);
    ThreadPoolSingleton::FlushAndDestroy();
    EXPECT_EQ(client.m_destroys, 2);
    EXPECT_FALSE(Device().AreThreadPoolRenderContextsLost());
}

// A new pool whose contexts cannot all be made gives back those that were
// and says so once; its work runs here, and nothing is made again for it.
TEST_F(PoolEndUnderTheDevice, ANewPoolThatGetsNoContextsLeavesItsWorkOnTheCaller) {
    RenderContextDesc desc(m_view);
    desc.m_DeferredContext = false;
    ASSERT_TRUE(CreateContexts(desc));
    ThreadPoolSingleton::FlushAndDestroy();
    ThreadPoolSingleton::Create(3);
    test::LogCapture log;
    test::AssertCapture capture;
    Device().FailNextSecondaryContexts(1);
    const uint64_t self = this_thread::GetThreadID();
    std::vector<uint64_t> ranOn;
    for (int i = 0; i < 2; ++i) {
        Device().RunWithThreadPoolRenderContexts([&](RenderContext&) { ranOn.push_back(this_thread::GetThreadID()); });
    }
    EXPECT_EQ(ranOn, (std::vector<uint64_t>{self, self}));
    EXPECT_EQ(log.Count("Failed to init the thread-pool render contexts"), 1u);
    EXPECT_FALSE(Device().HasThreadPoolRenderContexts());
    EXPECT_FALSE(Device().AreThreadPoolRenderContextsLost());
    std::atomic<unsigned> withContext{0};
    ThreadPoolSingleton::Instance().RunOnceOnAllThreads("contexts", [&] {
        if (RenderDevice::Instance().GetCurrentThreadRenderContext() != nullptr) ++withContext;
    });
    EXPECT_EQ(withContext.load(), 0u);
    EXPECT_EQ(capture.Count(), 0u);
}

}  // namespace
}  // namespace tvk::render
