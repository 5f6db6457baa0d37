#pragma once
// One index file of the database index archive: for each tuple element of a
// column, the row ids by value. A table's master index lists all its rows
// under the value 0. Indexes are shared objects from a pool of 64 per block.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/marrow5/config/var_value.h"
#include "bytepacking/packet.h"
#include "tvl/array.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

class DBTableIndex {
public:
    using Pool = MakeSharedPool<DBTableIndex, 64>;
    using RowIds = Array<int32_t>;

    DBTableIndex() = default;
    explicit DBTableIndex(Packet& packet) { Deserialise(packet); }

    // Reads the whole file from its start. A file cut short, one naming a
    // base type above 3 or one whose counts its bytes cannot hold gives an
    // index without elements (and logs why).
    void Deserialise(Packet& packet);

    // The rows whose element holds value; an empty array for a value not
    // there or an element the index does not have. A negative element
    // counts as 0.
    const RowIds& GetDBRowsForValue(const VarValue& value, int32_t element) const;
    const RowIds& GetDBRowsForValue(const VarValue& value) const { return GetDBRowsForValue(value, 0); }
    size_t GetElementCount() const { return m_elements.size(); }

private:
    std::vector<std::unordered_map<VarValue, RowIds, VarValue::Hash>> m_elements;
};

// What lookups hand out when there is no index.
extern const shared_ptr<DBTableIndex> NullDBTableIndex;

}  // namespace tvk::game
