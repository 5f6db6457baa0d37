/*
 * Lists the shared and unique pools, records each pool's live count in a graph of its own, and
 * draws a row of bars per pool. Update does the recording while the section is hidden and Draw
 * does it while shown, so the two don't both add samples. In drawing, a cursor passed by reference
 * runs down through both groups and each row moves it by its own height. The section's height is
 * then read off the cursor, and the title lines are written from totals gathered on the way.
 */
#include "graphics/marrow7/gui/debugoverlay/sections/pools_section.h"

#include <algorithm>

#include "graphics/marrow7/gui/debugoverlay/data_size.h"
#include "graphics/marrow7/gui/debugoverlay/debug_overlay.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/input/input.h"
#include "graphics/marrow7/gui/debugoverlay/gradient.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"

namespace tvk {

bool DebugOverlayPools::Update(uint64_t timeMs) {
    if (GetShow()) return true;  // Draw keeps the histories then
    PoolList list;
    m_source->GetSharedPools(list);
    UpdatePoolHistory(timeMs, list);
    list.clear();
    m_source->GetUniquePools(list);
    UpdatePoolHistory(timeMs, list);
    return false;
}

void DebugOverlayPools::UpdatePoolHistory(uint64_t timeMs, const PoolList& list) {
    for (const PoolInfo& pool : list) {
        // Pools without capacity get no graph. The drawing loop skips them too, because the row
        // code divides by the capacity.
        if (pool.m_capacity == 0) continue;
        // The map compares addresses, not text: the same pointer must arrive each time for a pool
        // to keep its history, and equal names at two addresses get two graphs.
        auto it = m_graphs.find(pool.m_name);
        if (it == m_graphs.end()) {
            // Constructs the graph inside the map node from its two arguments, so no TimedGraph is
            // copied or moved.
            it = m_graphs.emplace(std::piecewise_construct, std::forward_as_tuple(pool.m_name),
                                  std::forward_as_tuple(0u, 1.0f))
                     .first;
            it->second.RecordValue(timeMs, int32_t(pool.m_numLive));
            it->second.SetMaximum(int32_t(pool.m_capacity));
        } else {
            it->second.RecordValue(timeMs, int32_t(pool.m_numLive));
        }
    }
}

void DebugOverlayPools::UpdatePoolTotal(const PoolList& list, PoolInfo& totals) {
    // Starts from a fresh value so that sums from the previous draw don't pile up. Only the three
    // byte fields are added; the counts keep their initial values.
    totals = PoolInfo();
    for (const PoolInfo& pool : list) {
        totals.m_liveBytes += pool.m_liveBytes;
        totals.m_capacityBytes += pool.m_capacityBytes;
        totals.m_firstPoolBytes += pool.m_firstPoolBytes;
    }
}

void DebugOverlayPools::Draw(uint64_t timeMs, int x, int y) {
    int cursor = y;
    // Has to run before the titles are formatted, since it fills both totals and moves the cursor
    // that gives the height.
    DrawPoolInfo(timeMs, x, cursor);
    m_height = cursor - y;
    fixed_string<32> used;
    fixed_string<32> allocated;
    fixed_string<32> initial;
    Text text;
    const PoolInfo* totals[2] = {&m_sharedTotals, &m_uniqueTotals};
    const char* formats[2] = {"Shared Pool Usage: %s / %s (%s initial)", "Unique Pool Usage: %s / %s (%s initial)"};
    for (int i = 0; i < 2; ++i) {
        DataSizeString(used, totals[i]->m_liveBytes);
        DataSizeString(allocated, totals[i]->m_capacityBytes);
        DataSizeString(initial, totals[i]->m_firstPoolBytes);
        text.sprintf(formats[i], used.c_str(), allocated.c_str(), initial.c_str());
        DrawTextString(text, x, y + i * m_overlay.GetLineHeight(), TITLE_COLOUR, SHADOW,
                       graphics::FontAlign::RIGHT_BOTTOM);
    }
}

void DebugOverlayPools::DrawPoolInfo(uint64_t timeMs, int x, int& cursor) {
    PoolList list;
    m_source->GetSharedPools(list);
    UpdatePoolHistory(timeMs, list);
    UpdatePoolTotal(list, m_sharedTotals);
    // Sorts the list in place, after the history and the totals are done; neither of those depends
    // on the order.
    DrawSharedUniquePoolInfo(timeMs, list, x, cursor);
    cursor += m_overlay.GetLineHeight();
    list.clear();
    m_source->GetUniquePools(list);
    UpdatePoolHistory(timeMs, list);
    UpdatePoolTotal(list, m_uniqueTotals);
    DrawSharedUniquePoolInfo(timeMs, list, x, cursor);
    cursor += m_overlay.GetLineHeight();
}

void DebugOverlayPools::DrawSharedUniquePoolInfo(uint64_t timeMs, PoolList& list, int x, int& cursor) {
    // Smallest capacity first, so the largest pools end up at the bottom. The order of pools with
    // equal capacity is not fixed.
    std::sort(list.begin(), list.end(),
              [](const PoolInfo& a, const PoolInfo& b) { return a.m_capacityBytes < b.m_capacityBytes; });
    for (const PoolInfo& pool : list)
        if (pool.m_capacity != 0) DrawPoolInfoSub(timeMs, pool, x, cursor);
}

void DebugOverlayPools::DrawPoolInfoSub(uint64_t timeMs, const PoolInfo& pool, int x, int& cursor) {
    constexpr auto blend = graphics::GUIManager::BLEND_ALPHA;
    const OverlayDraw gui = m_overlay.GetDraw();
    const int lineHeight = m_overlay.GetLineHeight();
    int mouseX = int(m_overlay.GetInput().GetMouseX());
    int mouseY = int(m_overlay.GetInput().GetMouseY());
    m_overlay.GetMW7Core().GetScaleManager().ScreenToInterfacePosition(mouseX, mouseY, false);
    // Tests a full line height even though an idle row is a quarter of it. With a line height of
    // 16 and the mouse at 106, rows starting at 80, 84 and 88 end their test too early, the row at
    // 92 matches and grows, and the next starts at 108, past the mouse. So one row at most opens
    // in a column.
    const bool hovered = x - BAR_WIDTH <= mouseX && mouseX <= x && cursor <= mouseY && mouseY < cursor + lineHeight;
    const int rowHeight = hovered ? lineHeight : lineHeight / 4;
    // Green at its initial size, red once grown to eight times it.
    const int growth = pool.m_firstPoolBytes != 0 ? int(double(pool.m_capacityBytes) * 100.0 / double(pool.m_firstPoolBytes)) : 800;
    // Alpha is cleared here because the bars and the text each add their own.
    const uint32_t colour = RedGreenGradient(growth, 800, 0) & 0xFFFFFF00u;
    // The product is taken in 64 bits so a large live count can't overflow it. 25 live of 100
    // gives 75 of the 300 pixels.
    const int used = std::clamp(int(int64_t(BAR_WIDTH) * int64_t(pool.m_numLive) / int64_t(pool.m_capacity)), 0,
                                BAR_WIDTH);
    gui.AddColouredRectangle(x - used, cursor, used, rowHeight, colour | 0x80u, blend);
    // Fills what the used part leaves: with 75 used it covers x - 300 up to x - 75, so the two
    // translucent bars meet without overlapping.
    gui.AddColouredRectangle(x - BAR_WIDTH, cursor, BAR_WIDTH - used, rowHeight, colour | 0x40u, blend);
    const int peak = int(int64_t(BAR_WIDTH) * int64_t(pool.m_peak) / int64_t(pool.m_capacity));
    gui.AddColouredRectangle(x - peak, cursor, 1, rowHeight, PEAK_COLOUR, blend);
    if (hovered) {
        auto it = m_graphs.find(pool.m_name);
        if (it != m_graphs.end()) {
            // Puts the graph left of the bar: it spans x - 604 to x - 304, four pixels clear of
            // the bar's left edge.
            const int gx = x - 4 - 2 * BAR_WIDTH;
            const int gy = cursor + rowHeight - 2;
            it->second.Draw(gui, gx, gy, BAR_WIDTH, 3 * rowHeight, timeMs, GRAPH_SECONDS, GRAPH_ALPHA);
            it->second.DrawMarkers(gui, m_overlay.GetFontHelpers(), *m_overlay.GetFont(), gx, gy, BAR_WIDTH,
                                   3 * rowHeight, timeMs, GRAPH_SECONDS, GRAPH_ALPHA);
        }
        fixed_string<32> allocated;
        fixed_string<32> overflow;
        DataSizeString(allocated, pool.m_capacityBytes);
        DataSizeString(overflow, pool.m_capacityBytes - pool.m_firstPoolBytes);
        Text text;
        text.sprintf("%s: %zu/%zu (%s inc. %s overflow) (<col=%08X>%zu peak</col>)", pool.m_name,
                     size_t(pool.m_numLive), size_t(pool.m_capacity), allocated.c_str(), overflow.c_str(),
                     RedGreenTagColour(int(pool.m_peak), int(pool.m_capacity), 0), size_t(pool.m_peak));
        if (pool.m_reserved != 0) text.append_sprintf(" [%zu WEAK]", size_t(pool.m_reserved));
        DrawTextString(text, x - BAR_WIDTH - 2, cursor, colour | 0xFFu, SHADOW, graphics::FontAlign::RIGHT_BOTTOM);
    }
    // An open row moves the cursor by a full line, which pushes the rows below it down.
    cursor += rowHeight;
}

void DebugOverlayPools::RegisterTweakyVars(tweak::Container& container) {
    container.AddCheckBox("Display SharedPointer Pools Info", ShowFlag());
}

}  // namespace tvk
