/*
 * Show makes a demo element only while none lives and gives it to the manager, whose frames then
 * call the draw methods.
 */
#include "debug/debug_ui_demo.h"

#include <imgui.h>

#include <memory>

#include "debug/debug_ui_manager.h"
#include "logger/logger.h"

namespace tvk::debug {

void DebugUIDemo::Show() {
    if (s_current != nullptr) return;
    LOG_INFO("Debug UI demo shown");
    DebugUIManager::Instance().TransferOwnership(std::make_unique<DebugUIDemo>());
}

void DebugUIDemo::DrawDebugMainMenu() {
    if (ImGui::BeginMenu("Debug")) {
        ImGui::MenuItem("ImGui Demo", nullptr, &m_showDemo);
        ImGui::EndMenu();
    }
}

void DebugUIDemo::DrawDebug() {
    // The close button clears the flag through this pointer; the element itself stays registered.
    if (m_showDemo) ImGui::ShowDemoWindow(&m_showDemo);
}

}  // namespace tvk::debug
