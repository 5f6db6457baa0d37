#pragma once
// The device-neutral pixel formats and their OpenGL translation (internal
// format, pixel format and type, storage format). Formats go to OpenGL only
// through GLFormat, at the call into OpenGL.
#include <cstdint>

namespace tvk::render {

enum Format : int32_t {
    FORMAT_UNKNOWN = 0,
    FORMAT_R32G32B32A32_FLOAT = 1,
    FORMAT_R32G32B32_FLOAT = 2,
    FORMAT_R16G16B16A16_FLOAT = 3,
    FORMAT_R16G16B16_FLOAT = 4,
    FORMAT_R32G32_FLOAT = 5,
    FORMAT_R11G11B10_FLOAT = 6,
    FORMAT_R8G8B8A8_UNORM = 7,
    FORMAT_R8G8B8A8_UNORM_SRGB = 8,
    FORMAT_R16G16_FLOAT = 9,
    FORMAT_D32_FLOAT = 10,
    FORMAT_R32_FLOAT = 11,
    FORMAT_D32_UINT = 12,
    FORMAT_R32_UINT = 13,
    FORMAT_D24_S8_UINT = 14,
    FORMAT_D24_X8_UINT = 15,
    FORMAT_R8G8B8_UNORM = 16,
    FORMAT_R8G8B8_UNORM_SRGB = 17,
    FORMAT_R5G6B5_UNORM = 18,
    FORMAT_R4G4B4A4_UNORM = 19,
    FORMAT_L8R8_UNORM = 20,
    FORMAT_R16_FLOAT = 21,
    FORMAT_D16_UINT = 22,
    FORMAT_A8_UNORM = 23,
    FORMAT_BC1_UNORM = 24,
    FORMAT_BC1_UNORM_SRGB = 25,
    FORMAT_BC3_UNORM = 26,
    FORMAT_BC3_UNORM_SRGB = 27,
    FORMAT_B5G5R5A1_UNORM = 28,
    FORMAT_B8G8R8A8_UNORM = 29,
    FORMAT_ETC2_UNORM = 30,
    FORMAT_ETC2_UNORM_SRGB = 31,
};

constexpr int32_t FORMAT_COUNT = 32;

// The OpenGL values of one format; a storage format of 0 means the internal
// format is also the sized storage format.
struct GLFormat {
    GLFormat() = default;
    // Formats outside 0..31 give all zeros.
    explicit GLFormat(Format format);

    uint32_t m_internalFormat = 0;
    uint32_t m_pixelFormat = 0;
    uint32_t m_pixelType = 0;
    uint32_t m_storageFormat = 0;
};

// "FORMAT_UNKNOWN" ... "FORMAT_ETC2_UNORM_SRGB"; "Unknown Format" outside 0..31.
const char* GetFormatName(Format format);

}  // namespace tvk::render
