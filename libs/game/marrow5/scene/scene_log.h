#pragma once
// Warnings of the scene's loaders, on the scene's log stream.
#include "game/shared/client_keys.h"
#include "logger/logger.h"

#define SCENE_WARN(...) \
    ::tvk::logger::default_logger().Log(false, LOGGER_SCENE, ::tvk::logger::LOGLEVEL_WARN, __FILE__, __LINE__, __VA_ARGS__)
