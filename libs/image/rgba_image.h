#pragma once
// An image as width × height pixels of four bytes each: red, green, blue and
// (premultiplied) alpha, rows top to bottom. The decoded form of sprites and
// cursors handed from the asset store to the platform layer.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tvk {

class RGBAImage {
public:
    RGBAImage() = default;
    // A transparent black image.
    RGBAImage(uint32_t width, uint32_t height)
        : m_width(width), m_height(height), m_pixels(ByteSize(width, height), 0) {}
    // Takes the pixels when there are exactly width × height × 4 of them;
    // otherwise the image stays empty (IsValid() is false).
    RGBAImage(uint32_t width, uint32_t height, std::vector<uint8_t> pixels) {
        if (pixels.size() == ByteSize(width, height)) {
            m_width = width;
            m_height = height;
            m_pixels = std::move(pixels);
        }
    }

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    bool IsValid() const { return m_width != 0 && m_height != 0; }
    const std::vector<uint8_t>& GetPixels() const { return m_pixels; }
    std::vector<uint8_t>& GetPixels() { return m_pixels; }
    const uint8_t* GetData() const { return m_pixels.data(); }
    uint8_t* GetData() { return m_pixels.data(); }
    size_t GetByteSize() const { return m_pixels.size(); }

    static size_t ByteSize(uint32_t width, uint32_t height) { return size_t(width) * size_t(height) * 4u; }

private:
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    std::vector<uint8_t> m_pixels;
};

}  // namespace tvk
