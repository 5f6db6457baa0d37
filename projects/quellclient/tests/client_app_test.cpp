// The client application object in-process on the test display: the logic
// thread starts and reaches the first main state, a task's response reaches
// the app thread during the client's own main-loop passes, and the logic
// thread's main states reset the app's frame-rate figures there.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

#include "framework/system_init_params.h"
#include "hal/task/task.h"
#include "hal/task/task_runner.h"
#include "hal/thread/this_thread.h"
#include "hal/time/fps_counter.h"
#include "hal/window/window.h"
#include "hal/window/window_thread.h"
#include "quellclient/quell_client.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellclient/titlescreen/titlescreen_input_handler.h"
#include "tvl/shared_ptr.h"
#include "drawn_frames.h"
#include "wait_for.h"

namespace tvk {
namespace {

std::atomic<int> g_responses {0};
std::atomic<int> g_completions {0};
std::atomic<bool> g_respondedOnMain {false};

// Sends one packet back and ends.
class OneShotTask : public Task {
public:
    OneShotTask() : Task(TASK_THREAD_PRIORITY_NORMAL) {}

protected:
    void Run() override {
        shared_ptr<Packet> packet = make_shared<Packet>(1);
        packet->p1(42);
        Response(packet);
        EndTask();
    }
    void OnResponse(Packet& packet) override {
        g_respondedOnMain = this_thread::IsMainThread() && packet.g1() == 42;
        ++g_responses;
    }
    void OnComplete() override { ++g_completions; }
};

TEST(ClientApp, StartsItsLogicThreadServesTasksAndStopsWhenTheWindowCloses) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display for the client window";
    // Counted afresh: a repeated run would otherwise find the task done.
    g_responses = 0;
    g_completions = 0;
    g_respondedOnMain = false;
    this_thread::SetMainThread(true);
    ASSERT_TRUE(window_thread::Init());
    {
        QuellClient app;
        BaseApp::SetAppInstance(&app);
        app.SetAppRunning(true);
        const char* argv[] = {"quellclient", "-maxframes", "500"};
        ASSERT_TRUE(app.MainInit(SystemInitParams(3, argv)));
        // The logic thread is up before the first update and enters the
        // configuration state from its own start-up. With no server to fetch
        // the configuration from, it may already have moved on to the error
        // state by the time this thread looks.
        EXPECT_TRUE(app.IsLogicThreadInitialised());
        EXPECT_TRUE(test::WaitFor([&] {
            const quellmark::MainState state = app.GetClient().GetMainStates().GetMainState();
            return state == quellmark::STATE_FETCH_CONFIG || state == quellmark::STATE_ERROR;
        }));

        getTaskRunner().DeclareTask("OneShot", "test", [] { return new OneShotTask(); });
        ASSERT_TRUE(getTaskRunner().AddTask("OneShot", shared_ptr<OneShotTask>(new OneShotTask())));
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (app.GetAppRunning() && g_completions == 0 && std::chrono::steady_clock::now() < end) {
            app.Update(0.016f);
        }
        EXPECT_EQ(g_responses, 1);
        EXPECT_TRUE(g_respondedOnMain);
        EXPECT_EQ(g_completions, 1);
        EXPECT_EQ(getTaskRunner().GetTaskCount(), 0u);
        // The title screen's handler, which every client shares, is given
        // this client's screen by the first tick past the configuration
        // step; a slow build may still be fetching when the task is done.
        const auto screenEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (app.GetAppRunning() && quellmark::TitleScreen::m_inputHandler.GetPixScreen() == nullptr &&
               std::chrono::steady_clock::now() < screenEnd) {
            app.Update(0.016f);
        }
        EXPECT_NE(quellmark::TitleScreen::m_inputHandler.GetPixScreen(), nullptr);

        // Closing the window stops the application at its next update; the
        // shut-down then joins the logic thread, which ends its pass and
        // runs the client's MainQuit.
        ASSERT_NE(app.GetWindow(), nullptr);
        app.GetWindow()->OnClose();
        const auto closeEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (app.GetAppRunning() && std::chrono::steady_clock::now() < closeEnd) app.Update(0.016f);
        EXPECT_FALSE(app.GetAppRunning());
        EXPECT_LT(app.GetFramesDrawn(), 500u);  // stopped by the close, not the frame limit
        app.MainShutdown();
        EXPECT_TRUE(quellmark::javapal::RadiZeved::IsStopTimeSet());
        app.MainWindowShutdown();
        BaseApp::SetAppInstance(nullptr);
        // It keeps the screen until the client itself goes.
        EXPECT_NE(quellmark::TitleScreen::m_inputHandler.GetPixScreen(), nullptr);
    }
    // Gone with the client: a later client, or a test after this one, would
    // turn pointer positions through freed memory.
    EXPECT_EQ(quellmark::TitleScreen::m_inputHandler.GetPixScreen(), nullptr);
    // The video layer stays up until the program ends: shutting it down here
    // would unload the GL driver, whose last allocation the leak checker
    // cannot name.
}

// What is drawn changes with the main state: the logic thread's states reset
// the app's frame-rate counter on the app thread, in the app's own passes. A
// record held from before (a million frames a second, on a clock long before
// this run's) is gone, and the best rate is one of the frames drawn since.
TEST(ClientApp, TheLogicThreadsMainStatesStartTheAppsFrameRatesAgain) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display for the client window";
    this_thread::SetMainThread(true);
    ASSERT_TRUE(window_thread::Init());
    {
        QuellClient app;
        BaseApp::SetAppInstance(&app);
        app.SetAppRunning(true);
        FPSCounter& counter = app.GetFPSCounter();
        test::FrameFeeder feed{counter, 1000};
        feed.Run(20, 1000);
        ASSERT_EQ(counter.GetBestFPS(), 1000000);
        const char* argv[] = {"quellclient", "-maxframes", "500"};
        ASSERT_TRUE(app.MainInit(SystemInitParams(3, argv)));
        // A best rate over frames since a reset only, that many frames in.
        const auto measured = [&] {
            return app.GetFramesDrawn() >= 30 && counter.GetBestFPS() > 0 && counter.GetBestFPS() < 1000000;
        };
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (app.GetAppRunning() && !measured() && std::chrono::steady_clock::now() < end) app.Update(0.016f);
        EXPECT_LT(counter.GetBestFPS(), 1000000) << "the record from before the logic thread's states";
        EXPECT_GT(counter.GetBestFPS(), 0);

        ASSERT_NE(app.GetWindow(), nullptr);
        app.GetWindow()->OnClose();
        const auto closeEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (app.GetAppRunning() && std::chrono::steady_clock::now() < closeEnd) app.Update(0.016f);
        app.MainShutdown();
        app.MainWindowShutdown();
        BaseApp::SetAppInstance(nullptr);
    }
}

}  // namespace
}  // namespace tvk
