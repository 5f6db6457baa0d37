#pragma once
// What the staff's tool commands ask of the tools host: the commands run on
// the logic thread, the host lives on the render thread and takes the
// requests at its next frame. Each request is counted, so two "tweakpages"
// between frames open and close the window again, as typed.
#include <cstdint>
#include <mutex>

namespace tvk::quellmark {

class ToolsRequests {
public:
    struct Pending {
        uint32_t tweakPageToggles = 0;
        uint32_t overlayShows = 0;
        uint32_t consoleOpens = 0;
    };

    static ToolsRequests& Instance();

    void ToggleTweakPages();
    void ShowDebugOverlay();
    void OpenEngineConsole();
    // What was asked since the last call, and nothing left behind.
    Pending Take();
    // The same without taking it (tests).
    Pending Peek() const;

private:
    mutable std::mutex m_pendingLock;  // guards m_pending
    Pending m_pending;
};

}  // namespace tvk::quellmark
