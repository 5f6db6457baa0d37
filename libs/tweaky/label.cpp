#include "tweaky/label.h"

#include <algorithm>

#include "tweaky/tweaky.h"

namespace tvk::tweak {

void Label::Draw(int x, int y) {
    m_placement = Placement{x + m_x, y + m_y, x + m_x + m_width, y + m_y + m_height};
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root) return;
    SetColour(0xE0E0E0FFu, m_mouseOver);
    root->TextDraw(x + m_x, y + m_y + root->GetTextCenterYOffset(unsigned(m_height)), m_text, m_maxWidth, m_height,
                   false);
}

bool Label::GetControlSize(int& w, int& h) {
    shared_ptr<Tweaky> root = m_tweaky.lock();
    int tw = 0;
    int th = 0;
    if (root && root->GetTextSize(tw, th, m_text, m_maxWidth)) {
        const int minimum = root->GetMinControlHeight();
        if (m_nonShrinking) {
            m_width = std::max(tw, m_width);
            m_height = std::max(minimum, m_height);
        } else {
            m_width = tw;
            m_height = minimum;
        }
    }
    if (m_width <= 0 && m_height <= 0) return false;
    w = m_width;
    h = m_height;
    return true;
}

}  // namespace tvk::tweak
