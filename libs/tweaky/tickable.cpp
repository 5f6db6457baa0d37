/*
 * Measures, draws and loads the part of an on/off control its subclasses share: measuring stores
 * the width and height that drawing then uses, and the mark itself comes from the subclass's
 * DrawTick.
 */
#include "tweaky/tickable.h"

#include "tweaky/tweaky.h"

namespace tvk::tweak {

void Tickable::Draw(int x, int y) {
    m_placement = Placement{x + m_x, y + m_y, x + m_x + m_width, y + m_y + m_height};
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root) return;
    root->SetColour(m_mouseOver ? 0xFFFFFFFFu : 0xE0E0E0FFu);
    root->TextDraw(x + m_x + m_height, y + m_y + root->GetTextCenterYOffset(unsigned(m_height)), m_text, 0, 0,
                   false);
    DrawTick(x + m_x, y + m_y);
}

bool Tickable::GetControlSize(int& w, int& h) {
    shared_ptr<Tweaky> root = m_tweaky.lock();
    int tw = 0;
    int th = 0;
    if (root && root->GetTextSize(tw, th, m_text, 0)) {
        m_height = root->GetMinControlHeight();
        m_width = m_height + tw;
    }
    // Without a root or a font, the size measured last still stands.
    if (m_width < 1 && m_height < 1) return false;
    w = m_width;
    h = m_height;
    return true;
}

bool Tickable::LoadSettings(const TweakSettingsValue& value) {
    const bool ticked = value.value == "1";
    // Loading the state already held raises no Changed.
    if (ticked != m_ticked) {
        m_ticked = ticked;
        Raise(Event::Changed);
    }
    return true;
}

}  // namespace tvk::tweak
