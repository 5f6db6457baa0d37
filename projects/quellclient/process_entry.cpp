// The client process. The process thread ("Quell Main") starts the video
// system before any other thread exists and loads the OpenGL library while
// the app thread makes the application object, then only waits for the
// signals that end the process; the app thread ("Main") owns the windows,
// creates, runs and destroys the application object and is the render
// thread; the application object starts the "Logic thread".
//
// The process ends on the process thread only (process_end.h). A terminate
// request (SIGTERM, SIGINT) asks the application to stop at its next
// update, waits for the app thread to finish its whole shut-down and exits
// with the application's exit code. An application that stops by itself
// (its window closed, a frame limit) tells the process thread once it is
// destroyed, and a failed start-up once it is reported; the process then
// ends the same way, a failed start with exit code 1. An end the app thread
// or another decides at once (the usage text) is handed to the process
// thread with its exit code, and the process ends without waiting for the
// thread that asked, which waits for it. A display that goes away ends the
// process with exit code 1 once the application has stopped, or 1 s after
// the loss is said if the stop has not ended by then (a thread stuck in the
// display's library).
#include "quellclient/process_entry.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "framework/system_init_params.h"
#include "hal/paths/system_paths.h"
#include "hal/platform/no_session_bus_launched.h"
#include "hal/platform/process_end.h"
#include "hal/system/callstack/crash_handler.h"
#include "hal/thread/this_thread.h"
#include "hal/thread/thread.h"
#include "hal/window/display_connection.h"
#include "hal/window/window_thread.h"
#include "logger/logger.h"

namespace {

// What reaches the process thread, one byte each through a pipe: terminate
// requests from the signal handler (on whichever thread the signal lands),
// the app thread's end, and an end handed over. No signal mask is changed,
// so programs the client starts (a browser for a link) get the usual
// signals.
enum ProcessNote : char { TERMINATE_REQUEST = 1, APP_THREAD_ENDED = 2, END_HANDED_OVER = 3 };
int g_terminatePipe[2] = {-1, -1};

void Tell(ProcessNote note) {
    const char byte = note;
    // Only a process thread that has stopped reading fills the pipe.
    (void)!::write(g_terminatePipe[1], &byte, 1);
}

void OnTerminateSignal(int) {
    const int savedErrno = errno;
    Tell(TERMINATE_REQUEST);
    errno = savedErrno;
}

// The exit code of the first end handed over; later ones find the process
// ending already.
std::atomic<int> g_handedOverCode {-1};

void HandOverEnd(int exitCode) {
    int none = -1;
    if (g_handedOverCode.compare_exchange_strong(none, exitCode)) Tell(END_HANDED_OVER);
}

// g_pApp is written by the app thread and used by the process thread; the
// lock makes the hand-off safe: the pointer is cleared under it before the
// object is destroyed, and the process thread queues its event under it,
// once. A terminate request that came before there was an application
// object waits under it (g_stopWaiting) for the object, which asks again
// once it is made.
std::mutex g_appLock;
tvk::BaseApp* g_pApp = nullptr;
bool g_stopQueued = false;
bool g_stopWaiting = false;
std::unique_ptr<tvk::Thread> g_mainThread;
tvk::SystemInitParams g_initParams;
std::atomic<int> g_exitCode {1};

// The app thread's frame timer: the time between two updates.
class FrameTimer {
public:
    FrameTimer() : m_current(std::chrono::steady_clock::now()), m_previous(m_current) {}
    void Update() {
        m_previous = m_current;
        m_current = std::chrono::steady_clock::now();
    }
    float GetTimeDelta() const { return std::chrono::duration<float>(m_current - m_previous).count(); }

private:
    std::chrono::steady_clock::time_point m_current;
    std::chrono::steady_clock::time_point m_previous;
};

tvk::BaseApp* (*g_createApp)() = nullptr;
void (*g_appThreadStartedHook)() = nullptr;
void (*g_checkArguments)(const tvk::SystemInitParams&) = nullptr;

tvk::BaseApp* CreateAppInstanceCallback() {
    tvk::BaseApp* app = g_createApp();
    tvk::BaseApp::SetAppInstance(app);
    return app;
}

void DestroyAppInstanceCallback(tvk::BaseApp* app) {
    delete app;
    tvk::BaseApp::SetAppInstance(nullptr);
}

// A crash writes its record into the user folder (the signal handler can only
// write a file it was told about beforehand); the next start reports it to
// the application object, which writes the crash dump.
void SetUpCrashRecord() {
    const tvk::Filename userFolder = tvk::SystemPaths::GetUserFolder();
    if (userFolder.IsEmpty() || !userFolder.CreateFolderForEveryone()) return;
    const tvk::Filename record = userFolder / "crash_record.txt";
    tvk::callstack::CrashHandler::SetCrashRecordPath(record.c_str());
}

// A start with no display to open the window on. A command line the
// application cannot use is said first, and is then the whole story.
void SayNoDisplay(const std::string& refusedDriver) {
    if (g_checkArguments != nullptr) g_checkArguments(g_initParams);
    if (refusedDriver.empty()) {
        LOG_ERROR("No display to open the client window on");
    } else {
        LOG_ERROR("No display to open the client window on: the \"%s\" video driver shows no window",
                  refusedDriver.c_str());
    }
}

void MainLoop() {
    tvk::this_thread::SetMainThread(true);
    // The app thread owns the native windows and pumps their events once per
    // pass. A video system the process thread has started cannot fail to be
    // taken over, and the application object, which needs no window, is
    // made first, while the process thread may still be loading the OpenGL
    // library; one it could not start is tried here, before there is an
    // application object to undo.
    const auto becomeWindowThread = [] {
        std::string refusedDriver;
        if (tvk::window_thread::Init(&refusedDriver)) return true;
        // A display lost has been said already.
        if (!tvk::display_connection::IsDisplayLost()) SayNoDisplay(refusedDriver);
        Tell(APP_THREAD_ENDED);
        return false;
    };
    const bool videoStarted = tvk::window_thread::IsVideoSystemStartedEarly();
    if (!videoStarted && !becomeWindowThread()) return;
    tvk::BaseApp* app = CreateAppInstanceCallback();
    {
        std::lock_guard<std::mutex> lock(g_appLock);
        g_pApp = app;
        if (g_stopWaiting) Tell(TERMINATE_REQUEST);
    }
    if (videoStarted && !becomeWindowThread()) return;
    app->SetAppRunning(true);
    if (!app->MainInit(g_initParams) || app->GetExitAfterInit()) {
        // Nothing usable is left (no window, no logic thread): end now
        // rather than wait with a dead window. A lost display has been
        // reported already, and is the whole story. A window destroyed by
        // another client of the display before the start could draw on it
        // is a close: said as such already, and no failure.
        if (tvk::display_connection::IsWindowDestroyed() && !tvk::display_connection::IsDisplayLost()) {
            g_exitCode = 0;
        } else if (!tvk::display_connection::IsDisplayLost()) {
            LOG_ERROR("The client could not start; exiting");
        }
        Tell(APP_THREAD_ENDED);
        return;
    }
    FrameTimer timer;
    while (app->GetAppRunning()) {
        timer.Update();
        app->Update(timer.GetTimeDelta());
    }
    app->MainShutdown();
    app->MainWindowShutdown();
    g_exitCode = app->GetExitCode();
    {
        std::lock_guard<std::mutex> lock(g_appLock);
        g_pApp = nullptr;
    }
    DestroyAppInstanceCallback(app);
    tvk::window_thread::Shutdown();
    Tell(APP_THREAD_ENDED);
}

// Process thread: the process's end.
[[noreturn]] void EndProcess(int exitCode) {
    if (tvk::display_connection::IsDisplayLost()) {
        // The libraries' own exit handlers would close the broken display
        // connection and wait on it for ever.
        std::fflush(nullptr);
        ::_exit(exitCode);
    }
    std::exit(exitCode);
}

// Process thread: a terminate request asks the application to stop; one
// that comes before there is an application object waits for it.
void AskTheApplicationToStop() {
    std::lock_guard<std::mutex> lock(g_appLock);
    if (g_stopQueued) return;
    if (g_pApp == nullptr) {
        g_stopWaiting = true;
        return;
    }
    g_stopQueued = true;
    g_pApp->QueueMainThreadEvent([](tvk::BaseApp* app) { app->SetAppRunning(false); });
}

// Process thread, for ever: what the pipe brings. The app thread's end is
// waited for (a stop in order, a failed start); an end handed over is not:
// the thread that asked for it waits for the process to end.
[[noreturn]] void ServeTheProcessNotes() {
    for (;;) {
        pollfd request {g_terminatePipe[0], POLLIN, 0};
        if (::poll(&request, 1, -1) <= 0 || (request.revents & POLLIN) == 0) continue;
        char notes[64];
        const ssize_t count = ::read(g_terminatePipe[0], notes, sizeof notes);
        bool appThreadEnded = false;
        bool terminate = false;
        for (ssize_t i = 0; i < count; ++i) {
            if (notes[i] == END_HANDED_OVER) EndProcess(g_handedOverCode.load());
            appThreadEnded = appThreadEnded || notes[i] == APP_THREAD_ENDED;
            terminate = terminate || notes[i] == TERMINATE_REQUEST;
        }
        if (appThreadEnded) {
            if (g_mainThread && g_mainThread->Joinable()) g_mainThread->Join();
            EndProcess(g_exitCode.load());
        }
        if (terminate) AskTheApplicationToStop();
    }
}

}  // namespace

namespace tvk::quellclient {

void RunProcess(int argc, char** argv, BaseApp* (*createApp)(), void (*checkArguments)(const SystemInitParams&)) {
    // Before any other thread: the environment is not changed after.
    tvk::sessionbus::KeepFromBeingLaunched();
    g_createApp = createApp;
    g_checkArguments = checkArguments;
    tvk::this_thread::SetThreadName("Quell Main");
    g_initParams = tvk::SystemInitParams(argc, argv);
    SetUpCrashRecord();

    if (::pipe2(g_terminatePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        LOG_ERROR("Cannot make the terminate pipe");
        std::exit(1);
    }
    struct sigaction action {};
    action.sa_handler = &OnTerminateSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // This is the process thread: the ends the others decide come here.
    tvk::process_end::SetHandOver(&HandOverEnd);

    // A lost display ends the process within 2 s: the stop gets one, the
    // rest is for a loaded machine to schedule and tear the process down.
    tvk::display_connection::EndWithinAfterLoss(1000);
    // An end handed over leaves the app thread waiting for it: the exit
    // releases the thread's object without a join.
    std::atexit([] {
        if (g_mainThread && g_mainThread->Joinable()) g_mainThread->Detach();
        g_mainThread.reset();
    });
    // The video system starts here while this is the only thread, and the
    // OpenGL library loads here while the app thread makes the application
    // object (StartVideoSystemEarly); the app thread then takes both over.
    // It comes after the handlers above, which the video system then
    // leaves in place.
    tvk::window_thread::StartVideoSystemEarly([] {
        g_mainThread = std::make_unique<tvk::Thread>();
        g_mainThread->Start("Main", nullptr, &MainLoop);
        if (g_appThreadStartedHook != nullptr) g_appThreadStartedHook();
    });
    ServeTheProcessNotes();
}

void SetAppThreadStartedHookForTesting(void (*hook)()) { g_appThreadStartedHook = hook; }

}  // namespace tvk::quellclient
