#pragma once
// The appearance of one player character in the version-7 scene: per wear
// position the identity kit or item shown there, with the worn item's
// customisation, the player's ten colour and ten material choices, gender,
// an NPC disguise and the swap of held items while an animation plays. From
// it the player model builds two combined models through the asset
// builder, the body and the chat head: one part model a position, built by
// the kit and item types, merged here once every part is in. The last four
// appearances of each kind are remembered, so changing back needs no build.
//
// The kit and item builders read its colour choices and the player colour
// tables while they build a part for it, and keep the items they build with
// these colours in its own recoloured models cache, which every colour
// change empties.
//
// The appearance comes from the server: every position, slot and base part
// given to a setter is checked against its table, and one outside it
// changes nothing; negative kit and item ids mean none.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "constants/constants.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/characters/player_model_cache.h"
#include "game/marrow5/characters/player_model_types.h"
#include "game/marrow5/config/asset_lru_hash_cache.h"
#include "game/marrow5/types/model_build_fwd.h"
#include "tvl/containers/array.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class ConfigProvider;
class GraphicsDefaults;
class PlayerVarDomain;
class SeqType;

// One hand's swap: what its position and the positions it hides held before.
struct PlayerModelReplaceHeldStatus {
    using Saved = std::pair<int32_t, shared_ptr<ObjTypeCustomisation>>;
    bool active = false;
    int32_t savedItem = -1;
    shared_ptr<ObjTypeCustomisation> savedCustomisation;
    std::map<uint32_t, Saved> savedHiddenPositions;  // by position
    // When it became active, counted per player model: both hands given
    // back together are given back the later one first.
    uint32_t activation = 0;
};

class PlayerModel : public enable_shared_from_this<PlayerModel> {
public:
    static constexpr uint32_t COLOUR_SLOTS = 10;
    static constexpr uint32_t RECOLOURED_CACHE_SIZE = 100;
    static constexpr uint32_t BASE_PARTS = 8;
    static constexpr uint16_t AMBIENT_ADJUST = 64;
    // The item that stands for an empty hand while a held item is swapped.
    static constexpr int32_t EMPTY_HAND = 65535;
    // Wear position of each base part, and its kit body-part code per gender.
    static constexpr int32_t BASE_PART_MAP[BASE_PARTS] = {8, 11, 4, 6, 9, 7, 10, 0};
    static constexpr int32_t BASE_PART_MALE[BASE_PARTS] = {0, 1, 2, 3, 4, 5, 6, 14};
    static constexpr int32_t BASE_PART_FEMALE[BASE_PARTS] = {7, 8, 9, 10, 11, 12, 13, 15};

    using Request = BuildRequest<graphics::Model, BuildModelMain>;
    using RecolouredModelsCache = AssetLRUHashCache<graphics::Model, BuildModelMain, RECOLOURED_CACHE_SIZE>;
    using ColourSources = Array<Array<uint16_t>>;             // per slot, the colours to replace
    using ColourDestinations = Array<Array<Array<uint16_t>>>;  // per slot and source, one colour a choice
    using Customisations = PlayerModelCustomisations;

    // The number of wear positions and the colour tables are read once, from
    // the provider's defaults; without them there are none.
    PlayerModel(ConfigProvider* configProvider, PlayerVarDomain* varDomain);
    PlayerModel(const PlayerModel&) = delete;
    PlayerModel& operator=(const PlayerModel&) = delete;
    // From the shared pool of player models.
    static shared_ptr<PlayerModel> Create(ConfigProvider* configProvider, PlayerVarDomain* varDomain);

    // Takes the whole appearance (the arrays' lengths too; customisations
    // cut or padded to one a position) and forgets every part and
    // recoloured model, changed or not.
    void SetAppearance(const Array<PlayerModelWearSlot>& wearSlots, const Customisations& customisations,
                       const Array<uint8_t>& recolourSlots, const Array<uint8_t>& rematerialSlots,
                       PlayerGender gender, int32_t npcDisguise);
    void SetIDKPart(uint32_t basePart, int32_t idk);
    void SetObject(uint32_t wearPos, int32_t obj);
    // A new choice rebuilds every part and empties the recoloured models
    // cache; the same one changes nothing.
    void SetIDKRecolourSlot(uint32_t slot, uint8_t value);
    void SetIDKRematerialSlot(uint32_t slot, uint8_t value);
    // Rebuilds every part, even for the gender it has.
    void SetGender(PlayerGender gender);
    // The base part (0 to 7) whose kit body-part code this is; -1 for none.
    static int32_t GetIDKSlot(uint32_t bodyPart, bool female);
    // Drops the combined models (the parts stay).
    void ClearAppearance();
    void ClearRecolouredCache() { m_recolouredModels.Reset(); }
    uint64_t GetPlayerAppearanceChangedTime() const { return m_appearanceChangedTime; }

    // A sequence's held items: each hand swapped for the sequence's item, or
    // given back when it names none. Both given back, the hand swapped last
    // goes first, so that what the second swap saved (the first's changes)
    // does not overwrite what the first saved.
    void DoReplaceHeld(const SeqType& seq);
    // Shows `item` (EMPTY_HAND: nothing) in the hand's position and empties
    // the positions it hides, remembering what they held the first time; a
    // negative item, or a hand the defaults give no valid position, changes
    // nothing. True when what is shown changed.
    bool ReplaceHeld(int32_t item, bool left);
    // Gives back what the first swap saved; false when none is active.
    bool UnreplaceHeld(bool left);

    // The combined models. READY with the finished model in `out`; NOTLOADED
    // while parts build or load (every part's build is started); MISSING
    // when a part cannot be built, or a disguise names an NPC not had. The
    // head's last argument is not read.
    const DataStatus* GetBodyModel(bool disguise, graphics::MW7Core& core, AssetBuilder& builder, Request& out);
    const DataStatus* GetHeadModel(bool disguise, graphics::MW7Core& core, AssetBuilder& builder, Request& out,
                                   const Array<PlayerModelWearSlot>& wearSlots);
    bool LoadFromBodyCache();
    bool LoadFromHeadCache();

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
    const PlayerModelCache& GetBodyCache() const { return m_bodyCache; }
    const PlayerModelCache& GetHeadCache() const { return m_headCache; }
    const std::vector<Request>& GetBodyPartRequests() const { return m_bodyPartRequests; }
    const std::vector<Request>& GetHeadPartRequests() const { return m_headPartRequests; }
    const Request& GetBodyModelRequest() const { return m_bodyModel; }
    const Request& GetHeadModelRequest() const { return m_headModel; }
    const PlayerModelReplaceHeldStatus& GetReplaceHeldStatus(bool left) const {
        return left ? m_leftReplaceHeld : m_rightReplaceHeld;
    }

private:
    enum class Kind { BODY, HEAD };
    const DataStatus* GetModel(Kind kind, bool disguise, graphics::MW7Core& core, AssetBuilder& builder,
                               Request& out);
    void Touch();
    void ClearPartRequests(uint32_t wearPos);
    void ResetPartRequests();
    bool ReplaceHeldInner(PlayerModelReplaceHeldStatus& status, int32_t item, uint32_t handPos,
                          const std::vector<uint32_t>& hiddenPositions);
    bool UnreplaceHeldInner(PlayerModelReplaceHeldStatus& status, uint32_t handPos);
    // The hand's position, or -1 when the defaults give none that exists.
    int32_t HandPosition(bool left) const;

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
    PlayerModelReplaceHeldStatus m_leftReplaceHeld;
    PlayerModelReplaceHeldStatus m_rightReplaceHeld;
    uint32_t m_replaceHeldActivations = 0;
    PlayerModelCache m_bodyCache;
    PlayerModelCache m_headCache;
    RecolouredModelsCache m_recolouredModels{RECOLOURED_CACHE_SIZE, "PlayerModel"};
    std::vector<Request> m_bodyPartRequests;
    Request m_bodyModel;
    std::vector<Request> m_headPartRequests;
    Request m_headModel;
    ColourSources m_recolSource;
    ColourDestinations m_recolDest;
    ColourSources m_rematSource;
    ColourDestinations m_rematDest;
};

using PlayerModelPool = MakeSharedPool<PlayerModel, 32>;

}  // namespace tvk::game
