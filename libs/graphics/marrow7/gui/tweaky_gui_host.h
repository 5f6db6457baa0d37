#pragma once
// The tweak toolkit's host over the engine core: shapes go to the core's
// GUI manager, clipping to the core's rectangle, loop counters and the main
// draw thread queue to the running graphics application. The core installs
// it when it is made.
#include "tweaky/tweaky_host.h"

namespace tvk::graphics {

class TweakyGuiHost : public tweak::TweakyHost {
public:
    // Without a running application the event is dropped (logged).
    void QueueMainDrawThreadEvent(const std::function<void()>& task) override;
    uint64_t GetUniqueLoopID() const override;
    uint32_t GetLogicTick() const override;
    uint64_t GetCurrentTimeMS() const override;
    void AddColouredRectangle(MW7Core& core, int x, int y, int w, int h, uint32_t colour, int blend) override;
    void AddElement(MW7Core& core, int x1, int y1, int x2, int y2, uint32_t colour, int blend) override;
    void AddGeneralLine(MW7Core& core, float x1, float y1, float x2, float y2, float width, uint32_t colour,
                        int blend) override;
    tweak::ClipEdges GetClipping(MW7Core& core) const override;
    void SetClipping(MW7Core& core, int x, int y, int w, int h, bool replace) override;
    void RestoreClipping(MW7Core& core, const tweak::ClipEdges& edges) override;
};

// Installs the one host unless a host is installed already.
void InstallTweakyGuiHost();

}  // namespace tvk::graphics
