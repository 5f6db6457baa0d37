/*
 * Maintains small tables of integer cells, where ids are found by linear search and positions are
 * plain indexes that shift as rows and columns come and go. Every row holds one cell per column,
 * and adding a column or a row keeps that true. A pin records the index a row should hold, and row
 * edits either swap pinned rows back towards it or, for a move, rewrite it. Adding checks limits
 * and repeated ids before it changes anything.
 */
#include "game/marrow5/script/telemetry_grid.h"

#include <algorithm>
#include <utility>

#include "logger/logger.h"

namespace tvk::game {

namespace {

// A position of -1 (or past the end) appends.
size_t InsertAt(int32_t position, size_t size) {
    return position < 0 || size_t(position) > size ? size : size_t(position);
}

}  // namespace

int32_t TelemetryGridGroup::FindColumn(int32_t columnId) const {
    const auto it = std::find(m_columnIds.begin(), m_columnIds.end(), columnId);
    return it == m_columnIds.end() ? -1 : int32_t(it - m_columnIds.begin());
}

int32_t TelemetryGridGroup::FindRow(int32_t rowId) const {
    const auto it = std::find_if(m_rows.begin(), m_rows.end(), [rowId](const Row& r) { return r.m_id == rowId; });
    return it == m_rows.end() ? -1 : int32_t(it - m_rows.begin());
}

int32_t TelemetryGridGroup::AddColumn(int32_t columnId, int32_t position) {
    if (GetColumnCount() >= MAX_COLUMNS) {
        LOG_ERROR("Reached column limit");
        return -1;
    }
    if (FindColumn(columnId) != -1) {
        LOG_ERROR("Already have column with id %d in group %d", columnId, m_id);
        return -1;
    }
    const size_t at = InsertAt(position, m_columnIds.size());
    m_columnIds.insert(m_columnIds.begin() + long(at), columnId);
    // The new cell goes in at the column's own index, or the existing cells would no longer line
    // up with their column ids.
    for (Row& row : m_rows) row.m_cells.insert(row.m_cells.begin() + long(at), NOT_SET);
    return int32_t(at);
}

int32_t TelemetryGridGroup::AddRow(int32_t rowId, int32_t position) {
    if (GetRowCount() >= MAX_ROWS) {
        LOG_ERROR("Reached row limit");
        return -1;
    }
    if (FindRow(rowId) != -1) {
        LOG_ERROR("Already have row with id %d in group %d", rowId, m_id);
        return -1;
    }
    const size_t at = InsertAt(position, m_rows.size());
    // With rows 10, 11, 12, 13 and row 12 pinned at 2, adding 20 at 0 puts 12 at index 3. The loop
    // swaps it with 11, giving 20, 10, 12, 11, 13.
    m_rows.insert(m_rows.begin() + long(at), Row {rowId, NOT_PINNED, std::vector<int32_t>(m_columnIds.size(), NOT_SET)});
    // The insertion pushed the rows after it down: a pinned one goes back up.
    for (size_t i = at + 1; i < m_rows.size(); ++i)
        if (m_rows[i].m_pin != NOT_PINNED && m_rows[i].m_pin < int32_t(i)) std::swap(m_rows[i], m_rows[i - 1]);
    return int32_t(at);
}

int32_t TelemetryGridGroup::RemoveRow(int32_t rowId) {
    const int32_t index = FindRow(rowId);
    if (index == -1) return -1;
    // With 10, 12, 11, 13 and row 12 pinned at 2, removing 10 leaves 12 at index 1, and the loop
    // swaps it below 11. A pinned last row has nothing to swap with and stays above its pin.
    m_rows.erase(m_rows.begin() + index);
    // The rows after it moved up: a pinned one goes back down, from the
    // last one first so that neighbours keep their order.
    for (size_t i = m_rows.size(); i-- > size_t(index);)
        if (m_rows[i].m_pin != NOT_PINNED && m_rows[i].m_pin > int32_t(i) && i + 1 < m_rows.size())
            std::swap(m_rows[i], m_rows[i + 1]);
    return index;
}

int32_t TelemetryGridGroup::MoveRow(int32_t from, int32_t to) {
    if (from < 0 || from >= GetRowCount() || to < 0 || to >= GetRowCount()) return -1;
    // The target index counts after the row is taken out: moving 0 to 2 in A, B, C gives B, C, A.
    Row moved = std::move(m_rows[size_t(from)]);
    m_rows.erase(m_rows.begin() + from);
    m_rows.insert(m_rows.begin() + to, std::move(moved));
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].m_pin != NOT_PINNED) m_rows[i].m_pin = int32_t(i);
    return to;
}

int32_t TelemetryGridGroup::PinRow(int32_t rowId, bool pinned) {
    const int32_t index = FindRow(rowId);
    if (index == -1) return -1;
    // Pinning a row again replaces its old pin with the index it has now.
    m_rows[size_t(index)].m_pin = pinned ? index : NOT_PINNED;
    return index;
}

int32_t TelemetryGrid::AddGroup(const TelemetryGridGroup& group, int32_t position) {
    if (GetGroupCount() >= MAX_GROUPS) {
        LOG_ERROR("Reached group limit");
        return -1;
    }
    if (FindGroup(group.GetId()) != nullptr) {
        LOG_ERROR("Already have group with id: %d", group.GetId());
        return -1;
    }
    const size_t at = InsertAt(position, m_groups.size());
    // The grid stores a copy, so later changes must go through FindGroup and not the caller's
    // object.
    m_groups.insert(m_groups.begin() + long(at), group);
    return int32_t(at);
}

// The pointer leads into the vector, so a later AddGroup can invalidate it.
TelemetryGridGroup* TelemetryGrid::FindGroup(int32_t id) {
    const auto it =
        std::find_if(m_groups.begin(), m_groups.end(), [id](const TelemetryGridGroup& g) { return g.GetId() == id; });
    return it == m_groups.end() ? nullptr : &*it;
}

}  // namespace tvk::game
