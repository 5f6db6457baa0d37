/*
 * Turns one player's kits, items, colours and held-item swaps into a merged body model and a
 * merged head model. The setters store the new state, empty the part requests it affects and drop
 * the combined requests; nothing is built until GetBodyModel or GetHeadModel is called. Both go
 * through GetModel, which tries the current request, then the cache of recent appearances, and
 * then builds and merges the parts, answering NOTLOADED until a later call finds them finished.
 * Wear slots, customisations and both part request vectors are indexed by wear position and must
 * keep the same length.
 */
#include "game/marrow5/characters/player_model.h"

#include "core/assert.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/defaults/game_defaults.h"
#include "game/marrow5/types/idk_type.h"
#include "game/marrow5/types/npc_type.h"
#include "game/marrow5/types/obj_type.h"
#include "game/marrow5/types/obj_type_customisation.h"
#include "game/marrow5/types/seq_type.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/renderstats/gpu_memory_zone.h"
#include "hal/time/frame_time.h"
#include "logger/logger.h"

namespace tvk::game {

namespace {

using Sources = std::vector<std::array<uint16_t, GraphicsDefaults::RECOL_SOURCES>>;
using Destinations = std::vector<std::array<std::vector<uint16_t>, GraphicsDefaults::RECOL_SOURCES>>;

// The defaults keep fixed rows; the model jobs take the tables as arrays.
void CopyTable(const Sources& sources, const Destinations& destinations, PlayerModel::ColourSources& sourceTable,
               PlayerModel::ColourDestinations& destinationTable) {
    // Assigning a new outer array drops whatever rows the table held, so the result has the length
    // of the defaults even when the table was filled before.
    sourceTable = PlayerModel::ColourSources(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        sourceTable[i] = Array<uint16_t>(sources[i].begin(), sources[i].end());
    }
    destinationTable = PlayerModel::ColourDestinations(destinations.size());
    for (size_t i = 0; i < destinations.size(); ++i) {
        // Indexed as [slot][source][choice]: the middle length is fixed by the defaults' row,
        // while each innermost list keeps its own length.
        destinationTable[i] = Array<Array<uint16_t>>(destinations[i].size());
        for (size_t j = 0; j < destinations[i].size(); ++j) {
            destinationTable[i][j] = Array<uint16_t>(destinations[i][j].begin(), destinations[i][j].end());
        }
    }
}

// Ids below -1 are no kit or item either.
int32_t IdOrNone(int32_t id) { return id < 0 ? -1 : id; }

}  // namespace

// A null provider, or one without wear position defaults, gives a model with zero positions:
// SetObject and SetIDKPart then refuse every position until SetAppearance brings slots of its own.
PlayerModel::PlayerModel(ConfigProvider* configProvider, PlayerVarDomain* varDomain)
    : m_configProvider(configProvider),
      m_varDomain(varDomain),
      m_recolourSlots(COLOUR_SLOTS, 0),
      m_rematerialSlots(COLOUR_SLOTS, 0) {
    const WearposDefaults* wearpos = configProvider != nullptr ? configProvider->GetWearposDefaults() : nullptr;
    const size_t positions = wearpos != nullptr ? wearpos->GetWearposTypes().size() : 0;
    m_wearSlots = Array<PlayerModelWearSlot>(positions, PlayerModelWearSlot{});
    m_customisations = Customisations(positions);
    m_bodyPartRequests.resize(positions);
    m_headPartRequests.resize(positions);
    const GraphicsDefaults* graphics = configProvider != nullptr ? configProvider->GetGraphicsDefaults() : nullptr;
    if (graphics != nullptr) {
        CopyTable(graphics->GetPlayerRecolSource(), graphics->GetPlayerRecolDest(), m_recolSource, m_recolDest);
        CopyTable(graphics->GetPlayerRematSource(), graphics->GetPlayerRematDest(), m_rematSource, m_rematDest);
    }
}

// GetModel calls shared_from_this, which needs an object already owned by a shared_ptr, so a
// player model that is to build anything must not live on the stack or in a plain pointer.
shared_ptr<PlayerModel> PlayerModel::Create(ConfigProvider* configProvider, PlayerVarDomain* varDomain) {
    return PlayerModelPool::MakeShared(configProvider, varDomain);
}

// SetAppearance stamps the time at once, and GetModel stamps it after merging a new body or head.
// A model taken from the caches leaves it as it was.
void PlayerModel::Touch() { m_appearanceChangedTime = FrameTime::GetCurrentTimeMS(); }

// Drops the requests in use but not the two caches, whose keys hold the whole appearance. A colour
// changed from 0 to 3 and back to 0 can therefore find its first model again.
void PlayerModel::ClearAppearance() {
    m_bodyModel.Clear();
    m_headModel.Clear();
}

void PlayerModel::ClearPartRequests(uint32_t wearPos) {
    m_bodyPartRequests[wearPos].Clear();
    m_headPartRequests[wearPos].Clear();
}

// The clear before the resize matters: resize alone would keep the old requests at the positions
// that remain. The new length follows m_wearSlots, so this has to run after the slots are
// assigned, or the size assert in GetModel fails.
void PlayerModel::ResetPartRequests() {
    m_bodyPartRequests.clear();
    m_bodyPartRequests.resize(m_wearSlots.size());
    m_headPartRequests.clear();
    m_headPartRequests.resize(m_wearSlots.size());
}

void PlayerModel::SetAppearance(const Array<PlayerModelWearSlot>& wearSlots, const Customisations& customisations,
                                const Array<uint8_t>& recolourSlots, const Array<uint8_t>& rematerialSlots,
                                PlayerGender gender, int32_t npcDisguise) {
    m_wearSlots = wearSlots;
    for (PlayerModelWearSlot& slot : m_wearSlots) {
        // Folding negative ids into one value, so that -7 becomes -1, lets the rest of the class
        // test against -1 alone. Id 0 stays a real kit or item.
        slot.idk = IdOrNone(slot.idk);
        slot.obj = IdOrNone(slot.obj);
    }
    // One customisation a position, so that every position may read its own.
    m_customisations = Customisations(m_wearSlots.size());
    // The shorter length bounds the copy: with 12 positions and 10 customisations, positions 10
    // and 11 keep a null one, and with 14 the last two are dropped.
    for (size_t i = 0; i < m_wearSlots.size() && i < customisations.size(); ++i) {
        m_customisations[i] = customisations[i];
    }
    if (customisations.size() != m_wearSlots.size()) {
        LOG_WARN("PlayerModel: %zu customisations for %zu wear positions", customisations.size(), m_wearSlots.size());
    }
    m_recolourSlots = recolourSlots;
    m_rematerialSlots = rematerialSlots;
    m_gender = gender;
    m_npcDisguise = npcDisguise;
    ResetPartRequests();
    // The swaps are forgotten, not given back: what they saved belongs to the old appearance, and
    // restoring it later would overwrite the slots just taken.
    m_leftReplaceHeld = PlayerModelReplaceHeldStatus();
    m_rightReplaceHeld = PlayerModelReplaceHeldStatus();
    ClearAppearance();
    ClearRecolouredCache();
    Touch();
}

void PlayerModel::SetIDKPart(uint32_t basePart, int32_t idk) {
    // The index is tested first because BASE_PART_MAP has just eight entries. Base part 1 maps to
    // wear position 11, so it is accepted when there are at least 12 positions.
    if (basePart >= BASE_PARTS || uint32_t(BASE_PART_MAP[basePart]) >= m_wearSlots.size()) {
        LOG_WARN("PlayerModel: base part %u has no wear position", basePart);
        return;
    }
    idk = IdOrNone(idk);
    const uint32_t wearPos = uint32_t(BASE_PART_MAP[basePart]);
    PlayerModelWearSlot& slot = m_wearSlots[wearPos];
    // The shortcut needs a real kit at a position without an item. Giving -1 where there is no kit
    // still passes on and drops the position's requests.
    if (slot.idk != -1 && slot.obj == -1 && slot.idk == idk) return;
    slot.idk = idk;
    // One kit or item feeds both the body and the head, so both requests of the position go, while
    // the parts of the other positions stay for the next merge.
    ClearPartRequests(wearPos);
    ClearAppearance();
}

void PlayerModel::SetObject(uint32_t wearPos, int32_t obj) {
    if (wearPos >= m_wearSlots.size()) {
        LOG_WARN("PlayerModel: wear position %u of %zu", wearPos, m_wearSlots.size());
        return;
    }
    obj = IdOrNone(obj);
    PlayerModelWearSlot& slot = m_wearSlots[wearPos];
    if (obj == -1 && slot.obj == -1) return;
    // The same item is skipped when the position has no kit. GetModel looks at the kit before the
    // item, so an item stored beside a kit is not drawn while the kit is there.
    if (slot.obj != -1 && slot.idk == -1 && slot.obj == obj) return;
    slot.obj = obj;
    ClearPartRequests(wearPos);
    ClearAppearance();
}

void PlayerModel::SetIDKRecolourSlot(uint32_t slot, uint8_t value) {
    if (slot >= m_recolourSlots.size()) {
        LOG_WARN("PlayerModel: colour slot %u of %zu", slot, m_recolourSlots.size());
        return;
    }
    if (m_recolourSlots[slot] == value) return;
    m_recolourSlots[slot] = value;
    // A colour choice can affect the part at any position, so all requests go, and the recoloured
    // models made with the old choice go with them. Keeping either would mix old and new colours
    // in one merge.
    ResetPartRequests();
    ClearAppearance();
    ClearRecolouredCache();
}

void PlayerModel::SetIDKRematerialSlot(uint32_t slot, uint8_t value) {
    if (slot >= m_rematerialSlots.size()) {
        LOG_WARN("PlayerModel: material slot %u of %zu", slot, m_rematerialSlots.size());
        return;
    }
    if (m_rematerialSlots[slot] == value) return;
    m_rematerialSlots[slot] = value;
    ResetPartRequests();
    ClearAppearance();
    ClearRecolouredCache();
}

void PlayerModel::SetGender(PlayerGender gender) {
    m_gender = gender;
    ResetPartRequests();
    ClearAppearance();
}

// The same code means different things per gender: 9 is base part 2 for a female and base part 6
// has code 6 for a male, where 9 matches nothing and gives -1.
int32_t PlayerModel::GetIDKSlot(uint32_t bodyPart, bool female) {
    const int32_t* codes = female ? BASE_PART_FEMALE : BASE_PART_MALE;
    for (uint32_t i = 0; i < BASE_PARTS; ++i) {
        if (codes[i] == int32_t(bodyPart)) return int32_t(i);
    }
    return -1;
}

// Held-item swaps ---------------------------------------------------------

int32_t PlayerModel::HandPosition(bool left) const {
    const WearposDefaults* wearpos = m_configProvider != nullptr ? m_configProvider->GetWearposDefaults() : nullptr;
    if (wearpos == nullptr) return -1;
    const int32_t position = left ? wearpos->GetReplaceHeldLeftWearPos() : wearpos->GetReplaceHeldRightWearPos();
    // The sign is tested before the cast, since a negative position would turn into a huge
    // unsigned number.
    if (position < 0 || uint32_t(position) >= m_wearSlots.size()) return -1;
    return position;
}

void PlayerModel::DoReplaceHeld(const SeqType& seq) {
    const bool giveBackLeft = seq.GetReplaceHeldLeft() == -1, giveBackRight = seq.GetReplaceHeldRight() == -1;
    // Suppose the left swap (activation 1) hid item 20 in the right hand and the right swap
    // (activation 2) then saved -1. Giving back the right first puts -1 there and the left then
    // restores 20; the other order would end with -1. The active flags are tested too, because an
    // ended swap keeps its old activation number.
    if (giveBackLeft && giveBackRight && m_leftReplaceHeld.active && m_rightReplaceHeld.active &&
        m_rightReplaceHeld.activation > m_leftReplaceHeld.activation) {
        UnreplaceHeld(false);
        UnreplaceHeld(true);
        return;
    }
    if (giveBackLeft) {
        UnreplaceHeld(true);
    } else {
        ReplaceHeld(seq.GetReplaceHeldLeft(), true);
    }
    if (giveBackRight) {
        UnreplaceHeld(false);
    } else {
        ReplaceHeld(seq.GetReplaceHeldRight(), false);
    }
}

bool PlayerModel::ReplaceHeld(int32_t item, bool left) {
    const int32_t handPos = HandPosition(left);
    if (item < 0 || handPos == -1) return false;
    // No null test is needed here: HandPosition returned a position, which it does only with a
    // provider and wear position defaults.
    const WearposDefaults* wearpos = m_configProvider->GetWearposDefaults();
    const std::vector<uint32_t>& hidden =
        left ? wearpos->GetReplaceHeldLeftResetWearPos() : wearpos->GetReplaceHeldRightResetWearPos();
    return ReplaceHeldInner(left ? m_leftReplaceHeld : m_rightReplaceHeld, item, uint32_t(handPos), hidden);
}

bool PlayerModel::ReplaceHeldInner(PlayerModelReplaceHeldStatus& status, int32_t item, uint32_t handPos,
                                   const std::vector<uint32_t>& hiddenPositions) {
    PlayerModelWearSlot& hand = m_wearSlots[handPos];
    // Only the first swap saves: a second one while it lasts would save the
    // swapped item and lose what the player really wore.
    if (!status.active) {
        status.active = true;
        status.activation = ++m_replaceHeldActivations;
        status.savedItem = hand.obj;
        status.savedCustomisation = m_customisations[handPos];
        // Saved before anything is emptied below, as the loop further down overwrites the item ids
        // recorded here.
        for (uint32_t position : hiddenPositions) {
            if (position >= m_wearSlots.size()) continue;
            status.savedHiddenPositions[position] = {m_wearSlots[position].obj, m_customisations[position]};
        }
    }
    bool changed = false;
    if (item == EMPTY_HAND) {
        if (hand.obj != -1) {
            hand.obj = -1;
            changed = true;
        }
    } else if (hand.obj == -1 || hand.obj != item || m_customisations[handPos] != nullptr) {
        hand.obj = item;
        changed = true;
    }
    if (changed) ClearPartRequests(handPos);
    m_customisations[handPos].reset();
    for (uint32_t position : hiddenPositions) {
        if (position >= m_wearSlots.size() || m_wearSlots[position].obj == -1) continue;
        // Just the item is removed. A kit at the hidden position stays and is still drawn.
        m_wearSlots[position].obj = -1;
        ClearPartRequests(position);
        changed = true;
    }
    if (changed) ClearAppearance();
    return changed;
}

bool PlayerModel::UnreplaceHeld(bool left) {
    PlayerModelReplaceHeldStatus& status = left ? m_leftReplaceHeld : m_rightReplaceHeld;
    if (!status.active) return false;
    const int32_t handPos = HandPosition(left);
    // Without a valid position there is nowhere to put the saved item, so the swap simply ends;
    // the next one saves afresh because the status is inactive.
    if (handPos == -1) {
        status.active = false;
        return false;
    }
    return UnreplaceHeldInner(status, uint32_t(handPos));
}

bool PlayerModel::UnreplaceHeldInner(PlayerModelReplaceHeldStatus& status, uint32_t handPos) {
    bool changed = false;
    // A saved customisation forces the restore even when the item id is equal, since the swap
    // cleared the hand's customisation.
    if (m_wearSlots[handPos].obj != status.savedItem || status.savedCustomisation != nullptr) {
        m_wearSlots[handPos].obj = status.savedItem;
        if (status.savedCustomisation != nullptr) m_customisations[handPos] = status.savedCustomisation;
        ClearPartRequests(handPos);
        changed = true;
    }
    if (!status.savedHiddenPositions.empty()) {
        changed = true;
        for (const auto& [position, saved] : status.savedHiddenPositions) {
            if (position >= m_wearSlots.size()) continue;
            m_wearSlots[position].obj = saved.first;
            m_customisations[position] = saved.second;
            ClearPartRequests(position);
        }
    }
    // The saved hidden positions stay: the next swap saves the same ones.
    status.active = false;
    status.savedItem = -1;
    status.savedCustomisation.reset();
    if (changed) ClearAppearance();
    return changed;
}

// Combined models ---------------------------------------------------------

bool PlayerModel::LoadFromBodyCache() {
    const shared_ptr<PlayerModelModelSet>& set = m_bodyCache.GetModelSet(*this);
    if (set == nullptr) return false;
    // The copied request may still be loading, because GetModel caches a model as soon as its
    // upload is started. A true result therefore means found, not ready.
    m_bodyModel = set->GetModel();
    return true;
}

bool PlayerModel::LoadFromHeadCache() {
    const shared_ptr<PlayerModelModelSet>& set = m_headCache.GetModelSet(*this);
    if (set == nullptr) return false;
    m_headModel = set->GetModel();
    return true;
}

const DataStatus* PlayerModel::GetBodyModel(bool disguise, graphics::MW7Core& core, AssetBuilder& builder,
                                            Request& out) {
    render::ScopedGPUMemoryZone zone("PlayerBodyModel");
    return GetModel(Kind::BODY, disguise, core, builder, out);
}

const DataStatus* PlayerModel::GetHeadModel(bool disguise, graphics::MW7Core& core, AssetBuilder& builder,
                                            Request& out, const Array<PlayerModelWearSlot>& /*wearSlots*/) {
    render::ScopedGPUMemoryZone zone("PlayerHeadModel");
    return GetModel(Kind::HEAD, disguise, core, builder, out);
}

const DataStatus* PlayerModel::GetModel(Kind kind, bool disguise, graphics::MW7Core& core, AssetBuilder& builder,
                                        Request& out) {
    const bool body = kind == Kind::BODY;
    // A disguise bypasses the player's own requests and caches, so those stay intact for when the
    // disguise is not asked for.
    if (disguise && m_npcDisguise != -1) {
        const shared_ptr<NPCType>& npc =
            m_configProvider != nullptr ? m_configProvider->GetConfig<NPCType>(m_npcDisguise) : NPCType::NullConfigType();
        if (npc == nullptr) return &DataStatus::MISSING;
        return body ? npc->GetBodyModels(&core, builder, out, nullptr, m_varDomain, m_configProvider)
                    : npc->GetHeadModels(&core, builder, out, nullptr, m_varDomain, m_configProvider);
    }
    Request& model = body ? m_bodyModel : m_headModel;
    const char* loaded = body ? "m_bodyModel.GetAsset()->IsLoaded()" : "m_headModel.GetAsset()->IsLoaded()";
    if (model.IsTaskDone()) {
        TVK_ASSERT_MSG(model.GetObj()->IsLoaded(), "%s", loaded);
        out = model;
        return &DataStatus::READY;
    }
    // A request that is set but not done is handed out as it is; building again here would start a
    // second model for the same appearance.
    if (!model.IsEmpty()) {
        out = model;
        return &DataStatus::NOTLOADED;
    }
    if (!graphics::Model::IsReadyToConstruct(&core)) return &DataStatus::NOTLOADED;
    if (body ? LoadFromBodyCache() : LoadFromHeadCache()) {
        out = model;
        if (model.IsTaskDone()) {
            TVK_ASSERT_MSG(model.GetObj()->IsLoaded(), "model.GetAsset()->IsLoaded()");
            return &DataStatus::READY;
        }
        // A remembered set whose request is empty does not end the call: it falls through to the
        // build below.
        if (!model.IsEmpty()) return &DataStatus::NOTLOADED;
    }

    // Every part's build is started, even after one that is not ready.
    std::vector<Request>& parts = body ? m_bodyPartRequests : m_headPartRequests;
    TVK_ASSERT(parts.size() == m_wearSlots.size());
    const shared_ptr<PlayerModel> self = shared_from_this();
    bool ready = true;
    for (size_t i = 0; i < m_wearSlots.size(); ++i) {
        const PlayerModelWearSlot& slot = m_wearSlots[i];
        Request& part = parts[i];
        const DataStatus* status = nullptr;
        // A kit wins over an item at the same position. A config that comes back null, for either,
        // leaves the result at NOTLOADED and the loop goes on to the other positions.
        if (slot.idk != -1) {
            const shared_ptr<IDKType>& kit =
                m_configProvider != nullptr ? m_configProvider->GetConfig<IDKType>(slot.idk) : IDKType::NullConfigType();
            if (kit == nullptr) {
                ready = false;
                continue;
            }
            status = body ? kit->GetBodyModel(&core, builder, part, m_ambientAdjust, self)
                          : kit->GetHeadModel(&core, builder, part, m_ambientAdjust, self);
        } else if (slot.obj != -1) {
            const shared_ptr<ObjType>& item =
                m_configProvider != nullptr ? m_configProvider->GetConfig<ObjType>(slot.obj) : ObjType::NullConfigType();
            if (item == nullptr) {
                ready = false;
                continue;
            }
            // Gender 1 alone selects the female models; any other value, the initial -1 included,
            // takes the other branch.
            const bool female = m_gender == 1;
            status = body ? item->GetBodyModel(&core, builder, part, female, m_customisations[i], m_ambientAdjust, self)
                          : item->GetHeadModel(&core, builder, part, female, m_customisations[i], m_ambientAdjust, self);
        } else {
            // Emptying the request keeps a part from an earlier appearance out of the merge, which
            // takes whatever the vector holds.
            part.Clear();
            continue;
        }
        // MISSING ends the call at once, before the remaining positions are visited, and nothing
        // is merged. The statuses are shared objects compared by address.
        if (status == &DataStatus::MISSING) return &DataStatus::MISSING;
        if (status != &DataStatus::READY) ready = false;
    }
    if (!ready) return &DataStatus::NOTLOADED;

    shared_ptr<graphics::Model> combined = graphics::ModelPool::MakeShared();
    combined->StartTransform();
    for (const Request& part : parts) {
        if (part.IsEmpty() || part.GetObj() == nullptr) continue;
        const graphics::Model& wearModel = *part.GetObj();
        // Parts are merged from their kept data, so each must be constructed with data and
        // material and must not be in the middle of a transform of its own.
        TVK_ASSERT_MSG(!wearModel.TransformStarted(), "!wearModel.GetAsset()->TransformStarted()");
        TVK_ASSERT_MSG(wearModel.GetConstructedState() == graphics::ModelConstructedState::DATA_AND_MAT,
                       "wearModel.GetAsset()->GetConstructedState() == graphics::ModelConstructedState::DATA_AND_MAT");
        combined->Append(wearModel);
    }
    combined->WeldTouchingBatches();
    combined->EndTransform(false);
    combined->CombineBatches(core.GetTextureManager());
    combined->SortSections();
    combined->CalculateLabelCentres();
    combined->BakeMaterialInfoAndTextureMetaAndHSLColors(&core, false);
    combined->ConstructFinishAndUpload();

    // The request must hold the combined model before it is cached, because the cache stores a
    // copy of the request as it is at that moment.
    model.SetConstructedObj(combined);
    (body ? m_bodyCache : m_headCache).CacheModelSet(*this, model);
    Touch();
    out = model;
    // The upload may not be finished yet. Later calls then take the early return for a request
    // that is set but not done, until the task completes.
    if (!model.IsTaskDone()) return &DataStatus::NOTLOADED;
    TVK_ASSERT_MSG(model.GetObj()->IsLoaded(), "%s", loaded);
    return &DataStatus::READY;
}

}  // namespace tvk::game
