#pragma once
// Readers of the three stored texture layouts: raw mipped RGBA (big-endian
// header), a DDS file in DXT1 or DXT5, and one or six KTX files of ETC2
// data. Each checks every length it is given against the size its width,
// height, levels and block size call for and answers the byte runs that
// make up the pixel data; a file that does not add up is logged and
// refused, so nothing is allocated from an unchecked length.
#include <cstdint>
#include <vector>

#include "graphics/marrow7/materials/textures/texture_data.h"

namespace tvk::graphics {

struct TextureFileLayout {
    struct Run {
        uint64_t m_offset = 0;
        uint64_t m_length = 0;
    };
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_mipCount = 0;
    uint64_t m_byteCount = 0;  // the sum of the runs
    std::vector<Run> m_runs;
};

// Widest side any stored texture may have.
constexpr uint32_t MAX_STORED_TEXTURE_SIDE = 16384;

bool ReadRawMippedLayout(const uint8_t* bytes, uint64_t size, bool cubeMap, TextureFileLayout& layout);
bool ReadDDSLayout(const uint8_t* bytes, uint64_t size, TextureFileLayout& layout);
bool ReadKTXLayout(const uint8_t* bytes, uint64_t size, TextureFileLayout& layout);

// Copies the runs into `out`, which holds m_byteCount bytes.
void CopyLayoutRuns(const uint8_t* bytes, const TextureFileLayout& layout, uint8_t* out);

}  // namespace tvk::graphics
