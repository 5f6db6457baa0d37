// The faults of the entity commands (see script_scene_access.h).
#include "quellclient/script/script_scene_access.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "logger/logger.h"

namespace tvk::quellmark::scene_access {

// The message is formatted once into a fixed buffer, so anything past 511 characters is cut; both
// calls then take it through "%s", which keeps a percent sign inside it literal.
int32_t Fault(ScriptRunnerImpl& runner, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    LOG_ERROR("%s", text);
    runner.GetErrorCapture().Raise(command_result::FAULT, "%s", text);
    return command_result::STOPPED;
}

}  // namespace tvk::quellmark::scene_access
