/*
 * Holds the inventories by value in a map whose entries never move, so a returned pointer stays
 * valid until its entry is deleted.
 */
#include "game/marrow5/inventories/inventory_manager.h"

namespace tvk::game {

Inventory* InventoryManager::CreateInventory(int32_t typeId, bool side) {
    Inventory& stored = m_inventories[Key(typeId, side)];
    // Replacing keeps the address: an older pointer then sees the emptied inventory.
    stored = Inventory(m_config, typeId);
    return &stored;
}

Inventory* InventoryManager::GetInventory(int32_t typeId, bool side) {
    const auto found = m_inventories.find(Key(typeId, side));
    return found != m_inventories.end() ? &found->second : nullptr;
}

void InventoryManager::DeleteInventory(int32_t typeId, bool side) { m_inventories.erase(Key(typeId, side)); }

}  // namespace tvk::game
