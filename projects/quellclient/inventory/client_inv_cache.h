#pragma once
// The client's copy of the server's inventories: per inventory id, the object
// type (-1 for empty) and count of each slot. Filled by the server's
// inventory messages, read by scripts, emptied at every login and
// reconnection. A record grows to the highest slot set and never shrinks.
// Process-wide, logic thread only.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tvk::quellmark {

class ClientInvCache {
public:
    // The second, separate set of inventories addressed through a component
    // reference below -70000.
    static constexpr int32_t SECOND_SET_OFFSET = 32768;

    // Creates the inventory when missing. A negative slot is refused.
    static void Set(int32_t inv, int32_t slot, int32_t type, int32_t count);
    // -1 for an unknown inventory or a slot outside it.
    static int32_t GetType(int32_t inv, int32_t slot);
    // 0 for an unknown inventory or a slot outside it.
    static int32_t GetCount(int32_t inv, int32_t slot);
    // Sum of the counts of the slots holding type; 0 for type -1.
    static int32_t InvTotal(int32_t inv, int32_t type);
    // Empties every slot of a known inventory; creates nothing.
    static void Blank(int32_t inv);
    static void Delete(int32_t inv);
    static void DeleteAll();
    // Slots held by the inventory; 0 when unknown.
    static int32_t GetLength(int32_t inv);

    ClientInvCache();
    ClientInvCache(ClientInvCache&&) noexcept = default;
    ClientInvCache& operator=(ClientInvCache&&) noexcept = default;

private:
    static const ClientInvCache* Find(int32_t inv);

    std::vector<int32_t> m_types;
    std::vector<int32_t> m_counts;

    static std::unordered_map<int32_t, ClientInvCache> m_invList;
};

}  // namespace tvk::quellmark
