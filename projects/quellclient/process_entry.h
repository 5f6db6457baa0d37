#pragma once
// The client process's threads: the process thread that waits for terminate
// requests, and the app thread that creates, runs and destroys the
// application object (made by createApp). Never returns: the process exits
// with the application's exit code, or 1 when it could not start.
#include "framework/base_app.h"

namespace tvk::quellclient {

[[noreturn]] void RunProcess(int argc, char** argv, BaseApp* (*createApp)());

}  // namespace tvk::quellclient
