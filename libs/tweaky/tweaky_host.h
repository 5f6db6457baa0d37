#pragma once
// What the toolkit needs from the layers above it: the application's loop
// counters, clock and main draw thread queue, and the graphics core's 2-D
// GUI renderer and clipping rectangle. The graphics core installs the real
// one; a toolkit without a host draws nothing and drops its events.
#include <cstdint>
#include <functional>

namespace tvk::graphics {
class MW7Core;
class TextDrawTarget;
}  // namespace tvk::graphics

namespace tvk::tweak {

// A clipping rectangle by its edges; all -1 while none is active.
struct ClipEdges {
    int32_t left = -1;
    int32_t top = -1;
    int32_t right = -1;
    int32_t bottom = -1;
};

class TweakyHost {
public:
    virtual ~TweakyHost() = default;

    // Never runs the task at once: it runs on the main draw thread later.
    virtual void QueueMainDrawThreadEvent(const std::function<void()>& task) = 0;
    virtual uint64_t GetUniqueLoopID() const = 0;
    virtual uint32_t GetLogicTick() const = 0;
    virtual uint64_t GetCurrentTimeMS() const = 0;

    // Blend modes: 0 none, 1 alpha. Colours are 0xRRGGBBAA.
    virtual void AddColouredRectangle(graphics::MW7Core& core, int x, int y, int w, int h, uint32_t colour,
                                      int blend) = 0;
    // An untextured quad from (x1, y1) to (x2, y2).
    virtual void AddElement(graphics::MW7Core& core, int x1, int y1, int x2, int y2, uint32_t colour,
                            int blend) = 0;
    virtual void AddGeneralLine(graphics::MW7Core& core, float x1, float y1, float x2, float y2, float width,
                                uint32_t colour, int blend) = 0;
    virtual ClipEdges GetClipping(graphics::MW7Core& core) const = 0;
    // Without replace the rectangle is intersected with the one in force.
    virtual void SetClipping(graphics::MW7Core& core, int x, int y, int w, int h, bool replace) = 0;
    virtual void RestoreClipping(graphics::MW7Core& core, const ClipEdges& edges) = 0;
};

// Process-wide; installed before any root draws, on the thread that drives
// the roots.
void SetTweakyHost(TweakyHost* host);
TweakyHost* GetTweakyHost();

// Saves the core's clipping rectangle and puts it back on leaving the scope.
class ClippingScope {
public:
    explicit ClippingScope(graphics::MW7Core* core);
    ~ClippingScope();
    ClippingScope(const ClippingScope&) = delete;
    ClippingScope& operator=(const ClippingScope&) = delete;

private:
    graphics::MW7Core* m_core;
    ClipEdges m_saved;
};

}  // namespace tvk::tweak
