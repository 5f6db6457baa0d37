/*
 * Translates pixel formats into OpenGL values and answers size, channel and depth questions about
 * them. One static table holds a row per format, and most lookups test the value's range and then
 * read one column. The byte sizes build on the bit column: uncompressed images multiply it by the
 * area, compressed ones count 4x4 blocks, and the whole-texture size adds up images level by
 * level. No state is changed here.
 */
#include "hal/render/utils/format.h"

#include <GL/glew.h>

#include <algorithm>

#include "core/assert.h"
#include "hal/render/device/render_device.h"
#include "hal/render/textures/texture.h"

namespace tvk::render {

namespace {

// Per-format facts: bits (per texel of a 4x4 block when compressed), channel
// count (0 where the count is not defined), depth and stencil bits, largest
// raw value and the sRGB counterpart.
struct FormatEntry {
    const char* name;
    GLFormat gl;
    // BC1 has 4 here: its 4x4 block takes 8 bytes, so 64 bits over 16 texels. BC3 and ETC2 RGBA
    // blocks take 16 bytes, which gives 8.
    uint32_t bits;
    uint32_t channels;
    uint32_t depthBits;
    uint32_t stencilBits;
    // Set for some of the unsigned normalised rows, such as 0xFFFF for 5-6-5; a 0 means no value
    // is recorded, not that the largest is zero.
    uint32_t maxValue;
    Format srgb;
};

// All four arguments share one type, so a swapped pair still compiles. The function is not
// constexpr: static initialisers in other source files must not rely on the table being filled.
GLFormat Make(uint32_t internalFormat, uint32_t pixelFormat, uint32_t pixelType, uint32_t storageFormat) {
    GLFormat f;
    f.m_internalFormat = internalFormat;
    f.m_pixelFormat = pixelFormat;
    f.m_pixelType = pixelType;
    f.m_storageFormat = storageFormat;
    return f;
}

// Indexed by Format.
const FormatEntry g_GLFormatLut[FORMAT_COUNT] = {
    {"FORMAT_UNKNOWN", Make(0, 0, 0, 0), 0, 0, 0, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_R32G32B32A32_FLOAT", Make(GL_RGBA32F, GL_RGBA, GL_FLOAT, 0), 128, 4, 0, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_R32G32B32_FLOAT", Make(GL_RGB32F, GL_RGB, GL_FLOAT, 0), 96, 3, 0, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_R16G16B16A16_FLOAT", Make(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 0), 64, 4, 0, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_R16G16B16_FLOAT", Make(GL_RGB16F, GL_RGB, GL_HALF_FLOAT, 0), 48, 3, 0, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_R32G32_FLOAT", Make(GL_RG32F, GL_RG, GL_FLOAT, 0), 64, 2, 0, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_R11G11B10_FLOAT", Make(GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV, 0), 32, 3, 0, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_R8G8B8A8_UNORM", Make(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8), 32, 4, 0, 0, 0xFFFFFFFFu, FORMAT_R8G8B8A8_UNORM_SRGB},
    {"FORMAT_R8G8B8A8_UNORM_SRGB", Make(GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_SRGB8_ALPHA8), 32, 4, 0, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_R16G16_FLOAT", Make(GL_RG16F, GL_RG, GL_HALF_FLOAT, 0), 32, 2, 0, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_D32_FLOAT", Make(GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, GL_DEPTH_COMPONENT32F), 32, 0, 32, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_R32_FLOAT", Make(GL_R32F, GL_RED, GL_FLOAT, 0), 32, 1, 0, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_D32_UINT", Make(GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_DEPTH_COMPONENT32), 32, 0, 32, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_R32_UINT", Make(GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT, 0), 32, 1, 0, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_D24_S8_UINT", Make(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, GL_DEPTH24_STENCIL8), 32, 0, 24, 8, 0, FORMAT_UNKNOWN},
    {"FORMAT_D24_X8_UINT", Make(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_DEPTH_COMPONENT24), 32, 0, 24, 8, 0, FORMAT_UNKNOWN},
    {"FORMAT_R8G8B8_UNORM", Make(GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE, GL_RGB8), 24, 3, 0, 0, 0xFFFFFFu, FORMAT_R8G8B8_UNORM_SRGB},
    {"FORMAT_R8G8B8_UNORM_SRGB", Make(GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE, GL_SRGB8), 24, 3, 0, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_R5G6B5_UNORM", Make(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_RGB565), 16, 3, 0, 0, 0xFFFFu, FORMAT_UNKNOWN},
    {"FORMAT_R4G4B4A4_UNORM", Make(GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, GL_RGBA4), 16, 4, 0, 0, 0xFFFFu, FORMAT_UNKNOWN},
    {"FORMAT_L8R8_UNORM", Make(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, 0), 16, 2, 0, 0, 0xFFFFu, FORMAT_UNKNOWN},
    {"FORMAT_R16_FLOAT", Make(GL_R16F, GL_RED, GL_HALF_FLOAT, 0), 16, 1, 0, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_D16_UINT", Make(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, GL_DEPTH_COMPONENT16), 16, 0, 16, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_A8_UNORM", Make(GL_R8, GL_RED, GL_UNSIGNED_BYTE, 0), 8, 1, 0, 0, 0xFFu, FORMAT_UNKNOWN},
    {"FORMAT_BC1_UNORM", Make(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_RGB, GL_UNSIGNED_BYTE, 0), 4, 0, 0, 0, 0, FORMAT_BC1_UNORM_SRGB},
    {"FORMAT_BC1_UNORM_SRGB", Make(GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT, GL_RGB, GL_UNSIGNED_BYTE, 0), 4, 0, 0, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_BC3_UNORM", Make(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA, GL_UNSIGNED_BYTE, 0), 8, 0, 0, 0, 0, FORMAT_BC3_UNORM_SRGB},
    {"FORMAT_BC3_UNORM_SRGB", Make(GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, GL_RGBA, GL_UNSIGNED_BYTE, 0), 8, 0, 0, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_B5G5R5A1_UNORM", Make(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, GL_RGB5_A1), 16, 4, 0, 0, 0xFFFFu, FORMAT_UNKNOWN},
    {"FORMAT_B8G8R8A8_UNORM", Make(GL_RGBA, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, GL_RGBA8), 32, 4, 0, 0, 0, FORMAT_UNKNOWN},
    {"FORMAT_ETC2_UNORM", Make(GL_COMPRESSED_RGBA8_ETC2_EAC, GL_RGBA, GL_UNSIGNED_BYTE, 0), 8, 0, 0, 0, 0, FORMAT_ETC2_UNORM_SRGB},
    {"FORMAT_ETC2_UNORM_SRGB", Make(GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, GL_RGBA, GL_UNSIGNED_BYTE, 0), 8, 0, 0, 0, 0, FORMAT_UNKNOWN},
};

bool InRange(Format format) { return format >= 0 && format < FORMAT_COUNT; }

}  // namespace

GLFormat::GLFormat(Format format) {
    if (InRange(format)) {
        *this = g_GLFormatLut[format].gl;
    }
}

const char* GetFormatName(Format format) {
    return InRange(format) ? g_GLFormatLut[format].name : "Unknown Format";
}

// Stricter than the plain column lookups: FORMAT_UNKNOWN fails the check here too, and the caller
// then gets 0 bits.
uint32_t GetFormatBitCount(Format format) {
    if (!TVK_VERIFY_MSG(format > FORMAT_UNKNOWN && format < FORMAT_COUNT,
                        "render::GetFormatBitCount - Unknown texture format (%d)", static_cast<int>(format))) {
        return 0;
    }
    return g_GLFormatLut[format].bits;
}

uint32_t GetFormatByteCount(Format format) {
    const uint32_t bitCount = GetFormatBitCount(format);
    // BC1 has 4 bits per texel and fails this assert; its size must come from
    // GetCompressedImageByteSize, which counts whole blocks. A rejected format arrives as 0 bits,
    // passes the assert and returns 0.
    TVK_ASSERT_MSG(bitCount % 8 == 0,
                   "Attempted to retrieve byte count for a format bit count (%u) that is not divisible by 8", bitCount);
    return bitCount / 8;
}

uint32_t GetFormatChannelCount(Format format) {
    // The range test comes first so that a bad value never indexes the table. Its upper end leaves
    // out the ETC2 formats; the zero channel count catches the depth and BC formats inside the
    // range.
    const bool known = format > FORMAT_UNKNOWN && format <= FORMAT_B8G8R8A8_UNORM &&
                       g_GLFormatLut[format].channels != 0;
    if (!TVK_VERIFY_MSG(known, "Unknown texture format (%d)", static_cast<int>(format))) {
        return 0;
    }
    return g_GLFormatLut[format].channels;
}

uint32_t GetFormatMaxValue(Format format) { return InRange(format) ? g_GLFormatLut[format].maxValue : 0; }
uint32_t GetFormatDepthBits(Format format) { return InRange(format) ? g_GLFormatLut[format].depthBits : 0; }
uint32_t GetFormatStencilBits(Format format) { return InRange(format) ? g_GLFormatLut[format].stencilBits : 0; }
bool HasStencilBits(Format format) { return format == FORMAT_D24_S8_UINT; }

bool IsCompressedFormat(Format format) {
    // Relies on the four BC values being consecutive, 24 to 27; a new format placed between them
    // would count as compressed. The ETC2 pair is tested apart, as the uncompressed formats 28 and
    // 29 lie in between.
    return (format >= FORMAT_BC1_UNORM && format <= FORMAT_BC3_UNORM_SRGB) || IsETC2CompressedFormat(format);
}

bool IsETC2CompressedFormat(Format format) {
    return format == FORMAT_ETC2_UNORM || format == FORMAT_ETC2_UNORM_SRGB;
}

bool IsFloatFormat(Format format) {
    switch (format) {
        case FORMAT_R32G32B32A32_FLOAT:
        case FORMAT_R32G32B32_FLOAT:
        case FORMAT_R16G16B16A16_FLOAT:
        case FORMAT_R32G32_FLOAT:
        case FORMAT_R16G16_FLOAT:
        case FORMAT_R32_FLOAT:
        case FORMAT_R16_FLOAT:
            return true;
        default:
            return false;
    }
}

// An sRGB format has no counterpart of its own, so passing one gives FORMAT_UNKNOWN rather than
// the same format; do not apply this twice.
Format GetSRGBFormat(Format format) { return InRange(format) ? g_GLFormatLut[format].srgb : FORMAT_UNKNOWN; }

// Stencil bits matter at 24 depth bits alone and floatDepth at 32 alone: 24 with 0 gives D24_X8,
// and 32 with 8 gives a 32-bit depth format without stencil. Other depth sizes give
// FORMAT_UNKNOWN.
Format GetFormatFromDepthStencilBits(uint32_t depthBits, uint32_t stencilBits, bool floatDepth) {
    switch (depthBits) {
        case 16: return FORMAT_D16_UINT;
        case 24: return stencilBits == 8 ? FORMAT_D24_S8_UINT : FORMAT_D24_X8_UINT;
        case 32: return floatDepth ? FORMAT_D32_FLOAT : FORMAT_D32_UINT;
        default: return FORMAT_UNKNOWN;
    }
}

// Lowers a request to what the device offers and never raises it: 32 gives 24 on a device with
// packed depth-stencil but no 32-bit depth, while 16 stays 16.
uint32_t GetMaxDepthBufferBits(const RenderDeviceCaps& caps, uint32_t requestedBits) {
    uint32_t limit = 16;
    if (caps.m_32BitDepthTextures) {
        limit = 32;
    } else if (caps.m_PackedDepthStencilTextures || caps.m_24BitDepthTextures) {
        limit = 24;
    }
    return std::min(requestedBits, limit);
}

Format GetAlpha8TextureFormat(const RenderDeviceCaps& caps) {
    return caps.m_Alpha8Targets ? FORMAT_A8_UNORM : FORMAT_R5G6B5_UNORM;
}

Format GetFormatByRenderBufferFormat(uint32_t glInternalFormat) {
    for (int32_t i = FORMAT_UNKNOWN + 1; i < FORMAT_COUNT; ++i) {
        const GLFormat& gl = g_GLFormatLut[i].gl;
        // GL_RG8 matches FORMAT_L8R8_UNORM by its internal format, as that row has no storage
        // format. GL_RGBA8 finds FORMAT_R8G8B8A8_UNORM before the BGRA row with the same storage.
        // Unsized GL_RGBA matches nothing, since its rows have a sized storage format.
        const uint32_t storage = gl.m_storageFormat != 0 ? gl.m_storageFormat : gl.m_internalFormat;
        if (storage == glInternalFormat) {
            return static_cast<Format>(i);
        }
    }
    return FORMAT_UNKNOWN;
}

uint32_t GetStencilClearFlag(const Texture* texture) {
    return texture != nullptr && HasStencilBits(texture->GetDesc().m_Format) ? CLEAR_STENCIL : 0;
}

uint32_t GetDepthTextureClearFlags(const Texture* texture) { return CLEAR_DEPTH | GetStencilClearFlag(texture); }

// Width and height are those of the level itself; mipLevel serves just the limit check of the
// compressed path. The product is 32-bit, so one image must stay below 4 GiB.
uint32_t GetImageByteSize(uint32_t width, uint32_t height, Format format, uint32_t mipLevel) {
    TVK_ASSERT(width >= 1 && height >= 1);
    if (IsCompressedFormat(format)) {
        return GetCompressedImageByteSize(width, height, format, mipLevel);
    }
    return width * height * GetFormatByteCount(format);
}

uint32_t GetImageByteSize(uint32_t width, uint32_t height, uint32_t bytesPerPixel) {
    TVK_ASSERT(width >= 1 && height >= 1);
    return width * height * bytesPerPixel;
}

uint32_t GetCompressedImageByteSize(uint32_t width, uint32_t height, Format format, uint32_t mipLevel) {
    TVK_ASSERT(width >= 1 && height >= 1);
    // Without a device, or before its context is up, the limit check is skipped and the size is
    // still computed.
    if (const RenderDevice* device = RenderDevice::InstancePtr(); device != nullptr && device->IsRenderContextInit()) {
        const uint32_t maxWidth = static_cast<uint32_t>(device->GetDeviceCaps().m_MaxTextureSize) >> mipLevel;
        TVK_ASSERT(width <= maxWidth && height <= maxWidth);
    }
    // Sides round up to whole blocks. A block's bytes are its 16 texels times the bits, over 8,
    // hence the factor 2: a 5x5 BC1 image has 2 x 2 blocks of 8 bytes, 32 in all.
    const uint32_t blocks = ((width + 3) / 4) * ((height + 3) / 4);
    return blocks * GetFormatBitCount(format) * 2;
}

uint64_t GetTextureImageDataSize(TextureType type, uint32_t width, uint32_t height, uint32_t depthOrLayers,
                                 Format format, uint32_t mipLevels, uint32_t sampleCount) {
    if (width == 0 || height == 0) {
        return 0;
    }
    const bool multisample = type == TEXTURE_TYPE_2D_MULTISAMPLE || type == TEXTURE_TYPE_2D_MULTISAMPLE_ARRAY;
    if (multisample) {
        // Every sample is stored: the samples times the one level.
        const uint64_t level0 = GetImageByteSize(width, height, format, 0);
        const uint64_t layers = type == TEXTURE_TYPE_2D_MULTISAMPLE_ARRAY ? depthOrLayers : 1;
        return level0 * std::max(1u, sampleCount) * layers;
    }
    uint64_t total = 0;
    uint32_t w = width;
    uint32_t h = height;
    uint32_t d = depthOrLayers;
    // A 4x4 RGBA8 texture with 3 levels adds 64 + 16 + 4 = 84 bytes; as a 3-D texture of depth 4
    // it adds 256 + 32 + 4 = 292. Levels past the 1x1 one keep adding an image each.
    for (uint32_t level = 0; level < mipLevels; ++level) {
        const uint64_t slices = type == TEXTURE_TYPE_3D ? d : 1;
        total += uint64_t(GetImageByteSize(w, h, format, 0)) * slices;
        // A side stops halving at one texel, the depth of a 3-D texture too.
        w = std::max(1u, w >> 1);
        h = std::max(1u, h >> 1);
        d = std::max(1u, d >> 1);
    }
    // Layers and faces multiply the finished sum because they do not shrink with the level, unlike
    // the slices of a 3-D texture.
    switch (type) {
        case TEXTURE_TYPE_2D:
        case TEXTURE_TYPE_3D: return total;
        case TEXTURE_TYPE_CUBE: return total * 6;
        case TEXTURE_TYPE_2D_ARRAY: return total * depthOrLayers;
        default: return 0;
    }
}

uint32_t ComputeMaxMipLevels(uint32_t width, uint32_t height) {
    // Counts the larger side down to 1: 256x64 gives 9 levels, and 5x3 gives 3 (5, 2, 1). Two
    // sides of 0 still give 1.
    const uint32_t side = std::max(width, height);
    uint32_t levels = 1;
    for (uint32_t s = side; s > 1; s >>= 1) {
        ++levels;
    }
    return levels;
}

}  // namespace tvk::render
