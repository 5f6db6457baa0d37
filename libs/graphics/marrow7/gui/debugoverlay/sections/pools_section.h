#pragma once
// The registered object pools, one thin bar a pool (objects in use of the
// capacity, with a peak marker), coloured by how far the pool has grown past
// its initial size; a hovered row grows to a full line and shows the pool's
// history graph and its figures. Pool histories keep recording while the
// section is hidden.
#include <map>

#include "graphics/marrow7/gui/debugoverlay/debug_overlay_section.h"
#include "tvl/memory/pool_debug.h"

namespace tvk {

class DebugOverlayPools : public DebugOverlaySection {
public:
    static constexpr int BAR_WIDTH = 300;
    static constexpr int GRAPH_SECONDS = 120;
    static constexpr int GRAPH_ALPHA = 192;
    static constexpr uint32_t PEAK_COLOUR = 0xFFFFFFA0u;
    static constexpr uint32_t TITLE_COLOUR = 0xFFFFFFFFu;
    using PoolList = shareduniquedebug::PoolInfoList;
    using PoolInfo = shareduniquedebug::SharedPoolInfo;
    // Where the pool lists come from: the registry's unless a test gives its own.
    struct Source {
        virtual ~Source() = default;
        virtual void GetSharedPools(PoolList& out) const { shareduniquedebug::GetSharedPoolList(out); }
        virtual void GetUniquePools(PoolList& out) const { shareduniquedebug::GetUniquePoolList(out); }
    };

    explicit DebugOverlayPools(DebugOverlay& overlay, bool show = true) : DebugOverlaySection(overlay, POOLS, show) {}

    bool Update(uint64_t timeMs) override;
    void Draw(uint64_t timeMs, int x, int y) override;
    void RegisterTweakyVars(tweak::Container& container) override;
    void SetSource(const Source* source) { m_source = source != nullptr ? source : &m_defaultSource; }

    void DrawPoolInfo(uint64_t timeMs, int x, int& cursor);
    void UpdatePoolHistory(uint64_t timeMs, const PoolList& list);
    static void UpdatePoolTotal(const PoolList& list, PoolInfo& totals);
    void DrawSharedUniquePoolInfo(uint64_t timeMs, PoolList& list, int x, int& cursor);
    void DrawPoolInfoSub(uint64_t timeMs, const PoolInfo& pool, int x, int& cursor);

    // By the pool's name pointer.
    const std::map<const char*, TimedGraph>& GetGraphs() const { return m_graphs; }
    const PoolInfo& GetSharedTotals() const { return m_sharedTotals; }
    const PoolInfo& GetUniqueTotals() const { return m_uniqueTotals; }

private:
    Source m_defaultSource;
    const Source* m_source = &m_defaultSource;
    std::map<const char*, TimedGraph> m_graphs;
    PoolInfo m_uniqueTotals;
    PoolInfo m_sharedTotals;
};

}  // namespace tvk
