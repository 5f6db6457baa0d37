#pragma once
// A hitmark: the marker that shows a hit and its amount, with its sprites
// (group ids in the sprite archive, -1 for none), colour, timing and the
// text template of the amount. A multi-hitmark stands for a family chosen by
// a player variable or variable bit.
#include <cstdint>
#include <string>
#include <vector>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/config_type.h"
#include "game/marrow5/config/config_type_list.h"
#include "game/marrow5/types/config_sprites.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class ConfigProvider;
class VarContainerSparse;

class HitmarkType final : public ConfigType<HitmarkType> {
public:
    using Pool = MakeSharedPool<HitmarkType, 32>;
    using List = SpriteCachingConfigTypeList<HitmarkType>;
    static constexpr unsigned int LRU_SIZE = 32;
    static constexpr const char* LIST_NAME = "HitmarkTypeList";
    static constexpr size_t SPRITE_CACHE_NODES = 32;
    static constexpr uint32_t SPRITE_CACHE_CAPACITY = 32;
    static constexpr bool SPRITE_CACHE_OVERFLOW = false;
    static const CaskConfigGroup* GetConfigGroup() { return CaskConfigGroup::HITMARKTYPE; }
    static const CaskArchiveSettings* GetArchive() { return CaskArchive::CASK_CONFIG; }

    HitmarkType(BaseConfigTypeList* list, int32_t id) : ConfigType<HitmarkType>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override;
    void PostDecode() override {}

    // The template with every "%1" replaced by amount × multiplier / divisor.
    std::string GetText(int32_t amount) const;
    // The family member the player's variables select (the default id when
    // the selector is out of range), this hitmark without a family or
    // without variables; empty for an id of -1.
    shared_ptr<HitmarkType> GetMultiHitmark(const VarContainerSparse* vars, const ConfigProvider* provider);

    bool HasColour() const { return m_hasColour; }
    int32_t GetColour() const { return m_colour; }
    int32_t GetDuration() const { return m_duration; }
    int32_t GetOverride() const { return m_override; }
    int32_t GetIconSpriteID() const { return m_iconSprite; }
    int32_t GetBackgroundSpriteID() const { return m_backgroundSprite; }
    int32_t GetBackgroundLeftSpriteID() const { return m_backgroundLeftSprite; }
    int32_t GetBackgroundRightSpriteID() const { return m_backgroundRightSprite; }
    const std::string& GetTextTemplate() const { return m_text; }
    // A sprite by id: the cached one when ready, else the four are asked for
    // and the cache's entry (possibly empty) is returned.
    const ConfigSprites::Sprite& GetSpriteInner(graphics::MW7Core& core, int id);
    const ConfigSprites::Sprite& GetIconSprite(graphics::MW7Core& core) { return GetSpriteInner(core, m_iconSprite); }
    const ConfigSprites::Sprite& GetBackgroundSprite(graphics::MW7Core& core) {
        return GetSpriteInner(core, m_backgroundSprite);
    }
    const ConfigSprites::Sprite& GetBackgroundLeftSprite(graphics::MW7Core& core) {
        return GetSpriteInner(core, m_backgroundLeftSprite);
    }
    const ConfigSprites::Sprite& GetBackgroundRightSprite(graphics::MW7Core& core) {
        return GetSpriteInner(core, m_backgroundRightSprite);
    }
    void CacheSprites(graphics::MW7Core& core);
    void CacheSpriteInner(graphics::MW7Core& core, int id);
    const std::vector<int32_t>& GetMultiHitmarks() const { return m_multiHitmarks; }

private:
    bool m_hasColour = false;
    int32_t m_value1 = -1;
    int32_t m_colour = 0xFFFFFF;
    int32_t m_duration = 70;
    int32_t m_iconSprite = -1;
    int32_t m_backgroundSprite = -1;
    int32_t m_backgroundLeftSprite = -1;
    int32_t m_backgroundRightSprite = -1;
    int32_t m_value7 = 0;
    int32_t m_value10 = 0;
    int32_t m_value11And14 = -1;
    std::string m_text;
    int32_t m_override = -1;
    int32_t m_value13 = 0;
    int32_t m_value16a = 0;
    int32_t m_value16b = 0;
    std::vector<int32_t> m_multiHitmarks;
    int32_t m_multiVar = -1;
    int32_t m_multiVarBit = -1;
    int32_t m_multiplier = 1;
    int32_t m_divisor = 1;
};

using HitmarkTypeList = HitmarkType::List;

}  // namespace tvk::game
