// The cached sprites, downloaded images, fonts, masks and models that
// interface components show.
#include <cstdio>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/dash3d/model/model_lit.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/torvik3/jstring/pixfont_loader.h"
#include "quellmark/vd2lib/configdecoder/npc_customisation.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/vd2lib/configdecoder/http_sprite_data.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark::vd2lib {

namespace {

constexpr uint32_t OUTLINE_COLOUR = 1;
constexpr uint32_t SECOND_OUTLINE_COLOUR = 0xFFFFFF;
constexpr int MODEL_AMBIENT = 64;
constexpr int MODEL_CONTRAST = 768;
constexpr int LIGHT_X = -50, LIGHT_Y = -10, LIGHT_Z = -50;

enum ModelKind : int32_t {
    MODEL_ARCHIVE = 1,
    NPC_HEAD = 2,
    PLAYER_HEAD = 3,
    OBJECT = 4,
    CUSTOM_NPC_HEAD = 6,
    LAST_KIND = 7,
};

// A null result covers a missing archive as well as a sprite that could not be made; callers
// report both as not ready.
shared_ptr<graphics::Pix32> LoadSprite(torvik3::Cask* sprites, int32_t id) {
    return sprites ? graphics::pixloader::Makepix32(*sprites, id) : shared_ptr<graphics::Pix32>();
}

}  // namespace

const shared_ptr<graphics::Pix32> NULL_GRAPHIC;
const shared_ptr<graphics::Pix32> pix32_null;
const shared_ptr<jstring::PixfontGeneric> pixfont_generic_null;
const shared_ptr<InterfaceGraphicMask> ifgraphic_null;

// These caches are static and shared by all components, so a key has to carry every setting that
// shapes the cached result.
IfType::SpriteCache IfType::m_spriteCache(SPRITE_CACHE_SIZE, "IfSpr");
IfType::ModelCache IfType::m_modelCache(MODEL_CACHE_SIZE, "IfModel");
IfType::FontCache IfType::m_fontCache(FONT_CACHE_SIZE, "IfFont");
IfType::MaskCache IfType::m_maskCache(MASK_CACHE_SIZE, "IfMask");
IfType::HttpSpriteRawCache IfType::m_httpSpriteCacheRaw(HTTP_SPRITE_CACHE_SIZE, "IfHttpSprRaw");
IfType::HttpSpriteProcessedCache IfType::m_httpSpriteCacheProcessed(HTTP_SPRITE_CACHE_SIZE, "IfHttpSprProcessed");
IfType::PlayerHeadModelSource IfType::m_playerHeadModelSource = nullptr;

// The two download caches are left alone, so images already fetched outlive a reset.
void IfType::ResetCache() {
    m_spriteCache.Reset();
    m_modelCache.Reset();
    m_fontCache.Reset();
    m_maskCache.Reset();
}

// Changes the sprite in place, so callers must pass one that no other component shows. Untrim
// comes before the outline to make room for it, and the shadow comes last so that it follows the
// outlined shape. An outline of 2 adds two rings: colour 1 first, then 0xFFFFFF around it.
void IfType::PrerenderProcessSprite(shared_ptr<graphics::Pix32>& sprite) const {
    if (!sprite) return;
    if (m_vFlip) sprite->VFlip();
    if (m_hFlip) sprite->HFlip();
    if (m_outline > 0) {
        sprite->Untrim(m_outline);
        sprite->AddOutline(OUTLINE_COLOUR);
    }
    if (m_outline >= 2) sprite->AddOutline(SECOND_OUTLINE_COLOUR);
    if (m_graphicShadow != 0) sprite->AddShadow(static_cast<uint32_t>(m_graphicShadow));
}

// A null sprite has two meanings: with ready true the component has no graphic, with ready false
// it is not loaded yet and the caller should ask again. While a download has nothing to show, the
// archive graphic stands in for it.
shared_ptr<graphics::Pix32> IfType::GetGraphic(bool active, bool& ready) {
    ready = false;
    if (!m_httpGraphicUrl.empty()) {
        if (shared_ptr<graphics::Pix32> downloaded = GetHttpGraphic()) {
            ready = true;
            return downloaded;
        }
    }
    const int32_t id = active ? m_activeGraphic : m_graphic;
    if (id == -1) {
        ready = true;
        return NULL_GRAPHIC;
    }
    // The cached sprite already has flips, outline and shadow applied, so these settings are part
    // of the key along with the id.
    const auto key = static_cast<uint64_t>(CalcSpriteHashId(id, m_outline, m_vFlip, m_hFlip, m_graphicShadow));
    if (const shared_ptr<graphics::Pix32>& hit = m_spriteCache.Find(key)) {
        ready = true;
        return hit;
    }
    shared_ptr<graphics::Pix32> sprite = LoadSprite(m_pSprites, id);
    if (!sprite) return NULL_GRAPHIC;
    PrerenderProcessSprite(sprite);
    m_spriteCache.Put(sprite, 1, key);
    ready = true;
    return sprite;
}

// The first request for a URL only stores a download and returns null; later calls find it in the
// cache and service it until it is ready. A caller therefore has to keep asking.
shared_ptr<graphics::Pix32> IfType::GetRawDownloadedGraphic() {
    if (m_httpGraphicUrl.empty()) return NULL_GRAPHIC;
    if (const shared_ptr<HttpSpriteData>& download = m_httpSpriteCacheRaw.Find(m_httpGraphicUrl)) {
        // The status is compared by address, so only the READY object itself counts.
        return &download->Service() == &DataStatus::READY ? download->GetSprite() : NULL_GRAPHIC;
    }
    m_httpSpriteCacheRaw.Put(tvk::make_shared<HttpSpriteData>(m_httpGraphicUrl), 1, m_httpGraphicUrl);
    return NULL_GRAPHIC;
}

shared_ptr<graphics::Pix32> IfType::GetHttpGraphic() {
    // Without flips, outline or shadow the raw sprite is returned as it is, shared with the raw
    // cache.
    if (!NeedsPrerenderProcessing()) return GetRawDownloadedGraphic();
    char settings[64];
    std::snprintf(settings, sizeof(settings), "%d%d%d%d", m_vFlip ? 1 : 0, m_hFlip ? 1 : 0, m_outline,
                  m_graphicShadow);
    const std::string key = m_httpGraphicUrl + settings;
    if (const shared_ptr<graphics::Pix32>& hit = m_httpSpriteCacheProcessed.Find(key)) return hit;
    const shared_ptr<graphics::Pix32> raw = GetRawDownloadedGraphic();
    if (!raw) return NULL_GRAPHIC;
    // The raw sprite stays in its own cache and may be shown elsewhere with other settings, so the
    // processing works on a copy.
    shared_ptr<graphics::Pix32> processed = raw->Copy();
    PrerenderProcessSprite(processed);
    m_httpSpriteCacheProcessed.Put(processed, 1, key);
    return processed;
}

// A negative font id is ready with a null font, so callers must test both the flag and the
// pointer. Ready turns false only when a font is wanted but could not be made yet.
shared_ptr<jstring::PixfontGeneric> IfType::GetFont(bool& ready) {
    ready = true;
    if (m_font < 0) return pixfont_generic_null;
    const auto key = static_cast<uint64_t>(m_font);
    if (const shared_ptr<jstring::PixfontGeneric>& hit = m_fontCache.Find(key)) return hit;
    shared_ptr<jstring::PixfontGeneric> font;
    if (m_pSprites && m_pFontMetrics)
        font = graphics::pixloader::MakepixfontGeneric(*m_pSprites, *m_pFontMetrics, m_font, 0);
    if (!font) {
        ready = false;
        return pixfont_generic_null;
    }
    m_fontCache.Put(font, 1, key);
    return font;
}

// A slot outside the list, or one with a negative id, is ready with no sprite. Backgrounds get no
// flips, outline or shadow, so the bare id serves as the key.
shared_ptr<graphics::Pix32> IfType::GetInvBackground(int slot, bool& ready) {
    ready = true;
    if (slot < 0 || static_cast<size_t>(slot) >= m_invBackgrounds.size()) return NULL_GRAPHIC;
    const int32_t id = m_invBackgrounds[static_cast<size_t>(slot)];
    if (id < 0) return NULL_GRAPHIC;
    const auto key = static_cast<uint64_t>(id);
    if (const shared_ptr<graphics::Pix32>& hit = m_spriteCache.Find(key)) return hit;
    shared_ptr<graphics::Pix32> sprite = LoadSprite(m_pSprites, id);
    if (!sprite) {
        ready = false;
        return NULL_GRAPHIC;
    }
    m_spriteCache.Put(sprite, 1, key);
    return sprite;
}

// Builds one run per row from the pixels of value 0. In a row 8 wide with such pixels at x 2 to 5,
// start is 2 and end is 6, so the length is 4. A row without them covers the full width: start 0,
// length w.
shared_ptr<InterfaceGraphicMask> IfType::GetMask(bool active, bool& ready) {
    const int32_t id = active && m_activeGraphic >= 0 ? m_activeGraphic : m_graphic;
    ready = true;
    if (id < 0) return ifgraphic_null;
    const auto key = static_cast<uint64_t>(CalcSpriteHashId(id, m_outline, m_vFlip, m_hFlip, m_graphicShadow));
    if (const shared_ptr<InterfaceGraphicMask>& hit = m_maskCache.Find(key)) return hit;
    const shared_ptr<graphics::Pix32> sprite = GetGraphic(active, ready);
    if (!ready || !sprite) return ifgraphic_null;
    // Working on a copy leaves the sprite held by the sprite cache unchanged.
    const shared_ptr<graphics::Pix32> full = sprite->CopyUntrim();
    const int w = full->m_width;
    const int h = full->m_height;
    std::vector<int32_t> starts(static_cast<size_t>(h));
    std::vector<int32_t> lengths(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        int start = 0;
        for (int x = 0; x < w; ++x) {
            if (full->GetPixel(x, y) == 0) {
                start = x;
                break;
            }
        }
        int end = w;
        for (int x = w; x > start + 1; --x) {
            if (full->GetPixel(x - 1, y) == 0) {
                end = x;
                break;
            }
        }
        starts[static_cast<size_t>(y)] = start;
        lengths[static_cast<size_t>(y)] = end - start;
    }
    shared_ptr<InterfaceGraphicMask> mask =
        tvk::make_shared<InterfaceGraphicMask>(w, h, std::move(lengths), std::move(starts), id);
    m_maskCache.Put(mask, 1, key);
    return mask;
}

// Null with ready true means there is nothing to show; null with ready false means that the model
// could not be built yet. The lit model is cached in its unanimated pose, and the animation is
// applied on each call.
shared_ptr<dash3d::ModelLit> IfType::GetTempModel(const configdecoder::SeqType* seq, int frame, bool active,
                                                  const PlayerModel* player, bool& ready,
                                                  const configdecoder::NpcType* npc,
                                                  const configdecoder::NPCTypeCustomisation* custom) {
    ready = false;
    int32_t kind = active ? m_activeModelType : m_modelType;
    int32_t id = 0;
    if (kind == CUSTOM_NPC_HEAD) {
        // This kind takes its id from the NPC passed in rather than from the component, so without
        // an NPC there is nothing to show.
        if (!npc) {
            ready = true;
            return {};
        }
        id = npc->m_id;
    } else {
        id = active ? m_activeModelId : m_modelId;
    }
    if (kind < MODEL_ARCHIVE || kind > LAST_KIND || (kind == MODEL_ARCHIVE && id < 0)) {
        ready = true;
        return {};
    }
    // Switched before the key is made, so the model is both built and cached as a player head.
    if (custom && custom->UsePlayerModel() && kind == CUSTOM_NPC_HEAD) kind = PLAYER_HEAD;

    // The kind sits above the low 16 bits: kind 2 with id 100 gives 131172. Kinds up to 7 end at
    // bit 18, so with ids below 65536 the customisation id from bit 20 up does not overlap them.
    // The sum is unsigned because a negative id must not overflow a signed shift or addition.
    uint64_t key = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>((uint32_t(kind) << 16) + uint32_t(id))));
    if (custom) key |= static_cast<uint64_t>(static_cast<int64_t>(custom->GetUniqueID())) << 20;
    if (dash3d::g_usingHeptar) key |= uint64_t(1) << 52;

    shared_ptr<dash3d::ModelLit> lit = m_modelCache.Find(key);
    if (!lit) {
        shared_ptr<dash3d::ModelUnlit> unlit;
        int ambient = MODEL_AMBIENT;
        int contrast = MODEL_CONTRAST;
        switch (kind) {
            case MODEL_ARCHIVE:
                if (m_pModels) unlit = dash3d::ModelUnlit::Load(*m_pModels, id, 0, false);
                break;
            case NPC_HEAD:
                unlit = configdecoder::NpcType::List(id)->GetHead(nullptr);
                break;
            case PLAYER_HEAD:
                // With no player or no registered source the model stays null, and the call
                // returns with ready false.
                if (player && m_playerHeadModelSource) unlit = m_playerHeadModelSource(*player);
                break;
            case OBJECT: {
                const shared_ptr<configdecoder::ObjType> obj = configdecoder::ObjType::List(id);
                unlit = obj->GetModelUnlit(10);
                // The object's own values are added to the common ones: an m_ambient of 10 gives
                // 64 + 10 = 74.
                ambient += obj->m_ambient;
                contrast += obj->m_contrast;
                break;
            }
            case CUSTOM_NPC_HEAD:
                unlit = configdecoder::NpcType::List(id)->GetHead(custom);
                break;
            default:
                break;
        }
        if (!unlit) return {};
        lit = unlit->Light(ambient, contrast, LIGHT_X, LIGHT_Y, LIGHT_Z);
        if (!lit) return {};
        m_modelCache.Put(lit, 1, key);
    }
    // This comes after the cache step, so the result for one frame is not stored and does not
    // replace the entry that other frames start from.
    if (seq) lit = seq->AnimateModelWithExtra(*lit, frame);
    ready = true;
    return lit;
}

}  // namespace tvk::quellmark::vd2lib
