// The interface walk of one game tick (InterfaceLoop::Tick) over a tree of
// 4096 components: the root layer of a cachegen interface group in a real
// game client, with 64 layers of 63 graphics each added to the group, every
// component active (it has hooks, none of them set). BM_WalkMostlyOffScreen
// places all but one layer below the screen, BM_WalkAllOnScreen places every
// layer on it. The baseline is a plain depth-first visit of the same group
// (each layer's components found by their parent, as the walk finds them)
// that stamps each component, in the same rounds; "speed_ratio" is the
// visit's time over the walk's (below 1: the walk costs more).
// BM_WalkScriptedOverlays walks 500 scripted overlays over entities (a root
// layer and three graphics each) with InterfaceLoop::GlEntityOverlays, half
// of them drawn by the last frame and half not, one tick a round, against
// the same plain visit of the overlays' components.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/interfaces/interface_loop.h"
#include "quellclient/overlays/entity_overlay_draw.h"
#include "quellclient/overlays/entity_overlays.h"
#include "quellclient/scene/scene_draw.h"
#include "quellclient/script/tests/script_interface_tree.h"
#include "support/baseline.h"
#include "support/scene_slot.h"
#include "support/skip_run.h"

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

// One game client serves every benchmark of the program.
Tree& SharedTree() {
    // The tree's game client holds the process's render device: it is this
    // subject's scene, kept across its benchmarks, ended by another's.
    struct TreeScene {
        Tree tree;
    };
    Tree& tree = tvk::bench::SceneSlot::Acquire<TreeScene>().tree;
    return tree;
}

void Walk(benchmark::State& state, bool allOnScreen) {
    Client& client = SharedTree().client();
    client.GetInterfaceTree().SetToplevelInterface(Tree::GROUP);
    IfType::Group& group = IfType::m_list[Tree::GROUP];
    if (group.size() < 3 || !group[0]) {
        tvk::bench::SkipRun(state, "no interface group");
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

constexpr int kOverlays = 500;
constexpr int kGraphicsPerOverlay = 3;

void BM_WalkScriptedOverlays(benchmark::State& state) {
    Client& client = SharedTree().client();
    EntityOverlays& overlays = client.GetEntityOverlays();
    std::vector<int32_t> indices;
    for (int o = 0; o < kOverlays; ++o) {
        const int32_t index = overlays.CreateOverlay();
        indices.push_back(index);
        EntityOverlays::Overlay& overlay = *overlays.GetOverlay(index);
        IfType& root = *overlay.front();
        root.m_hasHooks = true;
        root.m_renderX = (o % 25) * 32;
        root.m_renderY = (o / 25) * 30;
        root.m_renderWidth = 30;
        root.m_renderHeight = 28;
        for (int g = 0; g < kGraphicsPerOverlay; ++g)
            overlay.push_back(Make((Tree::GROUP << 16) | (0x8000 + o * 4 + g), root.m_id, IfType::GRAPHIC, g * 10, 0,
                                   9, 9));
    }
    // The last frame drew every other overlay (their entities in view).
    EntityOverlayDraw& draw = client.GetSceneDraw().GetEntityOverlayDraw();
    draw.BeginPass(0);
    for (int o = 0; o < kOverlays; o += 2) {
        OverlayPos anchors {0, 0, (o % 25) * 32 + 15, (o / 25) * 30 + 14, 0, 0, true};
        draw.GdmEntityOverlayScripted({indices[size_t(o)]}, anchors, EntityOverlayDraw::ANCHOR_MIDDLE, 0, 0, 800, 600,
                                      0);
    }
    InterfaceLoop& loop = client.GetInterfaceLoop();
    InterfaceTree& interfaces = client.GetInterfaceTree();
    int32_t stamp = 0;
    int64_t visited = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            interfaces.AdvanceInterfaceLoopCycle();
            loop.GlEntityOverlays({0, 0, 800, 600}, 0, 0);
        },
        [&] {
            ++stamp;
            visited = 0;
            overlays.ForEachOverlay(
                [&](EntityOverlays::Overlay& overlay) { visited += Visit(overlay, -1, stamp); });
            benchmark::DoNotOptimize(visited);
        });
    state.counters["components"] = double(visited);
    client.GetInterfaceTree().GetHookQueue().clear();
    for (int32_t index : indices) overlays.DestroyOverlay(index);
}

void BM_WalkMostlyOffScreen(benchmark::State& state) { Walk(state, false); }
void BM_WalkAllOnScreen(benchmark::State& state) { Walk(state, true); }

BENCHMARK(BM_WalkMostlyOffScreen);
BENCHMARK(BM_WalkAllOnScreen);
BENCHMARK(BM_WalkScriptedOverlays);

}  // namespace
