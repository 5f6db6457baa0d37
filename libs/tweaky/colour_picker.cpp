/*
 * Edits one colour through a swatch and channel sliders that all work on the shared array m_rgba,
 * held in 0..255. SetTweaky builds the children; until then the setters just store values, and the
 * sliders pick them up later. A slider change writes its channel, redraws the gradients and raises
 * Changed, while a swatch change also moves the sliders. SetColour and the getters convert between
 * the caller's range and 0..255.
 */
#include "tweaky/colour_picker.h"

#include <cmath>

#include "math/scalar/scalar.h"
#include "tweaky/gradient_slider.h"
#include "tweaky/swatch.h"

namespace tvk::tweak {

ColourPicker::ColourPicker(const char* name, bool hasAlpha, const math::Range<float>& colourRange)
    : Container(name), m_colourRange(colourRange), m_intensityRange(0.0f, 0.0f), m_hdr(false),
      m_hasAlpha(hasAlpha) {}

ColourPicker::ColourPicker(const char* name, bool hasAlpha, const math::Range<float>& colourRange,
                           const math::Range<float>& intensityRange)
    : Container(name), m_colourRange(colourRange), m_intensityRange(intensityRange), m_hdr(true),
      m_hasAlpha(hasAlpha) {}

void ColourPicker::SetTweaky(const weak_ptr<Tweaky>& tweaky) {
    // The root must be stored before Initialise runs, because Add hands it on to the new children.
    // Building them here and not in the constructor also matters: the handlers need
    // shared_from_this, which works only once a shared_ptr owns the picker.
    Container::SetTweaky(tweaky);
    Initialise();
}

// An index other than 0, 1 or 2 gives the alpha slider, which is null in a picker without alpha.
const shared_ptr<GradientSlider>& ColourPicker::GetChannelSlider(int channel) const {
    switch (channel) {
        case 0:
            return m_redSlider;
        case 1:
            return m_greenSlider;
        case 2:
            return m_blueSlider;
        default:
            return m_alphaSlider;
    }
}

void ColourPicker::Initialise() {
    if (m_initialised) return;
    CreateSwatch();
    m_redSlider = CreateRGBASlider("R", &m_rgba[0]);
    m_greenSlider = CreateRGBASlider("G", &m_rgba[1]);
    m_blueSlider = CreateRGBASlider("B", &m_rgba[2]);
    if (m_hasAlpha) {
        m_alphaSlider = CreateRGBASlider("A", &m_rgba[3]);
    } else {
        // Without alpha the channel stays at full, so GetColour4 returns the top of the colour
        // range as w.
        m_rgba[3] = 255.0f;
    }
    if (m_hdr) CreateIntensitySlider();
    // Set last, since the Update methods take this flag to mean that the sliders exist. It also
    // stops a second SetTweaky from adding another set of children.
    m_initialised = true;
}

void ColourPicker::CreateSwatch() {
    // The swatch gets pointers into m_rgba, so it shares the channels with the sliders and has no
    // copy to keep in step.
    m_swatch = tvk::make_shared<Swatch>(&m_rgba[0], &m_rgba[1], &m_rgba[2], &m_rgba[3]);
    Add(m_swatch);
    // Weak, because the picker owns the swatch and the swatch holds the handler; a shared pointer
    // would keep both alive for good.
    weak_ptr<Control> self(shared_from_this());
    m_swatch->SetHandler([self](const Event& e) {
        shared_ptr<Control> control = self.lock();
        if (!control || e.name != Event::Changed) return;
        auto* picker = static_cast<ColourPicker*>(control.get());
        picker->UpdateSliderGradients();
        picker->UpdateSliderValues();
        picker->Raise(Event::Changed);
    });
}

shared_ptr<GradientSlider> ColourPicker::CreateRGBASlider(const char* name, float* channel) {
    shared_ptr<GradientSlider> slider = tvk::make_shared<GradientSlider>(name, 0.0f, 255.0f, 1.0f);
    Add(slider);
    weak_ptr<Control> self(shared_from_this());
    slider->SetHandler([self, channel](const Event& e) {
        shared_ptr<Control> control = self.lock();
        if (!control) return;
        auto* picker = static_cast<ColourPicker*>(control.get());
        auto* source = static_cast<GradientSlider*>(e.control.get());
        if (e.name == Event::Shown) source->SetSliderDiscrete(*channel);
        if (e.name == Event::Changed) {
            *channel = source->GetCurrentValue();
            // Moving one slider alters the colours along the others, but their values stay as they
            // are, so the gradients alone are refreshed.
            picker->UpdateSliderGradients();
            picker->Raise(Event::Changed);
        }
    });
    return slider;
}

void ColourPicker::CreateIntensitySlider() {
    const int places = math::GetDecimalPlaces(m_intensityRange.max - m_intensityRange.min) + 3;
    // The step is a power of ten finer than the range's own precision: if GetDecimalPlaces gives
    // 0, places is 3 and the step is 0.001.
    const float step = float(std::pow(0.1, places));
    m_intensitySlider = tvk::make_shared<GradientSlider>("Intensity", m_intensityRange.min, m_intensityRange.max, step);
    Add(m_intensitySlider);
    m_intensitySlider->SetGradient(0x000000FFu, 0xFFFFFFFFu);
    weak_ptr<Control> self(shared_from_this());
    m_intensitySlider->SetHandler([self](const Event& e) {
        shared_ptr<Control> control = self.lock();
        if (!control) return;
        auto* picker = static_cast<ColourPicker*>(control.get());
        if (e.name == Event::Shown) picker->m_intensitySlider->SetSliderDiscrete(picker->m_intensity);
        if (e.name == Event::Changed) {
            picker->m_intensity = picker->m_intensitySlider->GetCurrentValue();
            picker->Raise(Event::Changed);
        }
    });
}

void ColourPicker::SetColour(const math::Vector3T<float>& c) {
    // The range must have a non-zero width, as it is the divisor. In a range of -1..1, a component
    // of 0 becomes (0 + 1) * 255 / 2 = 127.5, and GetColour3 turns that back into 0. Nothing is
    // clamped here.
    const float span = m_colourRange.max - m_colourRange.min;
    m_rgba[0] = (c.x - m_colourRange.min) * 255.0f / span;
    m_rgba[1] = (c.y - m_colourRange.min) * 255.0f / span;
    m_rgba[2] = (c.z - m_colourRange.min) * 255.0f / span;
    if (m_initialised) {
        UpdateSliderGradients();
        UpdateSliderValues();
    }
}

void ColourPicker::SetColour(const math::Vector4T<float>& c) {
    const float span = m_colourRange.max - m_colourRange.min;
    // Alpha is stored first so that the three-component call below refreshes the sliders with all
    // four channels in place. It uses the same range as the colour.
    m_rgba[3] = (c.w - m_colourRange.min) * 255.0f / span;
    SetColour(math::Vector3T<float>(c.x, c.y, c.z));
}

math::Vector3T<float> ColourPicker::GetColour3() const {
    const float span = m_colourRange.max - m_colourRange.min;
    return math::Vector3T<float>(m_rgba[0] * span / 255.0f + m_colourRange.min,
                                 m_rgba[1] * span / 255.0f + m_colourRange.min,
                                 m_rgba[2] * span / 255.0f + m_colourRange.min);
}

math::Vector4T<float> ColourPicker::GetColour4() const {
    const float span = m_colourRange.max - m_colourRange.min;
    const math::Vector3T<float> c = GetColour3();
    return math::Vector4T<float>(c.x, c.y, c.z, m_rgba[3] * span / 255.0f + m_colourRange.min);
}

void ColourPicker::SetIntensity(float intensity) {
    m_intensity = intensity;
    if (m_initialised && m_intensitySlider) m_intensitySlider->SetSliderDiscrete(intensity);
}

void ColourPicker::UpdateSliderGradients() {
    if (!m_initialised) return;
    const float r = m_rgba[0] / 255.0f;
    const float g = m_rgba[1] / 255.0f;
    const float b = m_rgba[2] / 255.0f;
    using V = math::Vector4T<float>;
    // Each slider runs its own channel from 0 to 1 with the others held: for channels 255, 0, 0
    // the green slider goes from (1, 0, 0) to (1, 1, 0).
    m_redSlider->SetGradient(V(0, g, b, 1), V(1, g, b, 1));
    m_greenSlider->SetGradient(V(r, 0, b, 1), V(r, 1, b, 1));
    m_blueSlider->SetGradient(V(r, g, 0, 1), V(r, g, 1, 1));
    if (m_alphaSlider) m_alphaSlider->SetGradient(V(r, g, b, 0), V(r, g, b, 1));
}

void ColourPicker::UpdateSliderValues() {
    if (!m_initialised) return;
    m_redSlider->SetSliderDiscrete(m_rgba[0]);
    m_greenSlider->SetSliderDiscrete(m_rgba[1]);
    m_blueSlider->SetSliderDiscrete(m_rgba[2]);
    if (m_alphaSlider) m_alphaSlider->SetSliderDiscrete(m_rgba[3]);
}

bool ColourPicker::OnClick(float x, float y, bool pressed) {
    const bool used = Container::OnClick(x, y, pressed);
    // Container::OnClick sends Clicked for a child's release but not for its press; this call
    // raises it for both.
    if (used) Raise(Event::Clicked);
    return used;
}

void ColourPicker::InitDefault() {
    for (int i = 0; i < 4; ++i) m_defaultRgba[i] = m_rgba[i];
    m_defaultIntensity = m_intensity;
    Container::InitDefault();
    Raise(Event::Shown);
}

void ColourPicker::ResetToDefault() {
    for (int i = 0; i < 4; ++i) m_rgba[i] = m_defaultRgba[i];
    if (m_hdr) SetIntensity(m_defaultIntensity);
    UpdateSliderGradients();
    UpdateSliderValues();
    Container::ResetToDefault();
    // Raised after the channels, sliders and children have been reset, so a bound handler copies
    // out at the end.
    Raise(Event::Changed);
}

}  // namespace tvk::tweak
