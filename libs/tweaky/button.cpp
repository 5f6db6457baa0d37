/*
 * Measures, draws and answers clicks for a push button; GetControlSize has to succeed before Draw,
 * which relies on the width, height and text offset it leaves in the members.
 */
#include "tweaky/button.h"

#include "tweaky/tweaky.h"

namespace tvk::tweak {

bool Button::GetControlSize(int& w, int& h) {
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root) return false;
    int tw = 0;
    int th = 0;
    if (root->GetTextSize(tw, th, m_text, 0)) {
        if (m_fixedWidth == -1) {
            m_width = tw + 8;
            m_textOffset = 2;
        } else {
            m_width = m_fixedWidth;
            // A fixed width of 100 and text 40 wide give an offset of (100 - 40) / 2 = 30.
            m_textOffset = (m_fixedWidth - tw) / 2;
        }
        m_height = root->GetMinControlHeight() + 4;
    }
    // If the text could not be measured, the size from an earlier call still counts; the call
    // fails when no positive size is held.
    if (m_width <= 0 || m_height <= 0) return false;
    w = m_width;
    h = m_height;
    return true;
}

void Button::Draw(int px, int py) {
    const int ox = px + m_x;
    const int oy = py + m_y;
    m_placement = Placement{ox, oy, ox + m_width, oy + m_height};
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root) return;
    SetColour(0x707070FFu, m_mouseOver);
    root->FillRect(ox, oy, m_width, m_height);
    root->DrawRect(ox, oy, m_width, m_height, m_pressed);
    SetColour(0xE0E0E0FFu, m_mouseOver);
    const int p = m_pressed ? 1 : 0;
    root->TextDraw(ox + m_textOffset + p, oy + root->GetTextCenterYOffset(unsigned(m_height)) + p, m_text, m_width,
                   m_height, m_ignoreTags);
}

bool Button::OnClick(float, float, bool pressed) {
    m_pressed = pressed;
    if (pressed) {
        SetFocus();
    } else {
        Raise(Event::Clicked);
        if (shared_ptr<Tweaky> root = m_tweaky.lock()) root->ClearFocus();
    }
    return true;
}

}  // namespace tvk::tweak
