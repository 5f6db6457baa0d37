/*
 * Ties registration to an element's lifetime; the manager flips m_registered, through
 * NotifyDebugRegistration.
 */
#include "debug/debug_ui_element.h"

#include "core/assert.h"
#include "debug/debug_ui_manager.h"

namespace tvk::debug {

DebugUIElement::DebugUIElement() { RegisterDebug(); }

DebugUIElement::~DebugUIElement() { UnregisterDebug(); }

void DebugUIElement::RegisterDebug() {
    if (m_registered) return;
    DebugUIManager::Instance().Register(this);
    TVK_ASSERT_MSG(m_registered, "m_registered");
}

void DebugUIElement::UnregisterDebug() {
    // Already clear when the manager flushes an owned element, whose destructor then stops here.
    if (!m_registered) return;
    DebugUIManager::Instance().Unregister(this);
    TVK_ASSERT_MSG(!m_registered, "!m_registered");
}

}  // namespace tvk::debug
