#pragma once
// What the process knows at start: the default window size, whether the
// window may be resized, and the command line.
#include <cstdint>
#include <string>

#include "framework/args.h"

namespace tvk {

class SystemInitParams {
public:
    SystemInitParams() = default;
    SystemInitParams(int argc, const char* const* argv) : args(argc, argv) {}

    // Reads the arguments after the program as strict name/value pairs: the
    // value after the first name at position 1, 3, 5, ... equal to `name`;
    // "" when there is none.
    std::string GetParameter(const char* name) const;

    uint32_t width = 1280;
    uint32_t height = 720;
    bool resizable = true;
    // Carried along for the platform layer; nothing in the frame reads it.
    uint64_t platformData = 0;
    Args args;
};

}  // namespace tvk
