#include "tweaky/slider.h"

#include <algorithm>
#include <cstdlib>

#include "hal/input/input_state.h"
#include "hal/input/key_codes.h"
#include "math/scalar/scalar.h"
#include "tvl/string/text_conversion.h"
#include "tweaky/tweaky.h"

namespace tvk::tweak {

Slider::Slider(const char* name, float min, float max, float step)
    : Control(0, 0, Type::SLIDER, name), m_label(m_text), m_min(min), m_max(std::max(min, max)),
      m_step(std::min(max - min, step)) {
    if (shared_ptr<Tweaky> root = m_tweaky.lock()) {
        int w = 0;
        int h = 0;
        if (root->GetTextSize(w, h, m_label, 0)) {
            m_labelWidth = w;
            m_labelHeight = h;
        }
    }
    m_labelHeight += 5;
    m_minText = Format(m_min);
    m_maxText = Format(m_max);
}

std::string Slider::Format(float value) {
    char buffer[64] = {};
    stringtools::ToText(buffer, sizeof buffer, value);
    return std::string(buffer).substr(0, 16);
}

void Slider::SetCurrentValue(float value) {
    m_targetValue = value;
    const float rounded = math::RoundToNearest(value, m_step);
    m_currentValue = std::clamp(rounded, m_min, m_max);
}

bool Slider::HandleBoundsCheck(float x, float y) const {
    return float(m_thumbRect.x1 - m_thumbWidth) <= x && x <= float(m_thumbRect.x2 + m_thumbWidth) &&
           float(m_thumbRect.y1) <= y && y <= float(m_thumbRect.y2 + m_labelHeight / 2);
}

bool Slider::GetControlSize(int& w, int& h) {
    shared_ptr<Tweaky> root = m_tweaky.lock();
    int lw = 0;
    int lh = 0;
    if (root && root->GetTextSize(lw, lh, m_label, 0)) {
        m_labelWidth = lw;
        m_labelHeight = lh;
        LayOut(root->GetMinControlHeight());
    }
    if (m_width <= 0 || m_height <= 0) return false;
    w = m_width;
    h = m_height;
    return true;
}

void Slider::LayOut(int H) {
    m_thumbHeight = H;
    m_thumbWidth = int(m_thumbWidthScale * float(H));
    m_barHeight = int(m_barHeightScale * float(H));
    m_width = std::max(2 * m_thumbWidth + m_barWidth, m_labelWidth);
    m_height = (m_labelHeight + m_labelGap) * 2 + m_barHeight;
    m_unitsPerPixel = (m_max - m_min) / float(m_width);
}

void Slider::DrawThumb(Tweaky& root, int x, int y) {
    const bool highlight = (m_mouseOverThumb || m_dragging) && m_mouseOver;
    SetColour(0x303030FFu, highlight);
    root.FillRect(x + 1, y + 1, m_thumbWidth + 1, m_thumbHeight + 1);
    SetColour(0x3030C0FFu, highlight);
    root.FillRect(x, y, m_thumbWidth, m_thumbHeight);
    SetColour(0x8080FFFFu, highlight);
    root.DrawRect(x, y, m_thumbWidth, m_thumbHeight, false);
}

void Slider::Draw(int px, int py) {
    const int ox = px + m_x;
    const int oy = py + m_y;
    m_placement = Placement{ox, oy, ox + m_width, oy + m_height};
    const int by = oy + m_labelHeight + m_labelGap;
    m_barRect = Placement{ox, by, ox + m_barWidth + m_thumbWidth, by + m_barHeight};
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root) return;
    m_thumbOffset = int((m_targetValue - m_min) * float(m_barWidth - m_thumbWidth) / (m_max - m_min));
    const int d = m_barHeight / 2 - m_thumbHeight / 2;
    m_thumbRect = Placement{ox + m_thumbOffset, m_barRect.y1 + d, ox + m_thumbOffset + m_thumbWidth, m_barRect.y2 - d};
    root->SetColour(0xE0E0E0FFu);
    root->TextDraw(ox, oy, m_label, 0, 0, false);
    root->SetColour(0x707070FFu);
    root->FillRect(m_barRect.x1, m_barRect.y1, m_barWidth, m_barHeight);
    DrawThumb(*root, m_thumbRect.x1, m_thumbRect.y1);
    root->SetColour(0xE0E0E0FFu);
    m_valueText = Format(m_currentValue);
    int tw = 0;
    int th = 0;
    const int textY = m_thumbRect.y2;
    if (root->GetTextSize(tw, th, m_minText, 0) && m_thumbOffset >= tw + m_x) {
        root->TextDraw(ox, textY, m_minText, 0, 0, false);
    }
    if (root->GetTextSize(tw, th, m_maxText, 0) && m_thumbOffset <= m_barWidth - (tw + m_thumbWidth)) {
        root->TextDraw(ox + m_barWidth - tw, textY, m_maxText, 0, 0, false);
    }
    if (root->GetTextSize(tw, th, m_valueText, 0)) {
        const int vx = m_thumbOffset >= m_barWidth / 2 ? ox + m_thumbOffset - tw : ox + m_thumbOffset;
        root->TextDraw(vx, textY, m_valueText, 0, 0, false);
    }
}

bool Slider::OnClick(float x, float y, bool pressed) {
    if (pressed && m_mouseOver && m_mouseOverThumb) {
        m_dragging = true;
        m_lastMouseX = x;
        SetFocus();
        return true;
    }
    if (pressed && m_barRect.IsInside(int(x), int(y))) {
        SetFocus();
        SetSlider(m_min + (m_max - m_min) * (x - float(m_barRect.x1)) / float(m_barRect.x2 - m_barRect.x1));
        m_lastMouseX = x;
        m_dragging = true;
        return true;
    }
    if (m_dragging) {
        ClearFocus();
        m_dragging = false;
        return true;
    }
    return false;
}

bool Slider::OnMouseMove(float x, float) {
    if (!m_dragging) {
        m_lastMouseX = x;
        return false;
    }
    using input::InputState;
    const bool control = InputState::IsKeyDown(input::KEY_CONTROL_LEFT) || InputState::IsKeyDown(62);
    const bool shift = InputState::IsKeyDown(input::KEY_SHIFT_LEFT) || InputState::IsKeyDown(60);
    const bool option = InputState::IsKeyDown(input::KEY_ALT_LEFT) || InputState::IsKeyDown(61);
    float v = 0.0f;
    if (!control) {
        v = m_min + (m_max - m_min) * (x - float(m_barRect.x1)) / float(m_barWidth);
    } else {
        const float dx = x - m_lastMouseX;
        float u = shift ? std::min(m_step / m_slowDragDivisor, m_unitsPerPixel) : std::min(m_step, m_unitsPerPixel);
        if (option && m_step * m_fastDragFactor < m_unitsPerPixel) u *= m_fastDragFactor;
        v = m_targetValue + dx * u;
    }
    SetSlider(std::clamp(v, m_min, m_max));
    m_lastMouseX = x;
    return true;
}

bool Slider::OnMouseOver(float x, float y) {
    m_mouseOverThumb = HandleBoundsCheck(x, y);
    m_lastMouseX = x;
    return false;
}

void Slider::ResetToDefault() {
    if (m_currentValue == m_defaultValue) return;
    SetSlider(m_defaultValue);
    Raise(Event::Changed);
}

bool Slider::LoadSettings(const TweakSettingsValue& value) {
    SetSlider(std::strtof(value.value.c_str(), nullptr));
    return true;
}

void Slider::SaveSettings(TweakSettingsValue& value) { value.value = Format(m_currentValue); }

template void Slider::SetSlider<float>(float);
template void Slider::SetSlider<unsigned int>(unsigned int);

}  // namespace tvk::tweak
