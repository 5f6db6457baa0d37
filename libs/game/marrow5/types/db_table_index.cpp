#include "game/marrow5/types/db_table_index.h"

#include "game/marrow5/vars/base_var_type.h"
#include "logger/logger.h"

namespace tvk::game {

const shared_ptr<DBTableIndex> NullDBTableIndex;

void DBTableIndex::Deserialise(Packet& packet) {
    m_elements.clear();
    packet.SetPos(0);
    const uint64_t elements = packet.gVarInt();
    // An element takes at least its type byte and its entry count.
    if (!packet.Ok() || elements > packet.GetSpace() / 2) {
        LOG_ERROR("DBTableIndex: index file cut short");
        return;
    }
    m_elements.resize(elements);
    for (auto& map : m_elements) {
        const uint32_t typeId = packet.g1();
        if (packet.Ok() && typeId > 3) {
            LOG_ERROR("BaseVarType: Invalid type requested!");
            m_elements.clear();
            return;
        }
        const BaseVarType* type = BaseVarType::GetByID(typeId);
        const uint64_t entries = packet.gVarInt();
        bool whole = packet.Ok() && type != nullptr;
        for (uint64_t i = 0; i < entries && whole; ++i) {
            VarValue value;
            type->Decode(value, packet);
            const uint64_t rows = packet.gVarInt();
            // A row id takes at least one byte.
            whole = packet.Ok() && rows <= packet.GetSpace();
            if (!whole) break;
            RowIds ids(rows);
            for (uint64_t r = 0; r < rows; ++r) ids[r] = static_cast<int32_t>(packet.gVarInt());
            whole = packet.Ok();
            // A value of no rows is one that is not there: a lookup of it
            // gives the shared empty list, and a later entry for a value
            // still replaces the earlier.
            if (ids.empty())
                map.erase(value);
            else
                map[value] = std::move(ids);
        }
        if (!whole) {
            LOG_ERROR("DBTableIndex: index file cut short");
            m_elements.clear();
            return;
        }
    }
}

const DBTableIndex::RowIds& DBTableIndex::GetDBRowsForValue(const VarValue& value, int32_t element) const {
    static const RowIds kNone;
    const size_t slot = element < 0 ? 0 : size_t(element);
    if (slot >= m_elements.size()) return kNone;
    const auto found = m_elements[slot].find(value);
    return found != m_elements[slot].end() ? found->second : kNone;
}

}  // namespace tvk::game
