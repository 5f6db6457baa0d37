#pragma once
// A map-square icon: the sprite (a group id in the sprite archive, -1 for
// none) the minimap draws on the tile of a location that names it, with a
// tint and a flag that keeps it off the minimap.
#include <cstdint>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/asset_cache_type_lists.h"
#include "game/marrow5/config/config_type_list.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class MSIType final : public ConfigType<MSIType> {
public:
    using Pool = MakeSharedPool<MSIType, 32>;
    using List = SpriteCacheConfigTypeList<MSIType, 256, false, 256, SpriteKeys::ALL_BUT_NONE>;
    static constexpr unsigned int LRU_SIZE = 256;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::MSITYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    MSIType(BaseConfigTypeList* list, int32_t id) : ConfigType<MSIType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    int32_t GetSpriteID() const { return m_spriteId; }
    int32_t GetTint() const { return m_tint; }
    bool GetResize() const { return m_resize; }
    bool GetHideOnMinimap() const { return m_hideOnMinimap; }

private:
    int32_t m_spriteId = -1;
    int32_t m_tint = 0;
    bool m_resize = false;
    bool m_hideOnMinimap = false;
};

using MSITypeList = MSIType::List;

}  // namespace tvk::game
