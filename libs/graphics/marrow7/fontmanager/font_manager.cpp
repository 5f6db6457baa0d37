/*
 * Turns font ids into drawable fonts in two stages. Metrics records are decoded into m_metrics
 * first, with vector records measured against their TrueType data. GetFont then pairs an entry of
 * that map with a glyph sheet and caches the result. Both kinds of font end as a Font over a
 * SpriteGlyphSheet, so drawing code sees no difference between them. A failure at any stage yields
 * an empty font that is not cached, so the next request tries again from the start.
 */
#include "graphics/marrow7/fontmanager/font_manager.h"

#include "bytepacking/packet_view.h"
#include "core/assert.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/config/config_decoder_info.h"
#include "graphics/fonts/vector_font_source.h"
#include "graphics/marrow7/fontmanager/text_sprite_placement.h"
#include "graphics/marrow7/materials/spriteatlas/sprite_atlas_manager.h"
#include "image/rgba_image.h"
#include "logger/logger.h"

namespace tvk::graphics {

// Asks the reference afresh on each call, so a font may exist before its sprite is placed and
// starts to draw once it is. While the reference is absent or not ready, both outputs are left
// untouched; use them only when this returns true.
bool SpriteGlyphSheet::GetPlacement(const render::Texture*& texture, math::Rect<float>& uv) const {
    if (!m_reference || !m_reference->IsReady()) return false;
    texture = m_reference->GetSpriteAtlas()->GetHALTexture().get();
    uv = m_reference->GetRenderMapping().m_uvRect;
    return texture != nullptr;
}

FontManager::FontManager(SpriteAtlasManager* spriteAtlasManager, CaskResourceProvider* resourceProvider,
                         IConfigProvider* configProvider, const CaskArchiveSettings* metricsArchive,
                         const CaskArchiveSettings* spriteArchive, const CaskArchiveSettings* trueTypeArchive)
    : m_spriteAtlasManager(spriteAtlasManager),
      m_resourceProvider(resourceProvider),
      m_spriteArchive(spriteArchive),
      m_trueTypeArchive(trueTypeArchive),
      m_fonts(CACHE_SIZE, "FontManager") {
    InstallTextSpritePlacement();
    // Vector records are measured as they load, so the loader must be up.
    if (VectorFontLoader::InstancePtr() == nullptr) {
        new VectorFontLoader();  // owned by its singleton
        VectorFontLoader::Instance().Initialise();
    }
    // Without a provider or metrics archive the manager still works, but m_metrics fills only
    // through direct calls to LoadMetricsRecord.
    if (configProvider == nullptr || metricsArchive == nullptr) return;
    ConfigDecoderInfo info;
    info.decode = [this](uint32_t, uint32_t groupId, uint32_t, uint32_t, const shared_ptr<Packet>& record,
                         const std::vector<shared_ptr<Packet>>* sourceData) {
        TVK_ASSERT_MSG(sourceData != nullptr, "sourceData != nullptr");
        LoadMetricsRecord(groupId, record, sourceData);
    };
    configProvider->SetDecoder(metricsArchive, std::move(info));
}

// Stores the record's metrics only once they are complete. A record that fails to decode or
// measure also erases the id's earlier entry, so a reload never leaves old metrics behind it; a
// null record changes nothing.
void FontManager::LoadMetricsRecord(uint32_t groupId, const shared_ptr<Packet>& record,
                                    const std::vector<shared_ptr<Packet>>* trueTypeData) {
    if (!record) return;
    auto metrics = make_shared<FontMetrics>();
    PacketView view(record);
    if (!metrics->LoadFromPacket(groupId, view)) {
        m_metrics.erase(groupId);
        return;
    }
    if (metrics->IsVectorFont()) {
        // The pack id comes from the record: one outside the table is as
        // missing as an empty entry.
        const int32_t pack = metrics->GetSourcePackID();
        // The tests run left to right and guard the indexing: with a table of 3 entries, pack -1
        // and pack 3 both stop before the lookup, and pack 2 passes only if its packet is set.
        const bool present = trueTypeData != nullptr && pack >= 0 && size_t(pack) < trueTypeData->size() &&
                             (*trueTypeData)[size_t(pack)] != nullptr;
        // Stays default-constructed when the data is absent, so the single IsValid check below
        // covers both that case and a face that does not open.
        VectorFontSource source;
        if (present && VectorFontLoader::InstancePtr() != nullptr) {
            source = VectorFontLoader::Instance().CreateFontSource(pack, (*trueTypeData)[size_t(pack)],
                                                                   metrics->GetPixelSize());
        }
        if (!source.IsValid()) {
            LOG_ERROR("Could not load font %u due to missing TTF data", groupId);
            m_metrics.erase(groupId);
            return;
        }
        metrics->UpdateFromVectorFontSource(&source);
    }
    // This replaces the map entry only. A font already in m_fonts is still returned by GetFont
    // until it leaves the cache or Flush is called.
    m_metrics[groupId] = metrics;
}

shared_ptr<FontMetrics> FontManager::GetFontMetricsFromID(int32_t fontId) const {
    const auto it = m_metrics.find(uint32_t(fontId));
    return it == m_metrics.end() ? shared_ptr<FontMetrics>() : it->second;
}

// Packs the atlas id plus one above the low 16 bits, so atlas 0 differs from no atlas: font 5
// alone gives 5, in atlas 0 it gives 65541, in atlas 2 it gives 196613. Keys stay distinct only
// while font ids fit in 16 bits. From atlas id 32767 the 32-bit value turns negative and is
// sign-extended, which is harmless because lookup and insertion use the same key.
int64_t FontManager::GetFontKey(int32_t fontId, const shared_ptr<SpriteAtlas>& atlas) {
    if (!atlas) return int64_t(fontId);
    return int64_t(int32_t(uint32_t(fontId) | (uint32_t(atlas->GetID() + 1) << 16)));
}

const shared_ptr<Font>& FontManager::GetFont(int32_t fontId) {
    return GetFont(fontId, SpriteAtlasManager::NullSpriteAtlas);
}

const shared_ptr<Font>& FontManager::GetFont(int32_t fontId, const shared_ptr<SpriteAtlas>& atlas) {
    const unsigned long long key = (unsigned long long)GetFontKey(fontId, atlas);
    if (const shared_ptr<Font>& cached = m_fonts.Find(key)) return cached;
    const shared_ptr<FontMetrics> metrics = GetFontMetricsFromID(fontId);
    if (!metrics || m_resourceProvider == nullptr || m_spriteAtlasManager == nullptr) return m_fonts.NullCacheObj;
    shared_ptr<Font> font = metrics->IsVectorFont() ? MakeVectorFont(metrics, atlas) : MakeSpriteFont(metrics, atlas);
    if (!font) return m_fonts.NullCacheObj;
    return m_fonts.Put(font, 1, key);
}

shared_ptr<Font> FontManager::MakeSpriteFont(const shared_ptr<FontMetrics>& metrics,
                                             const shared_ptr<SpriteAtlas>& atlas) {
    if (m_spriteArchive == nullptr) return shared_ptr<Font>();
    const uint32_t sheetGroup = uint32_t(metrics->GetSourcePackID());
    // Statuses are shared objects compared by address. Anything but READY gives up for now, and a
    // later GetFont call asks again.
    if (m_resourceProvider->FileReady(*m_spriteArchive, sheetGroup, 0, &Priority::HIGHEST, true) !=
        &DataStatus::READY) {
        return shared_ptr<Font>();
    }
    const shared_ptr<SpriteAtlasReference> reference =
        m_spriteAtlasManager->GetSpriteReference(int64_t(sheetGroup), atlas, SpriteLoadMode::DONT_CARE);
    return make_shared<Font>(metrics, make_shared<SpriteGlyphSheet>(reference));
}

shared_ptr<Font> FontManager::MakeVectorFont(const shared_ptr<FontMetrics>& metrics,
                                             const shared_ptr<SpriteAtlas>& atlas) {
    if (m_trueTypeArchive == nullptr || VectorFontLoader::InstancePtr() == nullptr) return shared_ptr<Font>();
    const int32_t pack = metrics->GetSourcePackID();
    // Must precede the cast below, which would turn -1 into group 4294967295.
    if (pack < 0) return shared_ptr<Font>();
    shared_ptr<Packet> data;
    m_resourceProvider->GetGroup(data, *m_trueTypeArchive, uint32_t(pack), &Priority::HIGHEST, true, false);
    if (!data) return shared_ptr<Font>();
    return CreateVectorFont(*m_spriteAtlasManager, metrics, data, atlas);
}

// Uses no manager state, only the loader singleton and the atlases passed in. The face is opened
// with the same pack id and pixel size as in LoadMetricsRecord, so the rendered glyphs match the
// measured metrics, which also supply the sheet's size and glyph positions.
shared_ptr<Font> FontManager::CreateVectorFont(SpriteAtlasManager& atlases, const shared_ptr<FontMetrics>& metrics,
                                               const shared_ptr<Packet>& ttfData,
                                               const shared_ptr<SpriteAtlas>& atlas) {
    if (VectorFontLoader::InstancePtr() == nullptr || !metrics || !metrics->IsVectorFont() || !ttfData)
        return shared_ptr<Font>();
    // The face lives only while the sheet is rendered; the glyphs then live
    // in the atlas.
    VectorFontSource source =
        VectorFontLoader::Instance().CreateFontSource(metrics->GetSourcePackID(), ttfData, metrics->GetPixelSize());
    if (!source.IsValid()) return shared_ptr<Font>();
    RGBAImage sheet;
    if (!source.RenderGlyphs(&sheet, metrics->GetFontSheetWidth(), metrics->GetFontSheetHeight(),
                             metrics->GetFontSheetPositions())) {
        LOG_ERROR("Could not render the glyph sheet of vector font %u", metrics->GetID());
        return shared_ptr<Font>();
    }
    const shared_ptr<SpriteAtlasReference> reference = atlases.AddRuntimeSprite(
        sheet.GetColourDataPtr(), sheet.GetWidth(), sheet.GetHeight(), 0, sheet.GetMargins().data(), atlas);
    if (!reference) return shared_ptr<Font>();
    return make_shared<Font>(metrics, make_shared<SpriteGlyphSheet>(reference));
}

void FontManager::MainLogic() { m_fonts.Clean(CLEAN_AGE); }

}  // namespace tvk::graphics
