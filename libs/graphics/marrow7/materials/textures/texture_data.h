#pragma once
// One decoded texture as a provider delivers it: every mip level from the
// largest down (a cube map's faces one after another), in the format the
// caller asked for.
#include <cstdint>
#include <memory>

namespace tvk::graphics {

struct TextureData {
    std::unique_ptr<uint8_t[]> m_rgbData;
    uint32_t m_size = 0;
    uint32_t m_mipCount = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
};

}  // namespace tvk::graphics
