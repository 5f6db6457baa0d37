#pragma once
// The client process's threads: the process thread that waits for terminate
// requests, and the app thread that creates, runs and destroys the
// application object (made by createApp). Never returns: the process exits
// with the application's exit code, or 1 when it could not start.
// `checkArguments`, when given, is shown the command line where there is no
// display to open a window on, before that is said: a command line the
// application cannot use ends the process there with its own text, as it
// would have with a display.
#include "framework/base_app.h"
#include "framework/system_init_params.h"

namespace tvk::quellclient {

[[noreturn]] void RunProcess(int argc, char** argv, BaseApp* (*createApp)(),
                             void (*checkArguments)(const SystemInitParams&) = nullptr);

}  // namespace tvk::quellclient
