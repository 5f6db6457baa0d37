/*
 * Holds a player's appearance and the colour tables that model building reads. The constructor
 * sizes the wear slots and copies the tables from the provider's defaults, after which setters
 * replace the whole appearance or single choices. Built models depend on the colour choices, so
 * changing one empties the recoloured cache, and replacing the whole appearance also stamps the
 * time of the change.
 */
#include "game/marrow5/player/player_model.h"

#include "core/assert.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/defaults/game_defaults.h"
#include "game/marrow5/types/obj_type_customisation.h"
#include "hal/time/frame_time.h"

namespace tvk::game {

namespace {

using Sources = std::vector<std::array<uint16_t, GraphicsDefaults::RECOL_SOURCES>>;
using Destinations = std::vector<std::array<std::vector<uint16_t>, GraphicsDefaults::RECOL_SOURCES>>;

// The defaults keep fixed rows; the model jobs take the tables as arrays.
void CopyTable(const Sources& sources, const Destinations& destinations, PlayerModel::ColourSources& sourceTable,
               PlayerModel::ColourDestinations& destinationTable) {
    sourceTable = PlayerModel::ColourSources(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        sourceTable[i] = Array<uint16_t>(sources[i].begin(), sources[i].end());
    }
    // Indexed by slot, then source, then choice. The innermost lists may differ in length, so each
    // is sized from its own row.
    destinationTable = PlayerModel::ColourDestinations(destinations.size());
    for (size_t i = 0; i < destinations.size(); ++i) {
        destinationTable[i] = Array<Array<uint16_t>>(destinations[i].size());
        for (size_t j = 0; j < destinations[i].size(); ++j) {
            destinationTable[i][j] = Array<uint16_t>(destinations[i][j].begin(), destinations[i][j].end());
        }
    }
}

}  // namespace

PlayerModel::PlayerModel(ConfigProvider* configProvider, PlayerVarDomain* varDomain)
    : m_configProvider(configProvider),
      m_varDomain(varDomain),
      m_recolourSlots(COLOUR_SLOTS, 0),
      m_rematerialSlots(COLOUR_SLOTS, 0) {
    // A missing provider or missing defaults give zero positions, so both per-position arrays are
    // empty and no wear position is valid.
    const WearposDefaults* wearpos = configProvider != nullptr ? configProvider->GetWearposDefaults() : nullptr;
    const size_t positions = wearpos != nullptr ? wearpos->GetWearposTypes().size() : 0;
    m_wearSlots = Array<PlayerModelWearSlot>(positions, PlayerModelWearSlot{});
    m_customisations = Customisations(positions);
    const GraphicsDefaults* graphics = configProvider != nullptr ? configProvider->GetGraphicsDefaults() : nullptr;
    // Without graphics defaults the four colour tables stay empty.
    if (graphics != nullptr) {
        CopyTable(graphics->GetPlayerRecolSource(), graphics->GetPlayerRecolDest(), m_recolSource, m_recolDest);
        CopyTable(graphics->GetPlayerRematSource(), graphics->GetPlayerRematDest(), m_rematSource, m_rematDest);
    }
}

void PlayerModel::Touch() { m_appearanceChangedTime = FrameTime::GetCurrentTimeMS(); }

void PlayerModel::SetAppearance(const Array<PlayerModelWearSlot>& wearSlots, const Customisations& customisations,
                                const Array<uint8_t>& recolourSlots, const Array<uint8_t>& rematerialSlots,
                                PlayerGender gender, int32_t npcDisguise) {
    // The arrays replace the old ones, sizes included, so the bounds checks in the single setters
    // follow whatever was passed here.
    m_wearSlots = wearSlots;
    m_customisations = customisations;
    m_recolourSlots = recolourSlots;
    m_rematerialSlots = rematerialSlots;
    m_gender = gender;
    m_npcDisguise = npcDisguise;
    // Emptied without comparing old and new choices, so no model built with the previous colours
    // can be found afterwards.
    ClearRecolouredCache();
    Touch();
}

void PlayerModel::SetIDKPart(uint32_t basePart, int32_t idk) {
    TVK_ASSERT(basePart < BASE_PARTS);
    // The base part is translated to a wear position first: part 2 is position 4, and part 7 is
    // position 0. The largest mapped position is 11, so the slots must reach that far.
    PlayerModelWearSlot& slot = m_wearSlots[uint32_t(BASE_PART_MAP[basePart])];
    if (slot.idk != -1 && slot.obj == -1 && slot.idk == idk) return;
    slot.idk = idk;
}

void PlayerModel::SetObject(uint32_t wearPos, int32_t obj) {
    TVK_ASSERT(wearPos < m_wearSlots.size());
    PlayerModelWearSlot& slot = m_wearSlots[wearPos];
    // Clearing a position that shows no item changes nothing.
    if (obj == -1 && slot.obj == -1) return;
    if (slot.obj != -1 && slot.idk == -1 && slot.obj == obj) return;
    slot.obj = obj;
}

void PlayerModel::SetIDKRecolourSlot(uint32_t slot, uint8_t value) {
    TVK_ASSERT(slot < m_recolourSlots.size());
    // Returning early keeps the cached models, which still match an unchanged choice.
    if (m_recolourSlots[slot] == value) return;
    m_recolourSlots[slot] = value;
    ClearRecolouredCache();
}

void PlayerModel::SetIDKRematerialSlot(uint32_t slot, uint8_t value) {
    TVK_ASSERT(slot < m_rematerialSlots.size());
    if (m_rematerialSlots[slot] == value) return;
    // Materials are part of the cached models as well, so this clears the same cache as a colour
    // change.
    m_rematerialSlots[slot] = value;
    ClearRecolouredCache();
}

void PlayerModel::SetGender(PlayerGender gender) { m_gender = gender; }

int32_t PlayerModel::GetIDKSlot(uint32_t bodyPart, bool female) {
    // The two genders use separate codes: 9 is base part 2 in the female table, but is absent from
    // the male one and gives -1.
    const int32_t* codes = female ? BASE_PART_FEMALE : BASE_PART_MALE;
    for (uint32_t i = 0; i < BASE_PARTS; ++i) {
        if (codes[i] == int32_t(bodyPart)) return int32_t(i);
    }
    return -1;
}

}  // namespace tvk::game
