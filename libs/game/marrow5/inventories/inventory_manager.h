#pragma once
// The engine's inventories, one per inventory type and side: the side lets
// two inventories share a type id (key = type id x 2 + side).
#include <cstdint>
#include <map>

#include "game/marrow5/inventories/inventory.h"

namespace tvk::game {

class InventoryManager {
public:
    explicit InventoryManager(ConfigProvider* config) : m_config(config) {}

    // Replaces any inventory under the key.
    Inventory* CreateInventory(int32_t typeId, bool side);
    Inventory* GetInventory(int32_t typeId, bool side);
    void DeleteInventory(int32_t typeId, bool side);

private:
    static uint32_t Key(int32_t typeId, bool side) { return uint32_t(typeId) * 2u + (side ? 1u : 0u); }

    ConfigProvider* m_config;
    std::map<uint32_t, Inventory> m_inventories;
};

}  // namespace tvk::game
