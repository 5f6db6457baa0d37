#pragma once
// The records of the game's small databases: a table's column types and
// default tuples, and a row's tuples with the types they were read with and
// its table id. Both start empty and live in 64-entry caches that the
// client's cache reset empties.
#include <cstdint>

#include "game/marrow5/config/var_value.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/vd2lib/configdecoder/classic_config_list.h"
#include "quellmark/vd2lib/vartypes/script_var_type.h"
#include "tvl/array.h"

namespace tvk::quellmark::configdecoder {

class DBTableType {
public:
    static constexpr int CONFIG_GROUP = 39;

    static void ResetCache() { m_recentUse.Reset(); }

    Array<Array<const ScriptVarType*>> m_columnTypes;
    Array<Array<game::VarValue>> m_columnDefaultValues;

    inline static torvik3::Cask* m_pConfigClient = nullptr;
    inline static RecordCache<DBTableType> m_recentUse{RECORD_CACHE_SIZE, "LRUHashCache"};
};

class DBRowType {
public:
    static constexpr int CONFIG_GROUP = 38;

    static void ResetCache() { m_recentUse.Reset(); }
    int32_t GetDbTableId() const { return m_tableId; }

    Array<Array<game::VarValue>> m_columnValues;
    Array<Array<const ScriptVarType*>> m_columnTypes;
    int32_t m_tableId = 0;

    inline static torvik3::Cask* m_pConfigClient = nullptr;
    inline static RecordCache<DBRowType> m_recentUse{RECORD_CACHE_SIZE, "LRUHashCache"};
};

}  // namespace tvk::quellmark::configdecoder
