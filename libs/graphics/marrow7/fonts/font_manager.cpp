/*
 * Keeps metrics by group id and a cache of fonts made from them over sprite sheets. Records come
 * in through the decoder given to the config provider or by direct LoadMetricsRecord calls;
 * GetFont joins metrics and sheet on demand, and MainLogic ages the cache. While either part is
 * missing, GetFont returns the cache's null object and the caller asks again.
 */
#include "graphics/marrow7/fonts/font_manager.h"

#include "bytepacking/packet_view.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/config/config_decoder_info.h"
#include "graphics/marrow7/materials/sprites/sprite_atlas_manager.h"
#include "logger/logger.h"

namespace tvk::graphics {

bool SpriteGlyphSheet::GetPlacement(const render::Texture*& texture, math::Rect<float>& uv) const {
    if (!m_reference || !m_reference->IsReady()) return false;
    texture = m_reference->GetSpriteAtlas()->GetHALTexture().get();
    uv = m_reference->GetRenderMapping().m_uvRect;
    return texture != nullptr;
}

FontManager::FontManager(SpriteAtlasManager* spriteAtlasManager, CaskResourceProvider* resourceProvider,
                         IConfigProvider* configProvider, const CaskArchiveSettings* metricsArchive,
                         const CaskArchiveSettings* spriteArchive)
    : m_spriteAtlasManager(spriteAtlasManager),
      m_resourceProvider(resourceProvider),
      m_spriteArchive(spriteArchive),
      m_fonts(CACHE_SIZE, "FontManager") {
    if (configProvider == nullptr || metricsArchive == nullptr) return;
    ConfigDecoderInfo info;
    // The decoder captures this manager by bare pointer, so it must not run after the manager is
    // gone.
    info.decode = [this](uint32_t, uint32_t groupId, uint32_t, uint32_t, const shared_ptr<Packet>& record,
                         const std::vector<shared_ptr<Packet>>*) { LoadMetricsRecord(groupId, record); };
    configProvider->SetDecoder(metricsArchive, std::move(info));
}

void FontManager::LoadMetricsRecord(uint32_t groupId, const shared_ptr<Packet>& record) {
    if (!record) return;
    auto metrics = make_shared<FontMetrics>();
    PacketView view(record);
    if (!metrics->LoadFromPacket(groupId, view)) {
        // A record that does not read also removes the metrics held before it. A font already
        // cached is still returned, since GetFont looks there first.
        m_metrics.erase(groupId);
        return;
    }
    m_metrics[groupId] = metrics;
}

shared_ptr<FontMetrics> FontManager::GetFontMetricsFromID(int32_t fontId) const {
    const auto it = m_metrics.find(uint32_t(fontId));
    return it == m_metrics.end() ? shared_ptr<FontMetrics>() : it->second;
}

int64_t FontManager::GetFontKey(int32_t fontId, const shared_ptr<SpriteAtlas>& atlas) {
    if (!atlas) return int64_t(fontId);
    // The + 1 keeps atlas 0 apart from no atlas: font 7 is key 7 alone, but 7 + 65536 = 65543 in
    // atlas 0.
    return int64_t(int32_t(uint32_t(fontId) | (uint32_t(atlas->GetID() + 1) << 16)));
}

const shared_ptr<Font>& FontManager::GetFont(int32_t fontId, const shared_ptr<SpriteAtlas>& atlas) {
    const unsigned long long key = (unsigned long long)GetFontKey(fontId, atlas);
    if (const shared_ptr<Font>& cached = m_fonts.Find(key)) return cached;
    const shared_ptr<FontMetrics> metrics = GetFontMetricsFromID(fontId);
    if (!metrics || metrics->IsVectorFont()) return m_fonts.NullCacheObj;
    if (m_resourceProvider == nullptr || m_spriteArchive == nullptr || m_spriteAtlasManager == nullptr) {
        return m_fonts.NullCacheObj;
    }
    const uint32_t sheetGroup = uint32_t(metrics->GetSourcePackID());
    if (m_resourceProvider->FileReady(*m_spriteArchive, sheetGroup, 0, &Priority::HIGHEST, true) !=
        &DataStatus::READY) {
        return m_fonts.NullCacheObj;
    }
    const shared_ptr<SpriteAtlasReference> reference =
        m_spriteAtlasManager->GetSpriteReference(int64_t(sheetGroup), atlas, SpriteLoadMode::DONT_CARE);
    // The font is cached even if its sheet is not placed yet; SpriteGlyphSheet checks the
    // reference at each GetPlacement call, so the texture appears without making the font again.
    auto font = make_shared<Font>(metrics, make_shared<SpriteGlyphSheet>(reference));
    return m_fonts.Put(font, 1, key);
}

void FontManager::MainLogic() { m_fonts.Clean(CLEAN_AGE); }

}  // namespace tvk::graphics
