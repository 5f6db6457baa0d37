#pragma once
// Four 8-bit insets (left, top, right, bottom); 255 marks a side unset.
// The kinds of margin are the component kinds' own.
#include <cstdint>

namespace tvk::ui {

enum class MarginType : uint8_t {};

struct Margin {
    static constexpr uint8_t UNSET = 255;
    uint8_t m_left = 0;
    uint8_t m_top = 0;
    uint8_t m_right = 0;
    uint8_t m_bottom = 0;

    Margin() = default;
    explicit Margin(uint8_t v) : m_left(v), m_top(v), m_right(v), m_bottom(v) {}
    bool Valid() const { return m_left != UNSET && m_top != UNSET && m_right != UNSET && m_bottom != UNSET; }
    bool operator==(const Margin& o) const {
        return m_left == o.m_left && m_top == o.m_top && m_right == o.m_right && m_bottom == o.m_bottom;
    }
};

}  // namespace tvk::ui
