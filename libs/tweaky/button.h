#pragma once
// A push button: drawn sunken while held, `Clicked` on the release wherever
// the pointer is. Without a fixed width it fits its text with 2 pixels
// before it; with one the text is centred.
#include "tweaky/control.h"

namespace tvk::tweak {

class Button : public Control {
public:
    explicit Button(const char* name) : Control(0, 0, Type::BUTTON, name) {}
    Button(const char* name, int width) : Control(0, 0, Type::BUTTON, name), m_fixedWidth(width) {}

    void OnFocusChanged(bool focused) override {
        if (!focused) m_pressed = false;
    }
    void Draw(int x, int y) override;
    bool GetControlSize(int& w, int& h) override;
    bool OnClick(float x, float y, bool pressed) override;
    bool OnMouseMove(float x, float y) override {
        m_pressed = BoundsCheck(x, y);
        return true;
    }
    bool OnMouseOver(float, float) override { return true; }

    bool IsPressed() const { return m_pressed; }
    int GetTextOffset() const { return m_textOffset; }

private:
    bool m_pressed = false;
    int32_t m_fixedWidth = -1;
    int32_t m_textOffset = -1;
};

}  // namespace tvk::tweak
