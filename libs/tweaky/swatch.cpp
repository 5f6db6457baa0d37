/*
 * Draws a colour bar with its fold-out picker and keeps three forms of one colour in step: the
 * owner's float channels, the packed m_colour and m_hsl. An edit goes from Pick or the saturation
 * slider into m_hsl, UpdateRGB writes the channels, and then Changed is raised. A change by the
 * owner is noticed in Draw, which runs UpdateHSL the other way. SetTweaky must come first because
 * it builds the slider, and GetControlSize must precede Draw because it sets the heights used for
 * drawing and hit rectangles. The picker's colour table is shared by all swatches.
 */
#include "tweaky/swatch.h"

#include <algorithm>

#include "math/colour/colour_hsl.h"
#include "math/colour/packed_colour.h"
#include "tweaky/gradient_slider.h"
#include "tweaky/tweaky.h"
#include "tweaky/tweaky_host.h"

namespace tvk::tweak {

int32_t Swatch::m_pickerWidth = 250;
int32_t Swatch::m_pickerHeight = 250 / 2;
std::vector<uint32_t> Swatch::m_pickerData;
bool Swatch::m_createdPicker = false;

namespace {
math::ColourHSL ToHSL(const math::Vector3T<float>& v) { return math::ColourHSL{v.x, v.y, v.z}; }
}  // namespace

// Without an alpha pointer m_alpha points into this very object, so a member-wise copy would refer
// to the other swatch's alpha.
Swatch::Swatch(float* red, float* green, float* blue, float* alpha)
    : Control(0, 0, Type::SWATCH, ""), m_red(red), m_green(green), m_blue(blue),
      m_alpha(alpha != nullptr ? alpha : &m_ownAlpha) {}

void Swatch::SetTweaky(const weak_ptr<Tweaky>& tweaky) {
    m_tweaky = tweaky;
    Initialise();
}

// Called from SetTweaky and not from the constructor, since shared_from_this needs a shared_ptr
// that already owns the swatch.
void Swatch::Initialise() {
    m_saturationSlider = tvk::make_shared<GradientSlider>("Saturation", 0.0f, 1.0f, 0.01f);
    m_saturationSlider->SetTweaky(m_tweaky);
    // The swatch owns the slider and the slider owns this handler, so a strong pointer here would
    // form a cycle that never frees either.
    weak_ptr<Control> self(shared_from_this());
    m_saturationSlider->SetHandler([self](const Event& e) {
        shared_ptr<Control> control = self.lock();
        if (!control) return;
        auto* swatch = static_cast<Swatch*>(control.get());
        if (e.name == Event::Shown) swatch->m_saturationSlider->SetSliderDiscrete(swatch->m_hsl.y);
        if (e.name == Event::Changed) {
            // Hue and lightness stay as they are, so the gradient's ends need no refresh here.
            swatch->m_hsl.y = swatch->m_saturationSlider->GetCurrentValue();
            swatch->UpdateRGB();
            swatch->Raise(Event::Changed);
        }
    });
    UpdateHSL();
}

bool Swatch::GetControlSize(int& w, int& h) {
    if (shared_ptr<Tweaky> root = m_tweaky.lock()) m_swatchHeight = root->GetMinControlHeight();
    m_width = 250;
    m_height = m_swatchHeight;
    // Open, the control grows by the field and the slider: with a 15 pixel bar, a 20 pixel slider
    // and the 125 pixel field it is 15 + 125 + 20 + 2 = 162 high, closed only 17.
    if (m_pickerOpen && m_saturationSlider) {
        int sw = 0;
        int sh = 0;
        m_saturationSlider->GetControlSize(sw, sh);
        m_sliderHeight = sh;
        m_height += m_pickerHeight + sh;
    }
    m_height += 2;
    if (m_width <= 0 || m_height <= 0) return false;
    w = m_width;
    h = m_height;
    return true;
}

void Swatch::CreatePicker() {
    const int cols = m_pickerWidth / 3;
    const int rows = m_pickerHeight / 3;
    m_pickerData.assign(size_t(cols) * size_t(cols), 0u);
    float lightness = 1.0f;
    // One cell stands for 3 by 3 pixels, so 250 by 125 gives 83 columns and 41 rows. Hue grows
    // from 0 to the right; lightness falls from 1 in the top row to about 0.02 in the last.
    for (int i = 0; i < rows; ++i, lightness -= 1.0f / float(rows)) {
        float hue = 0.0f;
        for (int j = 0; j < cols; ++j, hue += 1.0f / float(cols)) {
            m_pickerData[size_t(i) * size_t(cols) + size_t(j)] =
                math::R8G8B8A8FromColour4(math::HSLToRGB(math::ColourHSL{hue, 1.0f, lightness}, 1.0f));
        }
    }
    m_createdPicker = true;
}

void Swatch::DrawPicker(Tweaky& root, int x, int y) {
    m_pickerWidth = m_width;
    m_pickerHeight = m_pickerWidth / 2;
    // The table is built once, at the width of that moment, and later draws index it with their
    // own column count, so m_width has to be the same for every swatch.
    if (!m_createdPicker) CreatePicker();
    TweakyHost* host = GetTweakyHost();
    if (host == nullptr || root.GetMW7Core() == nullptr) return;
    const int cols = m_pickerWidth / 3;
    const int rows = m_pickerHeight / 3;
    // The cells go straight to the host, so the scroll is taken off by hand.
    int sx = 0;
    int sy = 0;
    root.GetScroll(sx, sy);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            host->AddColouredRectangle(*root.GetMW7Core(), x + 3 * j - sx, y + 3 * i - sy, 3, 3,
                                       m_pickerData[size_t(i) * size_t(cols) + size_t(j)], 1);
        }
    }
    // The marker takes its colour from half the hue circle away and from the mirrored lightness,
    // to stand out from the field. With hue 0 and lightness 0.25 that is column 41 and row 10,
    // whose lightness is about 0.76.
    const int column = (std::clamp(int(float(cols) * m_hsl.x), 0, cols - 1) + m_pickerWidth / 6) % cols;
    const int row = std::clamp(int(float(rows) * m_hsl.z), 0, rows - 1);
    host->AddColouredRectangle(*root.GetMW7Core(), x + int(float(m_pickerWidth) * m_hsl.x) - sx - 2,
                               y + int(float(m_pickerHeight) * (1.0f - m_hsl.z)) - sy - 2, 4, 4,
                               m_pickerData[size_t(row) * size_t(cols) + size_t(column)], 1);
}

void Swatch::DrawTriangle(Tweaky& root, int x, int y) {
    root.SetColour(uint32_t(255 - int(*m_red)) << 24 | uint32_t(255 - int(*m_green)) << 16 |
                   uint32_t(255 - int(*m_blue)) << 8 | 0xFFu);
    // A smaller margin under the mouse makes the triangle larger. For S = 15 and m = 4, n is 7 and
    // 4 lines are drawn, each a pixel shorter at both ends; they stack downwards when open and to
    // the right when closed.
    const int m = m_mouseOver && m_mouseOverSwatch ? 2 : 4;
    const int S = m_swatchHeight;
    const int n = S - 2 * m;
    const int lines = (n + 1) / 2;
    for (int i = 0; i < lines; ++i) {
        if (m_pickerOpen) {
            const int ly = y + n / 2 + i;
            root.DrawLine(x + m + i, ly, x + S - m - i, ly, true);
        } else {
            const int lx = x + n / 2 + i;
            root.DrawLine(lx, y + m + i, lx, y + S - m - i, true);
        }
    }
}

void Swatch::Draw(int px, int py) {
    const int ox = px + m_x;
    const int oy = py + m_y;
    m_placement = Placement{ox, oy, ox + m_width, oy + m_height};
    m_swatchRect = Placement{ox, oy, ox + m_width, oy + m_swatchHeight};
    const int fy = oy + m_swatchHeight + m_sliderHeight + 2;
    m_pickerRect = Placement{ox, fy, ox + m_pickerWidth, fy + m_pickerHeight};
    shared_ptr<Tweaky> root = m_tweaky.lock();
    if (!root) return;
    // Each channel has to lie in 0..255, or its bits would spill into its neighbours. The
    // comparison is on whole numbers, so an outside change below one unit can go unnoticed.
    const uint32_t packed = uint32_t(int(*m_red)) << 24 | uint32_t(int(*m_green)) << 16 |
                            uint32_t(int(*m_blue)) << 8 | uint32_t(int(*m_alpha));
    if (packed != m_colour) {
        m_colour = packed;
        UpdateHSL();
    }
    root->SetColour(0x707070FFu);
    root->DrawRect(px, py, m_width, m_swatchHeight, false);
    if ((m_colour & 0xFFu) != 0xFFu) GradientSlider::DrawAlphaBackground(*root, px + 1, py + 1, m_width, m_swatchHeight);
    root->SetColour(m_colour);
    root->FillRect(px, py, m_width, m_swatchHeight);
    DrawTriangle(*root, px, py);
    if (m_pickerOpen && m_saturationSlider) {
        m_saturationSlider->Draw(px, py + m_swatchHeight + 1);
        int sw = 0;
        int sh = 0;
        m_saturationSlider->GetControlSize(sw, sh);
        DrawPicker(*root, px + 2, py + m_swatchHeight + sh + 2);
    }
}

// Expects a point inside m_pickerRect, which keeps both results within 0..1. A point 50 right of
// and 25 below the top left corner gives hue 0.2 and lightness 0.8. Changed comes last so that
// handlers read the new channels.
void Swatch::Pick(float x, float y) {
    m_hsl.x = (x - float(m_pickerRect.x1)) / float(m_pickerWidth);
    m_hsl.z = (float(m_pickerRect.y1) - y) / float(m_pickerHeight) + 1.0f;
    UpdateRGB();
    UpdateSaturationGradient();
    Raise(Event::Changed);
}

bool Swatch::OnClick(float x, float y, bool pressed) {
    if (pressed && m_swatchRect.IsInside(int(x), int(y))) {
        m_pickerOpen = !m_pickerOpen;
        return true;
    }
    if (!m_pickerOpen) return false;
    // The slider is offered releases as well as presses, before the field, so that it can end a
    // drag.
    if (m_saturationSlider && m_saturationSlider->OnClick(x, y, pressed)) return true;
    if (pressed && m_pickerRect.IsInside(int(x), int(y))) {
        SetFocus();
        Pick(x, y);
        return true;
    }
    if (!pressed) ClearFocus();
    return false;
}

bool Swatch::OnMouseMove(float x, float y) {
    if (m_pickerOpen && m_pickerRect.IsInside(int(x), int(y))) {
        Pick(x, y);
        return true;
    }
    return false;
}

bool Swatch::OnMouseOver(float x, float y) {
    if (m_swatchRect.IsInside(int(x), int(y))) {
        m_mouseOverSwatch = true;
        if (m_saturationSlider) m_saturationSlider->SetMouseOver(false);
        return true;
    }
    m_mouseOverSwatch = false;
    if (m_saturationSlider && m_saturationSlider->BoundsCheck(x, y)) {
        m_saturationSlider->SetMouseOver(true);
        return m_saturationSlider->OnMouseOver(x, y);
    }
    if (m_saturationSlider) m_saturationSlider->SetMouseOver(false);
    return false;
}

bool Swatch::OnMouseWheel(float x, float y, float delta) {
    return m_saturationSlider ? m_saturationSlider->OnMouseWheel(x, y, delta) : false;
}

void Swatch::DoOnShown() {
    if (m_saturationSlider) m_saturationSlider->DoOnShown();
    Control::DoOnShown();
}

// HSL, gradient and slider are rebuilt from the channels as they stand before Changed goes out.
void Swatch::ResetToDefault() {
    UpdateHSL();
    UpdateSaturationGradient();
    if (m_saturationSlider) m_saturationSlider->SetSliderDiscrete(m_hsl.y);
    Raise(Event::Changed);
}

void Swatch::UpdateRGB() {
    const math::Vector4T<float> rgb = math::HSLToRGB(ToHSL(m_hsl), *m_alpha / 255.0f);
    // Red, green and blue are truncated just as Draw does it, so a pick is not taken for an
    // outside change: 127.5 packs as 127 while the float channel keeps its fraction.
    m_colour = uint32_t(rgb.x * 255.0f) << 24 | uint32_t(rgb.y * 255.0f) << 16 | uint32_t(rgb.z * 255.0f) << 8 |
               uint32_t(rgb.w * 255.0f);
    *m_red = rgb.x * 255.0f;
    *m_green = rgb.y * 255.0f;
    *m_blue = rgb.z * 255.0f;
}

void Swatch::UpdateHSL() {
    const float oldHue = m_hsl.x;
    const float oldSaturation = m_hsl.y;
    const math::Vector3T<float> rgb(*m_red / 255.0f, *m_green / 255.0f, *m_blue / 255.0f);
    const math::ColourHSL hsl = math::RGBToHSL(rgb);
    m_hsl = math::Vector3T<float>(hsl.hue, hsl.saturation, hsl.lightness);
    const float mx = std::max({rgb.x, rgb.y, rgb.z});
    const float mn = std::min({rgb.x, rgb.y, rgb.z});
    const float s = mx + mn;
    // For 204, 102, 102 the sum is 1.2, the divisor 0.8 and the saturation 0.4 / 0.8 = 0.5. Black
    // and white give a divisor of 0, which must not be divided by.
    const float divisor = s / 2.0f > 0.5f ? 2.0f - s : s;
    const float saturation = divisor != 0.0f ? (mx - mn) / divisor : 0.0f;
    // Greys compute to 0 and keep the former saturation, so the slider does not jump when a colour
    // passes through grey.
    m_hsl.y = saturation > 0.0f && saturation < 1.0f ? saturation : oldSaturation;
    // A grey has no hue of its own: it keeps the one shown before.
    if (m_hsl.y == 0.0f || mx == mn) m_hsl.x = oldHue;
    if (m_saturationSlider) m_saturationSlider->SetSliderDiscrete(m_hsl.y);
    UpdateSaturationGradient();
}

void Swatch::UpdateSaturationGradient() {
    if (!m_saturationSlider) return;
    // The ends show the current hue and lightness at saturation 0 and 1, so this has to run
    // whenever either of those two changes.
    m_saturationSlider->SetGradient(math::HSLToRGB(math::ColourHSL{m_hsl.x, 0.0f, m_hsl.z}, 1.0f),
                                    math::HSLToRGB(math::ColourHSL{m_hsl.x, 1.0f, m_hsl.z}, 1.0f));
}

}  // namespace tvk::tweak
