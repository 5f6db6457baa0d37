// Interface layout on a window resize (InterfaceTree's layout of the
// top-level group with the new size) over about 2000 components: the root
// layer of a cachegen interface group in a real game client with 32 layers
// of 62 components added, every size and position mode in use, the window
// switching between two sizes so every component moves. The baseline is the
// same arithmetic over a flat array of the components in parent-first
// order, each reading its parent's computed size from the array, in the
// same rounds; "speed_ratio" is the array's time over the layout's (below
// 1: the layout costs more).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/script/tests/script_interface_tree.h"
#include "support/baseline.h"
#include "support/scene_slot.h"
#include "support/skip_run.h"

namespace {

using namespace tvk::quellmark;
using vd2lib::IfType;
using Tree = test::ScriptInterfaceTree;

constexpr int kLayers = 32;
constexpr int kPerLayer = 62;

std::shared_ptr<IfType> Make(int32_t id, int32_t parent, int32_t type, int32_t n) {
    auto c = std::make_shared<IfType>(id);
    c->m_if3 = true;
    c->m_type = type;
    c->m_layer = parent;
    c->m_widthMode = n % 3;
    c->m_heightMode = (n / 3) % 3;
    c->m_xMode = n % 6;
    c->m_yMode = (n / 6) % 6;
    c->m_x = int32_t(n % 7) * 3;
    c->m_y = int32_t(n % 5) * 4;
    c->m_width = c->m_widthMode == 2 ? 4096 : 40 + n % 9;
    c->m_height = c->m_heightMode == 2 ? 2048 : 20 + n % 11;
    return c;
}

void BuildTree(IfType::Group& group) {
    group.resize(3);
    group[1]->m_layer = group[2]->m_layer = -2;  // out of the tree
    group[0]->m_widthMode = group[0]->m_heightMode = 1;  // the whole window
    group[0]->m_width = group[0]->m_height = 0;
    int32_t next = int32_t(group.size());
    for (int l = 0; l < kLayers; ++l) {
        const int32_t layerId = (Tree::GROUP << 16) | next++;
        group.push_back(Make(layerId, Tree::ROOT, IfType::LAYER, l));
        for (int g = 0; g < kPerLayer; ++g)
            group.push_back(Make((Tree::GROUP << 16) | next++, layerId, IfType::GRAPHIC, g));
    }
}

// The flat form: modes and bases, the parent's index (-1 the window), and
// the computed values.
struct Flat {
    int32_t widthMode, heightMode, xMode, yMode, x, y, width, height, parent;
    int32_t cx = 0, cy = 0, cw = 0, ch = 0;
};

int32_t Size(int32_t mode, int32_t base, int32_t parent, int32_t old) {
    switch (mode) {
        case 0: return base;
        case 1: return parent - base;
        case 2: return int32_t(int64_t(parent) * base >> 14);
        default: return old;
    }
}

int32_t Position(int32_t mode, int32_t base, int32_t parent, int32_t size) {
    switch (mode) {
        case 0: return base;
        case 1: return (parent - size) / 2 + base;
        case 2: return parent - size - base;
        case 3: return int32_t(int64_t(parent) * base >> 14);
        case 4: return (parent - size) / 2 + int32_t(int64_t(parent) * base >> 14);
        default: return parent - size - int32_t(int64_t(parent) * base >> 14);
    }
}

std::vector<Flat> Flatten(const IfType::Group& group) {
    std::vector<Flat> out;
    std::vector<int32_t> index(group.size(), -1);
    for (size_t i = 0; i < group.size(); ++i) {
        const IfType& c = *group[i];
        if (c.m_layer == -2) continue;
        const int32_t parent = c.m_layer == -1 ? -1 : index[size_t(c.m_layer & 0xFFFF)];
        index[i] = int32_t(out.size());
        out.push_back({c.m_widthMode, c.m_heightMode, c.m_xMode, c.m_yMode, c.m_x, c.m_y, c.m_width, c.m_height, parent});
    }
    return out;
}

int64_t LayOutFlat(std::vector<Flat>& flat, int32_t width, int32_t height) {
    int64_t sum = 0;
    for (Flat& f : flat) {
        const int32_t pw = f.parent < 0 ? width : flat[size_t(f.parent)].cw;
        const int32_t ph = f.parent < 0 ? height : flat[size_t(f.parent)].ch;
        f.cw = Size(f.widthMode, f.width, pw, f.cw);
        f.ch = Size(f.heightMode, f.height, ph, f.ch);
        f.cx = Position(f.xMode, f.x, pw, f.cw);
        f.cy = Position(f.yMode, f.y, ph, f.ch);
        sum += f.cx + f.cy;
    }
    return sum;
}

void BM_LayoutOnResize(benchmark::State& state) {
    // The tree's game client holds the process's render device: it is this
    // subject's scene, kept across its benchmarks, ended by another's.
    struct TreeScene {
        Tree tree;
    };
    Tree& tree = tvk::bench::SceneSlot::Acquire<TreeScene>().tree;
    Client& client = tree.client();
    client.GetInterfaceTree().SetToplevelInterface(Tree::GROUP);
    IfType::Group& group = IfType::m_list[Tree::GROUP];
    if (group.size() < 3 || !group[0]) {
        tvk::bench::SkipRun(state, "no interface group");
        return;
    }
    BuildTree(group);
    std::vector<Flat> flat = Flatten(group);
    InterfaceTree& layout = client.GetInterfaceTree();
    bool wide = false;
    bool flatWide = false;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            wide = !wide;
            layout.InterfaceCalculateSizeAndPosInterface(Tree::GROUP, wide ? 1280 : 800, wide ? 960 : 600, true,
                                                         false);
        },
        [&] {
            flatWide = !flatWide;
            benchmark::DoNotOptimize(LayOutFlat(flat, flatWide ? 1280 : 800, flatWide ? 960 : 600));
        });
    state.counters["components"] = double(flat.size());
    layout.GetHookQueue().clear();
    group.resize(3);
}

BENCHMARK(BM_LayoutOnResize);

}  // namespace
