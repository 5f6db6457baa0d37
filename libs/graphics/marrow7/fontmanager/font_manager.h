#pragma once
// The engine's fonts: every font-metrics record of the metrics archive is
// read when the manager is made (through the config provider's decoder),
// and a drawable font is made on first request once its glyph sheet is in
// the sprite archive, and kept in a least-recently-used cache of 64 keyed
// by font and atlas. A sprite font's sheet is a sprite placed by the sprite
// atlas manager (SpriteGlyphSheet); a vector font's is rendered from its
// TrueType group through FreeType and added to an atlas as a run-time
// sprite, the face released at once. One thread.
#include <cstdint>
#include <map>
#include <vector>

#include "bytepacking/packet.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_metrics.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskArchiveSettings;
class CaskResourceProvider;
class IConfigProvider;
}  // namespace tvk

namespace tvk::graphics {

class SpriteAtlas;
class SpriteAtlasManager;
class SpriteAtlasReference;

// A glyph sheet that is one sprite of an atlas.
class SpriteGlyphSheet final : public FontGlyphSheet {
public:
    explicit SpriteGlyphSheet(const shared_ptr<SpriteAtlasReference>& reference) : m_reference(reference) {}
    bool GetPlacement(const render::Texture*& texture, math::Rect<float>& uv) const override;
    const shared_ptr<SpriteAtlasReference>& GetReference() const { return m_reference; }

private:
    shared_ptr<SpriteAtlasReference> m_reference;
};

class FontManager {
public:
    static constexpr uint32_t CACHE_SIZE = 64;
    static constexpr uint64_t CLEAN_AGE = 1500;

    // Registers the metrics decoder with the config provider when there is
    // one; records can also be handed to LoadMetricsRecord directly. Starts
    // the vector font loader when no one has.
    FontManager(SpriteAtlasManager* spriteAtlasManager, CaskResourceProvider* resourceProvider,
                IConfigProvider* configProvider, const CaskArchiveSettings* metricsArchive,
                const CaskArchiveSettings* spriteArchive, const CaskArchiveSettings* trueTypeArchive = nullptr);
    ~FontManager() { Flush(); }
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    // One record of the metrics archive with the TrueType data by group (a
    // vector record measures its face from it); a record that does not
    // decode, or a vector record without its data, is dropped (logged).
    void LoadMetricsRecord(uint32_t groupId, const shared_ptr<Packet>& record,
                           const std::vector<shared_ptr<Packet>>* trueTypeData = nullptr);
    // The cached font or a new one; the empty entry while it cannot be made
    // yet (no metrics, sheet or TrueType data not in the store), so callers
    // ask again on a later frame.
    const shared_ptr<Font>& GetFont(int32_t fontId, const shared_ptr<SpriteAtlas>& atlas);
    const shared_ptr<Font>& GetFont(int32_t fontId);
    // Empty for an id without a record.
    shared_ptr<FontMetrics> GetFontMetricsFromID(int32_t fontId) const;
    void Flush() { m_fonts.Reset(); }
    // One tick of the cache's age: fonts unused for CLEAN_AGE ticks that no
    // one else holds go.
    void MainLogic();
    size_t GetCachedFontCount() const { return m_fonts.size(); }

    static int64_t GetFontKey(int32_t fontId, const shared_ptr<SpriteAtlas>& atlas);
    // A drawable font of vector metrics over TrueType data already in hand
    // (not from the store): the sheet rendered and added to the atlas as a
    // run-time sprite. Empty when the face does not open or render.
    static shared_ptr<Font> CreateVectorFont(SpriteAtlasManager& atlases, const shared_ptr<FontMetrics>& metrics,
                                             const shared_ptr<Packet>& ttfData, const shared_ptr<SpriteAtlas>& atlas);

private:
    shared_ptr<Font> MakeSpriteFont(const shared_ptr<FontMetrics>& metrics, const shared_ptr<SpriteAtlas>& atlas);
    shared_ptr<Font> MakeVectorFont(const shared_ptr<FontMetrics>& metrics, const shared_ptr<SpriteAtlas>& atlas);

    SpriteAtlasManager* m_spriteAtlasManager;
    CaskResourceProvider* m_resourceProvider;
    const CaskArchiveSettings* m_spriteArchive;
    const CaskArchiveSettings* m_trueTypeArchive;
    LRUHashCache<Font, CACHE_SIZE, CACHE_SIZE + 1, false, unsigned long long> m_fonts;
    std::map<uint32_t, shared_ptr<FontMetrics>> m_metrics;
};

}  // namespace tvk::graphics
