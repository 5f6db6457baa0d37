/*
 * Grows an inventory's slots on demand and answers queries by reading them. Lookups by index fall
 * back to the empty answer outside the rows, while the totals scan all slots. Category and
 * parameter sums look up the record of each slot's item type, so they give 0 without a config
 * provider and pass over items that have no record. Slots and slot variables are separate vectors
 * and may differ in length.
 */
#include "game/marrow5/inventories/inventory.h"

#include <algorithm>

#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/types/inv_type.h"
#include "game/marrow5/types/obj_type.h"
#include "game/marrow5/types/param_type.h"

namespace tvk::game {
namespace {

bool Inside(int32_t index, size_t size) { return index >= 0 && size_t(index) < size; }

}  // namespace

void Inventory::CheckContainer(int32_t index, bool withVariables) {
    const bool haveSlot = Inside(index, m_slots.size());
    const bool haveVars = !withVariables || Inside(index, m_slotVars.size());
    if (haveSlot && haveVars) return;
    size_t target = size_t(index) + 1;
    if (m_config != nullptr) {
        if (const shared_ptr<InvType>& type = m_config->GetConfig<InvType>(m_typeId)) {
            target = std::max(target, size_t(std::max(type->GetSize(), 0)));
        }
    }
    // resize keeps the old entries in order and fills the new ones empty.
    if (target >= m_slots.size()) m_slots.resize(target);
    // The size tests keep either row from shrinking: with 31 slots of a type sized 28, asking for
    // the variables of slot 2 gives a target of 28, which leaves the slots alone.
    if (withVariables && target >= m_slotVars.size()) m_slotVars.resize(target);
}

int32_t Inventory::GetSlotType(int32_t index) const {
    return Inside(index, m_slots.size()) ? m_slots[size_t(index)].type : -1;
}

int32_t Inventory::GetSlotCount(int32_t index) const {
    return Inside(index, m_slots.size()) ? m_slots[size_t(index)].count : 0;
}

int32_t Inventory::GetSlotVarBitValue(int32_t index, const shared_ptr<VarBitType>& varbit) const {
    return Inside(index, m_slotVars.size()) ? m_slotVars[size_t(index)].GetVarBitValue(varbit) : 0;
}

int32_t Inventory::GetTotal(int32_t itemType) const {
    // Empty slots carry type -1 too, so without this their counts would be summed.
    if (itemType == -1) return 0;
    int32_t total = 0;
    for (const Slot& s : m_slots) {
        if (s.type == itemType) total += s.count;
    }
    return total;
}

int32_t Inventory::GetCategoryCount(int32_t category) const {
    if (m_config == nullptr) return 0;
    int32_t total = 0;
    for (const Slot& s : m_slots) {
        if (s.type == -1) continue;
        const shared_ptr<ObjType>& item = m_config->GetConfig<ObjType>(s.type);
        if (item && item->GetCategory() == category) total += s.count;
    }
    return total;
}

int32_t Inventory::GetParamCount(int32_t paramId, bool byCount) const {
    if (m_config == nullptr) return 0;
    const shared_ptr<ParamType>& param = m_config->GetConfig<ParamType>(paramId);
    int32_t total = 0;
    for (const Slot& s : m_slots) {
        if (s.type == -1) continue;
        const shared_ptr<ObjType>& item = m_config->GetConfig<ObjType>(s.type);
        if (!item) continue;
        const int32_t value = item->GetParam(paramId, param);
        if (byCount) {
            total += value * s.count;
        } else if (s.count > 0) {
            total += value;
        }
    }
    return total;
}

int32_t Inventory::GetFreeSpace(const shared_ptr<InvType>& type) const {
    int32_t free = 0;
    for (const Slot& s : m_slots) {
        if (s.type == -1) ++free;
    }
    // Ten slots with three empty, in a type of size 28, give 3 + (28 - 10) = 21. Without a type,
    // just the empty slots count.
    if (type) free += type->GetSize() - int32_t(m_slots.size());
    return free;
}

}  // namespace tvk::game
