// Database table and row records and index files on stored bytes: the first
// byte picks which, the rest is the file. Every column's values must fit its
// tuple width, a rejected record holds no columns, and index lookups of any
// element stay inside the index.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "game/marrow5/vars/base_var_type.h"
#include "quellmark/vd2lib/configdecoder/db_table_index.h"
#include "quellmark/vd2lib/configdecoder/db_types.h"
#include "quellmark/vd2lib/configdecoder/db_utils.h"

namespace {

using namespace tvk::quellmark;
using namespace tvk::quellmark::configdecoder;

// Made on the first input: the type table's map is another file's static.
void InitialiseTypes() {
    static const bool done = [] {
        tvk::game::BaseVarType::Initialise();
        ScriptVarType::Initialise();
        return true;
    }();
    (void)done;
}

void CheckColumns(const tvk::Array<ColumnTypes>& types, const tvk::Array<ColumnValues>& values) {
    FUZZ_CHECK(values.empty() || values.size() == types.size());
    for (uint64_t c = 0; c < values.size(); ++c) {
        const uint64_t width = types[c].size();
        FUZZ_CHECK(width == 0 ? values[c].empty() : values[c].size() % width == 0);
        for (const ScriptVarType* type : types[c]) FUZZ_CHECK(type != nullptr || values[c].empty());
    }
}

}  // namespace

TVK_FUZZ_TARGET(db_records) {
    InitialiseTypes();
    tvk::fuzz::FuzzInput in(data, size);
    const uint32_t kind = in.Choice(3);
    const std::string_view rest = in.Rest();
    GamePacket packet(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    switch (kind) {
        case 0: {
            DBTableType table;
            table.Decode(packet);
            CheckColumns(table.m_columnTypes, table.m_columnDefaultValues);
            for (uint32_t c = 0; c < 130; ++c)
                if (table.HasColumnDefaultValues(c)) (void)table.GetColumnDefaultValue(c, 0, 0);
            break;
        }
        case 1: {
            DBRowType row;
            row.Decode(packet);
            CheckColumns(row.m_columnTypes, row.m_columnValues);
            FUZZ_CHECK(row.m_columnTypes.size() == row.m_columnValues.size());
            for (uint32_t c = 0; c < 130; ++c) (void)DBUtils::GetColumnDataValues(nullptr, &row, c);
            break;
        }
        default: {
            const DBTableIndex index(packet);
            for (int32_t e = -1; e <= int32_t(index.GetElementCount()); ++e) {
                (void)index.GetDBRowsForValue(tvk::game::VarValue(int32_t(0)), e);
                (void)index.GetDBRowsForValue(tvk::game::VarValue(std::string()), e);
            }
            break;
        }
    }
    return 0;
}
