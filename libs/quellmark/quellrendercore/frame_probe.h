#pragma once
// Marks on the render thread's frame, at the edges of its passes, for a
// profiler that times them (the version-7 frame benchmark). The client never
// sets one: a mark then costs one load of the probe pointer and a test.
#include <cstdint>

namespace tvk::quellmark {

// Each mark ends the part of the frame since the one before it.
enum class FrameMark : uint8_t {
    // The flip has brought the frame in; the path is chosen.
    FRAME_BEGUN,
    // The version-7 paint begins: the begin-frame work, the uploads of the
    // submissions into the scene, the view targets.
    PAINT_BEGUN,
    // The view in world space and the main view's visibility test.
    VIEW_SEEN,
    // The sun's cascades fitted to the view.
    SUN_CASCADES_FITTED,
    // The G-buffer pass.
    GBUFFER_DRAWN,
    // The sun's cascaded shadows into their atlas.
    SUN_SHADOWS_DRAWN,
    // The point lights' cube shadows.
    POINT_LIGHT_SHADOWS_DRAWN,
    // Ambient occlusion.
    SSAO_DRAWN,
    // The sky box.
    SKY_BOX_DRAWN,
    // Forward lighting.
    FORWARD_DRAWN,
    // Object highlights.
    HIGHLIGHTS_DRAWN,
    // The interface's model views; the view is done.
    VIEW_DRAWN,
    // The post-processing chain into the back buffer.
    POST_PROCESSED,
    // The engine's composition; the version-7 paint is done.
    COMPOSED,
    // The interface over the back buffer.
    INTERFACE_DRAWN,
    // The host's tools hook (tweak pages, debug overlay, engine console).
    TOOLS_DRAWN,
    // The debug UI; the frame's drawing is done (the present follows).
    FRAME_DRAWN,
    COUNT,
};

class FrameProbe {
public:
    virtual ~FrameProbe() = default;
    virtual void Mark(FrameMark mark) = 0;
};

// Render thread only: the probe is set and read there.
void SetFrameProbe(FrameProbe* probe);
FrameProbe* GetFrameProbe();

inline void MarkFrame(FrameMark mark) {
    if (FrameProbe* probe = GetFrameProbe()) probe->Mark(mark);
}

}  // namespace tvk::quellmark
