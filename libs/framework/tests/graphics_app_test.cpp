// The graphics frame on a real window under the x11 video driver (Xvfb in
// the test runs): start-up and shut-down, ticks per pass, caps, global keys,
// draw events, closing, screenshots of the drawn frame, and the start-up
// options (which need no display).
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>
#include <cstdio>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "file_test_folder.h"
#include "framework/graphicsapp/graphics_app.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/graphicutils/screengrabber.h"
#include "hal/http/http_request.h"
#include "hal/input/input.h"
#include "hal/input/input_handler.h"
#include "hal/input/input_state.h"
#include "hal/input/key_codes.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/synchronisation/sync_fence.h"
#include "hal/thread/this_thread.h"
#include "hal/time/system_timer.h"
#include "hal/window/display_connection.h"
#include "hal/window/opengl_view.h"
#include "hal/window/window.h"
#include "hal/window/window_thread.h"
#include "assert_capture.h"
#include "http_test_server.h"
#include "log_capture.h"
#include "png_read.h"
#include "tcp_test_listener.h"
#include "video_teardown.h"
#include "math/vector/vector4.h"
#include "testframework/orrery/orrery_connection.h"
// Last: the X headers (the window's native information includes them)
// define macros that would rename the words of headers after them.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace tvk {
namespace {

namespace fs = std::filesystem;

// Applications here carry the test framework's automation link, as the
// client's does.
[[maybe_unused]] const bool g_orreryLinkInstalled = [] {
    testframework::InstallOrreryLink();
    return true;
}();

class TestApp : public GraphicsApp {
public:
    input::Input* GetInputHAL() override { return &input; }
    bool OnMainInit(const SystemInitParams&) override {
        ++initCalls;
        // This thread's own context (a deferred primary is its render thread's).
        render::RenderContext* context = render::RenderDevice::Instance().GetCurrentThreadRenderContext();
        contextLockedDuringInit = context != nullptr && context->IsLocked();
        return initResult;
    }
    void OnFirstUpdate() override { ++firstUpdates; }
    // Immediate, as the client asks for. A secondary description is one
    // this device cannot create.
    void RenderContextInit(render::RenderContextDesc& desc) const override {
        if (keepDefaultContext) {
            GraphicsApp::RenderContextInit(desc);
            return;
        }
        desc.m_DeferredContext = false;
        if (refuseContexts) desc.m_SecondaryContext = true;
    }
    void MainLogic(bool lastTickOfFrame) override {
        ticks.push_back(lastTickOfFrame);
        insideLogicSeen = insideLogicSeen && IsInsideMainLogic();
    }
    void MainDraw(float) override {
        ++draws;
        if (draws >= acquireFromDraw) acquired.push_back(PrimitiveShaderFamily::Acquire());
        primitivesAtDraw.push_back(PrimitiveShaderFamily::InstancePtr() != nullptr);
        const math::Vector4 colour(clear[0], clear[1], clear[2], 1.0f);
        GetDefaultRenderContext()->ClearRenderTargets(&colour, 1);
    }

    void SetMainLoopInterval(uint32_t ms) { m_Timer.SetMainLoopInterval(ms); }
    void AskForPrimitivesAtFirstUse() { MakePrimitiveShadersAtFirstUse(); }

    input::Input input;
    bool initResult = true;
    bool refuseContexts = false;
    // The framework's own description: a deferred primary context.
    bool keepDefaultContext = false;
    bool contextLockedDuringInit = false;
    bool insideLogicSeen = true;
    int initCalls = 0;
    int firstUpdates = 0;
    int draws = 0;
    std::vector<bool> ticks;
    std::vector<bool> primitivesAtDraw;
    // From this draw on, each draw asks for the family.
    int acquireFromDraw = 1 << 30;
    std::vector<PrimitiveShaderFamily*> acquired;
    float clear[3] = {0.2f, 0.4f, 0.6f};
};

// As xdotool's windowclose does it: another client of the display destroys
// the application's window.
bool DestroyFromAnotherClient(const Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window.GetNativeWindow(), &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* other = XOpenDisplay(DisplayString(info.info.x11.display));
    if (other == nullptr) return false;
    XDestroyWindow(other, info.info.x11.window);
    XSync(other, False);
    XCloseDisplay(other);
    return true;
}

uint64_t g_nowNS = 0;
uint64_t FakeNow() { return g_nowNS; }
constexpr uint64_t MS = 1000000ull;

class GraphicsAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "x11", 0);
        this_thread::SetMainThread(true);
        if (!window_thread::IsInitialised() && !window_thread::Init()) {
            GTEST_SKIP() << "no display for the graphics frame tests: " << SDL_GetError();
        }
        input::InputState::OnKillFocus(nullptr);
        m_app = std::make_unique<TestApp>();
        BaseApp::SetAppInstance(m_app.get());
        m_params.width = 160;
        m_params.height = 120;
        m_params.args = Args("prog", "-server localhost");
    }

    void TearDown() override {
        if (m_app) {
            if (m_started) {
                m_app->MainShutdown();
                m_app->MainWindowShutdown();
            }
            m_app.reset();
        }
        BaseApp::SetAppInstance(nullptr);
        SystemTimer::SetTimeSourceForTesting(nullptr);
        input::InputState::OnKillFocus(nullptr);
        // A loss a test marked has abandoned the web requests for good.
        http::ResumeTransfersForTesting();
    }

    void Start() {
        m_app->SetAppRunning(true);
        ASSERT_TRUE(m_app->MainInit(m_params));
        m_started = true;
    }

    void UseTestClock() {
        g_nowNS = 1000000 * MS;
        SystemTimer::SetTimeSourceForTesting(&FakeNow);
    }

    // One pass with the view's focus set as asked (the pass reads it before
    // the window's events can change it).
    void Pass(bool focused = true) {
        m_app->GetView()->SetFocused(focused);
        m_app->Update(0.016f);
    }

    std::unique_ptr<TestApp> m_app;
    SystemInitParams m_params;
    bool m_started = false;
};

TEST_F(GraphicsAppTest, StartsDrawsAndShutsDown) {
    EXPECT_EQ(m_app->GetMainLoopInterval(), 20u);
    EXPECT_EQ(m_app->GetMainLoopRate(), 50u);
    ASSERT_NE(render::RenderDevice::InstancePtr(), nullptr);
    ASSERT_NE(graphicutils::Screengrabber::InstancePtr(), nullptr);
    Start();
    EXPECT_EQ(m_app->initCalls, 1);
    EXPECT_TRUE(m_app->contextLockedDuringInit);
    ASSERT_NE(m_app->GetWindow(), nullptr);
    ASSERT_TRUE(m_app->GetView());
    EXPECT_EQ(m_app->GetWindow()->GetView().get(), m_app->GetView().get());
    EXPECT_EQ(m_app->GetWindowInitParams().width, 160u);
    EXPECT_TRUE(m_app->HasMainWindowView());
    EXPECT_NE(PrimitiveShaderFamily::InstancePtr(), nullptr);
    render::RenderContext* context = m_app->GetDefaultRenderContext();
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(context->IsLocked());  // until the first pass

    for (int i = 0; i < 3; ++i) Pass();
    EXPECT_EQ(m_app->firstUpdates, 1);
    EXPECT_FALSE(context->IsLocked());
    EXPECT_EQ(context->GetCurrentRenderTargets(), context->GetBackBuffer());
    EXPECT_EQ(m_app->draws, 3);
    EXPECT_EQ(m_app->GetFrameCount(), 4u);
    EXPECT_EQ(m_app->GetUniqueLoopID(), 3u);
    EXPECT_TRUE(m_app->insideLogicSeen);
    EXPECT_FALSE(m_app->IsInsideMainLogic());

    m_app->MainShutdown();
    EXPECT_EQ(render::RenderDevice::InstancePtr(), nullptr);
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), nullptr);
    EXPECT_EQ(m_app->GetDefaultRenderContext(), nullptr);
    m_app->MainWindowShutdown();
    EXPECT_EQ(m_app->GetWindow(), nullptr);
    m_started = false;
    m_app.reset();
    EXPECT_EQ(graphicutils::Screengrabber::InstancePtr(), nullptr);
}

// The application's own shutdown may let go of the context before the
// frame's: the primitive programs are still deleted on it, their fences with
// them, and nothing is waited on or deleted with no context current.
TEST_F(GraphicsAppTest, ShutdownAfterTheAppLetGoOfTheContextStillEndsThePrimitiveProgramsOnIt) {
    Start();
    for (int i = 0; i < 3; ++i) Pass();
    render::RenderContext* context = m_app->GetDefaultRenderContext();
    ASSERT_NE(context, nullptr);
    ASSERT_FALSE(context->IsLocked());
    ASSERT_NE(PrimitiveShaderFamily::InstancePtr(), nullptr);
    // No primitive was drawn: the programs' fences from their compiles are
    // still waiting to be met.
    ASSERT_GT(render::SyncFence::GetLiveCount(), 0u);
    test::LogCapture log;
    m_app->MainShutdown();
    EXPECT_EQ(log.Count("[WARN]"), 0u) << log.Count("invalid sync fence") << " lines of a fence met without a context";
    EXPECT_EQ(render::SyncFence::GetLiveCount(), 0u);
    m_app->MainWindowShutdown();
    m_started = false;
}

// An application that keeps the framework's default description draws
// through a deferred primary context, whose GL context is its render
// thread's: the main thread records. Its end releases what stands on that
// context there, on every way to the end (after passes, with the
// primitive programs left to a first use that came, after a refused start,
// before any pass), without a failed assertion or a warning, no fence left.
TEST_F(GraphicsAppTest, TheDefaultDeferredContextEndsWithoutATrap) {
    struct Case {
        const char* name;
        int passes;
        bool primitivesAtFirstUse = false;
        bool initResult = true;
    };
    const Case cases[] = {
        {"after passes", 3},
        {"the primitives made by the first draw that asks", 3, true},
        {"a start the application refused", 0, false, false},
        {"before any pass", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!m_app) {
            m_app = std::make_unique<TestApp>();
            BaseApp::SetAppInstance(m_app.get());
        }
        m_app->keepDefaultContext = true;
        m_app->initResult = c.initResult;
        if (c.primitivesAtFirstUse) {
            m_app->AskForPrimitivesAtFirstUse();
            m_app->acquireFromDraw = 2;
        }
        test::LogCapture log;
        m_app->SetAppRunning(true);
        EXPECT_EQ(m_app->MainInit(m_params), c.initResult);
        m_started = true;
        render::RenderContext* context = m_app->GetDefaultRenderContext();
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(context->GetDesc().m_DeferredContext);
        EXPECT_FALSE(context->IsContextThread()) << "the render thread owns a deferred context";
        for (int i = 0; i < c.passes; ++i) Pass();
        EXPECT_EQ(m_app->draws, c.passes);
        EXPECT_NE(PrimitiveShaderFamily::InstancePtr(), nullptr);
        // The start's synchronous commands are ordered by no fence while
        // this thread has no context of its own yet.
        EXPECT_EQ(log.Count("sync fence"), 0u);
        EXPECT_EQ(log.Count("[ERROR]"), 0u);
        test::LogCapture end;
        m_app->MainShutdown();
        EXPECT_EQ(render::RenderDevice::InstancePtr(), nullptr);
        EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), nullptr);
        EXPECT_EQ(render::SyncFence::GetLiveCount(), 0u);
        m_app->MainWindowShutdown();
        m_started = false;
        EXPECT_EQ(end.Count("[WARN]"), 0u);
        EXPECT_EQ(end.Count("[ERROR]"), 0u);
        m_app.reset();
        BaseApp::SetAppInstance(nullptr);
    }
}

// GL work after the window's destruction by another client, or after the
// display's loss, says nothing: what the end drops goes without its calls,
// the primitive programs' compile fences (still unmet: no primitive was
// drawn) among them, neither waited on nor deleted and none left counted.
// At each moment the window can go: before the pool's contexts are made
// (on it), found by the window's events before the end, not yet found when
// the end begins.
TEST_F(GraphicsAppTest, GLWorkAfterTheWindowsDestructionSaysNothing) {
    enum class Gone { BeforeThePoolContexts, FoundBeforeTheEnd, NotYetFound, DisplayLost };
    struct Case {
        const char* name;
        Gone gone;
    };
    const Case cases[] = {
        {"destroyed before the pool's contexts are made", Gone::BeforeThePoolContexts},
        {"destroyed and found before the end", Gone::FoundBeforeTheEnd},
        {"destroyed, not yet found as the end begins", Gone::NotYetFound},
        {"the display lost", Gone::DisplayLost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!m_app) {
            m_app = std::make_unique<TestApp>();
            BaseApp::SetAppInstance(m_app.get());
        }
        // As the client does: its pool's contexts come after its first frame.
        if (c.gone == Gone::BeforeThePoolContexts) render::RenderDevice::Instance().DelaySecondaryRenderContexts();
        Start();
        for (int i = 0; i < 2; ++i) Pass();
        ASSERT_GT(render::SyncFence::GetLiveCount(), 0u);
        test::LogCapture log;
        if (c.gone == Gone::DisplayLost) {
            display_connection::MarkLostForTesting();
        } else {
            ASSERT_TRUE(DestroyFromAnotherClient(*m_app->GetWindow()));
        }
        if (c.gone == Gone::BeforeThePoolContexts) {
            render::RenderDevice::Instance().CreateDelayedSecondaryRenderContexts();
        }
        if (c.gone != Gone::NotYetFound) {
            for (int i = 0; i < 500 && m_app->GetAppRunning(); ++i) Pass();
            EXPECT_FALSE(m_app->GetAppRunning());
        }
        m_app->MainShutdown();
        EXPECT_EQ(render::SyncFence::GetLiveCount(), 0u);
        m_app->MainWindowShutdown();
        m_started = false;
        std::string warnings;
        for (const std::string& line : log.Lines())
            if (line.find("[WARN]") != std::string::npos) warnings += line + "\n";
        EXPECT_EQ(warnings, "");
        if (c.gone != Gone::DisplayLost) {
            EXPECT_TRUE(display_connection::IsWindowDestroyed());
        }
        m_app.reset();
        BaseApp::SetAppInstance(nullptr);
        display_connection::ResetForTesting();
    }
}

// An application that may never draw a primitive compiles none of their
// programs at start-up or after its first frames; the first draw that asks
// for them builds the family on its context, later ones get the same one,
// and it goes at shutdown as before.
TEST_F(GraphicsAppTest, PrimitiveProgramsLeftToTheirFirstUseAreBuiltByTheFirstDrawThatAsks) {
    m_app->AskForPrimitivesAtFirstUse();
    m_app->acquireFromDraw = 3;
    Start();
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), nullptr);
    for (int i = 0; i < 4; ++i) Pass();
    EXPECT_EQ(m_app->primitivesAtDraw, (std::vector<bool>{false, false, true, true}));
    ASSERT_EQ(m_app->acquired.size(), 2u);
    PrimitiveShaderFamily* family = m_app->acquired[0];
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(m_app->acquired[1], family);
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), family);
    EXPECT_TRUE(family->IsInitialised());
    EXPECT_TRUE(family->GetShaderProgram(PRIM_SHADER_COLOUR).IsReady());
    m_app->MainShutdown();
    EXPECT_EQ(PrimitiveShaderFamily::InstancePtr(), nullptr);
    m_app->MainWindowShutdown();
    m_started = false;
}

TEST_F(GraphicsAppTest, RefusedInitUnlocksTheContext) {
    m_app->initResult = false;
    m_app->SetAppRunning(true);
    EXPECT_FALSE(m_app->MainInit(m_params));
    m_started = true;
    ASSERT_NE(m_app->GetDefaultRenderContext(), nullptr);
    EXPECT_FALSE(m_app->GetDefaultRenderContext()->IsLocked());
}

// The host then skips the loop but still shuts down, as after any start-up.
TEST_F(GraphicsAppTest, FailedContextCreationFailsInitAfterTheErrorLine) {
    m_app->refuseContexts = true;
    m_app->SetAppRunning(true);
    {
        test::AssertCapture capture;  // the device reports the impossible description
        test::LogCapture log;
        EXPECT_FALSE(m_app->MainInit(m_params));
        EXPECT_TRUE(log.Contains("Failed to init RenderContext"));
        m_started = true;
        m_app->MainShutdown();
        m_app->MainWindowShutdown();
        m_started = false;
    }
    EXPECT_EQ(m_app->initCalls, 0);
    EXPECT_EQ(m_app->GetDefaultRenderContext(), nullptr);
    EXPECT_EQ(m_app->GetWindow(), nullptr);
}

TEST_F(GraphicsAppTest, PassRunsTheTicksDueAndOnlyTheLastIsMarked) {
    UseTestClock();
    Start();
    Pass();  // right after start nothing is due yet
    EXPECT_TRUE(m_app->ticks.empty());
    // The count starts one boundary ahead: 45 ms past the boundary at 20 ms.
    g_nowNS += 65 * MS;
    Pass();
    EXPECT_EQ(m_app->ticks, (std::vector<bool>{false, true}));
    EXPECT_EQ(m_app->GetLogicTick(), 3u);

    m_app->ticks.clear();
    g_nowNS += 5000 * MS;
    Pass();
    ASSERT_EQ(m_app->ticks.size(), 100u);
    EXPECT_TRUE(m_app->ticks.back());
    m_app->ticks.clear();
    Pass();
    EXPECT_TRUE(m_app->ticks.empty());
    EXPECT_EQ(m_app->draws, 4);  // one frame per pass, ticks or not
}

TEST_F(GraphicsAppTest, PostTickCallbackStopsThePassAndTheRestStayDue) {
    UseTestClock();
    Start();
    int calls = 0;
    bool allow = false;
    m_app->SetPostLogicTickCallback([&] {
        ++calls;
        return allow;
    });
    g_nowNS += 80 * MS;  // three ticks due
    Pass();
    EXPECT_EQ(m_app->ticks, (std::vector<bool>{false}));
    EXPECT_EQ(calls, 1);

    allow = true;
    m_app->ticks.clear();
    Pass();
    EXPECT_EQ(m_app->ticks, (std::vector<bool>{false, true}));
    EXPECT_EQ(calls, 2);  // never after the last tick
}

TEST_F(GraphicsAppTest, CapOfTheFocusStateDelaysThePass) {
    UseTestClock();
    Start();
    g_nowNS += 40 * MS;
    Pass();  // first pass: one tick, nothing to wait for
    ASSERT_EQ(m_app->ticks.size(), 1u);
    struct Case {
        bool focused;
        int foreground;
        int background;
        size_t ticks;  // the test clock stands still: ticks come from the sleep
    };
    const Case cases[] = {
        {true, 0, 10, 0},   // focused: the background cap does not apply
        {false, 10, 0, 0},  // unfocused: nor does the foreground cap
        {false, 0, 10, 5},  // 100 ms slept
        {true, 10, 0, 5},
    };
    for (const Case& c : cases) {
        m_app->SetMaxForegroundFps(c.foreground);
        m_app->SetMaxBackgroundFps(c.background);
        m_app->ticks.clear();
        Pass(c.focused);
        EXPECT_EQ(m_app->ticks.size(), c.ticks) << "focused " << c.focused;
        g_nowNS += 100 * MS;  // the frame start the sleep moved to
        m_app->ticks.clear();
        m_app->SetMaxForegroundFps(0);
        m_app->SetMaxBackgroundFps(0);
        Pass(c.focused);  // catch up with the clock
    }
}

TEST_F(GraphicsAppTest, FullScreenKeysToggleOncePerPress) {
    Start();
    Window* window = m_app->GetWindow();
    const bool initial = window->IsFullScreen();
    auto hold = [](std::initializer_list<int> keys) {
        for (int key : keys) input::InputState::OnKeyDown(key);
    };
    const auto combo = {int(input::NOWARN_KEY_WIN_LEFT), int(input::NOWARN_KEY_CONTROL_LEFT), int(input::KEY_F)};
    for (int i = 0; i < 3; ++i) {
        hold(combo);  // entering full screen may release the keys; keep them held
        Pass();
    }
    EXPECT_NE(window->IsFullScreen(), initial);
    input::InputState::OnKeyUp(input::KEY_F);
    Pass();
    hold({int(input::NOWARN_KEY_WIN_RIGHT), int(input::NOWARN_KEY_CONTROL_RIGHT), int(input::KEY_F)});
    input::InputState::OnKeyUp(input::NOWARN_KEY_WIN_LEFT);
    input::InputState::OnKeyUp(input::NOWARN_KEY_CONTROL_LEFT);
    Pass();
    EXPECT_EQ(window->IsFullScreen(), initial);
    EXPECT_TRUE(m_app->GetAppRunning());
}

TEST_F(GraphicsAppTest, OnlyTheLeftCommandKeyQuits) {
    Start();
    input::InputState::OnKeyDown(input::NOWARN_KEY_WIN_RIGHT);
    input::InputState::OnKeyDown(input::KEY_Q);
    Pass();
    EXPECT_TRUE(m_app->GetAppRunning());
    input::InputState::OnKeyDown(input::NOWARN_KEY_WIN_LEFT);
    Pass();
    EXPECT_FALSE(m_app->GetAppRunning());
}

// Key events as the window's display would queue them for this window.
SDL_Event KeyEvent(const Window& window, bool down, SDL_Scancode scancode, uint16_t mod) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(window.GetNativeWindow());
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    e.key.keysym.mod = mod;
    return e;
}

// A slow frame: a whole tap's events wait in the queue for one pump. Each
// reaches the handlers, in order, and the shortcuts see the tap at the next
// pass, even one a handler took; a chord counts only with its keys held
// together.
TEST_F(GraphicsAppTest, ATapBetweenTwoPassesReachesTheHandlersAndTheShortcuts) {
    Start();
    Pass();
    std::vector<std::string> heard;
    bool swallow = false;  // as a window with the keyboard focus does
    input::InputHandler handler;
    input::InputHandler::KeyFn down = [&heard, &swallow](int code) {
        heard.push_back("down " + std::to_string(code));
        return swallow;
    };
    input::InputHandler::KeyFn up = [&heard](int code) {
        heard.push_back("up " + std::to_string(code));
        return false;
    };
    handler.RegisterKeyDown(&down);
    handler.RegisterKeyUp(&up);
    m_app->input.RegisterInputHandler("0recorder", &handler);
    Window& window = *m_app->GetWindow();
    auto push = [](std::initializer_list<SDL_Event> events) {
        for (SDL_Event e : events) ASSERT_EQ(SDL_PushEvent(&e), 1);
    };

    // Q alone, then the command key and Q apart: no chord.
    push({KeyEvent(window, true, SDL_SCANCODE_Q, KMOD_NONE), KeyEvent(window, false, SDL_SCANCODE_Q, KMOD_NONE),
          KeyEvent(window, true, SDL_SCANCODE_LGUI, KMOD_LGUI), KeyEvent(window, false, SDL_SCANCODE_LGUI, KMOD_NONE),
          KeyEvent(window, true, SDL_SCANCODE_Q, KMOD_NONE), KeyEvent(window, false, SDL_SCANCODE_Q, KMOD_NONE)});
    Pass();
    Pass();
    EXPECT_TRUE(m_app->GetAppRunning());
    const std::string q = std::to_string(input::KEY_Q), command = std::to_string(input::NOWARN_KEY_WIN_LEFT);
    EXPECT_EQ(heard, (std::vector<std::string>{"down " + q, "up " + q, "down " + command, "up " + command, "down " + q,
                                               "up " + q}));

    // Q tapped with the command key held, all of it before one pump, into a
    // handler that takes every key: the shortcut is the application's.
    heard.clear();
    swallow = true;
    push({KeyEvent(window, true, SDL_SCANCODE_LGUI, KMOD_LGUI), KeyEvent(window, true, SDL_SCANCODE_Q, KMOD_LGUI),
          KeyEvent(window, false, SDL_SCANCODE_Q, KMOD_LGUI), KeyEvent(window, false, SDL_SCANCODE_LGUI, KMOD_NONE)});
    Pass();
    EXPECT_EQ(heard, (std::vector<std::string>{"down " + command, "down " + q, "up " + q, "up " + command}));
    EXPECT_FALSE(input::InputState::IsKeyDown(input::KEY_Q));
    Pass();
    EXPECT_FALSE(m_app->GetAppRunning());
    m_app->input.UnregisterInputHandler("0recorder");
    handler.Reset();
}

TEST_F(GraphicsAppTest, ClosingTheWindowStopsTheApplication) {
    Start();
    Pass();
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(m_app->GetWindow()->GetNativeWindow());
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    Pass();
    EXPECT_FALSE(m_app->GetAppRunning());
}

// The display's break (Xlib's I/O error, here its stand-in) stops the
// application with exit code 1; it shuts down without the display, and the
// next application starts afresh.
TEST_F(GraphicsAppTest, ALostDisplayStopsTheApplicationWithExitCodeOne) {
    Start();
    Pass();
    test::LogCapture log;
    display_connection::MarkLostForTesting();
    EXPECT_TRUE(log.Contains("Lost the connection to the display"));
    EXPECT_FALSE(m_app->GetAppRunning());
    EXPECT_EQ(m_app->GetExitCode(), 1);
    Pass();  // draws nothing, touches nothing native
    m_app->MainShutdown();
    m_app->MainWindowShutdown();
    m_started = false;
    display_connection::ResetForTesting();
}

// What the loss leaves waiting is not waited for: a web request whose peer
// never answers ends at once, aborted, so the orderly stop is not held up
// by its time-out; the loss is the one error, what fails after it is said
// as information only.
TEST_F(GraphicsAppTest, ALostDisplayAbandonsTheWebRequestsInFlight) {
    Start();
    Pass();
    test::LoopbackHttpServer server;
    http::HTTPRequest request;
    request.SetTotalTimeoutSeconds(120);
    request.Get(server.Url("/silent"));
    for (int i = 0; i < 15000 && server.Requests().empty(); ++i) usleep(2000);
    ASSERT_EQ(server.Requests().size(), 1u);
    test::LogCapture log;
    display_connection::MarkLostForTesting();
    for (int i = 0; i < 15000 && !request.IsRequestComplete(); ++i) usleep(2000);
    EXPECT_EQ(request.GetState(), http::HTTPRequestState::FAILED);
    EXPECT_TRUE(request.IsAborted());
    EXPECT_FALSE(request.HasTimedOut());
    LOG_ERROR("a failure on the way out");
    // The level each text was written at.
    const auto levelOf = [&log](const std::string& text) {
        for (const std::string& line : log.Lines()) {
            if (line.find(text) == std::string::npos) continue;
            for (const char* level : {"[ERROR]", "[WARN]", "[INFO]"})
                if (line.find(level) != std::string::npos) return std::string(level);
        }
        return std::string("not logged");
    };
    EXPECT_EQ(levelOf("Lost the connection to the display"), "[ERROR]");
    EXPECT_EQ(levelOf("HTTP request abandoned as the process ends"), "[INFO]");
    EXPECT_EQ(levelOf("a failure on the way out"), "[INFO]");
    EXPECT_EQ(log.Count("[ERROR]"), 1u);
    m_app->MainShutdown();
    m_app->MainWindowShutdown();
    m_started = false;
    display_connection::ResetForTesting();
    LOG_ERROR("an error again");
    EXPECT_EQ(levelOf("an error again"), "[ERROR]");
}

// The display found gone by the window's event pump, inside a frame: the
// frame draws nothing more, and its context stays bound (releasing it would
// flush the driver's work onto drawables it can no longer size).
TEST_F(GraphicsAppTest, ADisplayLostInTheEventPumpEndsTheFrameThere) {
    Start();
    Pass();
    const int draws = m_app->draws;
    ASSERT_EQ(SDL_GL_GetCurrentContext(), nullptr) << "a frame releases its context";
    window_thread::DispatchAsync([] { display_connection::MarkLostForTesting(); });
    Pass();
    EXPECT_FALSE(m_app->GetAppRunning());
    EXPECT_EQ(m_app->draws, draws);
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    m_app->MainShutdown();
    m_app->MainWindowShutdown();
    m_started = false;
    display_connection::ResetForTesting();
}

TEST_F(GraphicsAppTest, DrawEventsRunBeforeTheNextFrameInQueueOrder) {
    Start();
    std::vector<int> order;
    std::vector<int>* out = &order;
    int drawsAtRun = -1;
    int* drawsSeen = &drawsAtRun;
    for (int i = 0; i < 6; ++i) {  // more than the queue keeps in place
        m_app->QueueMainDrawThreadEvent([out, i, drawsSeen](BaseApp* app) {
            out->push_back(i);
            *drawsSeen = static_cast<TestApp*>(app)->draws;
        });
    }
    EXPECT_TRUE(order.empty());  // never at once, even on the main thread
    std::thread worker([this, out] { m_app->QueueMainDrawThreadEvent([out](BaseApp*) { out->push_back(6); }); });
    worker.join();
    Pass();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(drawsAtRun, 0);
}

TEST_F(GraphicsAppTest, ScreenshotOfAFrameShowsTheClearedColour) {
    std::string pattern = tvk::test::TemporaryFilesFolder() + "/graphicsapp-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string dir = pattern;
    Start();
    Pass();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Pass();
    EXPECT_GT(m_app->ticks.size(), 0u);

    const std::string path = dir + "/frame.png";
    graphicutils::Screengrabber::Instance().RequestScreenshot(path);
    Pass();
    test::RgbaImage image;
    ASSERT_TRUE(test::ReadPngFile(path, image));
    const render::RenderContext* context = m_app->GetDefaultRenderContext();
    EXPECT_EQ(image.width, context->GetBackBufferWidth());
    EXPECT_EQ(image.height, context->GetBackBufferHeight());
    ASSERT_GT(image.width, 0u);
    for (const std::pair<unsigned, unsigned>& at : {std::pair<unsigned, unsigned>{0, 0},
                                                   {image.width / 2, image.height / 2},
                                                   {image.width - 1, image.height - 1}}) {
        const uint8_t* p = &image.rgba[(size_t(at.second) * image.width + at.first) * 4];
        EXPECT_NEAR(p[0], 51, 1);
        EXPECT_NEAR(p[1], 102, 1);
        EXPECT_NEAR(p[2], 153, 1);
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

// ---- Start-up options: no window needed ----

class GraphicsAppArgumentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        this_thread::SetMainThread(true);
        m_app = std::make_unique<TestApp>();
    }
    void Process(const char* commandLine) { m_app->ProcessArguments(Params(commandLine)); }
    static SystemInitParams Params(const char* commandLine) {
        SystemInitParams params;
        params.args = Args("prog", commandLine);
        return params;
    }
    std::unique_ptr<TestApp> m_app;
};

constexpr const char* USAGE =
    "Usage: GraphicsTestApp [-server <connect address> | -port <connect port> | -httpport <connect port> | "
    "-pack <pack path> | -clienttoken <token> | -toolserver <connect address> | -toolport <connect port> | "
    "-debugger <bool> ]";

TEST_F(GraphicsAppArgumentsTest, DefaultsBeforeAnyOption) {
    const ConnectionSettings& s = m_app->GetConnectionSettings();
    EXPECT_EQ(s.serverAddress, "");
    EXPECT_EQ(s.clientToken, DEFAULT_CLIENT_TOKEN);
    EXPECT_EQ(m_app->GetToolServerAddress(), "127.0.0.1");
    EXPECT_EQ(m_app->GetAutomatePort(), "");
}

TEST_F(GraphicsAppArgumentsTest, ProgramAlonePrintsTheUsageLine) {
    test::LogCapture log;
    Process("");
    EXPECT_EQ(log.Count(USAGE), 1u);
    log.Clear();
    Process("-server host");
    EXPECT_EQ(log.Count("Usage: GraphicsTestApp"), 0u);
}

TEST_F(GraphicsAppArgumentsTest, EveryOptionLandsInItsField) {
    test::LogCapture log;
    Process("-server a.example -port 43594 -httpport 8080 -clienttoken secret-token -toolserver 10.0.0.2 "
            "-toolport 9000 -automate_ip 10.0.0.3 -automate_port 9001 -pack /tmp/pack");
    const ConnectionSettings& s = m_app->GetConnectionSettings();
    EXPECT_EQ(s.serverAddress, "a.example");
    EXPECT_EQ(s.serverPort, "43594");
    EXPECT_EQ(s.httpPort, "8080");
    EXPECT_EQ(s.clientToken, "secret-token");
    EXPECT_EQ(m_app->GetToolServerAddress(), "10.0.0.2");
    EXPECT_EQ(m_app->GetToolServerPort(), "9000");
    EXPECT_EQ(m_app->GetAutomateAddress(), "10.0.0.3");
    EXPECT_EQ(m_app->GetAutomatePort(), "9001");
    EXPECT_TRUE(log.Contains("Will look for game server at: a.example"));
    EXPECT_TRUE(log.Contains("Will connect to game server on port: 43594"));
    EXPECT_TRUE(log.Contains("Will connect to game server on http port: 8080"));
    EXPECT_TRUE(log.Contains("Got tool server address: 10.0.0.2"));
    EXPECT_TRUE(log.Contains("Got tool port address: 9000"));
    EXPECT_TRUE(log.Contains("Got automate server address: 10.0.0.3"));
    EXPECT_TRUE(log.Contains("Got automate port: 9001"));
    EXPECT_TRUE(log.Contains("Local mode loading is not supported in Final build"));
    EXPECT_FALSE(log.Contains("secret-token"));  // the token is never logged
}

TEST_F(GraphicsAppArgumentsTest, RentalUrlGivesAddressAndBothPorts) {
    test::LogCapture log;
    Process("-rental https://rental-eu3.quellmark.com:7123/");
    const ConnectionSettings& s = m_app->GetConnectionSettings();
    EXPECT_EQ(s.serverAddress, "rental-eu3.quellmark.com");
    EXPECT_EQ(s.serverPort, "40123");
    EXPECT_EQ(s.httpPort, "7123");
    EXPECT_TRUE(log.Contains("Will connect to game server at rental-eu3.quellmark.com on port 40123 and HTTP port 7123"));
}

TEST_F(GraphicsAppArgumentsTest, MalformedRentalUrlIsIgnoredAndLaterOptionsApply) {
    test::LogCapture log;
    Process("-rental https://rental-eu3.quellmark.com:8123/ -server other.example");
    EXPECT_TRUE(log.Contains("Malformed rental URL 'https://rental-eu3.quellmark.com:8123/', ignoring -rental"));
    const ConnectionSettings& s = m_app->GetConnectionSettings();
    EXPECT_EQ(s.serverAddress, "other.example");
    EXPECT_EQ(s.serverPort, "");
    EXPECT_EQ(s.httpPort, "");
}

TEST_F(GraphicsAppArgumentsTest, LaterOptionsOverrideTheRentalUrl) {
    Process("-rental rental1.quellmark.com:7001 -port 5555");
    const ConnectionSettings& s = m_app->GetConnectionSettings();
    EXPECT_EQ(s.serverAddress, "rental1.quellmark.com");
    EXPECT_EQ(s.serverPort, "5555");
    EXPECT_EQ(s.httpPort, "7001");
}

TEST_F(GraphicsAppArgumentsTest, EmptyValuesChangeNothing) {
    SystemInitParams params;
    params.args = Args(std::vector<std::string>{"prog", "-server", "", "-port", "1"});
    m_app->ProcessArguments(params);
    EXPECT_EQ(m_app->GetConnectionSettings().serverAddress, "");
    EXPECT_EQ(m_app->GetConnectionSettings().serverPort, "1");
}

}  // namespace
}  // namespace tvk

namespace tvk {
namespace {

// ---- Automation link: no window needed ----

TEST_F(GraphicsAppArgumentsTest, AutomationLinkIsDroppedWithoutAddressAndPort) {
    EXPECT_NE(m_app->GetOrreryConnection(), nullptr);  // made by the constructor, not connected
    test::LogCapture log;
    Process("-automate_ip 127.0.0.1");
    m_app->SetupOrreryConnection(0);
    EXPECT_EQ(m_app->GetOrreryConnection(), nullptr);
    EXPECT_TRUE(log.Contains("Port and IP not specified, skipping Orrery init"));
    m_app->ProcessOrreryConnection();  // nothing to service
    m_app->SignalApplicationReadyForOrreryProcessing();
}

TEST_F(GraphicsAppArgumentsTest, WithoutAnInstalledMakerThereIsNoAutomationLink) {
    const AutomationLinkMaker installed = GetAutomationLinkMaker();
    ASSERT_NE(installed, nullptr);
    m_app.reset();
    SetAutomationLinkMaker(nullptr);
    m_app = std::make_unique<TestApp>();
    EXPECT_EQ(m_app->GetOrreryConnection(), nullptr);
    m_app->ProcessOrreryConnection();  // nothing to service
    m_app->SignalApplicationReadyForOrreryProcessing();
    SetAutomationLinkMaker(installed);
}

TEST_F(GraphicsAppArgumentsTest, AutomationLinkConnectsAndKeepsScreenshotsInMemory) {
    test::TcpTestListener server;
    const std::string command = "-automate_ip 127.0.0.1 -automate_port " + std::to_string(server.Port());
    Process(command.c_str());
    EXPECT_EQ(graphicutils::Screengrabber::Instance().GetScreenshotSaveMode(),
              graphicutils::Screengrabber::SAVE_MODE_FILE);
    m_app->SetupOrreryConnection(0);
    ASSERT_NE(m_app->GetOrreryConnection(), nullptr);
    EXPECT_EQ(graphicutils::Screengrabber::Instance().GetScreenshotSaveMode(),
              graphicutils::Screengrabber::SAVE_MODE_MEMORY);
    const int peer = server.Accept();
    EXPECT_GE(peer, 0);
    m_app->ProcessOrreryConnection();
    if (peer >= 0) close(peer);
}

// ---- Fatal misuse: no window needed ----

// While an application lives, fatal reports go to the log (standard output);
// a death test reads standard error, so the dying child copies the log there.
struct StderrSink final : logger::Sink {
    void Write(const logger::LogString& line, logger::LogLevel) override {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
};

TEST(GraphicsAppDeathTest, WrongUseIsFatal) {
    struct Case {
        const char* name;
        void (*use)(TestApp&);
        const char* report;
    };
    const Case cases[] = {
        {"MainLogic without argument", [](TestApp& app) { static_cast<GraphicsApp&>(app).MainLogic(); },
         "runs MainLogic\\(bool\\)"},
        {"automation link that cannot connect",
         [](TestApp& app) {
             int port = 0;
             {
                 test::TcpTestListener closed;  // a loopback port nobody listens on once it closes
                 port = closed.Port();
             }
             SystemInitParams params;
             const std::string command = "-automate_ip 127.0.0.1 -automate_port " + std::to_string(port);
             params.args = Args("prog", command.c_str());
             app.ProcessArguments(params);
             app.SetupOrreryConnection(0);
         },
         "Failed to init Testframework Connection"},
        {"automation asked for in a program without a link",
         [](TestApp& app) {
             app.SetupOrreryConnection(0);  // no address yet: drops the link the constructor made
             SetAutomationLinkMaker(nullptr);
             SystemInitParams params;
             params.args = Args("prog", "-automate_ip 127.0.0.1 -automate_port 1");
             app.ProcessArguments(params);
             app.SetupOrreryConnection(0);
         },
         "this program has no automation link"},
        {"a pass with a zero tick interval",
         [](TestApp& app) {
             {
                 test::AssertCapture setterCheck;  // the setter's own check reports and lets it through
                 app.SetMainLoopInterval(0);
             }
             app.Update(0.016f);
         },
         "GetMainLoopInterval\\(\\) > 0"},
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(
            {
                logger::default_logger().AddSink(logger::SinkPtr(new StderrSink));
                this_thread::SetMainThread(true);
                TestApp app;
                c.use(app);
            },
            c.report)
            << c.name;
    }
}

}  // namespace
}  // namespace tvk
