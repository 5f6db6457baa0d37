#pragma once
// The value widgets the engine's tweak panels use: buttons, check boxes and
// sliders. Setters that take `raise` tell the handler like a user edit would;
// the plain setters change the shown value only.
#include <cmath>

#include "tweaky/control.h"

namespace tvk::tweak {

class Button final : public Control {
public:
    explicit Button(const char* name) : Control(name, ControlType::Button) {}
    void Click() { Raise(Event::Clicked); }
};

class CheckBox final : public Control {
public:
    explicit CheckBox(const char* name, bool ticked = false) : Control(name, ControlType::CheckBox), m_ticked(ticked) {}
    bool IsTicked() const { return m_ticked; }
    void SetTicked(bool ticked) { m_ticked = ticked; }
    // A user's click: the box flips and its handler hears `Changed`.
    void Toggle() {
        m_ticked = !m_ticked;
        Raise(Event::Changed);
    }
    void SetTickedAndRaise(bool ticked) {
        m_ticked = ticked;
        Raise(Event::Changed);
    }

private:
    bool m_ticked;
};

class Slider final : public Control {
public:
    Slider(const char* name, float minimum, float maximum, float step)
        : Control(name, ControlType::Slider), m_min(minimum), m_max(maximum), m_step(step), m_value(minimum) {}
    float GetMin() const { return m_min; }
    float GetMax() const { return m_max; }
    float GetStep() const { return m_step; }
    float GetValue() const { return m_value; }
    // Shown value, kept within the range.
    void SetSlider(float value) { m_value = Clamp(value); }
    // A user's drag: snapped to the step from the minimum, then `Changed`.
    void Drag(float value) {
        float v = Clamp(value);
        if (m_step > 0.0f) v = Clamp(m_min + std::round((v - m_min) / m_step) * m_step);
        m_value = v;
        Raise(Event::Changed);
    }

private:
    float Clamp(float v) const { return v < m_min ? m_min : (v > m_max ? m_max : v); }

    float m_min;
    float m_max;
    float m_step;
    float m_value;
};

}  // namespace tvk::tweak
