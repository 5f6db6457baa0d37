#pragma once
// The engine's copy of one game inventory: a row of slots, each an item type
// (-1 empty) and a count, with per-slot variables kept only when asked for.
// Its size and the item and parameter records come from the config provider.
// Slots only grow (CheckContainer); no operation here writes their contents.
#include <cstdint>
#include <vector>

#include "game/marrow5/vars/var_domain.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class ConfigProvider;
class InvType;
class VarBitType;

class Inventory {
public:
    struct Slot {
        int32_t type = -1;
        int32_t count = 0;
    };

    Inventory() = default;
    Inventory(ConfigProvider* config, int32_t typeId) : m_config(config), m_typeId(typeId) {}
    Inventory(Inventory&&) noexcept = default;
    Inventory& operator=(Inventory&&) noexcept = default;

    // Slot `index` exists afterwards (its variables too when asked for); a
    // growing inventory takes at least its type's size.
    void CheckContainer(int32_t index, bool withVariables);

    // -1, 0 and 0 outside the slots (or their variables).
    int32_t GetSlotType(int32_t index) const;
    int32_t GetSlotCount(int32_t index) const;
    int32_t GetSlotVarBitValue(int32_t index, const shared_ptr<VarBitType>& varbit) const;

    int32_t GetTotal(int32_t itemType) const;
    int32_t GetCategoryCount(int32_t category) const;
    // The items' values of the parameter, times their counts when byCount is
    // set, else once for each slot that holds any.
    int32_t GetParamCount(int32_t paramId, bool byCount) const;
    // Empty slots plus the room the type allows beyond the current slots.
    int32_t GetFreeSpace(const shared_ptr<InvType>& type) const;

    int32_t GetTypeID() const { return m_typeId; }
    size_t GetSlotCapacity() const { return m_slots.size(); }
    size_t GetSlotVariableCount() const { return m_slotVars.size(); }
    std::vector<Slot>& GetSlots() { return m_slots; }
    std::vector<VarContainerSparse>& GetSlotVariables() { return m_slotVars; }

private:
    ConfigProvider* m_config = nullptr;
    int32_t m_typeId = -1;
    std::vector<Slot> m_slots;
    std::vector<VarContainerSparse> m_slotVars;
};

}  // namespace tvk::game
