#pragma once
// The id maps of batches: animation id -> slot in the batch.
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

}  // namespace tvk::graphics::helpers
