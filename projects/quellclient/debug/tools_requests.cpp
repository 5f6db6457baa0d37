/*
 * Counts the tool requests under one mutex, so the commands and the render thread that serves them
 * see whole values.
 */
#include "quellclient/debug/tools_requests.h"

namespace tvk::quellmark {

ToolsRequests& ToolsRequests::Instance() {
    static ToolsRequests requests;
    return requests;
}

void ToolsRequests::ToggleTweakPages() {
    std::lock_guard<std::mutex> lock(m_pendingLock);
    ++m_pending.tweakPageToggles;
}

void ToolsRequests::ShowDebugOverlay() {
    std::lock_guard<std::mutex> lock(m_pendingLock);
    ++m_pending.overlayShows;
}

void ToolsRequests::OpenEngineConsole() {
    std::lock_guard<std::mutex> lock(m_pendingLock);
    ++m_pending.consoleOpens;
}

// Copying and zeroing share one lock, so a request made meanwhile waits and is counted in the next
// Take.
ToolsRequests::Pending ToolsRequests::Take() {
    std::lock_guard<std::mutex> lock(m_pendingLock);
    const Pending taken = m_pending;
    m_pending = Pending();
    return taken;
}

ToolsRequests::Pending ToolsRequests::Peek() const {
    std::lock_guard<std::mutex> lock(m_pendingLock);
    return m_pending;
}

}  // namespace tvk::quellmark
