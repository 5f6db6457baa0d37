#pragma once
// The item sprites of objects and the key they are cached under: a request
// is the object id, outline mode, count-text mode, count, shadow colour and
// text, and two requests that agree on all of them share one sprite.
#include <cstdint>
#include <string>
#include <utility>

#include "quellmark/torvik3/graphics/sprites/pix32.h"

namespace tvk::quellmark::configdecoder {

// What an item sprite draws over the model: nothing, the stack count, or the
// caller's text.
enum class SpriteTextType : int32_t { NONE = 0, COUNT = 1, TEXT = 2 };

class ObjSprite : public graphics::Pix32 {
public:
    ObjSprite(int width, int height) : graphics::Pix32(width, height) {}
    std::string m_text;
};

struct ObjSpriteCacheKey {
    ObjSpriteCacheKey() = default;
    // The id in bits 0 to 15, the outline mode (0 none, 1 black, 2 black then
    // white) in bits 16 to 23, the text mode from bit 24.
    ObjSpriteCacheKey(int32_t id, int32_t outline, SpriteTextType textType, int32_t count, int32_t shadow,
                      std::string text)
        : m_packed(static_cast<uint32_t>(id & 0xFFFF) | static_cast<uint32_t>(outline & 0xFF) << 16 |
                   static_cast<uint32_t>(textType) << 24),
          m_count(count),
          m_shadow(shadow),
          m_text(std::move(text)) {}

    bool operator==(const ObjSpriteCacheKey& other) const {
        return m_packed == other.m_packed && m_count == other.m_count && m_shadow == other.m_shadow &&
               m_text == other.m_text;
    }

    // 32-bit FNV-1 of the text up to its first zero byte.
    static uint32_t HashText(const std::string& text) {
        uint32_t h = 0x811C9DC5u;
        for (const char c : text) {
            if (c == 0) break;
            h = (h * 16777619u) ^ static_cast<uint8_t>(c);
        }
        return h;
    }

    uint32_t m_packed = 0;
    int32_t m_count = 0;
    int32_t m_shadow = 0;
    std::string m_text;
};

// The text's hash plus the sum of the three words, in 32 bits.
struct ObjSpriteCacheKeyHash {
    size_t operator()(const ObjSpriteCacheKey& key) const {
        return ObjSpriteCacheKey::HashText(key.m_text) + key.m_packed + static_cast<uint32_t>(key.m_count) +
               static_cast<uint32_t>(key.m_shadow);
    }
};

}  // namespace tvk::quellmark::configdecoder
