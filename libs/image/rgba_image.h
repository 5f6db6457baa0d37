#pragma once
// An image as width × height pixels of four bytes each: red, green, blue and
// alpha, rows top to bottom, plus four margins (left, top, right, bottom) that
// place the picture inside its sprite's full canvas. What the PNG and RAW
// decoders produce and what sprites and cursors are made from.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tvk {

class RGBAImage {
public:
    using Margins = std::array<int32_t, 4>;

    // Above this many bytes Create fails instead of allocating: image sizes
    // come from files, and no picture of the store comes near it.
    static constexpr size_t MAX_BYTE_SIZE = size_t(256) << 20;

    RGBAImage() = default;
    // A transparent black image (empty when the size is refused).
    RGBAImage(int32_t width, int32_t height) { Create(width, height, nullptr); }
    // Takes the pixels when there are exactly width × height × 4 of them;
    // otherwise the image stays empty (IsValid() is false).
    RGBAImage(int32_t width, int32_t height, std::vector<uint8_t> pixels) {
        if (width >= 0 && height >= 0 && pixels.size() == ByteSize(width, height)) {
            m_width = width;
            m_height = height;
            m_colourData = std::move(pixels);
        }
    }

    // Replaces the contents with w × h pixels copied from `pixels` (RGBA
    // bytes) or, without them, zeroed. False when the size is refused.
    bool Create(int32_t w, int32_t h, const void* pixels = nullptr);
    // As Create, from 0xAARRGGBB words.
    bool CreateFromARGB(int32_t w, int32_t h, const uint32_t* argb);
    void Destroy();

    // Each margin becomes its argument plus extra.
    void SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t extra = 0);
    void SetMargins(const Margins& margins, int32_t extra = 0);
    const Margins& GetMargins() const { return m_margins; }

    // Every pixel becomes a factor × factor block; margins stay.
    void Upscale(int32_t factor);
    // A copy with `padding` pixels around it, transparent or repeating the
    // edge pixels; margins are copied unchanged.
    RGBAImage PadImage(int32_t padding, bool transparent) const;
    // Padded by one transparent pixel, then every transparent pixel touching
    // the picture on a side gets `colour` (0xRRGGBBAA).
    RGBAImage AddOutline(uint32_t colour) const;
    // Padded by one transparent pixel, then the picture's shape moved one
    // pixel right and down is drawn in `colour` (0xRRGGBBAA) where the picture
    // is transparent.
    RGBAImage AddShadow(uint32_t colour) const;
    void FlipVertical();
    void FlipHorizontal();

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    bool IsValid() const { return !m_colourData.empty(); }
    const std::vector<uint8_t>& GetColourData() const { return m_colourData; }
    std::vector<uint8_t>& GetColourData() { return m_colourData; }
    const uint8_t* GetColourDataPtr() const { return m_colourData.data(); }
    uint8_t* GetColourDataPtr() { return m_colourData.data(); }
    // The pixel at (x, y): four bytes red, green, blue, alpha.
    const uint8_t* PixelAt(int32_t x, int32_t y) const { return m_colourData.data() + Offset(x, y); }
    uint8_t* PixelAt(int32_t x, int32_t y) { return m_colourData.data() + Offset(x, y); }

    // Older names of the colour data, used by the platform layer.
    const std::vector<uint8_t>& GetPixels() const { return m_colourData; }
    std::vector<uint8_t>& GetPixels() { return m_colourData; }
    const uint8_t* GetData() const { return m_colourData.data(); }
    uint8_t* GetData() { return m_colourData.data(); }
    size_t GetByteSize() const { return m_colourData.size(); }

    static size_t ByteSize(int32_t width, int32_t height) {
        return size_t(uint32_t(width)) * size_t(uint32_t(height)) * 4u;
    }

private:
    size_t Offset(int32_t x, int32_t y) const { return (size_t(y) * size_t(m_width) + size_t(x)) * 4u; }

    int32_t m_width = 0;
    int32_t m_height = 0;
    Margins m_margins {0, 0, 0, 0};
    std::vector<uint8_t> m_colourData;
};

}  // namespace tvk
