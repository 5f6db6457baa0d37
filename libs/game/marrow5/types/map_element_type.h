#pragma once
// A map element: an icon, a label or a filled polygon that the world map and
// the minimap draw, with its sprites (group ids in the sprite archive, -1 for
// none), text and colours (RGBA, red in the top byte), where it shows, its
// category and alignment, variable tests that hide it, and a switch that
// turns it into another element by a player variable or variable bit.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "game/marrow5/types/config_sprites.h"
#include "game/marrow5/types/triangulate.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/memory/make_unique_pool.h"

namespace tvk::game {

class ConfigProvider;
class VarDomain;

class MapElementType final : public ConfigType<MapElementType> {
public:
    using Pool = MakeSharedPool<MapElementType, 512>;
    using List = SpriteCachingConfigTypeList<MapElementType>;
    static constexpr unsigned int LRU_SIZE = 0;
    static constexpr const char* LIST_NAME = "MapElementTypeList";
    static constexpr size_t SPRITE_CACHE_NODES = 128;
    static constexpr uint32_t SPRITE_CACHE_CAPACITY = 0;
    static constexpr bool SPRITE_CACHE_OVERFLOW = true;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::MELTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }
    // No element: the same empty pointer the list hands out for none.
    static inline const shared_ptr<MapElementType>& NullMapElementType = NullConfigType();

    struct Polygon {
        // Corners in fine units (stored value × 128).
        std::vector<Triangulate::Point> points;
        // In stored units, from PostDecode.
        int32_t minX = 2147483647;
        int32_t minY = 2147483647;
        int32_t maxX = -2147483647 - 1;
        int32_t maxY = -2147483647 - 1;
        uint32_t fillRgba = 0;
        std::array<int32_t, 3> values23 = {-1, -1, -1};
        std::vector<uint32_t> outlineRgba;
        // Edge k (point k to the next) is drawn in outline colour [index k].
        std::vector<int32_t> edgeColourIndices;
        // Corner indices, three a triangle; empty when the polygon would not
        // triangulate.
        std::vector<int32_t> triangles;
    };
    using PolygonPool = MakeUniquePool<Polygon, 256>;

    MapElementType(BaseConfigTypeList* list, int32_t id) : ConfigType<MapElementType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override;

    bool IsMultiME() const { return !m_multiIds.empty(); }
    // The element the player's variables switch to; this one without a
    // switch, empty for an id of -1.
    // The sprite (the alternative one when asked and there is one), or the
    // flashing sprite: the null reference for none, possibly still loading
    // or empty while its file downloads; ask again on later frames.
    const ConfigSprites::Sprite& GetSprite(graphics::MW7Core& core, bool alternative);
    const ConfigSprites::Sprite& GetFlashSprite(graphics::MW7Core& core);
    shared_ptr<MapElementType> GetMultiME(const VarDomain* vars, const ConfigProvider* provider);
    // Whether the variable tests let the element show; MISSING without
    // variables when the element names one.
    const DataStatus* VariableTest(bool& visible, const VarDomain* vars, const ConfigProvider* provider) const;

    int32_t GetSpriteID() const { return m_spriteId; }
    int32_t GetAlternativeSpriteID() const { return m_alternativeSpriteId; }
    // Null when the element has no text.
    const std::string* GetText() const { return m_text.empty() ? nullptr : &m_text; }
    uint32_t GetTextRGBA() const { return m_textRgba; }
    uint32_t GetTextMouseOverRGBA() const { return m_textMouseOverRgba; }
    int32_t GetTextSize() const { return m_textSize; }
    uint32_t GetTextBackgroundFillRGBA() const { return m_textBackgroundFill; }
    uint32_t GetTextBackgroundOutlineRGBA() const { return m_textBackgroundOutline; }
    bool GetShowOnWorldMap() const { return m_showOnWorldMap; }
    bool GetShowOnMiniMap() const { return m_showOnMiniMap; }
    const Polygon* GetPolygon() const { return m_polygon.get(); }
    bool GetListable() const { return m_listable; }
    int32_t GetCategory() const { return m_category; }
    int32_t GetFlashSpriteID() const { return m_flashSpriteId; }
    int32_t GetMinimapIconScale() const { return m_minimapIconScale; }
    int32_t GetHAlign() const { return m_hAlign; }
    int32_t GetVAlign() const { return m_vAlign; }
    const std::vector<int32_t>& GetMultiIDs() const { return m_multiIds; }

private:
    void DecodePolygon(Packet& packet);
    Polygon& EnsurePolygon();
    shared_ptr<MapElementType> ListElement(int32_t id);

    int32_t m_spriteId = -1;
    int32_t m_alternativeSpriteId = -1;
    std::string m_text;
    uint32_t m_textRgba = 0;
    uint32_t m_textMouseOverRgba = 0xFFFFFFFF;
    int32_t m_textSize = 0;
    uint32_t m_textBackgroundFill = 0;
    uint32_t m_textBackgroundOutline = 0;
    bool m_showOnWorldMap = true;
    bool m_showOnMiniMap = false;
    bool m_flag8 = true;
    std::vector<std::string> m_opNames;
    std::string m_secondText;
    int32_t m_value18 = -1;
    int32_t m_test1Min = -1;
    int32_t m_test1Max = -1;
    int32_t m_varBit = -1;
    int32_t m_var = -1;
    int32_t m_test2Min = -1;
    int32_t m_test2Max = -1;
    int32_t m_test2VarBit = -1;
    int32_t m_test2Var = -1;
    std::vector<int32_t> m_multiIds;
    PolygonPool::unique_ptr m_polygon;
    int32_t m_offset24X = 0;
    int32_t m_offset24Y = 0;
    bool m_listable = true;
    int32_t m_category = -1;
    int32_t m_flashSpriteId = -1;
    int32_t m_minimapIconScale = -1;
    int32_t m_hAlign = 1;
    int32_t m_vAlign = 1;
};

using MapElementTypeList = MapElementType::List;

}  // namespace tvk::game
