// The interface toolkit's hot paths, each against a baseline in the same
// run ("speed_ratio" is the baseline's time over the path's):
// - AnimationFrame: the animation manager's MainDraw over 1024 instances,
//   one per component, moving x; the baseline does the same 1024 lerps in a
//   plain loop over an array.
// - InterfaceDecode: an interface of 500 components from our encoder, each
//   naming one of four style sheets, built through the game's decoder; each
//   component looks one absent property up by name, so every lookup fails
//   and scans the table of known names ("failed_name_lookups" per build).
//   The baseline reads the same packets byte by byte without decoding.
// - DynamicChildren: 4096 dynamic children added to a collection, a free-id
//   query after every 64th, then all deleted; the baseline inserts the same
//   ids into a sorted vector with std::lower_bound and erases them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "cachegen/ui_record_encoder.h"
#include "game/ui/decode_game_component.h"
#include "graphics/marrow7/gui/animations/gui_animation_manager.h"
#include "support/baseline.h"
#include "ui/interfaces/interface.h"
#include "ui/tests/test_components.h"

namespace {

using namespace tvk;

void AnimationFrame(benchmark::State& state) {
    constexpr int kCount = 1024;
    graphics::GUIAnimationManager manager;
    auto animation = make_shared<graphics::GUIAnimation>(math::EasingType::LINEAR, false,
                                                         graphics::GUIAnimationTarget::POSITION_X,
                                                         graphics::GUIAnimationTargetMode::ABSOLUTE);
    animation->AddOutput(0);
    animation->AddOutput(1000);
    std::vector<shared_ptr<ui::test::TestLeaf>> leaves;
    for (int i = 0; i < kCount; ++i) {
        leaves.push_back(make_shared<ui::test::TestLeaf>());
        manager.Play(animation, leaves.back(), 1.0f, 0.0f, 0xFFFFFFFFu, 0.0f, false);
    }
    std::vector<int32_t> xs(kCount);
    std::vector<float> times(kCount, 0.0f);
    tvk::bench::CompareWithBaseline(
        state, [&] { manager.MainDraw(0.0001f); },
        [&] {
            for (int i = 0; i < kCount; ++i) {
                times[size_t(i)] += 0.0001f;
                if (times[size_t(i)] > 1.0f) times[size_t(i)] -= 1.0f;
                xs[size_t(i)] = int32_t(1000.0f * times[size_t(i)]);
            }
            benchmark::DoNotOptimize(xs.data());
        });
    state.counters["instances"] = double(manager.GetActiveCount());
}
BENCHMARK(AnimationFrame);

int64_t g_failedNameLookups = 0;

// A leaf that asks its sheet for one absent property by name.
class NamedLookupLeaf : public ui::test::TestLeaf {
public:
    void LoadStyleSheetVisuals(const ui::StyleSheet& sheet) override {
        if (!sheet.FindProperty("rectangle.fill", true).IsValid()) ++g_failedNameLookups;
    }
};

shared_ptr<ui::Component> MakeNamedLookupComponent(uint8_t type, uint16_t param) {
    if (type == uint8_t(ui::ComponentType::LAYER)) return ui::test::MakeTestComponent(type, param);
    return make_shared<NamedLookupLeaf>();
}

void InterfaceDecode(benchmark::State& state) {
    constexpr int kComponents = 500;
    for (int32_t id = 1; id <= 4; ++id) {
        cachegen::StyleSheetRecord record;
        record.parentId = int16_t(id == 1 ? -1 : 1);
        for (int32_t k = 0; k < 12; ++k) record.entries.push_back({0, uint32_t(id * 1000 + k), k});
        shared_ptr<ui::StyleSheet> sheet = ui::StyleSheet::Pool::MakeShared();
        Packet packet(cachegen::EncodeStyleSheet(record));
        sheet->LoadFromPacket(uint32_t(id), packet);
        ui::StyleSheetRegistry::Instance().Register(id, sheet);
    }
    ui::StyleSheetRegistry::Instance().ResolveAll();
    std::vector<Packet> packets;
    cachegen::GameComponentRecord layer;
    layer.type = 19;
    packets.emplace_back(cachegen::EncodeGameComponent(layer));
    for (int i = 1; i < kComponents; ++i) {
        cachegen::GameComponentRecord leaf;
        leaf.layer = 0;
        leaf.typed = {uint8_t(i % 200)};
        leaf.x = int16_t(i);
        leaf.styleSheet = 1 + i % 4;
        leaf.ops = {"Use"};
        leaf.intParams = {{1, i}};
        packets.emplace_back(cachegen::EncodeGameComponent(leaf));
    }
    int64_t builds = 0;
    g_failedNameLookups = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            ui::Interface built(7, false, packets, &MakeNamedLookupComponent, &game::DecodeGameComponent);
            benchmark::DoNotOptimize(built.GetStaticComponent(1).get());
            ++builds;
        },
        [&] {
            uint32_t sum = 0;
            for (Packet& p : packets) {
                p.SetPos(0);
                for (uint64_t n = p.GetSize(); n > 0; --n) sum += p.g1();
            }
            benchmark::DoNotOptimize(sum);
        });
    state.counters["components"] = kComponents;
    state.counters["failed_name_lookups"] = builds > 0 ? double(g_failedNameLookups) / double(builds) : 0.0;
    ui::StyleSheetRegistry::Instance().Clear();
}
BENCHMARK(InterfaceDecode);

void DynamicChildren(benchmark::State& state) {
    constexpr int32_t kCount = 4096;
    auto root = make_shared<ui::test::TestCollection>();
    std::vector<shared_ptr<ui::test::TestLeaf>> children;
    // Ids in a shuffled order, so inserts land all over the list.
    std::vector<int32_t> ids(kCount);
    for (int32_t i = 0; i < kCount; ++i) ids[size_t(i)] = (i * 2654435761u) % kCount;
    for (int32_t id : ids) children.push_back(ui::test::DynamicLeaf(root, id));
    std::vector<int32_t> sorted;
    sorted.reserve(kCount);
    int64_t answers = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            for (size_t i = 0; i < children.size(); ++i) {
                root->AddDynamicChild(children[i], false);
                if (i % 64 == 0) answers += root->GetNextAvailableDynamicId(0);
            }
            for (int32_t id : ids) root->DelDynamicChild(id);
        },
        [&] {
            for (size_t i = 0; i < ids.size(); ++i) {
                sorted.insert(std::lower_bound(sorted.begin(), sorted.end(), ids[i]), ids[i]);
                if (i % 64 == 0) answers += int64_t(sorted.size());
            }
            for (int32_t id : ids) sorted.erase(std::lower_bound(sorted.begin(), sorted.end(), id));
        });
    benchmark::DoNotOptimize(answers);
    state.counters["children"] = kCount;
}
BENCHMARK(DynamicChildren);

}  // namespace
