#pragma once
// A numeric slider: the label on one line and under it a bar with a
// draggable thumb, the range's ends at the bar's ends and the value beside
// the thumb. The value is rounded to the step (from zero) and clamped to the
// range; a new slider reads 1.5 until something sets it.
#include <cstdint>
#include <string>

#include "tweaky/control.h"

namespace tvk::tweak {

class Slider : public Control {
public:
    Slider(const char* name, float min, float max, float step);

    // Clamped, then rounded; `Changed` when the clamped value differs from
    // the current one.
    template <class T>
    void SetSlider(T value);
    // The same without an event.
    template <class T>
    void SetSliderDiscrete(T value);
    float GetCurrentValue() const { return m_currentValue; }
    float GetTargetValue() const { return m_targetValue; }
    float GetDefaultValue() const { return m_defaultValue; }
    float GetMin() const { return m_min; }
    float GetMax() const { return m_max; }
    float GetStep() const { return m_step; }
    bool IsDragging() const { return m_dragging; }
    const Placement& GetBarRect() const { return m_barRect; }
    const Placement& GetThumbRect() const { return m_thumbRect; }
    int GetThumbOffset() const { return m_thumbOffset; }
    // Whether the point is on the thumb, widened by a thumb width each side
    // and half a label height below.
    bool HandleBoundsCheck(float x, float y) const;

    virtual void SetCurrentValue(float value);

    void Draw(int x, int y) override;
    bool GetControlSize(int& w, int& h) override;
    bool OnClick(float x, float y, bool pressed) override;
    bool OnMouseMove(float x, float y) override;
    bool OnMouseOver(float x, float y) override;
    void InitDefault() override { m_defaultValue = m_currentValue; }
    void ResetToDefault() override;
    bool LoadSettings(const TweakSettingsValue& value) override;
    void SaveSettings(TweakSettingsValue& value) override;

    // The bound adders' handler for a variable of type T: `Changed` stores the
    // value (integers truncated) and then runs onChanged, when given; `Shown`
    // sets the slider from the variable.
    template <class T>
    static Handler Binding(T* value, const Handler& onChanged);

protected:
    // The sizes from the measured label and the panel's control height H.
    virtual void LayOut(int H);
    // "%f" without trailing zeros and point.
    static std::string Format(float value);
    void DrawThumb(Tweaky& root, int x, int y);

    float m_slowDragDivisor = 4.0f;
    float m_fastDragFactor = 4.0f;
    int32_t m_labelGap = 3;
    float m_barHeightScale = 0.75f;
    float m_thumbWidthScale = 0.5f;
    int32_t m_thumbOffset = 10;
    int32_t m_thumbWidth = 7;
    int32_t m_thumbHeight = 20;
    int32_t m_barWidth = 250;
    int32_t m_barHeight = 10;
    Placement m_barRect;
    Placement m_thumbRect;
    Placement m_textRect;
    std::string m_label;
    std::string m_minText;
    std::string m_maxText;
    std::string m_valueText;
    int32_t m_labelWidth = 50;
    int32_t m_labelHeight = 12;
    float m_currentValue = 1.5f;
    float m_targetValue = 1.5f;
    float m_defaultValue = 0.0f;
    float m_min;
    float m_max;
    float m_step;
    float m_unitsPerPixel = 0.01f;
    float m_lastMouseX = 0.0f;
    bool m_mouseOverThumb = false;
    bool m_dragging = false;
};

template <class T>
void Slider::SetSlider(T value) {
    float v = float(value);
    v = v < m_min ? m_min : (v > m_max ? m_max : v);
    const float old = m_currentValue;
    SetCurrentValue(v);
    if (v != old) Raise(Event::Changed);
}

template <class T>
void Slider::SetSliderDiscrete(T value) {
    float v = float(value);
    v = v < m_min ? m_min : (v > m_max ? m_max : v);
    SetCurrentValue(v);
}

template <class T>
Handler Slider::Binding(T* value, const Handler& onChanged) {
    return [value, onChanged](const Event& e) {
        auto* slider = static_cast<Slider*>(e.control.get());
        if (e.name == Event::Changed) {
            if constexpr (std::is_same_v<T, unsigned int>) {
                *value = static_cast<unsigned int>(static_cast<int64_t>(slider->GetCurrentValue()));
            } else {
                *value = static_cast<T>(slider->GetCurrentValue());
            }
            if (onChanged) onChanged(e);
        }
        if (e.name == Event::Shown) slider->SetSlider(float(*value));
    };
}

}  // namespace tvk::tweak
