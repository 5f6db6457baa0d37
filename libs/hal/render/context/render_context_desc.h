#pragma once
// The description a render context is created from (buffer sizes, vertical
// sync, deferral, the view it draws into), the context ready state and the
// vertical-sync modes with their swap intervals.
#include <cstdint>

#include "tvl/shared_ptr.h"

namespace tvk {
class OpenGLView;
}

namespace tvk::render {

enum class RenderContextReadyState : int32_t { STATE_READY = 0, STATE_LOST = 1 };

// "STATE_READY" or "STATE_LOST"; any other value is an assertion failure.
const char* GetReadyStateString(RenderContextReadyState state);

enum VSyncMode : int32_t {
    VSYNC_MODE_ADAPTIVE = -1,
    VSYNC_MODE_OFF = 0,
    VSYNC_MODE_ON = 1,
    VSYNC_MODE_HALF = 2,
    VSYNC_MODE_QUARTER = 3,
};

// "Adaptive", "Off", "On", "Half", "Quarter"; "" for other values.
const char* GetVSyncModeName(VSyncMode mode);
// The swap interval for a mode: -1, 0, 1, 2, 4 (Quarter waits four
// refreshes); 0 outside -1..3; Adaptive without device support gives 1.
int GetSwapInterval(VSyncMode mode, bool adaptiveSupported);

struct RenderContextDesc {
    RenderContextDesc() = default;
    explicit RenderContextDesc(const shared_ptr<OpenGLView>& view) : m_View(view) {}

    VSyncMode m_VSyncMode = VSYNC_MODE_OFF;
    uint8_t m_ColourBufferBits = 32;
    // 0: the back buffer has no depth buffer.
    uint8_t m_DepthBufferBits = 24;
    uint8_t m_StencilBufferBits = 8;
    // Kept and copied with the description; nothing in the device reads them.
    uint8_t m_Setting0 = 0;
    uint8_t m_Setting1 = 1;
    uint8_t m_Setting2 = 0;
    // Shares objects with the primary context, has no back buffer and never
    // begins a frame.
    bool m_SecondaryContext = false;
    // Operations from other threads are recorded and replayed on a render thread.
    bool m_DeferredContext = true;
    shared_ptr<OpenGLView> m_View;
};

}  // namespace tvk::render
