#pragma once
// A single-instance, closable debug window on the debug UI manager: the
// first SetVisible makes the one instance (unless one was made already) and
// hands it to the manager, which keeps it until the manager itself goes;
// hiding never destroys it. The derived display draws its contents in
// DrawDisplay.
#include <imgui.h>

#include <memory>
#include <string>

#include "core/assert.h"
#include "debug/debug_ui_element.h"
#include "debug/debug_ui_manager.h"

namespace tvk::quellmark {

template <class T>
class DebugDisplay : public ::tvk::debug::DebugUIElement {
public:
    static void SetVisible(bool visible) {
        if (m_self == nullptr) ::tvk::debug::DebugUIManager::Instance().TransferOwnership(std::make_unique<T>());
        static_cast<DebugDisplay&>(*m_self).m_visible = visible;
    }
    // The instance, or null before the first SetVisible (and after the
    // manager is gone).
    static T* GetInstance() { return m_self; }

    bool IsVisible() const { return m_visible; }
    const std::string& GetTitle() const { return m_title; }

    void DrawDebug() override {
        if (!m_visible) return;
        if (ImGui::Begin(m_title.c_str(), &m_visible)) DrawDisplay();
        ImGui::End();
    }

protected:
    // The instance stands from its construction, so one made elsewhere (a
    // test's, over its own folder) and handed to the manager is the one shown.
    DebugDisplay() {
        TVK_ASSERT_MSG(!m_self, "Attempted to instantiate multiple instances of debug display.");
        m_self = static_cast<T*>(this);
    }
    ~DebugDisplay() override { m_self = nullptr; }

    virtual void DrawDisplay() = 0;

    std::string m_title;
    bool m_visible = false;

private:
    static inline T* m_self = nullptr;
};

}  // namespace tvk::quellmark
