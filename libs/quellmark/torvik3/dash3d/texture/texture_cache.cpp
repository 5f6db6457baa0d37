/*
 * Keeps all decoded textures by id and limits how many hold pixels at once. GetTextureData()
 * builds on demand and puts the texture at the front of m_recentlyUsed; once m_freeSlots is used
 * up, a new build releases the one at the back. RunAnims() then scrolls the textures taken since
 * their last move. ClearCache() resets the pixels, the list and the slot count together, since
 * each depends on the others.
 */
#include "quellmark/torvik3/dash3d/texture/texture_cache.h"

#include "quellmark/torvik3/cask/cask.h"

namespace tvk::quellmark::dash3d {

TextureCache::TextureCache(torvik3::Cask& textureArchive, torvik3::Cask& spriteArchive, int capacity, double gamma,
                           int size)
    : m_capacity(capacity),
      m_freeSlots(capacity),
      m_gamma(gamma),
      m_textureSize(size),
      m_spriteArchive(&spriteArchive) {
    const int limit = textureArchive.GetFileIdLimit(0);
    if (limit <= 0) return;
    // The vector is sized by the id limit so that ids index it directly. Ids without a readable
    // file stay null, which is why the other methods test for it.
    m_textures.resize(size_t(limit));
    std::vector<int> ids;
    if (textureArchive.GetFileList(ids, 0) != torvik3::StatusReady()) return;
    for (int id : ids) {
        if (id < 0 || id >= limit) continue;
        torvik3::CaskPacketPtr file;
        if (textureArchive.GetFile(file, 0, id) != torvik3::StatusReady() || !file) continue;
        // Errors of one record stay in this local capture. The texture is kept all the same, so
        // its id remains valid although it will not build.
        ErrorCapture errors(true);
        m_textures[size_t(id)] = make_shared<Texture>(*file, errors);
    }
}

shared_ptr<Texture> TextureCache::GetTexture(int id) {
    if (id < 0 || id >= int(m_textures.size())) return shared_ptr<Texture>();
    return m_textures[size_t(id)];
}

shared_ptr<TexturePixels> TextureCache::GetTextureData(int id, ErrorCapture& errors) {
    shared_ptr<Texture> texture = GetTexture(id);
    if (!texture) return shared_ptr<TexturePixels>();
    if (!texture->m_pixels) {
        const bool built = texture->Construct(m_gamma, m_textureSize, *m_spriteArchive, errors);
        // A failed build returns before a slot is taken, so it neither costs capacity nor evicts
        // another texture.
        if (errors.IsRaised() || !built) return shared_ptr<TexturePixels>();
        if (m_freeSlots > 0) {
            --m_freeSlots;
        } else if (shared_ptr<Texture> old = m_recentlyUsed.takeBackAndPop()) {
            old->Deconstruct();
        }
    }
    // This follows the eviction, so the new texture cannot be the one taken from the back. A
    // texture already listed moves to the front.
    m_recentlyUsed.push_front(texture);
    texture->m_usedSinceAnim = true;
    return texture->m_pixels;
}

std::map<int, TexturePixels> TextureCache::GetAllTextureData() {
    std::map<int, TexturePixels> all;
    for (int id = 0; id < int(m_textures.size()); ++id) {
        const shared_ptr<Texture>& texture = m_textures[size_t(id)];
        if (!texture) {
            all[id] = TexturePixels();
            continue;
        }
        ErrorCapture errors(true);
        if (!texture->Construct(m_gamma, m_textureSize, *m_spriteArchive, errors)) {
            // Failing without a raised error, as when a sprite is not available yet, gives up the
            // whole result. A raised error only leaves this texture out.
            if (!errors.IsRaised()) return {};
            continue;
        }
        all[id] = *texture->m_pixels;
    }
    return all;
}

int TextureCache::GetTextureColour(int id) {
    shared_ptr<Texture> texture = GetTexture(id);
    return texture ? texture->m_averageColour : 0;
}

bool TextureCache::GetTextureSolid(int id) {
    shared_ptr<Texture> texture = GetTexture(id);
    return texture ? texture->m_solid : false;
}

void TextureCache::SetGamma(double gamma) {
    m_gamma = gamma;
    // Built pixels have the old gamma worked into them, so they must be released and built again
    // on request.
    ClearCache();
}

void TextureCache::ClearCache() {
    for (const shared_ptr<Texture>& texture : m_textures)
        if (texture) texture->Deconstruct();
    m_recentlyUsed.clear();
    m_freeSlots = m_capacity;
}

void TextureCache::RunAnims(int cycles) {
    for (const shared_ptr<Texture>& texture : m_textures)
        if (texture && texture->m_animDirection != 0) texture->RunAnim(cycles);
}

int TextureCache::GetTextureImageCount() const {
    int total = 0;
    for (const shared_ptr<Texture>& texture : m_textures)
        if (texture) total += int(texture->m_spriteIds.size());
    return total;
}

int TextureCache::RequestTextureImageDownloadPercent() {
    int total = 0, available = 0;
    for (const shared_ptr<Texture>& texture : m_textures) {
        if (!texture) continue;
        for (int32_t sprite : texture->m_spriteIds) {
            ++total;
            // A sprite named by several layers counts once for each of them.
            if (m_spriteArchive->RequestDownload(sprite)) ++available;
        }
    }
    // The division rounds down, so 2 of 3 gives 66 and 100 is reached only when every layer sprite
    // is available.
    return total == 0 ? 0 : available * 100 / total;
}

}  // namespace tvk::quellmark::dash3d
