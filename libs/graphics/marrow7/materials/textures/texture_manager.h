#pragma once
// The engine's one entry point for texture content: device textures (2-D,
// volume and cube) and their raw data by type, id and accepted formats, each
// made on first use and kept in a cache that holds an object 30 seconds past
// its last user. Data not yet downloaded gives the null objects and caches
// nothing, so callers simply ask again. Runs on the render thread; the
// caches lock for themselves.
#include <cstdint>

#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_data.h"
#include "graphics/marrow7/materials/textures/texture_data_provider.h"
#include "graphics/marrow7/materials/textures/texture_type.h"
#include "hal/render/textures/texture.h"
#include "hal/render/textures/texture_cube.h"
#include "hal/render/textures/texture_format_bitset.h"
#include "tvl/containers/keep_alive_cache.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::graphics {

class MaterialManager;
class TextureAtlasMaterialSettings;

class TextureManager {
public:
    static constexpr float KEEP_ALIVE_SECONDS = 30.0f;
    static const shared_ptr<render::Texture> NullTexture;
    static const shared_ptr<render::TextureCube> NullTextureCube;
    static const shared_ptr<TextureData> NullTextureData;

    TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // The material manager is the engine core's; none of the three is owned.
    void Initialise(MaterialManager* materialManager, CaskResourceProvider* resourceProvider,
                    TextureDataProvider* textureDataProvider);
    void Destroy();
    // The sprite atlas manager starts again with the same archive.
    void CreateRenderingResources();
    // No device object outlives its device.
    void DestroyRenderingResources();
    void MainLogic() {
        m_textureAtlasManager.MainLogic();
        m_spriteAtlasManager.MainLogic();
    }
    void MainDraw();
    SpriteAtlasManager& GetSpriteAtlasManager() { return m_spriteAtlasManager; }
    TextureAtlasManager& GetTextureAtlasManager() { return m_textureAtlasManager; }
    // Sweeps the three caches at `currentSeconds`.
    void UpdateCaches(float currentSeconds);
    void UpdateCaches();

    shared_ptr<TextureData> GetTextureData(const TextureType* textureType, uint32_t id,
                                           render::TextureFormatBitSet formats);
    // A volume is stored as n slices of n x n side by side (n*n wide, n high).
    shared_ptr<render::Texture> GetHALTexture(const TextureType* textureType, uint32_t id,
                                              render::TextureFormatBitSet formats, bool hasMipLevels, bool as3D);
    // The cube map of an older-format material with one: the texture of its
    // diffuse map id. Null (silently) while materials are loading.
    shared_ptr<TextureData> GetCubeTextureData(uint32_t materialID, render::TextureFormatBitSet formats);
    shared_ptr<render::TextureCube> GetHALTextureCube(uint32_t materialID, render::TextureFormatBitSet formats,
                                                      bool hasMipLevels);
    // RGBA8 unless compressed textures are in use, then DXT1 or ETC2; sRGB
    // where the device has it.
    shared_ptr<render::TextureCube> GetDefaultTextureCube(int32_t materialID, bool hasMipLevels);
    // False, the record untouched, while materials are loading.
    bool GetMaterialSettings(TextureAtlasMaterialSettings& settings, uint32_t materialID);
    bool UseCompressedTextures() const;

    // id in bits 0-31, the 3-D flag in bit 32, the type in bits 33-40 and
    // the low 21 bits of the format set in bits 42-62.
    static uint64_t GetCacheKey(uint32_t id, const TextureType* textureType, render::TextureFormatBitSet formats,
                                bool as3D);
    // The volume order of mip 0, in place: texel (z*n + x, y) of the n*n x n
    // image goes to z*n*n + y*n + x.
    static void Rebuild2DTo3D(uint8_t* pixels, uint32_t n);

    size_t GetCachedTextureCount() const { return m_textureCache.size(); }
    size_t GetCachedCubeCount() const { return m_cubeCache.size(); }
    size_t GetCachedDataCount() const { return m_dataCache.size(); }

    // Drops every cached texture and its data, so each is produced again
    // (after a gamma change, say).
    void ClearCaches();

private:
    shared_ptr<TextureData> GetTextureData(const TextureType* textureType, uint32_t id,
                                           render::TextureFormatBitSet formats, uint64_t key);
    // The data holds the whole chain its shape calls for in the device format.
    static bool CoversChain(const TextureData& data, render::TextureFormatBitSet formats, uint32_t faces,
                            uint32_t id);

    MaterialManager* m_materialManager = nullptr;
    CaskResourceProvider* m_resourceProvider = nullptr;
    TextureDataProvider* m_textureDataProvider = nullptr;
    KeepAliveCache<uint64_t, render::Texture> m_textureCache;
    KeepAliveCache<uint64_t, render::TextureCube> m_cubeCache;
    KeepAliveCache<uint64_t, TextureData> m_dataCache;
    SpriteAtlasManager m_spriteAtlasManager;
    TextureAtlasManager m_textureAtlasManager;
};

}  // namespace tvk::graphics
