// The interface walk of one game tick (InterfaceLoop::Tick) over a tree of
// 4096 components: the root layer of a cachegen interface group in a real
// game client, with 64 layers of 63 graphics each added to the group, every
// component active (it has hooks, none of them set). BM_WalkMostlyOffScreen
// places all but one layer below the screen, BM_WalkAllOnScreen places every
// layer on it. The baseline is a plain depth-first visit of the same group
// (each layer's components found by their parent, as the walk finds them)
// that stamps each component, in the same rounds; "speed_ratio" is the
// visit's time over the walk's (below 1: the walk costs more).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/interfaces/interface_loop.h"
#include "quellclient/script/tests/script_interface_tree.h"
#include "support/baseline.h"

namespace {

using namespace tvk::quellmark;
using vd2lib::IfType;
using Tree = test::ScriptInterfaceTree;

constexpr int kLayers = 64;
constexpr int kGraphicsPerLayer = 63;

std::shared_ptr<IfType> Make(int32_t id, int32_t parent, int32_t type, int32_t x, int32_t y, int32_t w, int32_t h) {
    auto c = std::make_shared<IfType>(id);
    c->m_if3 = true;
    c->m_type = type;
    c->m_layer = parent;
    c->m_hasHooks = true;
    c->m_renderX = x;
    c->m_renderY = y;
    c->m_renderWidth = w;
    c->m_renderHeight = h;
    return c;
}

void BuildTree(IfType::Group& group, bool allOnScreen) {
    group.resize(3);
    group[0]->m_renderWidth = 800;
    group[0]->m_renderHeight = 600;
    int32_t next = int32_t(group.size());
    for (int l = 0; l < kLayers; ++l) {
        const int32_t y = allOnScreen || l == 0 ? (l % 8) * 70 : 2000 + l * 70;
        const int32_t layerId = (Tree::GROUP << 16) | next++;
        group.push_back(Make(layerId, Tree::ROOT, IfType::LAYER, (l / 8) * 100, y, 96, 64));
        for (int g = 0; g < kGraphicsPerLayer; ++g)
            group.push_back(
                Make((Tree::GROUP << 16) | next++, layerId, IfType::GRAPHIC, (g % 8) * 12, (g / 8) * 8, 10, 6));
    }
}

int64_t Visit(const IfType::Group& list, int32_t parent, int32_t stamp) {
    int64_t n = 0;
    for (const std::shared_ptr<IfType>& c : list) {
        if (!c || c->m_layer != parent) continue;
        c->m_lastLoopCycle = stamp;
        ++n;
        if (c->m_type == IfType::LAYER) n += Visit(list, c->m_id, stamp);
    }
    return n;
}

void Walk(benchmark::State& state, bool allOnScreen) {
    static Tree tree;
    Client& client = tree.client();
    client.GetInterfaceTree().SetToplevelInterface(Tree::GROUP);
    IfType::Group& group = IfType::m_list[Tree::GROUP];
    if (group.size() < 3 || !group[0]) {
        state.SkipWithError("no interface group");
        return;
    }
    BuildTree(group, allOnScreen);
    InterfaceLoop& loop = client.GetInterfaceLoop();
    int32_t stamp = 0;
    tvk::bench::CompareWithBaseline(
        state, [&] { loop.Tick(800, 600); },
        [&] { benchmark::DoNotOptimize(Visit(IfType::m_list[Tree::GROUP], -1, ++stamp)); });
    state.counters["components"] = double(group.size());
    group.resize(3);
}

void BM_WalkMostlyOffScreen(benchmark::State& state) { Walk(state, false); }
void BM_WalkAllOnScreen(benchmark::State& state) { Walk(state, true); }

BENCHMARK(BM_WalkMostlyOffScreen);
BENCHMARK(BM_WalkAllOnScreen);

}  // namespace
