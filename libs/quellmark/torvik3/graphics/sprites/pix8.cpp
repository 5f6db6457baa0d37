/*
 * Builds and reshapes palette sprites, whose pixels are indices and whose colours sit in a
 * separately held palette. Reshaping changes the index array and the frame and leaves the palette
 * alone; RgbAdjust and Contrast do the opposite, so they affect each sprite that shares the
 * palette. Copy gives an independent sprite, and Topix32 resolves the indices into colours.
 */
#include "quellmark/torvik3/graphics/sprites/pix8.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "quellmark/torvik3/graphics/sprites/sprite_reshape.h"

namespace tvk::quellmark::graphics {
namespace {

void Assign(Pix8& p, const detail::SpriteBox& box, const std::vector<uint8_t>& indices) {
    p.m_pixels = Array<uint8_t>(indices.begin(), indices.end());
    p.SetBox(box);
}

// Keeps the top byte and maps red, green and blue separately. f must return 0 to 255, since its
// results are shifted together without a mask; as a plain function pointer it takes only lambdas
// without captures.
uint32_t MapChannels(uint32_t colour, int (*f)(int, int), int arg0, int arg1, int arg2) {
    const int r = f(int((colour >> 16) & 0xFF), arg0);
    const int g = f(int((colour >> 8) & 0xFF), arg1);
    const int b = f(int(colour & 0xFF), arg2);
    return (colour & 0xFF000000u) | uint32_t(r << 16 | g << 8 | b);
}

}  // namespace

Pix8::Pix8(int width, int height, int paletteSize)
    : SpriteFrame(width, height),
      m_pixels(uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0))),
      m_palette(uint64_t(std::max(paletteSize, 0))) {}

std::unique_ptr<Pix8> Pix8::Copy() const {
    auto out = std::make_unique<Pix8>();
    out->m_pixels = m_pixels;
    // Copying the SharedArray itself would share the palette, so the entries are copied into a new
    // one.
    SharedArray<uint32_t> palette(m_palette.size());
    std::copy(m_palette.data(), m_palette.data() + m_palette.size(), palette.data());
    out->m_palette = std::move(palette);
    out->SetBox(Box());
    return out;
}

std::unique_ptr<Pix8> Pix8::CopyHFlip() const {
    std::unique_ptr<Pix8> out = Copy();
    out->HFlip();
    return out;
}

shared_ptr<Pix32> Pix8::Topix32() const {
    shared_ptr<Pix32> out = make_shared<Pix32>(m_width, m_height);
    // Each index must be below the palette size. The frame is set afterwards because the new
    // sprite starts out untrimmed.
    for (uint64_t i = 0; i < m_pixels.size(); ++i) out->m_pixels[i] = m_palette[m_pixels[i]];
    out->SetBox(Box());
    return out;
}

void Pix8::Untrim() {
    if (m_width == m_fullWidth && m_height == m_fullHeight) return;
    const std::vector<uint8_t> out =
        detail::Place(m_pixels.data(), Box(), m_offsetX, m_offsetY, m_fullWidth, m_fullHeight);
    Assign(*this, {m_fullWidth, m_fullHeight, 0, 0, m_fullWidth, m_fullHeight}, out);
}

void Pix8::Untrim(int margin) {
    detail::SpriteBox box = Box();
    std::vector<uint8_t> out;
    if (detail::UntrimMargin(m_pixels.data(), box, margin, out)) Assign(*this, box, out);
}

void Pix8::Rotate90Clockwise() {
    detail::SpriteBox box = Box();
    const std::vector<uint8_t> out = detail::Rotate90(m_pixels.data(), box, detail::Turn::CLOCKWISE);
    Assign(*this, box, out);
}

void Pix8::Rotate90Anticlockwise() {
    detail::SpriteBox box = Box();
    const std::vector<uint8_t> out = detail::Rotate90(m_pixels.data(), box, detail::Turn::ANTICLOCKWISE);
    Assign(*this, box, out);
}

void Pix8::HFlip() {
    detail::SpriteBox box = Box();
    detail::HFlip(m_pixels.data(), box);
    m_offsetX = box.offsetX;
}

void Pix8::VFlip() {
    detail::SpriteBox box = Box();
    detail::VFlip(m_pixels.data(), box);
    m_offsetY = box.offsetY;
}

void Pix8::HVFlip() {
    std::reverse(m_pixels.begin(), m_pixels.end());
    m_offsetX = m_fullWidth - m_width - m_offsetX;
    m_offsetY = m_fullHeight - m_height - m_offsetY;
}

void Pix8::HalveSize() {
    const int nw = m_fullWidth / 2, nh = m_fullHeight / 2;
    std::vector<uint8_t> out(size_t(std::max(nw, 0)) * size_t(std::max(nh, 0)), 0);
    for (int j = 0; j < m_height; ++j)
        for (int i = 0; i < m_width; ++i) {
            const int x = (m_offsetX + i) >> 1, y = (m_offsetY + j) >> 1;
            // With a full width of 5, nw is 2 and column 4 maps to 2, which is dropped. The shift
            // rounds down, so position -1 stays -1 and is dropped as well, where a division would
            // give 0.
            if (x < 0 || y < 0 || x >= nw || y >= nh) continue;
            out[size_t(y) * nw + x] = m_pixels[uint64_t(j) * uint64_t(m_width) + uint64_t(i)];
        }
    Assign(*this, {nw, nh, 0, 0, nw, nh}, out);
}

void Pix8::RgbAdjust(int red, int green, int blue) {
    // A channel may go down to 0 here, unlike in Pix32, because transparency depends on the index
    // and not on the colour.
    for (uint64_t i = 0; i < m_palette.size(); ++i)
        m_palette[i] = MapChannels(
            m_palette[i], [](int c, int d) { return std::clamp(c + d, 0, 255); }, red, green, blue);
}

void Pix8::Contrast(int factor) {
    // Factor 256 leaves a channel as it is, and 65280 is 255 * 256. With factor 384, channel 100
    // gives 38400 >> 8 = 150, while 200 gives 76800 and stops at 255.
    auto scale = [](int c, int f) {
        const int v = f * c;
        if (v < 0) return 0;
        return v < 65280 ? v >> 8 : 255;
    };
    for (uint64_t i = 0; i < m_palette.size(); ++i)
        m_palette[i] = MapChannels(m_palette[i], scale, factor, factor, factor);
}

}  // namespace tvk::quellmark::graphics
