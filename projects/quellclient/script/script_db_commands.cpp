// Commands 7500 to 7599: the game data's database tables for scripts. A
// find fills the runner's result rows from a column index, a refine narrows
// them, the cursor hands them out, and a field read pushes a row's tuple
// (or the table's defaults, or the types' own defaults). Every error is
// logged and stops the script.
#include <algorithm>
#include <cstdint>
#include <string>

#include "game/marrow5/config/var_value.h"
#include "game/marrow5/vars/base_var_type.h"
#include "logger/logger.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/configdecoder/db_table_index_cache.h"
#include "quellmark/vd2lib/configdecoder/db_types.h"
#include "quellmark/vd2lib/configdecoder/db_utils.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
using configdecoder::DBRowType;
using configdecoder::DBTableType;

// The numbers run without a gap, and the range test in ExecuteCommand7500To7599 uses the first and
// the last as its bounds. A command added after DB_LISTALL must take its place in that test, or it
// is answered with UNKNOWN before the switch is reached.
enum DbCommand : int32_t {
    DB_FIND_WITH_COUNT = 7500,
    DB_FINDNEXT = 7501,
    DB_GETFIELD = 7502,
    DB_GETFIELDCOUNT = 7503,
    DB_LISTALL_WITH_COUNT = 7504,
    DB_GETROWTABLE = 7505,
    DB_FINDBYINDEX = 7506,
    DB_FIND_REFINE_WITH_COUNT = 7507,
    DB_FIND = 7508,
    DB_FIND_REFINE = 7509,
    DB_LISTALL = 7510,
};

}  // namespace

// Three members carry a search from one command to the next: m_dbResultRows, m_dbResultCursor and
// m_dbResultTable. A find or a listing sets them together, and a refine, DB_FINDNEXT and
// DB_FINDBYINDEX work on what it left. The field reads and DB_GETROWTABLE take a row id instead
// and leave the search alone.
int32_t ScriptRunnerImpl::ExecuteCommand7500To7599(ScriptOp scriptOp, const ClientScript&, bool) {
    const int32_t op = scriptOp;
    if (op < DB_FIND_WITH_COUNT || op > DB_LISTALL) return UNKNOWN;
    // Null without a host. A find then stops the script for want of an index, while a listing
    // comes out empty.
    DBTableIndexCache* indexes = m_host != nullptr ? m_host->GetDBTableIndexCache() : nullptr;
    // The message goes to the log first (each call site's own literal, so
    // that its format is checked); the script ends on a bare fault.
    auto fail = [this] {
        m_errorCapture.Raise(FAULT);
        return STOPPED;
    };
    switch (op) {
        case DB_FIND_WITH_COUNT:
        case DB_FIND:
        case DB_FIND_REFINE_WITH_COUNT:
        case DB_FIND_REFINE: {
            const bool refine = op == DB_FIND_REFINE_WITH_COUNT || op == DB_FIND_REFINE;
            // The type has to come off first, since it decides how the value beneath it is popped;
            // the field comes last.
            const int32_t type = PopInt();
            game::VarValue value;
            // The base types are 0 to 3; any other number has none to pop by.
            const game::BaseVarType* base =
                type >= 0 && type <= 3 ? game::BaseVarType::GetByID(static_cast<uint32_t>(type)) : nullptr;
            if (!PopValueOfType(base, value)) {
                LOG_ERROR("Unable to pop value with BaseVarType %d", type);
                return fail();
            }
            const uint32_t field = static_cast<uint32_t>(PopInt());
            // The result rows are still untouched here, so a failed pop leaves the previous search
            // as it was.
            if (m_errorCapture.IsRaised()) return STOPPED;
            const int32_t table = DBUtils::GetDBFieldTable(field);
            const int32_t tuple = DBUtils::GetDBFieldTupleIndex(field);
            // Held for the rest of the case, because rows below is a reference obtained from this
            // index.
            const shared_ptr<DBTableIndex> index = indexes != nullptr ? indexes->GetDBTableIndex(field) : nullptr;
            if (!index) {
                LOG_ERROR(refine ? "db_find_refine: No index for table:%d col:%u" : "db_find: No index for table:%d col:%u",
                          table, DBUtils::GetDBFieldColumn(field));
                return fail();
            }
            const DBTableIndex::RowIds& rows = index->GetDBRowsForValue(value, tuple);
            if (!refine) {
                // No match is a valid result: the list becomes empty and the script goes on.
                m_dbResultRows.assign(rows.begin(), rows.end());
            } else {
                // Both tests run before anything is changed. The second one means that a refine
                // may empty the list and still succeed with a count of 0, but a further refine of
                // that empty list stops the script.
                if (table != m_dbResultTable) {
                    LOG_ERROR("db_find_refine: Invalid table - not the same as previous find!");
                    return fail();
                }
                if (m_dbResultRows.empty()) {
                    LOG_ERROR("db_find_refine: No search results to refine!");
                    return fail();
                }
                // Keeps the rows found in both lists, in the order of the earlier find: 4, 7, 9
                // refined by 9, 4 leaves 4, 9. Each row is looked up linearly, so the cost grows
                // with the product of the two sizes.
                std::erase_if(m_dbResultRows,
                              [&rows](int32_t row) { return std::find(rows.begin(), rows.end(), row) == rows.end(); });
            }
            // A refine may have removed rows on either side of the cursor, so it starts over at
            // the first row, as after a fresh find.
            m_dbResultCursor = 0;
            m_dbResultTable = table;
            if (op == DB_FIND_WITH_COUNT || op == DB_FIND_REFINE_WITH_COUNT)
                PushInt(static_cast<int32_t>(m_dbResultRows.size()));
            return DONE;
        }
        case DB_FINDNEXT:
            // At the end the cursor stays put, so rows 4, 9 are handed out as 4, 9, -1, -1 and so
            // on.
            if (m_dbResultCursor < m_dbResultRows.size())
                PushInt(m_dbResultRows[m_dbResultCursor++]);
            else
                PushInt(-1);
            return DONE;
        case DB_FINDBYINDEX: {
            // As unsigned, a negative index turns into a huge one (-1 becomes 4294967295), so one
            // comparison refuses both ends. The cursor is not moved.
            const uint32_t n = static_cast<uint32_t>(PopInt());
            PushInt(n < m_dbResultRows.size() ? m_dbResultRows[n] : -1);
            return DONE;
        }
        case DB_LISTALL_WITH_COUNT:
        case DB_LISTALL: {
            const int32_t table = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const shared_ptr<DBTableIndex> master = indexes != nullptr ? indexes->GetDBTableMasterIndex(table) : nullptr;
            // A table without a master index counts as having no rows, where a find without an
            // index is an error.
            if (master) {
                const DBTableIndex::RowIds& rows = master->GetDBRowsForValue(game::VarValue(0));
                m_dbResultRows.assign(rows.begin(), rows.end());
            } else {
                m_dbResultRows.clear();
            }
            m_dbResultCursor = 0;
            // Recorded even for an empty listing; it lets a refine of the same table follow a
            // listing that has rows.
            m_dbResultTable = table;
            if (op == DB_LISTALL_WITH_COUNT) PushInt(static_cast<int32_t>(m_dbResultRows.size()));
            return DONE;
        }
        case DB_GETROWTABLE: {
            // A row id without a row has no table.
            const shared_ptr<DBRowType> row = DBRowType::List(PopInt());
            PushInt(row ? row->GetDbTableId() : -1);
            return DONE;
        }
        case DB_GETFIELD:
        case DB_GETFIELDCOUNT: {
            // Only DB_GETFIELD has a list index on top of the field and the row id; the count
            // command must not pop one.
            const uint32_t listIndex = op == DB_GETFIELD ? static_cast<uint32_t>(PopInt()) : 0;
            const uint32_t field = static_cast<uint32_t>(PopInt());
            const int32_t rowId = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const uint32_t column = DBUtils::GetDBFieldColumn(field);
            const shared_ptr<DBRowType> row = DBRowType::List(rowId);
            const shared_ptr<DBTableType> table = DBTableType::List(DBUtils::GetDBFieldTable(field));
            if (!row || !table) {
                LOG_ERROR("db_getfield: Requested non-existent row or table");
                return fail();
            }
            const configdecoder::ColumnTypes& types = table->GetColumnVarType(column);
            // The number of types is the length of one tuple, and values holds the tuples one
            // after another in a flat list.
            const uint32_t width = static_cast<uint32_t>(types.size());
            const configdecoder::ColumnValues& values = DBUtils::GetColumnDataValues(table.get(), row.get(), column);
            if (op == DB_GETFIELDCOUNT) {
                // Six values of width 2 are 3 entries. A column without types counts as 0, which
                // also avoids a division by zero; DB_GETFIELD stops the script for the same
                // column.
                PushInt(width == 0 ? 0 : static_cast<int32_t>(values.size() / width));
                return DONE;
            }
            if (width == 0) {
                LOG_ERROR("db_getfield: Requested non-existent column:%u", column);
                return fail();
            }
            const int32_t tuple = DBUtils::GetDBFieldTupleIndex(field);
            if (tuple >= 0 && static_cast<uint32_t>(tuple) >= width) {
                LOG_ERROR("db_getfield: Tuple index out-of-bounds. Requested: %d, Max: %d", tuple,
                          static_cast<int32_t>(width) - 1);
                return fail();
            }
            const uint32_t entries = static_cast<uint32_t>(values.size() / width);
            // With no values at all, any list index is accepted, as the loop then pushes the
            // types' defaults. With 3 entries the valid indexes are 0 to 2, and a negative one has
            // become a large unsigned number that fails here.
            if (values.size() != 0 && listIndex >= entries) {
                LOG_ERROR("db_getfield: LIST Index out of bounds - the field you're accessing only has %u entries but you asked for index:%u",
                          entries, listIndex);
                return fail();
            }
            for (uint32_t i = 0; i < width; ++i) {
                const ScriptVarType* type = types[i];
                if (type == nullptr) {
                    LOG_ERROR("db_getfield: Invalid BaseVarType for field of type %u", 0u);
                    return fail();
                }
                // List index 2 in a column of width 3 starts at value 6, so i = 1 reads value 7.
                // The 64-bit product keeps a large index from wrapping around.
                const game::VarValue& v =
                    values.size() == 0 ? type->GetDefaultValue() : values[uint64_t(listIndex) * width + i];
                // The column's type decides what is pushed. A value of another kind is replaced by
                // 0 or an empty string, so the script still finds the values it expects.
                if (type->GetBaseVarType() == game::BaseVarType::INTEGER)
                    PushInt(v.IsInt() ? v.GetInt() : 0);
                else if (type->GetBaseVarType() == game::BaseVarType::STRING)
                    PushString(v.IsString() ? v.GetString() : std::string());
                else {
                    LOG_ERROR("db_getfield: Invalid BaseVarType for field of type %u", type->GetID());
                    return fail();
                }
            }
            return DONE;
        }
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
