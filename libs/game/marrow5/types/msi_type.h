#pragma once
// A map-square icon: the sprite (a group id in the sprite archive, -1 for
// none) the minimap draws on the tile of a location that names it, with a
// tint and a flag that keeps it off the minimap.
#include <cstdint>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "constants/rotation90.h"
#include "game/marrow5/types/config_sprites.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class MSIType final : public ConfigType<MSIType> {
public:
    using Pool = MakeSharedPool<MSIType, 32>;
    using List = SpriteCachingConfigTypeList<MSIType>;
    static constexpr unsigned int LRU_SIZE = 256;
    static constexpr const char* LIST_NAME = "MSITypeList";
    static constexpr size_t SPRITE_CACHE_NODES = 256;
    static constexpr uint32_t SPRITE_CACHE_CAPACITY = 256;
    static constexpr bool SPRITE_CACHE_OVERFLOW = false;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::MSITYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    MSIType(BaseConfigTypeList* list, int32_t id) : ConfigType<MSIType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    int32_t GetSpriteID() const { return m_spriteId; }
    int32_t GetTint() const { return m_tint; }
    bool GetResize() const { return m_resize; }
    bool GetHideOnMinimap() const { return m_hideOnMinimap; }
    // The icon's sprite, padded by a pixel on every side; cached by id alone,
    // so the rotation and the flag do not change it. The null reference for
    // none; possibly empty or loading while its file downloads.
    const ConfigSprites::Sprite& GetSprite(graphics::MW7Core& core, tvk::Rotation90 rotation, bool flag);

private:
    int32_t m_spriteId = -1;
    int32_t m_tint = 0;
    bool m_resize = false;
    bool m_hideOnMinimap = false;
};

using MSITypeList = MSIType::List;

}  // namespace tvk::game
