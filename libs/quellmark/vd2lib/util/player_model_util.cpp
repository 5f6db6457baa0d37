/*
 * Makes a copy of one player's model for a component and edits it in place. SetPlayerModel
 * replaces the pointer with a fresh copy; the other edits need a model to exist and change its
 * slots, colours or body type through references that update nothing else. An edit that changes
 * those values therefore ends in RefreshAppearance, so that what is derived from them, such as the
 * hash, follows.
 */
#include "quellmark/vd2lib/util/player_model_util.h"

#include "logger/logger.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"

namespace tvk::quellmark::vd2lib {

namespace {

bool IsSlot(int32_t position) { return position >= 0 && position < PlayerModel::SLOTS; }
// Covers 1-511, so placeholders (1-255) count as well as kits; SetPlayerModelBodyType relies on
// this for the jaw.
bool IsKitPart(int32_t value) { return value >= 1 && value < PlayerModel::OBJ_BASE; }

}  // namespace

void PlayerModelUtil::SetPlayerModel(std::shared_ptr<PlayerModel>& model, const PlayerModel& local,
                                     bool withEquipment) {
    model = std::make_shared<PlayerModel>(local);
    if (withEquipment) return;
    model->GetAppearanceForEdit() = local.GetBaseAppearance();
    model->RefreshAppearance();
}

void PlayerModelUtil::SetPlayerModelObj(std::shared_ptr<PlayerModel>& model, int objId) {
    if (!model) {
        LOG_ERROR("SetPlayerModelObj called on a component without a player model!");
        return;
    }
    const shared_ptr<configdecoder::ObjType> obj = configdecoder::ObjType::List(objId);
    PlayerModel::Slots& slots = model->GetAppearanceForEdit();
    if (IsSlot(obj->m_wearPos) && size_t(obj->m_wearPos) < slots.size())
        slots[size_t(obj->m_wearPos)] = objId + PlayerModel::OBJ_BASE;
    // Runs after the object is placed. A position outside 0-11 covers nothing, and the size check
    // keeps a model with no slots yet from being indexed.
    for (const int32_t covered : {obj->m_wearPos2, obj->m_wearPos3})
        if (IsSlot(covered) && size_t(covered) < slots.size()) slots[size_t(covered)] = 0;
    model->RefreshAppearance();
}

void PlayerModelUtil::SetPlayerModelColour(std::shared_ptr<PlayerModel>& model, int group, int colour) {
    if (!model) {
        LOG_ERROR("SetPlayerModelColour called on a component without a player model!");
        return;
    }
    PlayerModel::Colours& colours = model->GetColoursForEdit();
    if (group < 0 || size_t(group) >= colours.size()) return;
    colours[size_t(group)] = colour;
    model->RefreshAppearance();
}

void PlayerModelUtil::SetPlayerModelBodyType(std::shared_ptr<PlayerModel>& model, const PlayerModel* local,
                                             int bodyType) {
    if (!model) {
        LOG_ERROR("SetPlayerModelBodyType called on a component without a player model!");
        return;
    }
    const int old = model->GetBodytype();
    model->SetBodytype(bodyType);
    if (old != bodyType) {
        PlayerModel::Slots& slots = model->GetAppearanceForEdit();
        // The base comes from the edited model itself; local only decides whether this is its body
        // type. Empty slots and worn objects (512 and up) keep their values in both branches.
        if (local != nullptr && bodyType == local->GetBodytype()) {
            const PlayerModel::Slots& base = model->GetBaseAppearance();
            for (const int slot : PlayerModel::m_basePartMap)
                if (size_t(slot) < slots.size() && size_t(slot) < base.size() && IsKitPart(slots[size_t(slot)]))
                    slots[size_t(slot)] = base[size_t(slot)];
        } else {
            // A jaw emptied by an earlier helmet holds 0, which the loop below would skip. Marking
            // it 1 makes it count as a kit part, so it receives the new body type's default.
            if (slots.size() >= PlayerModel::SLOTS &&
                (slots[PlayerModel::HEAD_SLOT] < PlayerModel::OBJ_BASE || ModelHasHelmetThatDoesntCoverJaw(*model)))
                slots[PlayerModel::JAW_SLOT] = 1;
            for (int part = 0; part < PlayerModel::BODY_PARTS; ++part) {
                const size_t slot = size_t(PlayerModel::m_basePartMap[size_t(part)]);
                if (slot < slots.size() && IsKitPart(slots[slot]))
                    PlayerModel::SetDefaultTypeForIdkSlot(bodyType, slots, part);
            }
        }
    }
    model->RefreshAppearance();
}

void PlayerModelUtil::SetPlayerModel(IfType& component, const PlayerModel& local, bool withEquipment) {
    component.m_modelType = MODEL_KIND;
    SetPlayerModel(component.m_playerModel, local, withEquipment);
}

void PlayerModelUtil::InstallHeadModelSource() {
    IfType::SetPlayerHeadModelSource([](const PlayerModel& player) { return player.GetHeadModel(); });
}

bool PlayerModelUtil::ModelHasHelmetThatDoesntCoverJaw(const PlayerModel& model) {
    const PlayerModel::Slots& slots = model.GetAppearance();
    // The empty test must come first, as a model without an appearance has no head slot to read.
    // Below 512 the head slot holds no object to look up; 513 means object 1.
    if (slots.empty() || slots[PlayerModel::HEAD_SLOT] < PlayerModel::OBJ_BASE) return false;
    const shared_ptr<configdecoder::ObjType> helmet =
        configdecoder::ObjType::List(slots[PlayerModel::HEAD_SLOT] - PlayerModel::OBJ_BASE);
    return helmet->m_wearPos2 != PlayerModel::JAW_SLOT && helmet->m_wearPos3 != PlayerModel::JAW_SLOT;
}

}  // namespace tvk::quellmark::vd2lib
