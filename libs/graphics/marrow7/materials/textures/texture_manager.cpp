/*
 * Turns a type, id and format set into cached texture data and device textures. A device request
 * looks in its own cache first, then takes raw data through GetTextureData, checks its length with
 * CoversChain, and only then creates and stores the texture. A failure on the way returns an empty
 * pointer and leaves the device cache as it was. Cube requests start from a material, whose
 * diffuse map id names the data to load. Initialise must come before these requests, since they
 * work through the pointers it stores.
 */
#include "graphics/marrow7/materials/textures/texture_manager.h"

#include <cstring>
#include <vector>

#include "core/assert.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/materials/textures/texture_atlas_material_settings.h"
#include "hal/render/device/render_device.h"
#include "hal/render/utils/format.h"
#include "hal/time/frame_time.h"
#include "logger/logger.h"

namespace tvk::graphics {

// Default-constructed and const, so the three stay empty; a failed request returns a copy of one
// and the caller tests it like a null pointer.
const shared_ptr<render::Texture> TextureManager::NullTexture;
const shared_ptr<render::TextureCube> TextureManager::NullTextureCube;
const shared_ptr<TextureData> TextureManager::NullTextureData;

TextureManager::TextureManager()
    : m_textureCache("HAL Texture Cache", 32, KEEP_ALIVE_SECONDS),
      m_cubeCache("HAL Texture Cube Cache", 32, KEEP_ALIVE_SECONDS),
      m_dataCache("Texture Data Cache", 1024, KEEP_ALIVE_SECONDS) {}

// The pointers are kept because later requests and CreateRenderingResources go through them, so
// the three objects must stay alive as long as this manager is in use.
void TextureManager::Initialise(MaterialManager* materialManager, CaskResourceProvider* resourceProvider,
                                TextureDataProvider* textureDataProvider) {
    TVK_ASSERT(materialManager && resourceProvider && textureDataProvider);
    m_materialManager = materialManager;
    m_resourceProvider = resourceProvider;
    m_textureDataProvider = textureDataProvider;
    m_spriteAtlasManager.Initialise(this, resourceProvider, textureDataProvider->GetSpritesArchive());
    m_textureAtlasManager.Initialise(materialManager, this);
}

// Gives up the caches' own references only: a texture that a caller still holds lives on with that
// caller, while the next request for its key builds a new one.
void TextureManager::ClearCaches() {
    m_textureCache.clear();
    m_cubeCache.clear();
    m_dataCache.clear();
}

void TextureManager::Destroy() {
    m_textureAtlasManager.Destroy();
    ClearCaches();
    m_spriteAtlasManager.Destroy();
}

void TextureManager::CreateRenderingResources() {
    // Needs an earlier Initialise, because the archive is asked of the stored provider, which is
    // null until then.
    m_spriteAtlasManager.Initialise(this, m_resourceProvider, m_textureDataProvider->GetSpritesArchive());
    m_textureAtlasManager.CreateRenderingResources();
}

void TextureManager::DestroyRenderingResources() {
    m_textureAtlasManager.DestroyRenderingResources();
    // Cleared outright instead of left to the timed sweep, which could keep device textures for up
    // to the keep-alive time after their last use.
    ClearCaches();
    m_spriteAtlasManager.DestroyRenderingResources();
}

void TextureManager::MainDraw() {
    m_spriteAtlasManager.MainDraw();
    m_textureAtlasManager.MainDraw();
    // The sweep comes once per draw, after both atlas managers have done their work for the frame.
    UpdateCaches();
}

void TextureManager::UpdateCaches() { UpdateCaches(FrameTime::GetSecondsSinceProgramStart()); }

void TextureManager::UpdateCaches(float currentSeconds) {
    m_textureCache.Update(currentSeconds);
    m_cubeCache.Update(currentSeconds);
    m_dataCache.Update(currentSeconds);
}

uint64_t TextureManager::GetCacheKey(uint32_t id, const TextureType* textureType,
                                     render::TextureFormatBitSet formats, bool as3D) {
    // Each part is widened to 64 bits before its shift, or the upper fields would be lost. Id 5 as
    // a volume, of type 2, with format bits 1 gives 5 + 2^32 + 2^34 + 2^42, or 0x40500000005. The
    // mask keeps the format bits below bit 63.
    return uint64_t(id) | (uint64_t(as3D ? 1 : 0) << 32) | (uint64_t(uint8_t(textureType->GetID())) << 33) |
           (uint64_t(formats.GetBits() & 0x1FFFFFu) << 42);
}

shared_ptr<TextureData> TextureManager::GetTextureData(const TextureType* textureType, uint32_t id,
                                                       render::TextureFormatBitSet formats) {
    return GetTextureData(textureType, id, formats, GetCacheKey(id, textureType, formats, false));
}

shared_ptr<TextureData> TextureManager::GetTextureData(const TextureType* textureType, uint32_t id,
                                                       render::TextureFormatBitSet formats, uint64_t key) {
    TVK_ASSERT(m_textureDataProvider != nullptr);
    if (shared_ptr<TextureData> found = m_dataCache.Find(key)) return found;
    TextureData data;
    // Statuses are compared by address, and whatever is not READY returns before the insert, so an
    // unfinished load is never remembered as a result.
    if (m_textureDataProvider->GetTextureData(data, textureType, id, formats) != &DataStatus::READY) {
        return NullTextureData;
    }
    shared_ptr<TextureData> stored = make_shared<TextureData>(std::move(data));
    // Two callers may have built the same data; the first one stored wins.
    return m_dataCache.InsertOrFind(key, stored);
}

// Guards the create calls, which are handed a raw pointer and sizes taken from the data. Shape and
// format are checked first, so the length is worked out from non-zero sides and a known format.
// Surplus bytes are accepted; only a shortfall is refused.
bool TextureManager::CoversChain(const TextureData& data, render::TextureFormatBitSet formats, uint32_t faces,
                                 uint32_t id) {
    const render::Format format = faces == 1 ? graphicutils::GetTextureFormat(formats)
                                             : graphicutils::GetCubeTextureFormat(formats);
    if (data.m_rgbData == nullptr || data.m_width == 0 || data.m_height == 0 || data.m_mipCount == 0 ||
        format == render::FORMAT_UNKNOWN) {
        LOG_ERROR("TextureManager: texture %u has no usable data", id);
        return false;
    }
    // The chain size is for one face, so a cube needs it once per face: with six faces, a chain of
    // 1,000 bytes calls for 6,000.
    const uint64_t needed = graphicutils::GetMipChainByteSize(data.m_width, data.m_height, data.m_mipCount, format) *
                            faces;
    if (needed > data.m_size) {
        LOG_ERROR("TextureManager: texture %u holds %u bytes, %ux%u with %u mip levels in %s needs %llu", id,
                  data.m_size, data.m_width, data.m_height, data.m_mipCount, render::GetFormatName(format),
                  static_cast<unsigned long long>(needed));
        return false;
    }
    return true;
}

void TextureManager::Rebuild2DTo3D(uint8_t* pixels, uint32_t n) {
    const size_t row = size_t(n) * n;  // texels in a row of the 2-D image
    // Source and target positions overlap, so writing straight into the image would destroy texels
    // not yet moved.
    std::vector<uint8_t> scratch(size_t(n) * n * n * 4);
    for (uint32_t z = 0; z < n; ++z) {
        for (uint32_t y = 0; y < n; ++y) {
            for (uint32_t x = 0; x < n; ++x) {
                // With n = 4, texel x = 1, y = 2 of slice 3 is read from 2*16 + 3*4 + 1 = 45 and
                // written to 3*16 + 2*4 + 1 = 57, each times 4 bytes.
                const size_t from = (size_t(y) * row + size_t(z) * n + x) * 4;
                const size_t to = (size_t(z) * n * n + size_t(y) * n + x) * 4;
                std::memcpy(&scratch[to], pixels + from, 4);
            }
        }
    }
    std::memcpy(pixels, scratch.data(), scratch.size());
}

shared_ptr<render::Texture> TextureManager::GetHALTexture(const TextureType* textureType, uint32_t id,
                                                          render::TextureFormatBitSet formats, bool hasMipLevels,
                                                          bool as3D) {
    TVK_ASSERT(textureType != &tvk::TextureType::CUBEMAP);
    const uint64_t key = GetCacheKey(id, textureType, formats, as3D);
    if (shared_ptr<render::Texture> found = m_textureCache.Find(key)) return found;
    // The data key leaves the 3-D flag off, so the flat and volume textures of one id share a
    // single data entry though their device textures are cached apart.
    shared_ptr<TextureData> data = GetTextureData(textureType, id, formats);
    if (!data || !CoversChain(*data, formats, 1, id)) return NullTexture;
    shared_ptr<render::Texture> texture;
    if (!as3D) {
        texture = graphicutils::CreateHALTexture2D(data->m_width, data->m_height, data->m_rgbData.get(),
                                                   data->m_mipCount, data->m_size, hasMipLevels, true, true, formats,
                                                   0);
    } else {
        // The height is non-zero here because CoversChain refused zero. A 256x16 image gives n =
        // 16 and passes; 512x16 gives 32 and fails the width test, as does an image narrower than
        // it is high, where n is 0.
        const uint32_t n = data->m_width / data->m_height;
        // The volume is reordered texel by texel, so it must be n slices of
        // n x n uncompressed 4-byte texels.
        if (formats.IsCompressed() || formats.GetBitsPerPixel() != 32 || data->m_width != n * n ||
            data->m_height != n) {
            LOG_ERROR("TextureManager: texture %u (%ux%u) is not a volume of n slices of n x n RGBA texels", id,
                      data->m_width, data->m_height);
            return NullTexture;
        }
        // The cached data is shared: the volume order goes into a copy.
        std::vector<uint8_t> volume(data->m_rgbData.get(), data->m_rgbData.get() + size_t(n) * n * n * 4);
        Rebuild2DTo3D(volume.data(), n);
        texture = graphicutils::CreateHALTexture3D(n, n, n, volume.data(), data->m_mipCount, data->m_size,
                                                   hasMipLevels, true, true, formats);
    }
    // A failed creation is not stored, so the next request tries again from the cached data.
    if (!texture) return NullTexture;
    return m_textureCache.InsertOrFind(key, texture);
}

shared_ptr<TextureData> TextureManager::GetCubeTextureData(uint32_t materialID,
                                                           render::TextureFormatBitSet formats) {
    // Comes before the material lookup so that a material merely not loaded yet is not logged as
    // missing.
    if (!m_materialManager->MaterialsReady()) return NullTextureData;
    const Material& material = m_materialManager->GetMaterial(int32_t(materialID));
    if (!material.IsValid()) {
        LOG_ERROR("TextureManager.getCubeMap: Missing material with ID %u", materialID);
        return NullTextureData;
    }
    if (material.IsMW7()) {
        LOG_ERROR("TextureManager.getCubeMap: Material with ID %u must be an MW5 material but is not",
                          materialID);
        return NullTextureData;
    }
    if (!material.HasCubemap()) {
        LOG_ERROR("TextureManager.getCubeMap: Material with ID %u does not have a cubemap defined",
                          materialID);
        return NullTextureData;
    }
    // The data is keyed by texture id, not material id, so materials naming the same cube map
    // share one data entry.
    const uint32_t textureID = uint32_t(material.GetDiffuseMapID());
    return GetTextureData(&tvk::TextureType::CUBEMAP, textureID, formats,
                          GetCacheKey(textureID, &tvk::TextureType::CUBEMAP, formats, false));
}

shared_ptr<render::TextureCube> TextureManager::GetHALTextureCube(uint32_t materialID,
                                                                  render::TextureFormatBitSet formats,
                                                                  bool hasMipLevels) {
    // Keyed by material id, unlike the data beneath it, so a hit needs no material lookup; two
    // materials with the same cube map get separate device cubes.
    const uint64_t key = GetCacheKey(materialID, &tvk::TextureType::CUBEMAP, formats, false);
    if (shared_ptr<render::TextureCube> found = m_cubeCache.Find(key)) return found;
    shared_ptr<TextureData> data = GetCubeTextureData(materialID, formats);
    if (!data || !CoversChain(*data, formats, render::CUBE_FACE_COUNT, materialID)) return NullTextureCube;
    shared_ptr<render::TextureCube> cube =
        graphicutils::CreateHALTextureCube(data->m_width, data->m_height, data->m_rgbData.get(), data->m_mipCount,
                                           data->m_size, hasMipLevels, true, formats);
    if (!cube) return NullTextureCube;
    return m_cubeCache.InsertOrFind(key, cube);
}

bool TextureManager::UseCompressedTextures() const {
    return render::RenderDevice::Instance().GetDeviceCaps().GetCompressedTextures();
}

// Exactly one colour format is chosen, with DXT1 preferred over ETC2 when the device reports DXT;
// SRGB is then added beside it, not in its place.
shared_ptr<render::TextureCube> TextureManager::GetDefaultTextureCube(int32_t materialID, bool hasMipLevels) {
    TVK_ASSERT(materialID > -1);
    const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
    render::TextureFormatBitSet formats;
    if (!UseCompressedTextures()) {
        formats.AddFormatType(render::TextureFormatType::RGBA8);
    } else if (caps.m_CompressedTexturesDXT) {
        formats.AddFormatType(render::TextureFormatType::DXT1);
    } else {
        formats.AddFormatType(render::TextureFormatType::ETC2);
    }
    if (caps.m_sRGBTextures) formats.AddFormatType(render::TextureFormatType::SRGB);
    return GetHALTextureCube(uint32_t(materialID), formats, hasMipLevels);
}

bool TextureManager::GetMaterialSettings(TextureAtlasMaterialSettings& settings, uint32_t materialID) {
    if (!m_materialManager->MaterialsReady()) return false;
    const Material& material = m_materialManager->GetMaterial(int32_t(materialID));
    if (!material.IsValid()) {
        LOG_ERROR("TextureManager::GetMaterialSettings - Missing material with ID %u", materialID);
        return false;
    }
    // Past the checks, the result is whatever the settings' own Initialise answers for this
    // material.
    return settings.Initialise(material);
}

}  // namespace tvk::graphics
