#pragma once
// Log streams of the input system, in the "Input" group at WARN.
#include "logger/logger.h"

namespace tvk::input {

extern const logger::LogStream LOGGER_KEYBOARD;
extern const logger::LogStream LOGGER_MOUSE;

}  // namespace tvk::input
