#pragma once
// Map elements: the icons and labels of the minimap and the world map, with
// their options, category and an optional polygon. Every record of group 35
// is loaded by Init into a list with a slot per id, kept until the next
// configuration load; their sprites sit in a 256-entry cache by sprite id
// that the client's cache reset empties (the list stays).
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "tvl/array.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::configdecoder {

class MapElementType {
public:
    static constexpr int CONFIG_GROUP = 35;
    static constexpr uint32_t SPRITE_CACHE_SIZE = 256;
    static constexpr int OP_COUNT = 5;

    explicit MapElementType(int32_t id) : m_id(id) {}
    int32_t GetID() const { return m_id; }

    // Loads every record of group 35 (a record per id, of defaults where the
    // file is missing).
    static void Init(torvik3::Cask* config, torvik3::Cask* sprites);
    // The id must be one of the list's.
    static const MapElementType& List(int id);
    // The sprite cache only.
    static void ResetCache() { m_spriteCache.Reset(); }

    void Decode(GamePacket& packet);
    void Decode(GamePacket& packet, int opcode);
    // The polygon's bounds, when it has points.
    void PostDecode();

    // Empty for a negative id and while the sprite is not downloaded.
    static shared_ptr<graphics::Pix32> GetSprite(int32_t spriteId);
    shared_ptr<graphics::Pix32> GetSprite(bool second) const { return GetSprite(second ? m_sprite2 : m_sprite); }
    shared_ptr<graphics::Pix32> GetFlashSprite() const { return GetSprite(m_flashSprite); }
    shared_ptr<graphics::Pix32> GetWorldmapArrow() const { return GetSprite(m_worldmapArrowSprite); }

    int32_t m_id;
    int32_t m_sprite = -1;
    int32_t m_sprite2 = -1;
    std::string m_text;
    // Black unless given: the world map draws the label of every record that
    // has a text in this colour.
    int32_t m_textColour = 0;
    int32_t m_textMouseOverColour = -1;
    int32_t m_textSize = 0;
    int32_t m_textBackgroundFillColour = 0;
    int32_t m_textBackgroundOutlineColour = 0;
    bool m_showOnWorldMap = true;
    bool m_showOnMiniMap = false;
    bool m_opcode8Flag = true;
    fixed_vector<std::string, OP_COUNT> m_ops = fixed_vector<std::string, OP_COUNT>(OP_COUNT);
    std::string m_secondText;
    int32_t m_worldmapArrowSprite = -1;
    Array<int32_t> m_polygonPoints;  // x0, z0, x1, z1, ...
    int32_t m_polygonMinX = INT_MAX;
    int32_t m_polygonMinZ = INT_MAX;
    int32_t m_polygonMaxX = INT_MIN;
    int32_t m_polygonMaxZ = INT_MIN;
    int32_t m_polygonFill = 0;
    int32_t m_polygonBytes[3] = {-1, -1, -1};
    int32_t m_labelOffsetX = 0;
    int32_t m_labelOffsetZ = 0;
    int32_t m_alignment1 = 1;
    int32_t m_alignment2 = 1;
    Array<int32_t> m_polygonColours;
    Array<int8_t> m_polygonPointBytes;
    int32_t m_opcode28Byte = -1;
    bool m_listed = true;
    int32_t m_category = -1;
    int32_t m_flashSprite = -1;

    inline static torvik3::Cask* m_pConfigClient = nullptr;
    inline static torvik3::Cask* m_pSprites = nullptr;
    inline static int32_t m_num = 0;
    inline static Array<std::unique_ptr<MapElementType>> m_list;
    inline static LRUHashCache<graphics::Pix32, SPRITE_CACHE_SIZE> m_spriteCache{SPRITE_CACHE_SIZE, "LRUHashCache"};
};

}  // namespace tvk::quellmark::configdecoder
