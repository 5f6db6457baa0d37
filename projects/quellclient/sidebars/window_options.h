#pragma once
// The window's device options as the client reads and writes them: the
// window mode (2 is the resizable layout), the window size (never below
// 765 x 503), always-on-top, the summed width of the open side bars and the
// filter used to scale the interface up. Setters clamp to each option's
// range, as the option store does; the client's setters run the options'
// change handlers.
#include <algorithm>
#include <cstdint>

#include "quellmark/quellrendercore/scaled_ui_quality.h"

namespace tvk::quellmark::sidebars {

struct WindowOptions {
    static constexpr int32_t RESIZABLE_MODE = 2;
    static constexpr int32_t MIN_WIDTH = 765;
    static constexpr int32_t MIN_HEIGHT = 503;

    void SetWindowWidth(int32_t value) { windowWidth = std::max(value, MIN_WIDTH); }
    void SetWindowHeight(int32_t value) { windowHeight = std::max(value, MIN_HEIGHT); }

    int32_t windowMode = RESIZABLE_MODE;
    int32_t windowWidth = 800;
    int32_t windowHeight = 600;
    bool windowTopmost = false;
    int32_t sideBarsWidth = 0;
    ScaledUIQuality uiQuality = ScaledUIQuality::LANCZOS2;
};

}  // namespace tvk::quellmark::sidebars
