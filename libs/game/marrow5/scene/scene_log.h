#pragma once
// Log lines of the scene's loaders, on the scene's own stream.
#include "game/shared/client_keys.h"
#include "logger/logger.h"

#define SCENE_LOG(level, ...) \
    ::tvk::logger::default_logger().Log(false, LOGGER_SCENE, ::tvk::logger::level, __FILE__, __LINE__, __VA_ARGS__)
#define SCENE_WARN(...) SCENE_LOG(LOGLEVEL_WARN, __VA_ARGS__)
#define SCENE_DEBUG(...) SCENE_LOG(LOGLEVEL_DEBUG, __VA_ARGS__)
