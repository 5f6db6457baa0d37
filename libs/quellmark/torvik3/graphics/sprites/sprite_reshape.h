#pragma once
// The reshaping operations both sprite kinds share (trim, untrim, rotate,
// flip, pad), written once over the stored values and the six size and
// offset fields. Each takes the stored values and returns the new ones.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace tvk::quellmark::graphics::detail {

struct SpriteBox {
    int32_t width = 0;
    int32_t height = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t fullWidth = 0;
    int32_t fullHeight = 0;
};

template <class T>
std::vector<T> Crop(const T* src, const SpriteBox& box, int left, int top, int w, int h) {
    std::vector<T> out(size_t(std::max(w, 0)) * size_t(std::max(h, 0)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[size_t(y) * w + x] = src[size_t(top + y) * box.width + left + x];
    return out;
}

// The stored image placed at (left, top) of a zero-filled w x h image.
template <class T>
std::vector<T> Place(const T* src, const SpriteBox& box, int left, int top, int w, int h) {
    std::vector<T> out(size_t(w) * size_t(h), T(0));
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) out[size_t(top + y) * w + left + x] = src[size_t(y) * box.width + x];
    return out;
}

// Cut to the bounding box of the non-zero values; 0 x 0 when there are none.
// Returns false when the box is the stored image already.
template <class T>
bool Trim(const T* src, SpriteBox& box, std::vector<T>& out) {
    const int w = box.width, h = box.height;
    auto rowUsed = [&](int y) {
        for (int x = 0; x < w; ++x)
            if (src[size_t(y) * w + x] != 0) return true;
        return false;
    };
    int bottom = h - 1;
    while (bottom >= 0 && !rowUsed(bottom)) --bottom;
    if (bottom < 0) {
        if (w == 0 && h == 0) return false;
        out.clear();
        box.width = 0;
        box.height = 0;
        return true;
    }
    int top = 0;
    while (top < bottom && !rowUsed(top)) ++top;
    int left = w, right = -1;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < w; ++x)
            if (src[size_t(y) * w + x] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    const int nw = right - left + 1, nh = bottom - top + 1;
    if (left == 0 && top == 0 && nw == w && nh == h) return false;
    out = Crop(src, box, left, top, nw, nh);
    box.width = nw;
    box.height = nh;
    box.offsetX += left;
    box.offsetY += top;
    return true;
}

// Widened by up to margin on each side without leaving the full box. Returns
// false when there is nothing to do.
template <class T>
bool UntrimMargin(const T* src, SpriteBox& box, int margin, std::vector<T>& out) {
    if (box.width == box.fullWidth && box.height == box.fullHeight) return false;
    const int left = std::min(box.offsetX, margin);
    const int top = std::min(box.offsetY, margin);
    const int right = std::min(margin, box.fullWidth - box.width - box.offsetX);
    const int bottom = std::min(margin, box.fullHeight - box.height - box.offsetY);
    const int nw = left + box.width + right, nh = top + box.height + bottom;
    out = Place(src, box, left, top, nw, nh);
    box.width = nw;
    box.height = nh;
    box.offsetX -= left;
    box.offsetY -= top;
    return true;
}

enum class Turn { CLOCKWISE, ANTICLOCKWISE };

// A quarter turn: the new image is as wide as the old is high. Clockwise,
// new (x, y) is old (y, oh - 1 - x); anticlockwise, old (ow - 1 - y, x).
template <class T>
std::vector<T> Rotate90(const T* src, SpriteBox& box, Turn turn) {
    const bool clockwise = turn == Turn::CLOCKWISE;
    const int ow = box.width, oh = box.height;
    std::vector<T> out(size_t(ow) * size_t(oh));
    for (int y = 0; y < ow; ++y)
        for (int x = 0; x < oh; ++x)
            out[size_t(y) * oh + x] = clockwise ? src[size_t(oh - 1 - x) * ow + y] : src[size_t(x) * ow + (ow - 1 - y)];
    const SpriteBox old = box;
    box.width = oh;
    box.height = ow;
    box.offsetX = clockwise ? old.fullHeight - old.height - old.offsetY : old.offsetY;
    box.offsetY = clockwise ? old.offsetX : old.fullWidth - old.width - old.offsetX;
    box.fullWidth = old.fullHeight;
    box.fullHeight = old.fullWidth;
    return out;
}

// In place.
template <class T>
void HFlip(T* pixels, SpriteBox& box) {
    for (int y = 0; y < box.height; ++y)
        std::reverse(pixels + size_t(y) * box.width, pixels + size_t(y + 1) * box.width);
    box.offsetX = box.fullWidth - box.width - box.offsetX;
}
template <class T>
void VFlip(T* pixels, SpriteBox& box) {
    for (int y = 0; y < box.height / 2; ++y)
        std::swap_ranges(pixels + size_t(y) * box.width, pixels + size_t(y + 1) * box.width,
                         pixels + size_t(box.height - 1 - y) * box.width);
    box.offsetY = box.fullHeight - box.height - box.offsetY;
}

}  // namespace tvk::quellmark::graphics::detail
