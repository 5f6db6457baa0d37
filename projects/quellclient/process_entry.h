#pragma once
// The client process's threads: the process thread that waits for terminate
// requests and ends the process, and the app thread that creates, runs and
// destroys the application object (made by createApp). Never returns: the
// process exits on the process thread with the application's exit code, 1
// when it could not start, or the code of an end another thread handed over
// (process_end.h). `checkArguments`, when given, is shown the command line
// where there is no display to open a window on, before that is said: a
// command line the application cannot use ends the process there with its
// own text, as it would have with a display.
#include "framework/base_app.h"
#include "framework/system_init_params.h"

namespace tvk::quellclient {

[[noreturn]] void RunProcess(int argc, char** argv, BaseApp* (*createApp)(),
                             void (*checkArguments)(const SystemInitParams&) = nullptr);

// Tests: `hook` runs on the process thread as soon as it has started the app
// thread, before its own start goes on (the OpenGL library's load).
void SetAppThreadStartedHookForTesting(void (*hook)());

}  // namespace tvk::quellclient
