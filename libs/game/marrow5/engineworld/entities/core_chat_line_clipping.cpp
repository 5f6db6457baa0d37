/*
 * Saves the core's clipping edges on a push and restores them on the pop, so a PopClip needs its
 * PushClip first.
 */
#include "game/marrow5/engineworld/entities/core_chat_line_clipping.h"

#include "graphics/marrow7/mw7_core.h"

namespace tvk {

void CoreChatLineClipping::PushClip(int x, int y, int width, int height) {
    const graphics::ClippingRectangle& current = m_core.GetClippingRectangle();
    m_left = current.m_left;
    m_top = current.m_top;
    m_right = current.m_right;
    m_bottom = current.m_bottom;
    m_core.SetClippingRectangle(x, y, width, height, false);
}

void CoreChatLineClipping::PopClip() {
    // Edges become a size again: left 10 and right 110 give width 100.
    m_core.SetClippingRectangle(m_left, m_top, m_right - m_left, m_bottom - m_top, true);
}

}  // namespace tvk
