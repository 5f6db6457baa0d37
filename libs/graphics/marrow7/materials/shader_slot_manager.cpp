/*
 * Hands out slot numbers from a stack of free ones and, for shader resources, remembers which id
 * holds which slot. SetMaxSize must come first, as the stack starts empty.
 */
#include "graphics/marrow7/materials/shader_slot_manager.h"

#include "core/assert.h"

namespace tvk::graphics {

void ShaderSlotManager::SetMaxSize(uint32_t count) {
    m_maxSize = count;
    m_freeSlots.reserve(count);
    Clear();
}

int32_t ShaderSlotManager::AllocSlot() {
    if (m_freeSlots.empty()) return -1;
    const int32_t slot = m_freeSlots.back();
    m_freeSlots.pop_back();
    return slot;
}

void ShaderSlotManager::Clear() {
    m_freeSlots.clear();
    // Pushed from highest to lowest because AllocSlot takes from the back: a size of 3 stacks 2,
    // 1, 0 and gives out 0 first.
    for (int32_t slot = int32_t(m_maxSize) - 1; slot >= 0; --slot) m_freeSlots.push_back(slot);
}

void ShaderResourceSlotManager::SetMaxSize(uint32_t count) {
    // The base SetMaxSize calls the base Clear, which does not touch this map.
    m_assignedSlots.clear();
    ShaderSlotManager::SetMaxSize(count);
}

int32_t ShaderResourceSlotManager::RegisterSlotID(uint32_t slotID) {
    auto it = m_assignedSlots.find(slotID);
    if (it != m_assignedSlots.end()) return it->second;
    const int32_t shaderResourceSlot = AllocSlot();
    TVK_ASSERT_MSG(shaderResourceSlot != -1,
                   "Unable to register shader resource slot id, maximum number of slots exceeded");
    // Nothing is recorded on failure, so the id can be registered later, once a slot is freed.
    if (shaderResourceSlot == -1) return -1;
    m_assignedSlots[slotID] = shaderResourceSlot;
    return shaderResourceSlot;
}

// Registrations are not counted: one call releases the slot however many users registered the id.
void ShaderResourceSlotManager::UnregisterSlotID(uint32_t slotID) {
    auto it = m_assignedSlots.find(slotID);
    if (it == m_assignedSlots.end()) return;
    FreeSlot(it->second);
    m_assignedSlots.erase(it);
}

int32_t ShaderResourceSlotManager::GetTextureSlot(uint32_t slotID) const {
    auto it = m_assignedSlots.find(slotID);
    TVK_ASSERT(m_assignedSlots.find(slotID) != m_assignedSlots.cend());
    return it != m_assignedSlots.end() ? it->second : -1;
}

void ShaderResourceSlotManager::Clear() {
    ShaderSlotManager::Clear();
    m_assignedSlots.clear();
}

}  // namespace tvk::graphics
