#pragma once
// Dear ImGui's own demo window as a debug element: "Debug" > "ImGui Demo" in
// the main menu bar, and the window itself until its close button.
#include "debug/debug_ui_element.h"

namespace tvk::debug {

class DebugUIDemo : public DebugUIElement {
public:
    // Makes the one demo element, owned by the manager; later calls do
    // nothing while it lives.
    static void Show();
    static DebugUIDemo* Current() { return s_current; }

    DebugUIDemo() { s_current = this; }
    ~DebugUIDemo() override { s_current = nullptr; }

    void DrawDebugMainMenu() override;
    void DrawDebug() override;
    bool IsShowingDemo() const { return m_showDemo; }

private:
    bool m_showDemo = true;
    static inline DebugUIDemo* s_current = nullptr;
};

}  // namespace tvk::debug
