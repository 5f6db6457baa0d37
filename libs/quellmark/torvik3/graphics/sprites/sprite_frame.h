#pragma once
// The size and place both sprite kinds keep for their stored pixels: the
// stored width and height, where they sit in the full (untrimmed) box, and
// the full box's size. Plotting at (x, y) puts stored pixel (i, j) at
// (x + m_offsetX + i, y + m_offsetY + j).
#include <cstdint>

#include "quellmark/torvik3/graphics/sprites/sprite_reshape.h"

namespace tvk::quellmark::graphics {

struct SpriteFrame {
    SpriteFrame() = default;
    // Untrimmed: the full box is the stored one.
    SpriteFrame(int width, int height) : m_width(width), m_height(height), m_fullWidth(width), m_fullHeight(height) {}

    detail::SpriteBox Box() const { return {m_width, m_height, m_offsetX, m_offsetY, m_fullWidth, m_fullHeight}; }
    void SetBox(const detail::SpriteBox& box) {
        m_width = box.width;
        m_height = box.height;
        m_offsetX = box.offsetX;
        m_offsetY = box.offsetY;
        m_fullWidth = box.fullWidth;
        m_fullHeight = box.fullHeight;
    }

    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_offsetX = 0;
    int32_t m_offsetY = 0;
    int32_t m_fullWidth = 0;
    int32_t m_fullHeight = 0;
};

}  // namespace tvk::quellmark::graphics
