#pragma once
// Device textures from pixel data: the device format is the first acceptable
// type of a format set (sRGB where the device has it), the levels of a mip
// chain lie back to back in one buffer (a cube map's six faces one after
// another, each with its chain), and the default sampler is a built-in state
// chosen by the filtered and repeat flags. Runs on a thread holding a locked
// render context.
#include <cstddef>
#include <cstdint>

#include "hal/render/textures/texture_2d.h"
#include "hal/render/textures/texture_3d.h"
#include "hal/render/textures/texture_cube.h"
#include "hal/render/textures/texture_format_bitset.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphicutils {

// FORMAT_UNKNOWN when the set names no base type.
render::Format GetTextureFormat(render::TextureFormatBitSet formats);
render::Format GetCubeTextureFormat(render::TextureFormatBitSet formats);

bool CreateHALTexture2D(render::Texture2D& textureOut, uint32_t width, uint32_t height, const void* data,
                        uint32_t dataMipLevels, uint32_t byteLength, bool hasMipLevels, bool filtered, bool repeat,
                        render::TextureFormatBitSet formats, uint32_t sampleMipCount);
// Null when the device refused it.
shared_ptr<render::Texture2D> CreateHALTexture2D(uint32_t width, uint32_t height, const void* data,
                                                 uint32_t dataMipLevels, uint32_t byteLength, bool hasMipLevels,
                                                 bool filtered, bool repeat, render::TextureFormatBitSet formats,
                                                 uint32_t sampleMipCount);
shared_ptr<render::Texture3D> CreateHALTexture3D(uint32_t width, uint32_t height, uint32_t depth, const void* data,
                                                 uint32_t dataMipLevels, uint32_t byteLength, bool hasMipLevels,
                                                 bool filtered, bool repeat, render::TextureFormatBitSet formats);
// A failed creation (a side past the device's maximum, or the device out of
// memory) is logged as an error and reported as false or null; the texture
// is left uncreated.

// Always clamps to the edge.
shared_ptr<render::TextureCube> CreateHALTextureCube(uint32_t width, uint32_t height, const void* data,
                                                     uint32_t dataMipLevels, uint32_t byteLength, bool hasMipLevels,
                                                     bool filtered, render::TextureFormatBitSet formats);

// Decodes PNG bytes (outside data: false when they do not decode) into a
// filtered, repeating RGBA texture of one level; with `flipVertically` the
// image's bottom row becomes the texture's first.
bool LoadPackedPNGIntoTexture2D(render::Texture2D& textureOut, const uint8_t* bytes, size_t byteCount,
                                bool flipVertically);

// Bytes of a chain of `levels` levels from width x height in the format;
// each level halves both sides, never below one texel.
uint64_t GetMipChainByteSize(uint32_t width, uint32_t height, uint32_t levels, render::Format format);

}  // namespace tvk::graphicutils
