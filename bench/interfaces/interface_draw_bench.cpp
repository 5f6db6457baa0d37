// Interface drawing of a redraw (Client::DrawInterface over the top-level
// group into a 1280 x 960 canvas) over about 2000 components: the root layer
// of a cachegen interface group in a real game client with 32 layers of 62
// filled rectangles, every fourth one translucent. The baseline fills the
// same rectangles, at the same places and in the same colours and
// transparencies, straight into the canvas in the same rounds;
// "speed_ratio" is the fills' time over the drawing's (below 1: the drawing
// costs more than its pixels).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/script/tests/script_interface_tree.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "support/baseline.h"
#include "support/scene_slot.h"
#include "support/skip_run.h"

namespace {

using namespace tvk::quellmark;
using vd2lib::IfType;
using Tree = test::ScriptInterfaceTree;

constexpr int kLayers = 32;
constexpr int kPerLayer = 62;
constexpr int kWidth = 1280, kHeight = 960;

struct Fill {
    int32_t x, y, w, h, colour, transparency;
};

void BuildTree(IfType::Group& group, std::vector<Fill>& fills) {
    group.resize(3);
    group[1]->m_layer = group[2]->m_layer = -2;  // out of the tree
    IfType& root = *group[0];
    root.m_renderX = root.m_renderY = 0;
    root.m_renderWidth = kWidth;
    root.m_renderHeight = kHeight;
    int32_t next = int32_t(group.size());
    for (int l = 0; l < kLayers; ++l) {
        auto layer = std::make_shared<IfType>((Tree::GROUP << 16) | next++);
        layer->m_if3 = true;
        layer->m_layer = Tree::ROOT;
        layer->m_renderX = (l % 8) * 160;
        layer->m_renderY = (l / 8) * 240;
        layer->m_renderWidth = 160;
        layer->m_renderHeight = 240;
        group.push_back(layer);
        for (int r = 0; r < kPerLayer; ++r) {
            auto c = std::make_shared<IfType>((Tree::GROUP << 16) | next++);
            c->m_if3 = true;
            c->m_type = IfType::RECTANGLE;
            c->m_layer = layer->m_id;
            c->m_filled = true;
            c->m_renderX = (r % 4) * 40;
            c->m_renderY = (r / 4) * 15;
            c->m_renderWidth = 38;
            c->m_renderHeight = 13;
            c->m_colour = 0x102030 * (r % 7 + 1);
            c->m_transparency = r % 4 == 0 ? 96 : 0;
            fills.push_back({layer->m_renderX + c->m_renderX, layer->m_renderY + c->m_renderY, c->m_renderWidth,
                             c->m_renderHeight, c->m_colour, c->m_transparency});
            group.push_back(c);
        }
    }
}

void BM_DrawInterfaceAgainstFillRect(benchmark::State& state) {
    // The tree's game client holds the process's render device: it is this
    // subject's scene, kept across its benchmarks, ended by another's.
    struct TreeScene {
        Tree tree;
    };
    Tree& tree = tvk::bench::SceneSlot::Acquire<TreeScene>().tree;
    Client& client = tree.client();
    IfType::Group& group = IfType::m_list[Tree::GROUP];
    if (group.size() < 3 || !group[0]) {
        tvk::bench::SkipRun(state, "no interface group");
        return;
    }
    std::vector<Fill> fills;
    BuildTree(group, fills);
    tvk::SharedArray<uint32_t> pixels(uint64_t(kWidth) * kHeight);
    graphics::VYRPix2D canvas(pixels, kWidth, kHeight);
    tvk::SharedArray<uint32_t> plainPixels(uint64_t(kWidth) * kHeight);
    graphics::VYRPix2D plain(plainPixels, kWidth, kHeight);
    client.GetFrameComposer().SetFrameTarget(&canvas);
    client.GetInterfaceDraw().SetupInterfaceRenderer();
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            client.GetScreenAreas().Restart();
            client.GetInterfaceDraw().DrawInterface(Tree::GROUP, 0, 0, kWidth, kHeight, 0, 0, -1);
        },
        [&] {
            for (const Fill& f : fills) {
                if (f.transparency == 0)
                    plain.FillRect(f.x, f.y, f.w, f.h, uint32_t(f.colour));
                else
                    plain.FillRectTrans(f.x, f.y, f.w, f.h, uint32_t(f.colour), 255 - f.transparency);
            }
            benchmark::DoNotOptimize(plainPixels.data());
        });
    state.counters["components"] = double(group.size() - 2);
    client.GetFrameComposer().SetFrameTarget(nullptr);
    group.resize(3);
}

BENCHMARK(BM_DrawInterfaceAgainstFillRect);

}  // namespace
