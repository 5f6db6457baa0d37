#pragma once
// A container of a swatch and one gradient slider per channel ("R", "G",
// "B", and "A" with alpha), plus "Intensity" in the high-dynamic-range form.
// It edits channels of 0..255 and gives and takes colours in its creator's
// range. Its children are made when it is given its root.
#include "math/scalar/range.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "tweaky/container.h"

namespace tvk::tweak {

class GradientSlider;
class Swatch;

class ColourPicker : public Container {
public:
    ColourPicker(const char* name, bool hasAlpha, const math::Range<float>& colourRange);
    ColourPicker(const char* name, bool hasAlpha, const math::Range<float>& colourRange,
                 const math::Range<float>& intensityRange);

    void SetTweaky(const weak_ptr<Tweaky>& tweaky) override;
    void Initialise();
    void SetColour(const math::Vector3T<float>& colour);
    void SetColour(const math::Vector4T<float>& colour);
    math::Vector3T<float> GetColour3() const;
    math::Vector4T<float> GetColour4() const;
    void SetIntensity(float intensity);
    float GetIntensity() const { return m_intensity; }
    void UpdateSliderGradients();
    void UpdateSliderValues();
    bool OnClick(float x, float y, bool pressed) override;
    void InitDefault() override;
    void ResetToDefault() override;

    const float* GetChannels() const { return m_rgba; }
    const shared_ptr<Swatch>& GetSwatch() const { return m_swatch; }
    const shared_ptr<GradientSlider>& GetIntensitySlider() const { return m_intensitySlider; }
    const shared_ptr<GradientSlider>& GetChannelSlider(int channel) const;

    // The bound adders' handler: `Changed` copies the colour (and the
    // intensity, when given) out; `Shown` copies them in. V is a three- or
    // four-component float vector.
    template <class V>
    static Handler Binding(V* colour, float* intensity);

private:
    void CreateSwatch();
    shared_ptr<GradientSlider> CreateRGBASlider(const char* name, float* channel);
    void CreateIntensitySlider();

    shared_ptr<Swatch> m_swatch;
    shared_ptr<GradientSlider> m_redSlider;
    shared_ptr<GradientSlider> m_greenSlider;
    shared_ptr<GradientSlider> m_blueSlider;
    shared_ptr<GradientSlider> m_alphaSlider;
    shared_ptr<GradientSlider> m_intensitySlider;
    math::Range<float> m_colourRange;
    math::Range<float> m_intensityRange;
    bool m_hdr;
    bool m_hasAlpha;
    bool m_initialised = false;
    float m_rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_defaultRgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_intensity = 1.0f;
    float m_defaultIntensity = 1.0f;
};

template <class V>
Handler ColourPicker::Binding(V* colour, float* intensity) {
    return [colour, intensity](const Event& e) {
        auto* picker = static_cast<ColourPicker*>(e.control.get());
        if (e.name == Event::Changed) {
            if constexpr (sizeof(V) == sizeof(math::Vector4T<float>)) {
                *colour = picker->GetColour4();
            } else {
                const math::Vector3T<float> c = picker->GetColour3();
                colour->x = c.x;
                colour->y = c.y;
                colour->z = c.z;
            }
            if (intensity != nullptr) *intensity = picker->GetIntensity();
        }
        if (e.name == Event::Shown) {
            picker->SetColour(*colour);
            if (intensity != nullptr) picker->SetIntensity(*intensity);
        }
    };
}

}  // namespace tvk::tweak
