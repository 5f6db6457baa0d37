/*
 * Holds inventories in one shared table keyed by inventory id, each record being two parallel
 * arrays of item type and count indexed by slot. Set creates and grows records as slots are
 * written, while the read methods look a record up without creating it. An empty slot is type -1
 * with count 0, and a missing record or slot reads the same way.
 */
#include "quellclient/inventory/client_inv_cache.h"

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::quellmark {

std::unordered_map<int32_t, ClientInvCache> ClientInvCache::m_invList;

// A new record already has one empty slot, so its length starts at 1.
ClientInvCache::ClientInvCache() {
    m_types.reserve(32);
    m_counts.reserve(32);
    m_types.push_back(-1);
    m_counts.push_back(0);
}

// The pointer stays valid while other inventories are added, but not once this one is erased.
const ClientInvCache* ClientInvCache::Find(int32_t inv) {
    const auto found = m_invList.find(inv);
    return found != m_invList.end() ? &found->second : nullptr;
}

void ClientInvCache::Set(int32_t inv, int32_t slot, int32_t type, int32_t count) {
    // Checked before the lookup so a refused slot leaves no new record behind.
    if (slot < 0) {
        LOG_WARN("Inventory %d: slot %d refused", inv, slot);
        return;
    }
    auto found = m_invList.find(inv);
    if (found == m_invList.end()) {
        const auto inserted = m_invList.emplace(inv, ClientInvCache());
        TVK_ASSERT_MSG(inserted.second, "Could not find in the hash, but could not insert either?!");
        found = inserted.first;
    }
    ClientInvCache& record = found->second;
    const size_t index = static_cast<size_t>(slot);
    // Both arrays grow together, as InvTotal indexes the counts by the types' size. Writing slot 5
    // of a new record takes them from 1 to 6, leaving slots 1 to 4 empty.
    if (index >= record.m_types.size()) {
        record.m_types.resize(index + 1, -1);
        record.m_counts.resize(index + 1, 0);
    }
    record.m_types[index] = type;
    record.m_counts[index] = count;
}

int32_t ClientInvCache::GetType(int32_t inv, int32_t slot) {
    const ClientInvCache* record = Find(inv);
    if (record == nullptr || slot < 0 || static_cast<size_t>(slot) >= record->m_types.size()) return -1;
    return record->m_types[static_cast<size_t>(slot)];
}

int32_t ClientInvCache::GetCount(int32_t inv, int32_t slot) {
    const ClientInvCache* record = Find(inv);
    if (record == nullptr || slot < 0 || static_cast<size_t>(slot) >= record->m_counts.size()) return 0;
    return record->m_counts[static_cast<size_t>(slot)];
}

int32_t ClientInvCache::InvTotal(int32_t inv, int32_t type) {
    const ClientInvCache* record = Find(inv);
    // Type -1 marks empty slots, so it has no total.
    if (record == nullptr || type == -1) return 0;
    uint32_t total = 0;  // wraps like the 32-bit sum it stands for
    for (size_t i = 0; i < record->m_types.size(); ++i)
        if (record->m_types[i] == type) total += static_cast<uint32_t>(record->m_counts[i]);
    return static_cast<int32_t>(total);
}

// Keeps the record and its length, whereas after Delete the length reads 0.
void ClientInvCache::Blank(int32_t inv) {
    const auto found = m_invList.find(inv);
    if (found == m_invList.end()) return;
    for (int32_t& type : found->second.m_types) type = -1;
    for (int32_t& count : found->second.m_counts) count = 0;
}

void ClientInvCache::Delete(int32_t inv) { m_invList.erase(inv); }

void ClientInvCache::DeleteAll() { m_invList.clear(); }

int32_t ClientInvCache::GetLength(int32_t inv) {
    const ClientInvCache* record = Find(inv);
    return record != nullptr ? static_cast<int32_t>(record->m_types.size()) : 0;
}

}  // namespace tvk::quellmark
