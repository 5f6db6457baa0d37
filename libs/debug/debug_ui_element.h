#pragma once
// The base of every Dear ImGui debug window: it registers with the debug UI
// manager when made and unregisters when destroyed; the manager calls
// LogicDebug each logic tick and DrawDebug in each frame it draws.
namespace tvk::debug {

class DebugUIElement {
public:
    DebugUIElement();
    virtual ~DebugUIElement();
    DebugUIElement(const DebugUIElement&) = delete;
    DebugUIElement& operator=(const DebugUIElement&) = delete;

    // Menus of the main menu bar (drawn only when the manager shows it).
    virtual void DrawDebugMainMenu() {}
    virtual void DrawDebug() = 0;
    virtual void LogicDebug(bool) {}
    virtual void NotifyDebugRegistration(bool registered) { m_registered = registered; }

    void RegisterDebug();
    void UnregisterDebug();
    bool IsRegistered() const { return m_registered; }

private:
    bool m_registered = false;
};

}  // namespace tvk::debug
