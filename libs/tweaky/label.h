#pragma once
// Static text in a tweak panel; it never takes a click or the hover. With a
// maximum width of 1 or more the text wraps there; a non-shrinking label
// keeps the widest size it ever had.
#include "tweaky/control.h"

namespace tvk::tweak {

class Label : public Control {
public:
    explicit Label(const char* text) : Control(0, 0, Type::LABEL, text) {}

    void SetMaxWidth(int width) { m_maxWidth = width; }
    void SetNonShrinking() { m_nonShrinking = true; }

    void Draw(int x, int y) override;
    bool GetControlSize(int& w, int& h) override;
    bool OnClick(float, float, bool) override { return false; }
    bool OnMouseMove(float, float) override { return false; }
    bool OnMouseOver(float, float) override { return false; }
    bool OnMouseWheel(float, float, float) override { return false; }

private:
    bool m_nonShrinking = false;
    int32_t m_maxWidth = -1;
};

}  // namespace tvk::tweak
