#pragma once
// The texture provider of the classic renderers: every record of group 0 of
// the texture archive decoded at construction, pixels built on first request
// from the sprite archive, at most m_capacity built at once (the least
// recently used is released for a new one), gamma applied while building and
// animated textures scrolled once per frame. One thread only.
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/dash3d/texture/texture.h"
#include "quellmark/torvik3/dash3d/texture/texture_provider.h"
#include "tvl/containers/shared_ptr_list.h"

namespace tvk::quellmark::dash3d {

class TextureCache : public TextureProvider {
public:
    TextureCache(torvik3::Cask& textureArchive, torvik3::Cask& spriteArchive, int capacity, double gamma, int size);
    ~TextureCache() override { m_recentlyUsed.clear(); }

    shared_ptr<Texture> GetTexture(int id) override;
    std::map<int, TexturePixels> GetAllTextureData() override;
    shared_ptr<TexturePixels> GetTextureData(int id, ErrorCapture& errors) override;
    int GetTextureColour(int id) override;
    bool GetTextureSolid(int id) override;
    bool GetTextureSmall(int) override { return m_textureSize == 64; }
    int GetTextureCount() override { return int(m_textures.size()); }

    void SetGamma(double gamma) override;
    void ClearCache();
    void RunAnims(int cycles);
    int RequestTextureImageDownloadPercent();
    // The layer sprites of all textures together; with none there is no
    // image to wait for, though the download share reads 0.
    int GetTextureImageCount() const;

private:
    std::vector<shared_ptr<Texture>> m_textures;
    SharedPtrList<Texture> m_recentlyUsed;
    int32_t m_capacity;
    int32_t m_freeSlots;
    double m_gamma;
    int32_t m_textureSize;
    torvik3::Cask* m_spriteArchive;
};

}  // namespace tvk::quellmark::dash3d
