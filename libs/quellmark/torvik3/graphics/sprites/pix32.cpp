/*
 * Builds, copies and edits 32-bit sprites held as stored pixels plus a frame that places them in a
 * full box. The reshaping methods fill a vector with the new pixels, through the sprite_reshape
 * helpers or their own loops, and hand it with the new box to Assign, which replaces array and
 * frame together. AddShadow, RgbAdjust and Multiply skip Assign and write in place. A value of 0
 * means transparent throughout, so the last two never turn a visible pixel into 0.
 */
#include "quellmark/torvik3/graphics/sprites/pix32.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "quellmark/torvik3/graphics/sprites/sprite_reshape.h"

namespace tvk::quellmark::graphics {
namespace {

// Fills a new array instead of writing into the old one, so another sprite sharing the old array
// keeps its image. The box must describe exactly these pixels.
void Assign(Pix32& p, const detail::SpriteBox& box, const std::vector<uint32_t>& pixels) {
    SharedArray<uint32_t> fresh(pixels.size());
    std::copy(pixels.begin(), pixels.end(), fresh.data());
    p.m_pixels = std::move(fresh);
    p.SetBox(box);
}

std::vector<uint32_t> PixelsOf(const Pix32& p) {
    const uint32_t* d = p.m_pixels.data();
    return d ? std::vector<uint32_t>(d, d + p.m_pixels.size()) : std::vector<uint32_t>();
}

}  // namespace

Pix32::Pix32(int width, int height) {
    Create(width, height);
}

Pix32::Pix32(SharedArray<uint32_t>&& pixels, int width, int height)
    : SpriteFrame(width, height), m_pixels(std::move(pixels)) {
    TVK_ASSERT(m_pixels.size() >= uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0)));
}

void Pix32::Create(int width, int height) {
    m_pixels = SharedArray<uint32_t>(uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0)));
    m_width = m_fullWidth = width;
    m_height = m_fullHeight = height;
    m_offsetX = m_offsetY = 0;
}

shared_ptr<Pix32> Pix32::Copy() const {
    shared_ptr<Pix32> out = make_shared<Pix32>();
    // Going through Assign gives the copy its own pixels, so CopyHFlip and CopyUntrim can change
    // it without touching this sprite.
    Assign(*out, Box(), PixelsOf(*this));
    return out;
}

shared_ptr<Pix32> Pix32::CopyHFlip() const {
    shared_ptr<Pix32> out = Copy();
    out->HFlip();
    return out;
}

shared_ptr<Pix32> Pix32::CopyUntrim() const {
    shared_ptr<Pix32> out = Copy();
    out->Untrim();
    return out;
}

void Pix32::Trim() {
    detail::SpriteBox box = Box();
    std::vector<uint32_t> out;
    if (detail::Trim(m_pixels.data(), box, out)) Assign(*this, box, out);
}

void Pix32::Untrim() {
    // Already at full size: the current array stays, and may still be shared afterwards.
    if (m_width == m_fullWidth && m_height == m_fullHeight) return;
    detail::SpriteBox box = Box();
    const std::vector<uint32_t> out =
        detail::Place(m_pixels.data(), box, m_offsetX, m_offsetY, m_fullWidth, m_fullHeight);
    box = {m_fullWidth, m_fullHeight, 0, 0, m_fullWidth, m_fullHeight};
    Assign(*this, box, out);
}

void Pix32::Untrim(int margin) {
    detail::SpriteBox box = Box();
    std::vector<uint32_t> out;
    if (detail::UntrimMargin(m_pixels.data(), box, margin, out)) Assign(*this, box, out);
}

void Pix32::Rotate90Clockwise() {
    detail::SpriteBox box = Box();
    const std::vector<uint32_t> out = detail::Rotate90(m_pixels.data(), box, detail::Turn::CLOCKWISE);
    Assign(*this, box, out);
}

void Pix32::Rotate90AntiClockwise() {
    detail::SpriteBox box = Box();
    const std::vector<uint32_t> out = detail::Rotate90(m_pixels.data(), box, detail::Turn::ANTICLOCKWISE);
    Assign(*this, box, out);
}

void Pix32::HFlip() {
    detail::SpriteBox box = Box();
    std::vector<uint32_t> out = PixelsOf(*this);
    detail::HFlip(out.data(), box);
    Assign(*this, box, out);
}

void Pix32::VFlip() {
    detail::SpriteBox box = Box();
    std::vector<uint32_t> out = PixelsOf(*this);
    detail::VFlip(out.data(), box);
    Assign(*this, box, out);
}

void Pix32::HVFlip() {
    detail::SpriteBox box = Box();
    std::vector<uint32_t> out = PixelsOf(*this);
    // Reversing the whole row-major array turns the image by 180 degrees, both flips in one step.
    // The offsets mirror too: width 4 at offset 1 in a full width of 10 moves to 10 - 4 - 1 = 5.
    std::reverse(out.begin(), out.end());
    box.offsetX = m_fullWidth - m_width - m_offsetX;
    box.offsetY = m_fullHeight - m_height - m_offsetY;
    Assign(*this, box, out);
}

void Pix32::AddOutline(uint32_t colour) {
    const std::vector<uint32_t> before = PixelsOf(*this);
    std::vector<uint32_t> out = before;
    const int w = m_width, h = m_height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            if (before[i] != 0) continue;
            // Looks at the unchanged copy, so a pixel coloured in this pass does not spread the
            // outline further. The x tests keep i - 1 and i + 1 from wrapping into the
            // neighbouring row.
            if ((x > 0 && before[i - 1] != 0) || (y > 0 && before[i - w] != 0) || (x < w - 1 && before[i + 1] != 0) ||
                (y < h - 1 && before[i + w] != 0))
                out[i] = colour;
        }
    Assign(*this, Box(), out);
}

void Pix32::AddShadow(uint32_t colour) {
    uint32_t* p = m_pixels.data();
    const int w = m_width;
    // Runs from the bottom right so that each up-left neighbour is read before it can be coloured
    // itself; the other way round, one shadow pixel would trail down the diagonal. Row 0 and
    // column 0 have no such neighbour.
    for (int y = m_height - 1; y >= 1; --y)
        for (int x = w - 1; x >= 1; --x) {
            const size_t i = size_t(y) * w + x;
            if (p[i] == 0 && p[i - w - 1] != 0) p[i] = colour;
        }
}

void Pix32::ScaleImageBounds(int margin) {
    if (margin < 1) return;
    // Place gets the margin as its offset, so the sprite's own offsets must be worked into the
    // pixels first.
    Untrim();
    const int nw = m_fullWidth + 2 * margin, nh = m_fullHeight + 2 * margin;
    const std::vector<uint32_t> out = detail::Place(m_pixels.data(), Box(), margin, margin, nw, nh);
    Assign(*this, {nw, nh, 0, 0, nw, nh}, out);
}

void Pix32::RgbAdjust(int red, int green, int blue) {
    uint32_t* p = m_pixels.data();
    for (uint64_t i = 0; i < m_pixels.size(); ++i) {
        const uint32_t c = p[i];
        if (c == 0) continue;
        // The floor of 1 keeps a visible pixel from becoming 0: red 16 adjusted by -32 gives 1.
        const int r = std::clamp(int((c >> 16) & 0xFF) + red, 1, 255);
        const int g = std::clamp(int((c >> 8) & 0xFF) + green, 1, 255);
        const int b = std::clamp(int(c & 0xFF) + blue, 1, 255);
        p[i] = uint32_t(r << 16 | g << 8 | b);
    }
}

void Pix32::Multiply(uint32_t colour) {
    uint32_t* p = m_pixels.data();
    const uint32_t cr = (colour >> 16) & 0xFF, cg = (colour >> 8) & 0xFF, cb = colour & 0xFF;
    for (uint64_t i = 0; i < m_pixels.size(); ++i) {
        const uint32_t c = p[i];
        if (c == 0) continue;
        const uint32_t r = ((c >> 16) & 0xFF) * cr / 255, g = ((c >> 8) & 0xFF) * cg / 255, b = (c & 0xFF) * cb / 255;
        const uint32_t v = r << 16 | g << 8 | b;
        // A dark result can reach 0, as 1 * 128 / 255 does in integers; storing 1 keeps the pixel
        // visible.
        p[i] = v == 0 ? 1 : v;
    }
}

}  // namespace tvk::quellmark::graphics
