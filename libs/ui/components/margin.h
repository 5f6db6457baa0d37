#pragma once
// Four 8-bit insets (left, top, right, bottom); 255 marks a side unset.
// Components keep content margins in it and sprites their slice edges.
// The kinds of margin are the component kinds' own.
#include <algorithm>
#include <cstdint>

#include "bytepacking/packet.h"
#include "core/assert.h"
#include "ui/stylesheets/style_entries.h"

namespace tvk::ui {

class StyleSheet;

enum class MarginType : uint8_t {};

struct Margin {
    static constexpr uint8_t UNSET = 255;
    uint8_t m_left = 0;
    uint8_t m_top = 0;
    uint8_t m_right = 0;
    uint8_t m_bottom = 0;

    Margin() = default;
    explicit Margin(uint8_t v) : m_left(v), m_top(v), m_right(v), m_bottom(v) {}
    Margin(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}
    // g1 left, top, right, bottom.
    explicit Margin(Packet& packet) : m_left(packet.g1()), m_top(packet.g1()), m_right(packet.g1()), m_bottom(packet.g1()) {}

    bool Valid() const { return m_left != UNSET && m_top != UNSET && m_right != UNSET && m_bottom != UNSET; }
    Margin GetValidOr(const Margin& other) const {
        return {Or(m_left, other.m_left), Or(m_top, other.m_top), Or(m_right, other.m_right),
                Or(m_bottom, other.m_bottom)};
    }
    Margin GetValidOr(uint8_t v) const { return GetValidOr(Margin(v)); }
    // A side as drawn: an unset side is no inset.
    static int32_t Side(uint8_t v) { return v == UNSET ? 0 : int32_t(v); }
    int32_t Left() const { return Side(m_left); }
    int32_t Top() const { return Side(m_top); }
    int32_t Right() const { return Side(m_right); }
    int32_t Bottom() const { return Side(m_bottom); }
    // Summed in int: two wide sides do not wrap.
    int32_t GetWidth() const { return Left() + Right(); }
    int32_t GetHeight() const { return Top() + Bottom(); }
    // Shrinks the rectangle to its content; the margin must be valid.
    void ApplyTo(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const {
        TVK_ASSERT_MSG(Valid(), "Valid()");
        x += m_left;
        y += m_top;
        w = std::max(0, w - m_left - m_right);
        h = std::max(0, h - m_top - m_bottom);
    }
    // Six entries from base: horizontal, vertical, left, top, right, bottom.
    // A side's own entry wins only when found in a sheet nearer than the
    // shared entry's; found sides are set, the others kept.
    void LoadFromStylesheet(StyleEntryID base, const StyleSheet& sheet);

    bool operator==(const Margin& o) const {
        return m_left == o.m_left && m_top == o.m_top && m_right == o.m_right && m_bottom == o.m_bottom;
    }

private:
    static uint8_t Or(uint8_t mine, uint8_t other) { return mine == UNSET ? other : mine; }
};

}  // namespace tvk::ui
