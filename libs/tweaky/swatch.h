#pragma once
// A colour as a bar (over a checkerboard when translucent) with a triangle;
// a press on the bar opens a hue and lightness field with a saturation
// slider below it. It edits three or four float channels of 0..255 reached
// through pointers and follows them when their owner changes them.
#include <cstdint>
#include <vector>

#include "math/vector/vector3.h"
#include "tweaky/control.h"

namespace tvk::tweak {

class GradientSlider;

class Swatch : public Control {
public:
    // Without alpha the swatch uses its own, 255.
    Swatch(float* red, float* green, float* blue, float* alpha);

    void Draw(int x, int y) override;
    bool GetControlSize(int& w, int& h) override;
    bool OnClick(float x, float y, bool pressed) override;
    bool OnMouseMove(float x, float y) override;
    bool OnMouseOver(float x, float y) override;
    bool OnMouseWheel(float x, float y, float delta) override;
    void DoOnShown() override;
    void ResetToDefault() override;
    void SetTweaky(const weak_ptr<Tweaky>& tweaky) override;

    void Initialise();
    void UpdateHSL();
    void UpdateRGB();
    void UpdateSaturationGradient();
    bool IsPickerOpen() const { return m_pickerOpen; }
    const math::Vector3T<float>& GetHSL() const { return m_hsl; }
    const shared_ptr<GradientSlider>& GetSaturationSlider() const { return m_saturationSlider; }
    const Placement& GetSwatchRect() const { return m_swatchRect; }
    const Placement& GetPickerRect() const { return m_pickerRect; }
    uint32_t GetColour() const { return m_colour; }

    static int32_t m_pickerWidth;
    static int32_t m_pickerHeight;
    static std::vector<uint32_t> m_pickerData;
    static bool m_createdPicker;

private:
    void Pick(float x, float y);
    void CreatePicker();
    void DrawPicker(Tweaky& root, int x, int y);
    void DrawTriangle(Tweaky& root, int x, int y);

    shared_ptr<GradientSlider> m_saturationSlider;
    Placement m_swatchRect;
    Placement m_pickerRect;
    bool m_pickerOpen = false;
    bool m_mouseOverSwatch = false;
    int32_t m_swatchHeight = 15;
    int32_t m_sliderHeight = 0;
    float* m_red;
    float* m_green;
    float* m_blue;
    float* m_alpha;
    float m_ownAlpha = 255.0f;
    math::Vector3T<float> m_hsl{0.0f, 0.0f, 0.0f};
    uint32_t m_colour = 0;
};

}  // namespace tvk::tweak
