/*
 * Turns pixel data into 2D, 3D and cube textures on the GPU, and decodes PNG bytes into the 2D
 * kind. Each creator reduces a set of allowed formats to one device format, refuses sides beyond
 * the device limit, describes the data as pointers into the caller's memory, creates the texture
 * and only then sets its sampler. The PNG path decodes into a temporary image and ends in
 * CreateHALTexture2D. Failures come back as false or a null pointer, so callers must check the
 * result.
 */
#include "graphics/graphicutils/texture_creation.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "bytepacking/packet_view.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/utils/format.h"
#include "image/png_decoder.h"
#include "image/rgba_image.h"
#include "logger/logger.h"

namespace tvk::graphicutils {
namespace {

using render::Format;
using render::TextureFormatBitSet;
using render::TextureFormatType;

// Swaps in the sRGB counterpart only when the set asks for it, the device supports it and one
// exists. Otherwise the format comes back unchanged, with no sign to the caller.
Format WithSRGB(Format format, TextureFormatBitSet formats) {
    if (format == render::FORMAT_UNKNOWN || !formats.HasFormatType(TextureFormatType::SRGB)) return format;
    if (!render::RenderDevice::Instance().GetDeviceCaps().m_sRGBTextures) return format;
    const Format srgb = render::GetSRGBFormat(format);
    return srgb != render::FORMAT_UNKNOWN ? srgb : format;
}

const render::SamplerState& DefaultSampler(bool filtered, bool repeat) {
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    if (filtered) return repeat ? states.m_TrilinearWrapSamplerState : states.m_TrilinearClampSamplerState;
    return repeat ? states.m_PointWrapSamplerState : states.m_PointClampSamplerState;
}

// The device cannot hold a side past its maximum; asking it anyway leaves
// a texture object without storage, so such a request fails here.
uint32_t DeviceTextureSide() {
    return uint32_t(render::RenderDevice::Instance().GetDeviceCaps().m_MaxTextureSize);
}

bool FitsDevice(uint32_t width, uint32_t height) {
    const uint32_t most = DeviceTextureSide();
    // The limit itself is allowed: with a maximum of 4096, 4096 fits and 4097 does not.
    return width <= most && height <= most;
}

// Each level halves the side and stops at 1: at level 7 a 256 by 64 texture is 2 by 1, where the
// shift alone would give a height of 0. The level must stay below 32, the width of the shifted
// type.
uint32_t MipSide(uint32_t side, uint32_t level) { return std::max(1u, side >> level); }

// One record per level, starting at `data`; returns the bytes they cover.
uint64_t LevelPointers(std::vector<render::TextureLevelData>& levels, const unsigned char* data, uint32_t width,
                       uint32_t height, uint32_t count, Format format) {
    // Levels lie back to back, largest first. If they take 64, 16 and 4 bytes, the pointers land
    // at offsets 0, 64 and 80 and the result is 84. No pixels are copied here, so the data must
    // stay alive until the texture is created.
    uint64_t offset = 0;
    for (uint32_t i = 0; i < count; ++i) {
        render::TextureLevelData level;
        level.m_pData = data + offset;
        levels.push_back(level);
        offset += render::GetImageByteSize(MipSide(width, i), MipSide(height, i), format, 0);
    }
    return offset;
}

struct FormatChoice {
    TextureFormatType type;
    Format format;
};

// The device format of the first type in `order` that the set holds;
// `fallback` when it holds none of them.
Format FirstHeldFormat(TextureFormatBitSet formats, std::initializer_list<FormatChoice> order, Format fallback) {
    // List order sets the priority: in GetTextureFormat, a set with both DXT1 and RGBA8 gives BC1.
    for (const FormatChoice& choice : order) {
        if (formats.HasFormatType(choice.type)) return choice.format;
    }
    return fallback;
}

}  // namespace

// Compressed formats win over uncompressed ones, and alpha-only comes last. A set with none of
// them gives FORMAT_UNKNOWN, which the 2D and 3D creators turn into a failure. SRGB selects no
// format by itself; it only modifies the one chosen.
Format GetTextureFormat(TextureFormatBitSet formats) {
    Format format = FirstHeldFormat(formats,
                                    {{TextureFormatType::DXT1, render::FORMAT_BC1_UNORM},
                                     {TextureFormatType::DXT5, render::FORMAT_BC3_UNORM},
                                     {TextureFormatType::ETC2, render::FORMAT_ETC2_UNORM},
                                     {TextureFormatType::RGB8, render::FORMAT_R8G8B8_UNORM},
                                     {TextureFormatType::RGBA8, render::FORMAT_R8G8B8A8_UNORM}},
                                    render::FORMAT_UNKNOWN);
    // The alpha-only format is the device's to choose, asked only when needed.
    if (format == render::FORMAT_UNKNOWN && formats.HasFormatType(TextureFormatType::ALPHA8)) {
        format = render::GetAlpha8TextureFormat(render::RenderDevice::Instance().GetDeviceCaps());
    }
    return WithSRGB(format, formats);
}

// Unlike GetTextureFormat, this falls back to RGBA8 and so does not give FORMAT_UNKNOWN. A set
// with only DXT5 also ends up as RGBA8, and the data is then read with that layout.
Format GetCubeTextureFormat(TextureFormatBitSet formats) {
    return WithSRGB(FirstHeldFormat(formats,
                                    {{TextureFormatType::DXT1, render::FORMAT_BC1_UNORM},
                                     {TextureFormatType::ETC2, render::FORMAT_ETC2_UNORM}},
                                    render::FORMAT_R8G8B8A8_UNORM),
                    formats);
}

// Adds the same level sizes as LevelPointers but needs no data, so a buffer can be sized
// beforehand. For a cube texture the result covers one face. Zero levels give 0.
uint64_t GetMipChainByteSize(uint32_t width, uint32_t height, uint32_t levels, Format format) {
    uint64_t total = 0;
    for (uint32_t i = 0; i < levels; ++i) {
        total += render::GetImageByteSize(MipSide(width, i), MipSide(height, i), format, 0);
    }
    return total;
}

// Fills an object the caller owns, which must not be created yet. On failure it returns false and
// leaves the object uncreated.
bool CreateHALTexture2D(render::Texture2D& textureOut, uint32_t width, uint32_t height, const void* data,
                        uint32_t dataMipLevels, uint32_t byteLength, bool hasMipLevels, bool filtered, bool repeat,
                        TextureFormatBitSet formats, uint32_t sampleMipCount) {
    TVK_ASSERT(!textureOut.IsCreated());
    render::Texture::Desc textureDesc;
    textureDesc.m_Width = width;
    textureDesc.m_Height = height;
    textureDesc.m_Format = GetTextureFormat(formats);
    TVK_ASSERT(textureDesc.m_Format != render::FORMAT_UNKNOWN);
    if (textureDesc.m_Format == render::FORMAT_UNKNOWN) return false;
    textureDesc.m_DataMipLevels = dataMipLevels;
    textureDesc.m_SampleMipLevels = sampleMipCount;
    // hasMipLevels becomes the request to generate mips; the number of levels present in the data
    // travels separately in dataMipLevels.
    textureDesc.m_GenerateMips = hasMipLevels;
    bool created = false;
    if (!FitsDevice(width, height)) {
        created = false;
    } else if (data != nullptr) {
        TVK_ASSERT(dataMipLevels > 0);
        // Must outlive the Create call, which receives a raw pointer to these records.
        std::vector<render::TextureLevelData> levels;
        // At least one level is described even for a count of 0, so Create does not get an empty
        // list along with data.
        const uint64_t totalMipImageSize = LevelPointers(levels, static_cast<const unsigned char*>(data), width,
                                                         height, std::max(dataMipLevels, 1u), textureDesc.m_Format);
        TVK_ASSERT(!hasMipLevels || textureDesc.m_DataMipLevels == 1 || totalMipImageSize <= byteLength);
        created = textureOut.Create(textureDesc, levels.data(), byteLength);
    } else {
        // Null data is a valid request here: the texture is created without initial contents.
        created = textureOut.Create(textureDesc, nullptr, 0);
    }
    if (!created) {
        // The device may simply be out of memory: the caller decides.
        LOG_ERROR("Failed to create 2d texture %ux%u %s", width, height, render::GetFormatName(textureDesc.m_Format));
        // Undoes a creation that failed part way, so the object again meets the condition asserted
        // at the top and can be reused.
        if (textureOut.IsCreated()) textureOut.Destroy();
        return false;
    }
    textureOut.SetSamplerState(DefaultSampler(filtered, repeat), true);
    return true;
}

shared_ptr<render::Texture2D> CreateHALTexture2D(uint32_t width, uint32_t height, const void* data,
                                                 uint32_t dataMipLevels, uint32_t byteLength, bool hasMipLevels,
                                                 bool filtered, bool repeat, TextureFormatBitSet formats,
                                                 uint32_t sampleMipCount) {
    // This pointer is the sole owner during creation, so returning an empty one on failure
    // releases the object.
    shared_ptr<render::Texture2D> texture = make_shared<render::Texture2D>("TextureManager GetHALTexture 2D");
    if (!CreateHALTexture2D(*texture, width, height, data, dataMipLevels, byteLength, hasMipLevels, filtered, repeat,
                            formats, sampleMipCount)) {
        return shared_ptr<render::Texture2D>();
    }
    return texture;
}

// Uses just the first level of the data: one record is built and m_DataMipLevels is 1 whatever
// dataMipLevels says. Smaller mips exist only if hasMipLevels asks for them to be generated. The
// depth travels in m_ArraySize.
shared_ptr<render::Texture3D> CreateHALTexture3D(uint32_t width, uint32_t height, uint32_t depth, const void* data,
                                                 uint32_t dataMipLevels, uint32_t byteLength, bool hasMipLevels,
                                                 bool filtered, bool repeat, TextureFormatBitSet formats) {
    (void)byteLength;
    TVK_ASSERT_MSG(render::RenderDevice::Instance().GetDeviceCaps().m_3DTextures,
                   "We can't load a texture as a volume texture because hardware 3d textures are not supported");
    TVK_ASSERT(dataMipLevels > 0);
    render::Texture::Desc textureDesc;
    textureDesc.m_Width = width;
    textureDesc.m_Height = height;
    textureDesc.m_ArraySize = depth;
    textureDesc.m_Format = GetTextureFormat(formats);
    TVK_ASSERT(textureDesc.m_Format != render::FORMAT_UNKNOWN);
    textureDesc.m_DataMipLevels = 1;
    textureDesc.m_GenerateMips = hasMipLevels;
    // A volume texture needs its data at once: null is refused here, while the 2D and cube
    // versions accept it.
    if (textureDesc.m_Format == render::FORMAT_UNKNOWN || data == nullptr) return shared_ptr<render::Texture3D>();
    render::TextureLevelData level;
    level.m_pData = static_cast<const unsigned char*>(data);
    shared_ptr<render::Texture3D> texture = make_shared<render::Texture3D>("TextureManager GetHALTexture 3D");
    if (!FitsDevice(width, height) || !texture->Create(textureDesc, &level)) {
        LOG_ERROR("Failed to create 3D texture %ux%u %s", width, height, render::GetFormatName(textureDesc.m_Format));
        return shared_ptr<render::Texture3D>();
    }
    texture->SetSamplerState(DefaultSampler(filtered, repeat), true);
    return texture;
}

// Expects the faces one after another, each with its complete mip chain, and not all faces of one
// level together.
shared_ptr<render::TextureCube> CreateHALTextureCube(uint32_t width, uint32_t height, const void* data,
                                                     uint32_t dataMipLevels, uint32_t byteLength, bool hasMipLevels,
                                                     bool filtered, TextureFormatBitSet formats) {
    (void)byteLength;
    render::Texture::Desc textureDesc;
    textureDesc.m_Width = width;
    textureDesc.m_Height = height;
    textureDesc.m_Format = GetCubeTextureFormat(formats);
    TVK_ASSERT(textureDesc.m_Format != render::FORMAT_UNKNOWN);
    textureDesc.m_DataMipLevels = dataMipLevels;
    textureDesc.m_GenerateMips = hasMipLevels;
    shared_ptr<render::TextureCube> texture = make_shared<render::TextureCube>("TextureManager GetHALTexture Cube");
    bool created = false;
    if (!FitsDevice(width, height)) {
        created = false;
    } else if (data != nullptr) {
        TVK_ASSERT(dataMipLevels > 0);
        // Each face has its own vector, kept until Create returns, because faces holds raw
        // pointers into them. In one shared vector, a later push_back could move the records and
        // leave earlier pointers dangling.
        std::vector<render::TextureLevelData> levels[render::CUBE_FACE_COUNT];
        const render::TextureLevelData* faces[render::CUBE_FACE_COUNT] = {};
        const unsigned char* at = static_cast<const unsigned char*>(data);
        for (uint32_t face = 0; face < render::CUBE_FACE_COUNT; ++face) {
            // Steps over the whole chain of this face: if a chain takes 84 bytes, face 1 starts at
            // byte 84 and face 2 at 168.
            at += LevelPointers(levels[face], at, width, height, std::max(dataMipLevels, 1u), textureDesc.m_Format);
            faces[face] = levels[face].data();
        }
        created = texture->Create(textureDesc, faces);
    } else {
        created = texture->Create(textureDesc);
    }
    if (!created) {
        LOG_ERROR("Failed to create cube texture %ux%u %s", width, height, render::GetFormatName(textureDesc.m_Format));
        return shared_ptr<render::TextureCube>();
    }
    // Cube faces are clamped, since wrapping would blend in texels from the opposite edge of a
    // face.
    texture->SetSamplerState(DefaultSampler(filtered, false), true);
    return texture;
}

// Uploads the picture as a single RGBA8 level with filtering and wrapping on and no generated
// mips. False covers missing bytes, a failed decode and a texture that could not be created.
bool LoadPackedPNGIntoTexture2D(render::Texture2D& textureOut, const uint8_t* bytes, size_t byteCount,
                                bool flipVertically) {
    RGBAImage image;
    if (bytes == nullptr) {
        LOG_WARN("Not a PNG image that can be decoded (%zu bytes)", byteCount);
        return false;
    }
    // A picture the device cannot hold is refused at its header, before its
    // pixels are made only to be turned away by the texture.
    PacketView view(bytes, byteCount);
    const uint32_t side = DeviceTextureSide();
    const PNGDecoder::Result decoded = PNGDecoder::Decode(image, view, PNGBound::Size(side, side));
    if (decoded != PNGDecoder::Result::OK) {
        // This message is kept for broken data; any other decode failure returns false without it.
        if (decoded == PNGDecoder::Result::BROKEN)
            LOG_WARN("Not a PNG image that can be decoded (%zu bytes)", byteCount);
        return false;
    }
    // Flipped in memory before the upload, which takes the rows in the order they are stored.
    if (flipVertically) image.FlipVertical();
    const uint32_t width = uint32_t(image.GetWidth()), height = uint32_t(image.GetHeight());
    // RGBA8 takes four bytes a pixel, so a 64 by 32 picture passes 8192 bytes. The set holds no
    // SRGB entry, so the format stays linear. The image owns the pixels and lives until this call
    // has returned.
    return CreateHALTexture2D(textureOut, width, height, image.GetColourDataPtr(), 1, width * height * 4, false, true,
                              true, TextureFormatBitSet(TextureFormatType::RGBA8), 0);
}

}  // namespace tvk::graphicutils
