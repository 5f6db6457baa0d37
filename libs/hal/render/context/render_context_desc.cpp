/*
 * Turns the context's ready state and vertical-sync mode into names, and the mode into a swap
 * interval. The switches have no default case, so the code after each one handles values outside
 * the enum.
 */
#include "hal/render/context/render_context_desc.h"

#include "core/assert.h"

namespace tvk::render {

const char* GetReadyStateString(RenderContextReadyState state) {
    switch (state) {
        case RenderContextReadyState::STATE_READY: return "STATE_READY";
        case RenderContextReadyState::STATE_LOST: return "STATE_LOST";
    }
    TVK_ASSERT_ALWAYS("Unknown RenderContextReadyState %d", static_cast<int>(state));
    return "";
}

const char* GetVSyncModeName(VSyncMode mode) {
    switch (mode) {
        case VSYNC_MODE_ADAPTIVE: return "Adaptive";
        case VSYNC_MODE_OFF: return "Off";
        case VSYNC_MODE_ON: return "On";
        case VSYNC_MODE_HALF: return "Half";
        case VSYNC_MODE_QUARTER: return "Quarter";
    }
    return "";
}

int GetSwapInterval(VSyncMode mode, bool adaptiveSupported) {
    switch (mode) {
        case VSYNC_MODE_ADAPTIVE: return adaptiveSupported ? -1 : 1;
        case VSYNC_MODE_OFF: return 0;
        case VSYNC_MODE_ON: return 1;
        case VSYNC_MODE_HALF: return 2;
        // The enum value is 3 but the interval is 4, so a mode can't simply be cast to its
        // interval.
        case VSYNC_MODE_QUARTER: return 4;
    }
    return 0;
}

}  // namespace tvk::render
