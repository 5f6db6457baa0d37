#pragma once
// The id maps of batches: animation id -> slot in the batch.
#include <array>
#include <cstdint>
#include <map>

namespace tvk::graphics::helpers {

// Slot -> id.
inline std::map<uint16_t, uint16_t> InvertIdMap(const std::map<uint16_t, uint16_t>& map) {
    std::map<uint16_t, uint16_t> inverse;
    for (const auto& [id, slot] : map) inverse[slot] = id;
    return inverse;
}

// The slot of `id`, a new id taking the counter's next slot; false, and no
// slot, once the counter has reached `limit`.
inline bool SlotOf(std::map<uint16_t, uint16_t>& map, uint16_t id, uint8_t& counter, unsigned limit, uint8_t& slot,
                   bool* created = nullptr) {
    const auto found = map.find(id);
    if (found != map.end()) {
        slot = uint8_t(found->second);
        return true;
    }
    if (counter >= limit) return false;
    slot = counter++;
    map[id] = slot;
    if (created != nullptr) *created = true;
    return true;
}

// Recent id -> slot answers, direct-mapped, in front of a map: a batch's
// vertices and faces name few ids, mostly in runs.
class SlotMemo {
public:
    SlotMemo() { m_entries.fill(0xFFFFFFFFu); }  // never a 16-bit id
    bool Find(uint16_t id, uint8_t& slot) const {
        const uint32_t e = m_entries[id & 63];
        if ((e >> 8) != id) return false;
        slot = uint8_t(e);
        return true;
    }
    void Remember(uint16_t id, uint8_t slot) { m_entries[id & 63] = uint32_t(id) << 8 | slot; }

private:
    std::array<uint32_t, 64> m_entries;
};

// SlotOf through the memo; the map must change only through it meanwhile.
inline bool SlotOf(std::map<uint16_t, uint16_t>& map, uint16_t id, uint8_t& counter, unsigned limit, uint8_t& slot,
                   SlotMemo& memo) {
    if (memo.Find(id, slot)) return true;
    if (!SlotOf(map, id, counter, limit, slot)) return false;
    memo.Remember(id, slot);
    return true;
}

}  // namespace tvk::graphics::helpers
