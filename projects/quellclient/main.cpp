// The Quellmark client. Until the client core exists it runs the graphics
// frame with the smallest application object: a window that is cleared
// every frame, until it is closed.
#include <chrono>
#include <memory>

#include "framework/system_init_params.h"
#include "hal/paths/system_paths.h"
#include "hal/system/callstack/callstack.h"
#include "hal/system/callstack/crash_handler.h"
#include "hal/thread/this_thread.h"
#include "hal/window/window_thread.h"
#include "logger/logger.h"
#include "quellclient/client_app.h"
#include "testframework/orrery/orrery_connection.h"

namespace {

// A crash writes its record into the user folder (the signal handler can only
// write a file it was told about beforehand); the next start reports it.
void SetUpCrashRecord() {
    const tvk::Filename userFolder = tvk::SystemPaths::GetUserFolder();
    if (userFolder.IsEmpty() || !userFolder.CreateFolderForEveryone()) return;
    const tvk::Filename record = userFolder / "crash_record.txt";
    tvk::callstack::CrashHandler::SetCrashRecordPath(record.c_str());
    tvk::callstack::CrashHandler::ReportPreviousCrash();
}

// The host side of the application: start-up, one Update per pass with the
// time since the previous pass, shut-down. Answers the exit code.
int RunApplication(const tvk::SystemInitParams& params) {
    auto app = std::make_unique<tvk::quellclient::ClientApp>();
    tvk::BaseApp::SetAppInstance(app.get());
    app->SetAppRunning(true);
    const bool initialised = app->MainInit(params);
    if (initialised && !app->GetExitAfterInit()) {
        auto previous = std::chrono::steady_clock::now();
        while (app->GetAppRunning()) {
            const auto now = std::chrono::steady_clock::now();
            const float dt = std::chrono::duration<float>(now - previous).count();
            previous = now;
            app->Update(dt);
        }
    }
    app->MainShutdown();
    app->MainWindowShutdown();
    const int exitCode = initialised ? app->GetExitCode() : 1;
    app.reset();
    tvk::BaseApp::SetAppInstance(nullptr);
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    // First thing: stack listings print the entry point module-relative.
    tvk::callstack::g_mainPtr = reinterpret_cast<void*>(&main);
    tvk::this_thread::SetMainThread(true);
    SetUpCrashRecord();
    // The graphics frame carries the test framework's automation link.
    tvk::testframework::InstallOrreryLink();
    // The app thread owns the native windows and pumps their events once per pass.
    if (!tvk::window_thread::Init()) {
        LOG_ERROR("No display to open the client window on");
        return 1;
    }
    const int exitCode = RunApplication(tvk::SystemInitParams(argc, argv));
    tvk::window_thread::Shutdown();
    return exitCode;
}
