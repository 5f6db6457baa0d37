#pragma once
// A control with an on/off state and a label to the right of a square box
// as wide as the control is high: the base of check boxes and radio
// buttons. Stored as "1" or "0".
#include "tweaky/control.h"

namespace tvk::tweak {

class Tickable : public Control {
public:
    Tickable(int x, int y, Type type, const std::string& text, bool ticked)
        : Control(x, y, type, text), m_ticked(ticked), m_defaultTicked(ticked) {}

    bool IsTicked() const override { return m_ticked; }
    void SetTicked(bool ticked) override { m_ticked = ticked; }
    void InitDefault() override { m_defaultTicked = m_ticked; }
    void ResetToDefault() override {}
    void Draw(int x, int y) override;
    bool GetControlSize(int& w, int& h) override;
    bool LoadSettings(const TweakSettingsValue& value) override;
    void SaveSettings(TweakSettingsValue& value) override { value.value = m_ticked ? "1" : "0"; }
    virtual void DrawTick(int x, int y) = 0;

    bool GetDefaultTicked() const { return m_defaultTicked; }

protected:
    bool m_ticked;
    bool m_defaultTicked;
};

}  // namespace tvk::tweak
