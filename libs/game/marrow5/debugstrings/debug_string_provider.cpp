/*
 * Answers string lookups by group and id from pools parsed out of fetched files and cached per
 * group. Fetch finds the group's pool or has LoadPool build it: a type word picks one of two pool
 * classes, whose Load reads a count, a table of offsets and then the remaining bytes as text.
 * Lookup turns an id into an offset and the offset into a pointer straight into that text, so a
 * returned string is valid only as long as its pool. Load has to succeed before Lookup is used.
 */
#include "game/marrow5/debugstrings/debug_string_provider.h"

#include <algorithm>

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::game {
namespace {

// The rest of the packet as the pool; it must end in a zero byte so that
// every string in it is terminated.
bool ReadPool(Packet& packet, std::vector<char>& pool) {
    const uint64_t size = packet.GetSpace();
    pool.resize(size_t(size));
    if (size != 0) packet.gArrayBuffer(reinterpret_cast<unsigned char*>(pool.data()), 0, size);
    // The pool must use up the file exactly, so a read error or leftover bytes both reject it.
    if (!packet.Ok() || packet.GetPos() != packet.GetSize()) return false;
    // Emptiness is tested first because back() on an empty vector is undefined.
    if (pool.empty() || pool.back() != 0) {
        LOG_ERROR("String pool of %zu bytes does not end in a terminator", pool.size());
        return false;
    }
    return true;
}

// A count of entries of `width` bytes each that the packet can hold.
bool ReadCount(Packet& packet, uint64_t width, uint32_t& count) {
    count = packet.g4();
    // Widening to 64 bits keeps the product from wrapping: 0x40000000 entries of 4 bytes would be
    // 0 in 32 bits and pass. Callers resize their tables only after this check, so a false count
    // can't cause a huge allocation.
    if (packet.Ok() && uint64_t(count) * width > packet.GetSpace()) {
        LOG_ERROR("String pool lists %u entries in %llu bytes", count,
                  static_cast<unsigned long long>(packet.GetSpace()));
        return false;
    }
    return packet.Ok();
}

// Any offset inside the pool is accepted, even one in the middle of a string: in "ab", "cd" offset
// 3 gives "cd" and 1 gives "b". ReadPool's final zero byte is what ends the text in each case.
const char* At(const std::vector<char>& pool, int32_t offset) {
    if (offset < 0 || size_t(offset) >= pool.size()) return nullptr;
    return pool.data() + offset;
}

}  // namespace

bool NonSparseStringPool::Load(Packet& packet) {
    uint32_t count = 0;
    if (!ReadCount(packet, 4, count)) return false;
    m_offsets.resize(count);
    for (int32_t& offset : m_offsets) offset = packet.g4s();
    return ReadPool(packet, m_pool);
}

const char* NonSparseStringPool::Lookup(int32_t id) const {
    if (id < 0 || size_t(id) >= m_offsets.size()) return nullptr;
    return At(m_pool, m_offsets[size_t(id)]);
}

bool SparseStringPool::Load(Packet& packet) {
    uint32_t count = 0;
    if (!ReadCount(packet, 8, count)) return false;
    m_entries.resize(count);
    for (auto& [id, offset] : m_entries) {
        id = packet.g4s();
        offset = packet.g4s();
    }
    return ReadPool(packet, m_pool);
}

const char* SparseStringPool::Lookup(int32_t id) const {
    // The search needs the entries in ascending id order. It lands on the first id not below the
    // one asked for, so equality must still be checked: with ids 5, 90 and 91, asking for 6 lands
    // on 90 and gives null.
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                                        [](const std::pair<int32_t, int32_t>& e, int32_t key) { return e.first < key; });
    if (found == m_entries.end() || found->first != id) return nullptr;
    return At(m_pool, found->second);
}

shared_ptr<DebugStringProvider::IStringPool> DebugStringProvider::LoadPool(Packet& packet) {
    const int32_t type = packet.g4s();
    if (!packet.Ok()) {
        LOG_ERROR("String pool file too short for its type");
        return nullptr;
    }
    if (type == 1) {
        auto pool = make_shared<NonSparseStringPool>();
        if (pool->Load(packet)) return pool;
    } else if (type == 2) {
        auto pool = make_shared<SparseStringPool>();
        if (pool->Load(packet)) return pool;
    } else {
        LOG_ERROR("Unrecognised string pool type: %d", type);
        return nullptr;
    }
    // Load can fail although the reads succeeded, as with a missing terminator, and then there is
    // no packet error to quote.
    LOG_ERROR("String pool of type %d is not whole: %s", type, packet.Ok() ? "bad pool" : packet.ErrorText());
    return nullptr;
}

const DataStatus* DebugStringProvider::Fetch(int32_t group, int32_t id, const char** out) {
    if (!TVK_VERIFY(out != nullptr)) return &DataStatus::MISSING;
    *out = nullptr;
    // Calling an empty std::function would throw.
    if (!m_fetch) return &DataStatus::MISSING;
    auto loaded = m_pools.find(group);
    if (loaded == m_pools.end()) {
        shared_ptr<Packet> file;
        const DataStatus* status = m_fetch(file, group);
        // Statuses are told apart by address. Returning here stores nothing, so the next question
        // fetches again.
        if (status != &DataStatus::READY) return status;
        shared_ptr<IStringPool> pool = file ? LoadPool(*file) : nullptr;
        if (!pool) return &DataStatus::MISSING;
        // Only pools that loaded enter the map, which is why the lookup below needs no null check.
        loaded = m_pools.emplace(group, std::move(pool)).first;
    }
    *out = loaded->second->Lookup(id);
    return *out != nullptr ? &DataStatus::READY : &DataStatus::MISSING;
}

}  // namespace tvk::game
