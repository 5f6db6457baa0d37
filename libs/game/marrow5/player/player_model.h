#pragma once
// The appearance of one player character: per wear position the identity kit
// or item shown there, with the worn item's customisation, the player's ten
// colour and ten material choices, gender and NPC disguise. The item and kit
// builders read its colour choices and the player colour tables while they
// build a part for it, and keep the items they build with these colours in
// its own recoloured models cache, which every colour change empties.
#include <cstdint>

#include "game/marrow5/config/asset_lru_hash_cache.h"
#include "tvl/containers/array.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {
class Model;
}

namespace tvk::game {

class BuildModelMain;
class ConfigProvider;
class GraphicsDefaults;
class ObjTypeCustomisation;
class PlayerVarDomain;

using PlayerGender = int32_t;

struct PlayerModelWearSlot {
    int32_t idk = -1;   // identity kit shown at this position; -1 = none
    int32_t obj = -1;   // item shown when no kit is set; -1 = none
    bool operator==(const PlayerModelWearSlot&) const = default;
};

class PlayerModel {
public:
    static constexpr uint32_t COLOUR_SLOTS = 10;
    static constexpr uint32_t RECOLOURED_CACHE_SIZE = 100;
    static constexpr uint32_t BASE_PARTS = 8;
    static constexpr uint16_t AMBIENT_ADJUST = 64;
    // Wear position of each base part, and its kit body-part code per gender.
    static constexpr int32_t BASE_PART_MAP[BASE_PARTS] = {8, 11, 4, 6, 9, 7, 10, 0};
    static constexpr int32_t BASE_PART_MALE[BASE_PARTS] = {0, 1, 2, 3, 4, 5, 6, 14};
    static constexpr int32_t BASE_PART_FEMALE[BASE_PARTS] = {7, 8, 9, 10, 11, 12, 13, 15};

    using RecolouredModelsCache = AssetLRUHashCache<graphics::Model, BuildModelMain, RECOLOURED_CACHE_SIZE>;
    using ColourSources = Array<Array<uint16_t>>;          // per slot, the colours to replace
    using ColourDestinations = Array<Array<Array<uint16_t>>>;  // per slot and source, one colour a choice
    using Customisations = Array<shared_ptr<ObjTypeCustomisation>>;

    // The number of wear positions and the colour tables are read once, from
    // the provider's defaults; without them there are none.
    PlayerModel(ConfigProvider* configProvider, PlayerVarDomain* varDomain);
    PlayerModel(const PlayerModel&) = delete;
    PlayerModel& operator=(const PlayerModel&) = delete;

    // Takes the whole appearance as given and forgets every recoloured model.
    void SetAppearance(const Array<PlayerModelWearSlot>& wearSlots, const Customisations& customisations,
                       const Array<uint8_t>& recolourSlots, const Array<uint8_t>& rematerialSlots,
                       PlayerGender gender, int32_t npcDisguise);
    void SetIDKPart(uint32_t basePart, int32_t idk);
    void SetObject(uint32_t wearPos, int32_t obj);
    // A new choice empties the recoloured models cache; the same one is kept.
    void SetIDKRecolourSlot(uint32_t slot, uint8_t value);
    void SetIDKRematerialSlot(uint32_t slot, uint8_t value);
    void SetGender(PlayerGender gender);
    // The base part (0 to 7) whose kit body-part code this is; -1 for none.
    static int32_t GetIDKSlot(uint32_t bodyPart, bool female);
    void ClearRecolouredCache() { m_recolouredModels.Reset(); }
    uint64_t GetPlayerAppearanceChangedTime() const { return m_appearanceChangedTime; }

    ConfigProvider* GetConfigProvider() const { return m_configProvider; }
    PlayerVarDomain* GetVarDomain() const { return m_varDomain; }
    PlayerGender GetGender() const { return m_gender; }
    int32_t GetNPCDisguise() const { return m_npcDisguise; }
    uint16_t GetAmbientAdjust() const { return m_ambientAdjust; }
    const Array<PlayerModelWearSlot>& GetWearSlots() const { return m_wearSlots; }
    const Customisations& GetCustomisations() const { return m_customisations; }
    const Array<uint8_t>& GetPlayerRecolourSlots() const { return m_recolourSlots; }
    const Array<uint8_t>& GetPlayerRematerialSlots() const { return m_rematerialSlots; }
    const ColourSources& GetPlayerRecolSource() const { return m_recolSource; }
    const ColourDestinations& GetPlayerRecolDest() const { return m_recolDest; }
    const ColourSources& GetPlayerRematSource() const { return m_rematSource; }
    const ColourDestinations& GetPlayerRematDest() const { return m_rematDest; }
    RecolouredModelsCache& GetRecolouredModelsCache() { return m_recolouredModels; }

private:
    void Touch();

    ConfigProvider* m_configProvider;
    PlayerVarDomain* m_varDomain;
    Array<PlayerModelWearSlot> m_wearSlots;
    Customisations m_customisations;
    Array<uint8_t> m_recolourSlots;
    Array<uint8_t> m_rematerialSlots;
    PlayerGender m_gender = -1;
    int32_t m_npcDisguise = -1;
    uint16_t m_ambientAdjust = AMBIENT_ADJUST;
    uint64_t m_appearanceChangedTime = 0;
    RecolouredModelsCache m_recolouredModels{RECOLOURED_CACHE_SIZE, "PlayerModel"};
    ColourSources m_recolSource;
    ColourDestinations m_recolDest;
    ColourSources m_rematSource;
    ColourDestinations m_rematDest;
};

}  // namespace tvk::game
