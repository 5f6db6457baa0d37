#pragma once
// A head bar: the bar drawn over an entity's head, with its sprites (group
// ids in the sprite archive, -1 for none), display order, priority and how
// long it sticks.
#include <array>
#include <cstdint>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "game/marrow5/types/config_sprites.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class HeadbarType final : public ConfigType<HeadbarType> {
public:
    using Pool = MakeSharedPool<HeadbarType, 32>;
    using List = SpriteCachingConfigTypeList<HeadbarType>;
    static constexpr unsigned int LRU_SIZE = 32;
    static constexpr const char* LIST_NAME = "HeadbarTypeList";
    static constexpr size_t SPRITE_CACHE_NODES = 32;
    static constexpr uint32_t SPRITE_CACHE_CAPACITY = 32;
    static constexpr bool SPRITE_CACHE_OVERFLOW = false;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::HEADBARTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    HeadbarType(BaseConfigTypeList* list, int32_t id) : ConfigType<HeadbarType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    int32_t GetDisplayOrder() const { return m_displayOrder; }
    int32_t GetPriority() const { return m_priority; }
    int32_t GetStickTime() const { return m_stickTime; }
    int32_t GetValue17() const { return m_value17; }
    int32_t GetValue4And11() const { return m_value4And11; }
    bool GetFlag16() const { return m_flag16; }
    // Sprite i + 1 of the eight; -1 for none.
    int32_t GetSpriteID(int i) const { return m_sprites.at(size_t(i)); }
    // A sprite by id: the cached one when ready, else all eight are asked
    // for and the cache's entry (possibly empty) is returned.
    const ConfigSprites::Sprite& GetSprite(graphics::MW7Core& core, int id);
    void CacheSprites(graphics::MW7Core& core);
    void CacheSpriteInner(graphics::MW7Core& core, int id);

private:
    int32_t m_displayOrder = 255;
    int32_t m_priority = 255;
    int32_t m_value17 = 2;
    int32_t m_value4And11 = -1;
    int32_t m_stickTime = 70;
    std::array<int32_t, 8> m_sprites = {-1, -1, -1, -1, -1, -1, -1, -1};
    bool m_flag16 = false;
};

using HeadbarTypeList = HeadbarType::List;

}  // namespace tvk::game
