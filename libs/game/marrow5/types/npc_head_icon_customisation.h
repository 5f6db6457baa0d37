#pragma once
// The head icons of one NPC entity, set on the entity apart from its record:
// up to eight slots of a sprite group and an index in it (-1 for none). Slots
// set before the record is known win over the record's icons, which fill only
// the slots left empty once it arrives.
#include <cstdint>
#include <vector>

#include "tvl/shared_ptr.h"

namespace tvk::game {

class NPCType;

class NPCHeadIconCustomisation {
public:
    static constexpr size_t SLOTS = 8;

    // Eight empty slots; waiting: the record's icons still have to come in.
    explicit NPCHeadIconCustomisation(bool waitingForType);
    NPCHeadIconCustomisation(std::vector<int32_t> graphics, std::vector<int32_t> indices);
    // Eight slots, the first ones the record's own icons.
    explicit NPCHeadIconCustomisation(const shared_ptr<NPCType>& type);

    // A slot the customisation holds; others are ignored.
    void SetSlot(size_t slot, int32_t graphic, int32_t index);
    // Merged into the empty slots while waiting for the record, else they
    // replace every slot.
    void SetSlots(const std::vector<int32_t>& graphics, const std::vector<int32_t>& indices);
    // Fills the empty slots that both hold from the given icons.
    void Update(const std::vector<int32_t>& graphics, const std::vector<int32_t>& indices);
    // The NPC's record is known (or changed).
    void SetType(const shared_ptr<NPCType>& type);

    // Any of the first eight slots has both a graphic and an index.
    bool HasValidIcons() const;
    bool IsWaitingForType() const { return m_waitingForType; }
    size_t GetSlotCount() const { return m_graphics.size(); }
    int32_t GetGraphic(size_t slot) const { return slot < m_graphics.size() ? m_graphics[slot] : -1; }
    int32_t GetIndex(size_t slot) const { return slot < m_indices.size() ? m_indices[slot] : -1; }

private:
    std::vector<int32_t> m_graphics;
    std::vector<int32_t> m_indices;
    bool m_waitingForType;
};

}  // namespace tvk::game
