#pragma once
// The device-neutral pixel formats with their OpenGL translation (internal
// format, pixel format and type, storage format), the per-format facts
// (bits, channels, depth and stencil bits, compression, sRGB counterpart) and
// the byte-size rules for images and whole textures. Formats go to OpenGL
// only through GLFormat, at the call into OpenGL. All pure, any thread.
#include <cstdint>

#include "hal/render/utils/render_types.h"

namespace tvk::render {

struct RenderDeviceCaps;
class Texture;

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

// Clear flags of the depth-stencil clears.
constexpr uint32_t CLEAR_COLOUR = 1;
constexpr uint32_t CLEAR_DEPTH = 2;
constexpr uint32_t CLEAR_STENCIL = 4;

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
inline GLFormat gl_format(Format format) { return GLFormat(format); }

// "FORMAT_UNKNOWN" ... "FORMAT_ETC2_UNORM_SRGB"; "Unknown Format" outside 0..31.
const char* GetFormatName(Format format);
// Bits per pixel (per texel of a 4x4 block when compressed); 1..31 only.
uint32_t GetFormatBitCount(Format format);
uint32_t GetFormatByteCount(Format format);
// Colour formats only; others are an invariant failure.
uint32_t GetFormatChannelCount(Format format);
uint32_t GetFormatMaxValue(Format format);
uint32_t GetFormatDepthBits(Format format);
// 8 for both 24-bit depth formats; HasStencilBits only for D24_S8.
uint32_t GetFormatStencilBits(Format format);
bool HasStencilBits(Format format);
bool IsCompressedFormat(Format format);
bool IsETC2CompressedFormat(Format format);
bool IsFloatFormat(Format format);
Format GetSRGBFormat(Format format);
Format GetFormatFromDepthStencilBits(uint32_t depthBits, uint32_t stencilBits, bool floatDepth);
uint32_t GetMaxDepthBufferBits(const RenderDeviceCaps& caps, uint32_t requestedBits);
Format GetAlpha8TextureFormat(const RenderDeviceCaps& caps);
// The first format (in value order) whose storage format, or internal format
// where it has none, is the given OpenGL internal format.
Format GetFormatByRenderBufferFormat(uint32_t glInternalFormat);
// CLEAR_DEPTH, plus CLEAR_STENCIL when the texture's format has stencil.
uint32_t GetDepthTextureClearFlags(const Texture* texture);
uint32_t GetStencilClearFlag(const Texture* texture);

// Bytes of one image of a level (compressed formats by whole 4x4 blocks).
uint32_t GetImageByteSize(uint32_t width, uint32_t height, Format format, uint32_t mipLevel);
uint32_t GetImageByteSize(uint32_t width, uint32_t height, uint32_t bytesPerPixel);
// Needs the render device for the largest texture size.
uint32_t GetCompressedImageByteSize(uint32_t width, uint32_t height, Format format, uint32_t mipLevel);
// Bytes of every level of a texture: sides halve and never drop below 1;
// a multisample texture counts its samples times level 0.
uint64_t GetTextureImageDataSize(TextureType type, uint32_t width, uint32_t height, uint32_t depthOrLayers,
                                 Format format, uint32_t mipLevels, uint32_t sampleCount = 1);
uint32_t ComputeMaxMipLevels(uint32_t width, uint32_t height);

}  // namespace tvk::render
