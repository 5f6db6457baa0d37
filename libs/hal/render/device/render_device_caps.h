#pragma once
// What the OpenGL device can do, filled once when the first render context
// comes up. A missing feature is a false flag or a zero limit, never an error;
// a default-constructed record claims nothing.
namespace tvk::render {

struct RenderDeviceCaps {
    // Commands may be recorded on the main thread and replayed on a render thread.
    bool m_DeferredRendering = false;
    // Secondary contexts sharing objects with the primary one can be made
    // (the thread-pool render contexts exist only then).
    bool m_MultiContext = false;
    // The swap interval can be set, and the adaptive (-1) interval is known.
    bool m_VSyncControl = false;
    bool m_AdaptiveVSync = false;
};

}  // namespace tvk::render
