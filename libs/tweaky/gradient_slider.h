#pragma once
// A one-line slider for colour channels: label on the left, a bar filled
// with a colour gradient (over a checkerboard when translucent), the thumb
// on the bar and an editable value box at the bar's left end.
#include <cstdint>

#include "math/vector/vector4.h"
#include "tweaky/edit_line.h"
#include "tweaky/slider.h"

namespace tvk::tweak {

struct Gradient {
    math::Vector4T<float> left{0.0f, 0.0f, 0.0f, 0.0f};
    math::Vector4T<float> right{0.0f, 0.0f, 0.0f, 0.0f};
};

class GradientSlider : public Slider {
public:
    GradientSlider(const char* name, float min, float max, float step) : Slider(name, min, max, step) {}

    void SetGradient(const math::Vector4T<float>& left, const math::Vector4T<float>& right);
    void SetGradient(unsigned left, unsigned right);
    const Gradient& GetGradient() const { return m_gradient; }
    // The edit line shows the value.
    void UpdateText();
    EditLine& GetEditLine() { return m_editLine; }
    bool IsEditing() const { return m_editing; }
    const Placement& GetTextRect() const { return m_textRect; }
    int GetBarWidth() const { return m_barWidth; }

    void SetCurrentValue(float value) override;
    void OnFocusChanged(bool focused) override;
    void Draw(int x, int y) override;
    bool OnClick(float x, float y, bool pressed) override;
    bool OnMouseMove(float x, float y) override;
    bool LoadSettings(const TweakSettingsValue& value) override;
    void SaveSettings(TweakSettingsValue& value) override;
    bool HandleChar(int ch) override;
    bool HandleKeyDown(int key) override;
    bool HandleKeyUp(int key) override { return m_editLine.HandleKeyUp(key); }
    bool HasKeyboardNavigation() const override { return true; }

    // The bar at (x, y): 4-pixel stripes of the interpolated colour and a
    // last piece in the right colour, over the checkerboard when either end
    // is translucent.
    void DrawBar(Tweaky& root, int x, int y);
    // 7-pixel squares in 0x909090ff on every other place, over W x H.
    static void DrawAlphaBackground(Tweaky& root, int x, int y, int w, int h);

protected:
    // The bar beside the label column, the control one row high.
    void LayOut(int H) override;

private:
    int PredictIndex(Tweaky& root, float x) const;

    Gradient m_gradient;
    EditLine m_editLine;
    int32_t m_labelColumnWidth = 15;
    bool m_editing = false;
    bool m_selectingText = false;
    bool m_textFollowsValue = true;
    uint64_t m_lastTextClickMs = 0;
    int32_t m_textBoxWidth = 30;
};

}  // namespace tvk::tweak
