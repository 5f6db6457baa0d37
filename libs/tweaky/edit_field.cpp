/*
 * Lays out, paints and feeds input to a captioned text box whose text, cursor and selection live
 * in the EditLine it owns. GetControlSize stores the sizes that Draw turns into the placement, and
 * OnClick later finds the box from that placement's right edge. Typing, a reset and loaded
 * settings compare the text first and raise Changed only on a difference.
 */
#include "tweaky/edit_field.h"

#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "hal/input/key_codes.h"
#include "tweaky/tweaky.h"

namespace tvk::tweak {

// If the label cannot be measured, the sizes from the last successful call stand; the result is
// false only while neither size has been set.
bool EditField::GetControlSize(int& w, int& h) {
    shared_ptr<Tweaky> root = m_tweaky.lock();
    int tw = 0;
    int th = 0;
    if (root && root->GetTextSize(tw, th, m_text, 0)) {
        m_height = root->GetMinControlHeight() + 4;
        m_width = tw + m_fieldWidth + 2;
    }
    if (m_width <= 0 && m_height <= 0) return false;
    w = m_width;
    h = m_height + 2;
    return true;
}

void EditField::Draw(int px, int py) {
    const int ox = px + m_x;
    const int oy = py + m_y;
    const int H = m_height;
    m_placement = Placement{ox, oy, ox + m_width, oy + H - 2};
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root) return;
    int bx = ox;
    if (!m_text.empty()) {
        SetColour(0xE0E0E0FFu, m_editLine.GetCursorShown());
        root->TextDraw(ox, oy + root->GetTextCenterYOffset(unsigned(H)), m_text, 0, 0, false);
        bx = ox + m_width - m_fieldWidth;
    }
    SetColour(0x707070FFu, m_mouseOver);
    root->FillRect(bx, oy, m_fieldWidth - 2, H - 2);
    root->DrawRect(bx, oy, m_fieldWidth - 2, H - 2, true);
    m_editLine.SetCursorShown(root->GetFocus().get() == this);
    int sx = 0;
    int sy = 0;
    root->GetScroll(sx, sy);
    // The scroll is taken off here because the edit line paints through the host and the font
    // helper, not through root.
    m_editLine.Draw(bx - sx + 2, oy - sy + 2, bx + m_fieldWidth - sx - 2, oy + H - sy - 4, root->GetFont(),
                    root->GetMW7Core(), root->GetFontHelper());
}

bool EditField::OnClick(float x, float, bool pressed) {
    if (!pressed) return true;
    SetFocus();
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (root && root->GetFont()) {
        // The box's left edge is x2 - m_fieldWidth, and the text's own scroll is added: x 250,
        // width 100, scroll 20 and x2 300 give offset 70.
        const int offset = int(x) + m_fieldWidth + m_editLine.GetScrollX() - m_placement.x2;
        m_editLine.SetPos(graphics::FontHelpers::PredictCharAtPosMultiline(
            m_editLine.GetString(), nullptr, offset, 0, root->GetFont()->GetFontMetrics(), graphics::TextFlags(1u)));
    }
    return true;
}

void EditField::ResetToDefault() {
    if (m_editLine.GetString() == m_defaultValue) return;
    m_editLine.SetText(m_defaultValue);
    Raise(Event::Changed);
}

bool EditField::LoadSettings(const TweakSettingsValue& value) {
    if (m_editLine.GetString() != value.value) {
        m_editLine.SetText(value.value);
        Raise(Event::Changed);
    }
    return true;
}

bool EditField::HandleChar(int ch) {
    const std::string before = m_editLine.GetString();
    m_editLine.HandleChar(ch);
    // EditLine::HandleChar returns true even for a character it drops, so comparing the text is
    // what detects an edit.
    if (m_editLine.GetString() != before) Raise(Event::Changed);
    return true;
}

bool EditField::HandleKeyDown(int key) {
    if (key == input::KEY_RETURN) {
        Raise(Event::Clicked);
        return true;
    }
    const std::string before = m_editLine.GetString();
    m_editLine.HandleKeyDown(key);
    if (m_editLine.GetString() != before) Raise(Event::Changed);
    return true;
}

}  // namespace tvk::tweak
