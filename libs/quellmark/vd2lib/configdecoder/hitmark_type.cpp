/*
 * Decodes hitmark types and builds what is needed to draw them: the text for a value, the sprites
 * and the font. Init stores the archive pointers that List, Sprite and GetFont rely on, so it
 * comes first. A multi-hitmark holds a table of other type ids, and GetMultiHitmark reads a client
 * variable at call time to choose one and loads it through List. Records, sprites and fonts have
 * their own static caches, which ResetCache empties together.
 */
#include "quellmark/vd2lib/configdecoder/hitmark_type.h"

#include <utility>

#include "logger/logger.h"
#include "quellmark/torvik3/core/utils/string_tools.h"
#include "quellmark/torvik3/jstring/pixfont_loader.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/configdecoder/config_asset_cache.h"

namespace tvk::quellmark::configdecoder {

torvik3::Cask* HitmarkType::m_pSprites = nullptr;
torvik3::Cask* HitmarkType::m_pFontMetrics = nullptr;
LRUHashCache<graphics::Pix32, HitmarkType::SPRITE_CACHE_SIZE> HitmarkType::m_spriteCache(SPRITE_CACHE_SIZE,
                                                                                         "LRUHashCache");
LRUHashCache<jstring::PixfontGeneric, HitmarkType::FONT_CACHE_SIZE> HitmarkType::m_fontCache(FONT_CACHE_SIZE,
                                                                                             "LRUHashCache");

// Init replaces the pointers but leaves the caches alone, so entries loaded from earlier archives
// remain until ResetCache.
void HitmarkType::Init(torvik3::Cask* config, torvik3::Cask* sprites, torvik3::Cask* fontMetrics) {
    m_pConfigClient = config;
    m_pSprites = sprites;
    m_pFontMetrics = fontMetrics;
}

void HitmarkType::ResetCache() {
    m_recentUse.Reset();
    m_spriteCache.Reset();
    m_fontCache.Reset();
}

namespace {
// The multi-hitmark values are unsigned 16-bit with 0xFFFF for none.
int32_t G2OrNone(GamePacket& packet) {
    const int32_t v = packet.g2();
    return v == 0xFFFF ? -1 : v;
}
}  // namespace

// The bytes hold the varbit, the varp, the default if explicitDefault is set, a count n and then n
// + 1 variants. The default is read before the list but stored after it, so the read order here
// must not change.
void HitmarkType::DecodeMultiHitmark(GamePacket& packet, bool explicitDefault) {
    const int32_t varbit = G2OrNone(packet);
    const int32_t varp = G2OrNone(packet);
    const int32_t fallback = explicitDefault ? G2OrNone(packet) : -1;
    const uint32_t n = packet.g1();
    // Nothing has been stored yet, so a header cut short leaves any earlier multi-hitmark whole.
    if (!packet.Ok()) return;
    m_multiVarbit = varbit;
    m_multiVarp = varp;
    // A list cut short holds "none" where its variants were missing.
    m_multiHitmarks = Array<int32_t>(n + 2);
    // The bound is inclusive because n is the highest value with a variant, not the number of
    // variants: n = 2 reads three, for values 0, 1 and 2.
    for (uint32_t i = 0; i <= n; ++i) {
        const int32_t variant = G2OrNone(packet);
        m_multiHitmarks[i] = packet.Ok() ? variant : -1;
    }
    m_multiHitmarks[n + 1] = fallback;
}

void HitmarkType::Decode(GamePacket& packet, int opcode) {
    switch (opcode) {
        case 1:
            SetIfRead(packet, m_font, packet.gSmart2or4s());
            break;
        case 2:
            SetIfRead(packet, m_textColour, packet.g3());
            break;
        case 3:
            SetIfRead(packet, m_iconSprite, packet.gSmart2or4s());
            break;
        case 4:
            SetIfRead(packet, m_backgroundLeftSprite, packet.gSmart2or4s());
            break;
        case 5:
            SetIfRead(packet, m_backgroundSprite, packet.gSmart2or4s());
            break;
        case 6:
            SetIfRead(packet, m_backgroundRightSprite, packet.gSmart2or4s());
            break;
        case 7:
            SetIfRead(packet, m_scrollX, packet.g2s());
            break;
        case 8: {
            // A version byte other than 0 is logged by the reader, which then
            // stops after it; the text's own bytes are passed over here up to
            // its terminator, so they are not taken for opcodes.
            const uint64_t start = packet.GetPos();
            std::string text = packet.gStringCP1252ToUTF8(true);
            // An advance of exactly one byte means that the version was refused. A good text
            // cannot look the same, since even an empty one takes two bytes, the version and the
            // terminator.
            if (packet.Ok() && packet.GetPos() == start + 1) {
                (void)packet.gStringCP1252ToUTF8(false);
                // A refused text leaves the field empty, whereas one cut off by the end of the
                // bytes leaves it unchanged.
                m_text.clear();
            } else if (packet.Ok()) {
                m_text = std::move(text);
            }
            break;
        }
        case 9:
            SetIfRead(packet, m_displayTime, packet.g2());
            break;
        case 10:
            SetIfRead(packet, m_scrollY, packet.g2s());
            break;
        case 11:
            m_fadeStart = 0;
            // This opcode has no operand; a later opcode 14 can still replace the 0.
            break;
        case 12:
            SetIfRead(packet, m_replaceMode, packet.g1());
            break;
        case 13:
            SetIfRead(packet, m_textOffsetY, packet.g2s());
            break;
        case 14:
            SetIfRead(packet, m_fadeStart, packet.g2());
            break;
        case 17:
            DecodeMultiHitmark(packet, false);
            break;
        case 18:
            DecodeMultiHitmark(packet, true);
            break;
        default:
            LOG_DEBUG("Error unrecognised .hitmark config code: %i", opcode);
            break;
    }
}

shared_ptr<HitmarkType> HitmarkType::GetMultiHitmark() const {
    // The -1 stays when neither variable is set, which leads to the default below. A varbit takes
    // precedence if both are set.
    int32_t value = -1;
    if (m_multiVarbit != -1)
        value = ClientVarCache::GetVarbit(m_multiVarbit);
    else if (m_multiVarp != -1)
        value = ClientVarCache::m_var.Get(m_multiVarp);
    const int64_t size = static_cast<int64_t>(m_multiHitmarks.size());
    // A type that is not a multi-hitmark has no table, and without this return the index below
    // would be -1.
    if (size == 0) return {};
    // The last slot is the default. With n = 2 the size is 4, so values 0 to 2 pick their own
    // slots, while -1, 3 or 50 all pick slot 3.
    const int64_t index = value < 0 || value >= size - 1 ? size - 1 : value;
    const int32_t id = m_multiHitmarks[static_cast<size_t>(index)];
    // One step is resolved per call: if the chosen type is itself a multi-hitmark, it is returned
    // as it is.
    return id == -1 ? shared_ptr<HitmarkType>() : List(id);
}

std::string HitmarkType::GetString(int value) const {
    // The work is done on a copy so that m_text keeps its markers for the next value. A digit
    // after a marker is plain text: "%10" with value 7 becomes "70".
    std::string text = m_text;
    const std::string number = core::stringtools::general::StringTools::FromInt(value, false);
    // The number holds no "%", so each pass removes one and the search from
    // the start ends.
    for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1")) text.replace(at, 2, number);
    return text;
}

shared_ptr<graphics::Pix32> HitmarkType::Sprite(int32_t id) {
    return CachedSprite(m_spriteCache, m_pSprites, id);
}

shared_ptr<jstring::PixfontGeneric> HitmarkType::GetFont() const {
    // The same group id is used in both the sprite and the metrics archive, and the font stays
    // empty unless both pointers are set.
    return CachedAsset(m_fontCache, m_font, [](int32_t group) {
        return m_pSprites && m_pFontMetrics
                   ? graphics::pixloader::MakepixfontGeneric(*m_pSprites, *m_pFontMetrics, group, 0)
                   : shared_ptr<jstring::PixfontGeneric>();
    });
}

}  // namespace tvk::quellmark::configdecoder
