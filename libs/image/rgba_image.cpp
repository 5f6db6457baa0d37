/*
 * Builds, scales, pads, decorates and flips images kept as one block of four-byte pixels. The
 * block and the two sizes change together, because PixelAt indexes the block by the width and
 * checks nothing. Create empties the image before it looks at the new size, so a refusal leaves an
 * empty one. AddOutline and AddShadow draw on the copy that PadImage returns and hand back an
 * empty copy as their failure.
 */
#include "image/rgba_image.h"

#include <algorithm>
#include <cstring>

#include "core/assert.h"

namespace tvk {

// Destroy runs first and frees the old block, so `pixels` must not point into this image; it must
// hold w × h × 4 bytes. A zero side is accepted: 3 × 0 returns true with no bytes, and IsValid()
// stays false.
bool RGBAImage::Create(int32_t w, int32_t h, const void* pixels) {
    Destroy();
    TVK_ASSERT_MSG(w >= 0 && h >= 0, "negative image size");
    // ByteSize converts through uint32_t, so a size of -1 × 0 would count as zero bytes and pass
    // the limit below with a negative width.
    if (w < 0 || h < 0) return false;
    const size_t bytes = ByteSize(w, h);
    if (bytes > MAX_BYTE_SIZE) return false;
    if (pixels != nullptr) {
        const uint8_t* src = static_cast<const uint8_t*>(pixels);
        m_colourData.assign(src, src + bytes);
    } else {
        m_colourData.assign(bytes, 0);
    }
    m_width = w;
    m_height = h;
    return true;
}

bool RGBAImage::CreateFromARGB(int32_t w, int32_t h, const uint32_t* argb) {
    if (!Create(w, h, nullptr)) return false;
    if (argb == nullptr) return true;
    const size_t count = size_t(w) * size_t(h);
    uint8_t* out = m_colourData.data();
    for (size_t i = 0; i < count; ++i, out += 4) {
        const uint32_t p = argb[i];
        out[0] = uint8_t(p >> 16);
        out[1] = uint8_t(p >> 8);
        out[2] = uint8_t(p);
        out[3] = uint8_t(p >> 24);
    }
    return true;
}

void RGBAImage::Destroy() {
    std::vector<uint8_t>().swap(m_colourData);
    m_width = 0;
    m_height = 0;
    m_margins = {0, 0, 0, 0};
}

void RGBAImage::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t extra) {
    m_margins = {left + extra, top + extra, right + extra, bottom + extra};
}

void RGBAImage::SetMargins(const Margins& margins, int32_t extra) {
    SetMargins(margins[0], margins[1], margins[2], margins[3], extra);
}

void RGBAImage::Upscale(int32_t factor) {
    if (factor == 1) return;
    TVK_ASSERT(factor > 1);
    if (factor < 1) return;
    const int64_t newW = int64_t(m_width) * factor;
    const int64_t newH = int64_t(m_height) * factor;
    // An oversized result leaves the image as it was. The products are 64-bit so that this test
    // sees them before they are narrowed.
    if (newW > INT32_MAX || newH > INT32_MAX || ByteSize(int32_t(newW), int32_t(newH)) > MAX_BYTE_SIZE) return;
    std::vector<uint8_t> scaled(size_t(newW) * size_t(newH) * 4u);
    for (int32_t y = 0; y < m_height; ++y) {
        for (int32_t x = 0; x < m_width; ++x) {
            const uint8_t* src = PixelAt(x, y);
            for (int32_t k = 0; k < factor; ++k) {
                // First byte of line k in the block for (x, y). With width 3, factor 2, x = 2, y =
                // 1 and k = 1 it is ((1 × 2 + 1) × 6 + 4) × 4 = 88.
                uint8_t* row = scaled.data() + ((size_t(y) * factor + k) * size_t(newW) + size_t(x) * factor) * 4u;
                for (int32_t l = 0; l < factor; ++l) std::memcpy(row + size_t(l) * 4u, src, 4);
            }
        }
    }
    m_colourData = std::move(scaled);
    m_width = int32_t(newW);
    m_height = int32_t(newH);
}

RGBAImage RGBAImage::PadImage(int32_t padding, bool transparent) const {
    TVK_ASSERT_MSG(padding > 0, "padding must add at least one pixel");
    RGBAImage out;
    if (padding <= 0) return out;
    const int64_t w = int64_t(m_width) + 2 * int64_t(padding);
    const int64_t h = int64_t(m_height) + 2 * int64_t(padding);
    if (w > INT32_MAX || h > INT32_MAX || !out.Create(int32_t(w), int32_t(h), nullptr)) return RGBAImage();
    out.m_margins = m_margins;
    for (int32_t y = 0; y < m_height; ++y) {
        std::memcpy(out.PixelAt(padding, y + padding), PixelAt(0, y), size_t(m_width) * 4u);
    }
    // Created zeroed: the transparent border is already there.
    if (transparent || m_width == 0 || m_height == 0) return out;
    const int32_t ow = out.m_width;
    const int32_t oh = out.m_height;
    // The picture's own first and last columns are copied outwards: with width 3 and padding 2,
    // columns 0 and 1 repeat column 2, and columns 6 and 5 repeat column 4.
    for (int32_t y = padding; y < padding + m_height; ++y) {
        for (int32_t x = 0; x < padding; ++x) {
            std::memcpy(out.PixelAt(x, y), out.PixelAt(padding, y), 4);
            std::memcpy(out.PixelAt(ow - 1 - x, y), out.PixelAt(padding + m_width - 1, y), 4);
        }
    }
    // The top and bottom bands repeat the first and last rows, extended
    // sideways already, which fills each corner with its corner pixel.
    for (int32_t y = 0; y < padding; ++y) {
        std::memcpy(out.PixelAt(0, y), out.PixelAt(0, padding), size_t(ow) * 4u);
        std::memcpy(out.PixelAt(0, oh - 1 - y), out.PixelAt(0, padding + m_height - 1), size_t(ow) * 4u);
    }
    return out;
}

namespace {

void PutRGBA(uint8_t* pixel, uint32_t rgba) {
    pixel[0] = uint8_t(rgba >> 24);
    pixel[1] = uint8_t(rgba >> 16);
    pixel[2] = uint8_t(rgba >> 8);
    pixel[3] = uint8_t(rgba);
}

}  // namespace

RGBAImage RGBAImage::AddOutline(uint32_t colour) const {
    RGBAImage out = PadImage(1, true);
    if (!out.IsValid()) return out;
    // Neighbours are looked up in this copy. In `out`, an outline pixel just painted would count
    // as picture for the pixels to its right and below, and the outline would spread.
    const RGBAImage before = out;
    const auto opaque = [&before](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < before.m_width && y < before.m_height && before.PixelAt(x, y)[3] != 0;
    };
    for (int32_t y = 0; y < out.m_height; ++y) {
        for (int32_t x = 0; x < out.m_width; ++x) {
            if (before.PixelAt(x, y)[3] != 0) continue;
            if (opaque(x - 1, y) || opaque(x, y - 1) || opaque(x + 1, y) || opaque(x, y + 1)) {
                PutRGBA(out.PixelAt(x, y), colour);
            }
        }
    }
    return out;
}

RGBAImage RGBAImage::AddShadow(uint32_t colour) const {
    RGBAImage out = PadImage(1, true);
    if (!out.IsValid()) return out;
    // Going from bottom right to top left, the pixel at (x - 1, y - 1) is read before it can be
    // painted, so no copy is needed and the shadow does not trail on. Row 0 and column 0 have no
    // such neighbour and are left out.
    for (int32_t y = out.m_height - 1; y >= 1; --y) {
        for (int32_t x = out.m_width - 1; x >= 1; --x) {
            if (out.PixelAt(x, y)[3] == 0 && out.PixelAt(x - 1, y - 1)[3] != 0) PutRGBA(out.PixelAt(x, y), colour);
        }
    }
    return out;
}

void RGBAImage::FlipVertical() {
    if (m_height < 2) return;
    const size_t rowBytes = size_t(m_width) * 4u;
    std::vector<uint8_t> row(rowBytes);
    // An odd middle row stays: with height 5, rows 0 and 4 and rows 1 and 3 change places.
    for (int32_t i = 0; i < m_height / 2; ++i) {
        uint8_t* a = PixelAt(0, i);
        uint8_t* b = PixelAt(0, m_height - 1 - i);
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
}

void RGBAImage::FlipHorizontal() {
    for (int32_t y = 0; y < m_height; ++y) {
        for (int32_t x = 0; x < m_width / 2; ++x) {
            std::swap_ranges(PixelAt(x, y), PixelAt(x, y) + 4, PixelAt(m_width - 1 - x, y));
        }
    }
}

}  // namespace tvk
