#pragma once
// A hitmark type: how a hit splat above an entity looks and behaves (its
// text with the hit value in it, font and colour, icon and three-piece
// background, display time, drift and fade, how it competes for the
// entity's slots) or, for a multi-hitmark, which other type a client
// variable selects. Decoded from config group 32 into a 64-entry cache; the
// sprites and fonts it names are cached beside it. Nothing in the client
// resets these caches.
#include <cstdint>
#include <string>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/jstring/pixfont_generic.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "tvl/array.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

class HitmarkType : public CachedConfigType<HitmarkType> {
public:
    static constexpr int CONFIG_GROUP = 32;
    static constexpr uint32_t SPRITE_CACHE_SIZE = 64;
    static constexpr uint32_t FONT_CACHE_SIZE = 20;

    // Slot competition when all of an entity's hitmark slots are busy.
    static constexpr int32_t REPLACE_NONE = -1;     // drop the new hitmark
    static constexpr int32_t REPLACE_EXPIRING = 0;  // replace the slot that expires first
    static constexpr int32_t REPLACE_SMALLEST = 1;  // replace the smallest value, if the new one is larger

    // The archives stay owned by the caller.
    static void Init(torvik3::Cask* config, torvik3::Cask* sprites, torvik3::Cask* fontMetrics);
    // Empties the record, sprite and font caches.
    static void ResetCache();

    using CachedConfigType::Decode;
    void Decode(GamePacket& packet, int opcode);

    // The variant the multi-hitmark's varbit (else varp) selects; a value
    // outside the variants picks the default. Empty when that is -1.
    shared_ptr<HitmarkType> GetMultiHitmark() const;
    // The text with every "%1" replaced by the value's decimal text.
    std::string GetString(int value) const;

    // Empty when the field is negative or the sprite (font) is not in its
    // archive yet; a later call tries again.
    shared_ptr<graphics::Pix32> GetIconSprite() const { return Sprite(m_iconSprite); }
    shared_ptr<graphics::Pix32> GetBackgroundSprite() const { return Sprite(m_backgroundSprite); }
    shared_ptr<graphics::Pix32> GetBackgroundLeftSprite() const { return Sprite(m_backgroundLeftSprite); }
    shared_ptr<graphics::Pix32> GetBackgroundRightSprite() const { return Sprite(m_backgroundRightSprite); }
    shared_ptr<jstring::PixfontGeneric> GetFont() const;

    int32_t m_font = -1;
    int32_t m_textColour = 0xFFFFFF;
    int32_t m_displayTime = 70;
    int32_t m_iconSprite = -1;
    int32_t m_backgroundSprite = -1;
    int32_t m_backgroundLeftSprite = -1;
    int32_t m_backgroundRightSprite = -1;
    int32_t m_scrollX = 0;
    int32_t m_scrollY = 0;
    int32_t m_fadeStart = -1;  // -1 never fades
    std::string m_text;
    int32_t m_replaceMode = REPLACE_NONE;
    int32_t m_textOffsetY = 0;
    // The variants for values 0 to n, then the default.
    Array<int32_t> m_multiHitmarks;
    int32_t m_multiVarbit = -1;
    int32_t m_multiVarp = -1;

    static torvik3::Cask* m_pSprites;
    static torvik3::Cask* m_pFontMetrics;
    static LRUHashCache<graphics::Pix32, SPRITE_CACHE_SIZE> m_spriteCache;
    static LRUHashCache<jstring::PixfontGeneric, FONT_CACHE_SIZE> m_fontCache;

private:
    static shared_ptr<graphics::Pix32> Sprite(int32_t id);
    void DecodeMultiHitmark(GamePacket& packet, bool explicitDefault);
};

}  // namespace tvk::quellmark::configdecoder
