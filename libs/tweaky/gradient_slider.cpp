/*
 * Adds a colour gradient bar and an editable number to Slider. Draw computes the thumb, text and
 * bar rectangles that OnClick tests, and the press decides between dragging the thumb, editing the
 * text and jumping to a spot on the bar. While the text is being edited, m_textFollowsValue is off
 * so that value changes do not overwrite it; dragging, Return or losing focus turns it on again.
 * The gradient's two colours are saved and loaded beside the value.
 */
#include "tweaky/gradient_slider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/fonts/font.h"
#include "graphics/fonts/font_helpers.h"
#include "hal/input/key_codes.h"
#include "math/colour/packed_colour.h"
#include "math/scalar/scalar.h"
#include "tweaky/tweaky.h"
#include "tweaky/tweaky_host.h"

namespace tvk::tweak {

namespace {
uint8_t ToByte(float c) { return uint8_t(std::clamp(std::round(c * 255.0f), 0.0f, 255.0f)); }
// The x component goes into the top byte and w into the lowest: (1, 0.5, 0, 1) packs to
// 0xFF8000FF.
uint32_t PackRounded(const math::Vector4T<float>& c) {
    return uint32_t(ToByte(c.x)) << 24 | uint32_t(ToByte(c.y)) << 16 | uint32_t(ToByte(c.z)) << 8 | ToByte(c.w);
}
}  // namespace

void GradientSlider::SetGradient(const math::Vector4T<float>& left, const math::Vector4T<float>& right) {
    m_gradient.left = left;
    m_gradient.right = right;
}

void GradientSlider::SetGradient(unsigned left, unsigned right) {
    SetGradient(math::Colour4FromR8G8B8A8(left), math::Colour4FromR8G8B8A8(right));
}

void GradientSlider::UpdateText() {
    m_editLine.SetText(Format(m_currentValue));
    if (m_currentValue == 0.0f) m_editLine.End();
}

void GradientSlider::SetCurrentValue(float value) {
    Slider::SetCurrentValue(value);
    // Typed characters set the slider too; rewriting the text at that moment could replace a
    // half-typed number such as "1.".
    if (m_textFollowsValue) UpdateText();
}

void GradientSlider::OnFocusChanged(bool focused) {
    if (focused) {
        // Focus gained by grabbing the thumb or the bar must not select the text and start
        // editing.
        if (m_dragging) return;
        m_editLine.SelectAll();
        m_editing = true;
        m_selectingText = false;
        m_textFollowsValue = false;
    } else {
        m_editLine.SetSelecting(false);
        m_editLine.SetSelectionStart(-1);
        m_textFollowsValue = true;
        UpdateText();
    }
}

// The label column and the bar share 250 pixels: a label of 60 and a thumb of 10 leave 180 for the
// bar, and a range of 90 then gives 0.5 units per pixel. The extra half thumb in m_width makes
// room for the thumb at the maximum, where it is centred on the bar's end.
void GradientSlider::LayOut(int H) {
    m_labelColumnWidth = std::max(15, m_thumbWidth + m_labelWidth);
    m_barHeight = H;
    m_barWidth = 250 - m_labelColumnWidth;
    m_labelHeight += 5;
    m_width = std::max(m_thumbWidth / 2 + 250, m_labelWidth);
    m_height = H + 2;
    m_thumbHeight = H;
    m_thumbWidth = int(0.5f * float(H));
    m_unitsPerPixel = (m_max - m_min) / float(m_barWidth);
}

void GradientSlider::DrawAlphaBackground(Tweaky& root, int x, int y, int W, int H) {
    if (W <= 0 || H <= 0) return;
    root.SetColour(0x909090FFu);
    const int cols = W / 7;
    const int rows = H / 7;
    for (int i = 0; i <= rows; ++i) {
        const int height = i == rows ? H - 7 * i - 1 : 7;
        // Starting at i % 2 and stepping by two shifts every other row by one square; the skipped
        // squares keep what was painted before. The last column and row are cut to fit: a width of
        // 180 gives column 25 a width of 4.
        for (int k = i % 2; k <= cols; k += 2) {
            const int width = k == cols ? W - 7 * k - 1 : 7;
            root.FillRect(x + 7 * k, y + 7 * i, width, height);
        }
    }
}

void GradientSlider::DrawBar(Tweaky& root, int x, int y) {
    if (m_gradient.left.w < 1.0f || m_gradient.right.w < 1.0f) {
        DrawAlphaBackground(root, x, y, m_barWidth, m_barHeight);
    }
    for (int off = 0; off < m_barWidth - 4; off += 4) {
        const float t = float(off) / float(m_barWidth);
        root.SetColour(PackRounded(math::Lerp(m_gradient.left, m_gradient.right, t)));
        root.FillRect(x + off, y, 4, m_barHeight);
        // The last piece takes the exact right colour, which t alone would not reach. For a bar of
        // 182, the strip at 176 is followed by a remainder at 180 that is 2 wide.
        if (off + 8 >= m_barWidth) {
            root.SetColour(PackRounded(m_gradient.right));
            root.FillRect(x + off + 4, y, m_barWidth - off - 4, m_barHeight);
            break;
        }
    }
}

void GradientSlider::Draw(int px, int py) {
    const int ox = px + m_x;
    const int oy = py + 1 + m_y;
    m_placement = Placement{ox, oy, ox + m_width, oy + m_height};
    m_barRect = Placement{ox + m_labelColumnWidth, oy, ox + m_labelColumnWidth + m_barWidth, oy + m_barHeight + 2};
    m_textRect = Placement{m_barRect.x1, m_barRect.y1, m_barRect.x1 + m_textBoxWidth, m_barRect.y2};
    // Centres the thumb on the value: 50 in a range of 0 to 100, on a bar of 180 with a thumb of
    // 10, gives 90 - 5 = 85, plus the label column.
    m_thumbOffset = int((m_currentValue - m_min) * float(m_barWidth) / (m_max - m_min) - float(m_thumbWidth / 2)) +
                    m_labelColumnWidth;
    m_thumbRect = Placement{ox + m_thumbOffset, oy, ox + m_thumbOffset + m_thumbWidth, oy + m_thumbHeight};
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root) return;
    root->SetColour(0xE0E0E0FFu);
    root->TextDraw(m_placement.x1, m_placement.y1 + root->GetTextCenterYOffset(unsigned(m_height)), m_label, 0, 0,
                   false);
    DrawBar(*root, m_barRect.x1, m_barRect.y1);
    DrawThumb(*root, ox + m_thumbOffset, oy);
    int tw = 0;
    int th = 0;
    root->GetTextSize(tw, th, m_editLine.GetString(), 0);
    m_textBoxWidth = int(float(tw) * 1.3f);
    // The rectangle set above used the previous draw's text width; it is corrected here so that
    // clicks match the text now shown.
    m_textRect.x2 = m_barRect.x1 + m_textBoxWidth;
    // Losing focus does not clear m_editing, so the focus has to be checked as well.
    m_editLine.SetCursorShown(m_editing && root->GetFocus().get() == this);
    int sx = 0;
    int sy = 0;
    root->GetScroll(sx, sy);
    const int x = ox + m_labelColumnWidth - sx + 1;
    const int y = oy - sy + root->GetTextCenterYOffset(unsigned(m_height));
    m_editLine.Draw(x, y, x + m_textBoxWidth, y + th, root->GetFont(), root->GetMW7Core(), root->GetFontHelper());
}

// The font is dereferenced without a check, so callers must make sure that root has one.
int GradientSlider::PredictIndex(Tweaky& root, float x) const {
    return graphics::FontHelpers::PredictCharAtPosMultiline(m_editLine.GetString(), nullptr,
                                                           int(x) - m_barRect.x1 - 2, 0,
                                                           root.GetFont()->GetFontMetrics(), graphics::TextFlags(1u));
}

bool GradientSlider::OnClick(float x, float y, bool pressed) {
    // A release ends dragging and text selection but leaves m_editing set, so typing can go on
    // after a click into the text.
    if (!pressed) {
        m_dragging = false;
        m_selectingText = false;
        m_editLine.SetSelecting(false);
        UpdateText();
        return true;
    }
    m_editLine.SetSelectionStart(-1);
    m_editing = false;
    const int ix = int(x);
    const int iy = int(y);
    // The order of the tests matters: the text lies on the bar and the thumb can cover both, so
    // the thumb goes first and the bar last.
    if (m_thumbRect.IsInside(ix, iy)) {
        m_textFollowsValue = true;
        // Must be set before SetFocus, because OnFocusChanged checks it to leave the text alone.
        m_dragging = true;
        SetFocus();
        m_lastMouseX = x;
        return true;
    }
    if (m_textRect.IsInside(ix, iy)) {
        SetFocus();
        shared_ptr<Tweaky> root = m_tweaky.lock();
        if (!root || !root->GetFont()) return false;
        const int index = PredictIndex(*root, x);
        TweakyHost* host = GetTweakyHost();
        const uint64_t now = host != nullptr ? host->GetCurrentTimeMS() : 0;
        // A second press up to 399 ms after the last one selects the whole text; a later one sets
        // the cursor and the anchor at the character hit.
        if (now > m_lastTextClickMs + 399) {
            m_editLine.SetPos(index);
            m_editLine.SetSelecting(true);
            m_editLine.SetSelectionStart(index);
        } else {
            m_editLine.SelectAll();
        }
        m_lastTextClickMs = now;
        m_editing = true;
        m_selectingText = true;
        m_textFollowsValue = false;
        return true;
    }
    if (m_barRect.IsInside(ix, iy)) {
        m_dragging = true;
        SetFocus();
        // Maps the position linearly to the range: with 0 to 100 and a bar from 70 to 250, x 115
        // gives 45 / 180 of the range, which is 25.
        SetSlider(m_min + (m_max - m_min) * (x - float(m_barRect.x1)) / float(m_barRect.x2 - m_barRect.x1));
        m_textFollowsValue = true;
        UpdateText();
        m_lastMouseX = x;
        return true;
    }
    return false;
}

bool GradientSlider::OnMouseMove(float x, float y) {
    const bool used = Slider::OnMouseMove(x, y);
    // The slider gets the move first; if it does not use it, only the cursor moves, and the anchor
    // set by the press stays and spans the selection.
    if (!used && m_selectingText) {
        shared_ptr<Tweaky> root = m_tweaky.lock();
        if (root && root->GetFont()) m_editLine.SetPos(PredictIndex(*root, x));
    }
    return used;
}

bool GradientSlider::HandleChar(int ch) {
    if (!m_editing) return false;
    const std::string before = m_editLine.GetString();
    m_editLine.HandleChar(ch);
    // atof reads the leading number and gives 0 if there is none, so "12abc" sets 12 and an empty
    // text sets 0, subject to what SetSlider accepts.
    SetSlider(float(std::atof(m_editLine.GetText())));
    if (m_editLine.GetString() != before) Raise(Event::Changed);
    return true;
}

// Returns false outside editing, leaving the key untaken. Return ends editing and rewrites the
// text from the current value; Tab and Down pass the focus on, and Up passes it back.
bool GradientSlider::HandleKeyDown(int key) {
    if (!m_editing) return false;
    if (key == input::KEY_RETURN) {
        m_editing = false;
        m_textFollowsValue = true;
        UpdateText();
        Raise(Event::Clicked);
        return true;
    }
    if (key == input::KEY_TAB || key == input::KEY_DOWN || key == input::KEY_UP) {
        if (shared_ptr<Tweaky> root = m_tweaky.lock()) {
            if (key == input::KEY_UP) {
                root->SetFocusPrevious();
            } else {
                root->SetFocusNext();
            }
            return true;
        }
    }
    return m_editLine.HandleKeyDown(key);
}

// Children that are missing leave their part unchanged, and unknown keys are ignored.
bool GradientSlider::LoadSettings(const TweakSettingsValue& value) {
    for (const auto& [key, child] : value.children) {
        if (key == "value") {
            Slider::LoadSettings(child);
        } else if (key == "leftColour") {
            m_gradient.left = math::Colour4FromR8G8B8A8(uint32_t(std::strtoul(child.value.c_str(), nullptr, 10)));
        } else if (key == "rightColour") {
            m_gradient.right = math::Colour4FromR8G8B8A8(uint32_t(std::strtoul(child.value.c_str(), nullptr, 10)));
        }
    }
    return true;
}

// The keys must match those in LoadSettings. Colours are written as decimal numbers, which is why
// loading parses them in base 10: 0xFF0000FF is stored as "4278190335".
void GradientSlider::SaveSettings(TweakSettingsValue& value) {
    value.children["value"].value = Format(m_currentValue);
    value.children["leftColour"].value = std::to_string(math::R8G8B8A8FromColour4(m_gradient.left));
    value.children["rightColour"].value = std::to_string(math::R8G8B8A8FromColour4(m_gradient.right));
}

}  // namespace tvk::tweak
