/*
 * Exercises BaseApp through a small subclass: start-up and stop state, the instance pointer, the
 * main-thread event queue and the routing of assertion reports. The fixture marks the test's own
 * thread as the main thread, and short-lived std::threads play the other threads. Most tests join
 * the worker before checking, so the queue's content is settled when the test thread drains it
 * through Update or ExecuteMainThreadEvents. The death tests build their own application inside
 * the dying statement.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "core/assert.h"
#include "framework/base_app.h"
#include "hal/thread/this_thread.h"
#include "log_capture.h"

namespace tvk {
namespace {

// Records what the base class calls: ticks are counted, the width shows that the parameters
// reached OnMainInit, and initResult picks the answer MainInit has to pass on.
class TestApp : public BaseApp {
public:
    void MainLogic() override { ++logicCalls; }
    bool OnMainInit(const SystemInitParams& params) override {
        initWidth = params.width;
        return initResult;
    }
    int logicCalls = 0;
    uint32_t initWidth = 0;
    bool initResult = true;
};

class BaseAppTest : public ::testing::Test {
protected:
    void SetUp() override { this_thread::SetMainThread(true); }
    TestApp app;
    std::vector<int> order;
};

TEST_F(BaseAppTest, BaseBehaviour) {
    EXPECT_FALSE(app.GetAppRunning());
    EXPECT_FALSE(app.GetExitAfterInit());
    EXPECT_EQ(app.GetExitCode(), 0);
    EXPECT_EQ(app.GetInputHAL(), nullptr);
    EXPECT_EQ(app.GetWindow(), nullptr);
    EXPECT_FALSE(app.GetView());
    EXPECT_FALSE(app.GetFastUpdateLoopEnabled());
    EXPECT_TRUE(app.GetPresentEnabled());

    SystemInitParams params;
    params.width = 640;
    params.args = Args("prog", "-server host");
    EXPECT_TRUE(app.MainInit(params));
    EXPECT_EQ(app.initWidth, 640u);
    EXPECT_EQ(app.GetSystemInitParams().width, 640u);
    EXPECT_EQ(app.GetSystemInitParams().GetParameter("-server"), "host");
    app.initResult = false;
    EXPECT_FALSE(app.MainInit(params));

    app.SetAppRunning(true);
    app.Update(0.016f);
    app.Update(0.016f);
    EXPECT_EQ(app.logicCalls, 2);
    app.RequestStop(3);
    EXPECT_FALSE(app.GetAppRunning());
    EXPECT_EQ(app.GetExitCode(), 3);
}

// A stop asked for from another thread (the logic thread's start that cannot
// go on) leaves the application running until its next update, which ends
// it with the code asked for.
TEST_F(BaseAppTest, AStopAskedForFromAWorkerEndsTheNextUpdateWithItsCode) {
    // Needed because a new application is not running, and the check after the join would then
    // prove nothing about the worker's request.
    app.SetAppRunning(true);
    std::thread worker([&] { app.RequestStop(-1); });
    worker.join();
    EXPECT_TRUE(app.GetAppRunning());
    EXPECT_EQ(app.GetExitCode(), 0);
    app.Update(0.016f);
    EXPECT_FALSE(app.GetAppRunning());
    EXPECT_EQ(app.GetExitCode(), -1);
}

TEST_F(BaseAppTest, InstancePointer) {
    EXPECT_EQ(BaseApp::GetAppInstance(), nullptr);
    BaseApp::SetAppInstance(&app);
    EXPECT_EQ(BaseApp::GetAppInstance(), &app);
    // The pointer is global while the application belongs to the fixture; left set, it would
    // dangle after this test.
    BaseApp::SetAppInstance(nullptr);
}

TEST_F(BaseAppTest, EventQueuedOnTheMainThreadRunsBeforeQueueReturns) {
    bool ran = false;
    BaseApp* seen = nullptr;
    // Capturing locals by reference also works for the checks below only because the event has run
    // by the time the call returns.
    app.QueueMainThreadEvent([&](BaseApp* a) {
        ran = true;
        seen = a;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(seen, &app);
    // Nothing was left in the queue.
    ran = false;
    app.ExecuteMainThreadEvents();
    EXPECT_FALSE(ran);
}

TEST_F(BaseAppTest, EventsFromAWorkerRunInOrderAtTheNextUpdate) {
    std::thread worker([&] {
        for (int i = 0; i < 5; ++i) {  // the fifth goes past the in-place room
            // The index is captured by value, since the loop variable is gone when the events run.
            // The vector needs no lock: only the test thread touches it.
            app.QueueMainThreadEvent([this, i](BaseApp*) { order.push_back(i); });
        }
    });
    worker.join();
    EXPECT_TRUE(order.empty());
    app.Update(0.016f);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(app.logicCalls, 1);
    // A second update with the size still 5 shows that the first one emptied the queue.
    app.Update(0.016f);
    EXPECT_EQ(order.size(), 5u);
}

TEST_F(BaseAppTest, EventsQueuedWhileRunningRunInTheSameCall) {
    std::thread worker([&] {
        app.QueueMainThreadEvent([this](BaseApp* a) {
            order.push_back(1);
            // From the main thread: runs at once, inside this event.
            a->QueueMainThreadEvent([this](BaseApp*) { order.push_back(2); });
            // From a worker while the queue is being run: same call, later.
            std::thread late([this, a] { a->QueueMainThreadEvent([this](BaseApp*) { order.push_back(4); }); });
            // Joining inside a running event would deadlock if the queue held its lock while
            // running events. It also fixes the order: event 4 is already queued before 3 is
            // recorded, yet has to wait for the current event to finish.
            late.join();
            order.push_back(3);
        });
    });
    worker.join();
    app.ExecuteMainThreadEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(BaseAppTest, SynchronousEventReturnsAfterItRanOnTheMainThread) {
    std::atomic<bool> returned{false};
    int ranOn = 0;
    std::thread worker([&] {
        int local = 41;
        // The event changes a local of the worker's stack by reference, which is valid only
        // because the call blocks until the event has run; 41 becoming 42 confirms it.
        app.RunSynchronousMainThreadEvent([&](BaseApp*) {
            ranOn = this_thread::IsMainThread() ? 1 : 2;
            local += 1;
        });
        EXPECT_EQ(local, 42);
        returned = true;
    });
    // Joining straight away would hang: the worker waits for an event that only this thread can
    // run, so the queue is drained until the worker reports back.
    while (!returned) {
        app.ExecuteMainThreadEvents();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(ranOn, 1);

    bool direct = false;
    // On the main thread the event has to run directly, as nobody else would drain the queue
    // during a wait.
    app.RunSynchronousMainThreadEvent([&](BaseApp*) { direct = true; });
    EXPECT_TRUE(direct);
}

TEST_F(BaseAppTest, QueuedEventsAreDestroyedWithoutRunningWithTheApp) {
    auto counter = std::make_shared<int>(0);
    {
        TestApp doomed;
        std::thread worker([&] { doomed.QueueMainThreadEvent([counter](BaseApp*) { ++*counter; }); });
        worker.join();
        // One reference is the local, the other the copy captured by the queued event; the
        // worker's temporaries are gone after the join.
        EXPECT_EQ(counter.use_count(), 2);
    }
    EXPECT_EQ(*counter, 0);
    // Back to one reference: destroying the application released the queued event, and the zero
    // above shows it never ran.
    EXPECT_EQ(counter.use_count(), 1);
}

TEST_F(BaseAppTest, AssertionsGoToTheLogWhileTheAppLives) {
    IAssertPresenter* const before = g_CurrentAssertPresenter;
    {
        // The inner scope ends the application's life before the last check, which expects the
        // earlier presenter to be back.
        TestApp scoped;
        EXPECT_NE(g_CurrentAssertPresenter, before);
        test::LogCapture log;
        // Calls the reporting function directly, so no real assertion has to fail; the captured
        // line joins the expression and the formatted message.
        LogAssert("x == y", __FILE__, __LINE__, "value %d", 7);
        EXPECT_TRUE(log.Contains("x == y - value 7"));
    }
    EXPECT_EQ(g_CurrentAssertPresenter, before);
}

// While an application lives, fatal reports go to the log (standard output);
// a death test reads standard error, so the dying child copies the log there.
struct StderrSink final : logger::Sink {
    void Write(const logger::LogString& line, logger::LogLevel) override {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
};

void LogToStderr() { logger::default_logger().AddSink(logger::SinkPtr(new StderrSink)); }

// The expected pattern is the text of the failed check, so a death for another reason does not
// pass.
TEST(BaseAppDeathTest, ExecutingEventsOffTheMainThreadIsFatal) {
    EXPECT_DEATH(
        {
            LogToStderr();
            this_thread::SetMainThread(true);
            TestApp app;
            std::thread worker([&] { app.ExecuteMainThreadEvents(); });
            worker.join();
        },
        "tvk::this_thread::IsMainThread\\(\\)");
}

TEST(BaseAppDeathTest, ABaseApplicationHasNoView) {
    EXPECT_DEATH(
        {
            LogToStderr();
            TestApp app;
            app.SetView(shared_ptr<OpenGLView>());
        },
        "no view");
}

}  // namespace
}  // namespace tvk
