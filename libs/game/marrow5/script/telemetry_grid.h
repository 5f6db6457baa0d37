#pragma once
// The engine's telemetry grid: up to five groups, each a table of up to
// eight columns by forty rows of cells keyed by column and row ids. Rows may
// be pinned to a place, which insertions and removals of other rows keep.
// Every refusal is logged as an error and answered with -1.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace tvk::game {

class TelemetryGridGroup {
public:
    static constexpr int32_t MAX_COLUMNS = 8;
    static constexpr int32_t MAX_ROWS = 40;
    static constexpr int32_t NOT_SET = std::numeric_limits<int32_t>::min();
    static constexpr int32_t NOT_PINNED = -1;

    explicit TelemetryGridGroup(int32_t id) : m_id(id) {}

    int32_t GetId() const { return m_id; }
    // At the position (-1 the end): the index it went to, or -1.
    int32_t AddColumn(int32_t columnId, int32_t position);
    int32_t AddRow(int32_t rowId, int32_t position);
    // The index the row had, or -1 for a row not there.
    int32_t RemoveRow(int32_t rowId);
    // Moves the row from one index to another; every pinned row is pinned
    // again where it now stands.
    int32_t MoveRow(int32_t from, int32_t to);
    // Pins the row at its present index (or unpins it).
    int32_t PinRow(int32_t rowId, bool pinned);

    int32_t GetColumnCount() const { return int32_t(m_columnIds.size()); }
    int32_t GetRowCount() const { return int32_t(m_rows.size()); }
    // -1 when absent.
    int32_t FindColumn(int32_t columnId) const;
    int32_t FindRow(int32_t rowId) const;
    int32_t GetRowId(int32_t index) const { return m_rows[size_t(index)].m_id; }
    int32_t GetRowPin(int32_t index) const { return m_rows[size_t(index)].m_pin; }
    int32_t GetCell(int32_t row, int32_t column) const { return m_rows[size_t(row)].m_cells[size_t(column)]; }
    void SetCell(int32_t row, int32_t column, int32_t value) { m_rows[size_t(row)].m_cells[size_t(column)] = value; }

private:
    struct Row {
        int32_t m_id = 0;
        int32_t m_pin = NOT_PINNED;
        std::vector<int32_t> m_cells;
    };

    int32_t m_id;
    std::vector<int32_t> m_columnIds;
    std::vector<Row> m_rows;
};

class TelemetryGrid {
public:
    static constexpr int32_t MAX_GROUPS = 5;

    // At the position (-1 the end): the index it went to, or -1.
    int32_t AddGroup(const TelemetryGridGroup& group, int32_t position);
    int32_t GetGroupCount() const { return int32_t(m_groups.size()); }
    // None for an id not there.
    TelemetryGridGroup* FindGroup(int32_t id);

private:
    std::vector<TelemetryGridGroup> m_groups;
};

}  // namespace tvk::game
