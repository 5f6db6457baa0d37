#pragma once
// Debug strings by group and id, kept out of memory until asked for. A
// group's strings are one file in one of two pool formats, fetched through
// the owner's function on the first question and kept; later questions are
// answered from memory. A file that is still coming, missing or unreadable
// is asked for again at the next question.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "bytepacking/packet.h"
#include "constants/constants.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class DebugStringProvider {
public:
    class IStringPool {
    public:
        // Null when the pool has no string of that id.
        virtual const char* Lookup(int32_t id) const = 0;
        virtual ~IStringPool() = default;
    };
    // Fills the packet with the group's file; READY when it did.
    using FetchFunction = std::function<const DataStatus*(shared_ptr<Packet>& out, int32_t group)>;

    explicit DebugStringProvider(FetchFunction fetch) : m_fetch(std::move(fetch)) {}

    // READY with the string, else MISSING (no such string or group) or
    // NOTLOADED (the group's file is still coming), *out then null.
    const DataStatus* Fetch(int32_t group, int32_t id, const char** out);
    // The pool a file holds; null (logged) for an unknown type or a file
    // that is not a whole pool.
    static shared_ptr<IStringPool> LoadPool(Packet& packet);

private:
    FetchFunction m_fetch;
    std::map<int32_t, shared_ptr<IStringPool>> m_pools;
};

// File type 1: an offset for every id from 0 (negative: no string).
class NonSparseStringPool final : public DebugStringProvider::IStringPool {
public:
    // Reads the count, the offsets and the pool; false when they are not
    // all there, or the pool does not end in a zero byte.
    bool Load(Packet& packet);
    const char* Lookup(int32_t id) const override;

private:
    std::vector<int32_t> m_offsets;
    std::vector<char> m_pool;
};

// File type 2: (id, offset) pairs in ascending id order.
class SparseStringPool final : public DebugStringProvider::IStringPool {
public:
    bool Load(Packet& packet);
    const char* Lookup(int32_t id) const override;

private:
    std::vector<std::pair<int32_t, int32_t>> m_entries;
    std::vector<char> m_pool;
};

}  // namespace tvk::game
