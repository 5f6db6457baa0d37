// The drawable queue's gather, sort and filter of one group against the same
// work on a bare vector of 64-bit keys and element pointers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <random>
#include <utility>
#include <vector>

#include "graphics/marrow7/renderer/drawable_queue.h"
#include "hal/thread/thread_pool.h"
#include "marrow7/camera_frustum.h"
#include "support/baseline.h"

namespace {

using tvk::graphics::DrawableElement;
using tvk::graphics::DrawableElementPtr;
using tvk::graphics::DrawableGroupType;
using tvk::graphics::DrawableQueue;
using tvk::graphics::DrawableSortKey;
using tvk::graphics::DrawableSortKeyType;
using tvk::graphics::RenderPassType;

using V3 = tvk::math::Vector3T<float>;

constexpr RenderPassType kPass = RenderPassType::GEOMETRY;
constexpr DrawableGroupType kGroup = DrawableGroupType::GROUP_0;

// Owned by the benchmark: a release only counts, as a pool's would touch
// the element.
class BenchElement final : public DrawableElement {
public:
    BenchElement(const tvk::math::OBB& bounds, uint32_t flags) : DrawableElement(bounds, flags, 0.0f) {}
    void Release() override { ++m_releases; }
    uint32_t m_releases = 0;
    tvk::graphics::DrawableRenderer* GetRenderer(tvk::graphics::MW7Core&) override { return nullptr; }
};

struct Scene {
    explicit Scene(size_t count) {
        std::mt19937 random(17);
        std::uniform_int_distribution<int> layer(1, 4);
        std::uniform_int_distribution<int> shader(0, 255);
        std::uniform_real_distribution<float> distance(1.0f, 5000.0f);
        std::uniform_real_distribution<float> place(-1000.0f, 1000.0f);
        keys.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const V3 centre(place(random), 0.0f, place(random));
            tvk::math::OBB bounds(tvk::math::AABB(centre - V3(2, 4, 2), centre + V3(2, 4, 2)));
            elements.emplace_back(bounds, uint32_t(i & 1));
            keys.push_back(tvk::graphics::MakeDrawableSortKey(DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR,
                                                              uint8_t(layer(random)), 0, uint16_t(shader(random)),
                                                              distance(random)));
        }
    }
    std::deque<BenchElement> elements;
    std::vector<DrawableSortKey> keys;
};

DrawableQueue::ConfigList Configs(size_t count) {
    DrawableQueue::ConfigList configs;
    configs.push_back({kPass, count, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR});
    return configs;
}

void Gather(DrawableQueue& queue, Scene& scene) {
    for (size_t i = 0; i < scene.keys.size(); ++i) {
        queue.AddDrawable(scene.keys[i], DrawableElementPtr(&scene.elements[i]), nullptr, kGroup, kPass);
    }
}

using Bare = std::vector<std::pair<DrawableSortKey, DrawableElement*>>;

void GatherBare(Bare& bare, Scene& scene) {
    for (size_t i = 0; i < scene.keys.size(); ++i) bare.emplace_back(scene.keys[i], &scene.elements[i]);
}

// The queue hands every element it drops back to its owner; so does the
// bare side, through the same virtual call.
void ReleaseBare(Bare& bare) {
    for (auto& entry : bare) entry.second->Release();
    bare.clear();
}

bool KeepEven(const tvk::graphics::Drawable*, const DrawableElement& element) {
    return (element.GetRenderFlags() & 1) == 0;
}

// Gather, sort and clear one group, as one frame does.
void BM_GatherAndSort(benchmark::State& state) {
    const size_t count = size_t(state.range(0));
    Scene scene(count);
    tvk::ThreadPool pool(1, "Bench");  // the queue needs one; these paths never use it
    DrawableQueue queue(&pool, Configs(count));
    Bare bare;
    bare.reserve(count);
    // Both sides must agree on the order.
    Gather(queue, scene);
    queue.SortGroup(kGroup, kPass);
    GatherBare(bare, scene);
    std::sort(bare.begin(), bare.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto& sorted = queue.GetDrawableGroup(kPass, kGroup).GetDrawableElements();
    for (size_t i = 0; i < count; ++i) {
        if (sorted[i].m_sortKey != bare[i].first) std::abort();
    }
    queue.ClearGroup(kGroup, kPass);
    bare.clear();
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            Gather(queue, scene);
            queue.SortGroup(kGroup, kPass);
            benchmark::DoNotOptimize(queue.GetGroupSize(kGroup, kPass));
            queue.ClearGroup(kGroup, kPass);
        },
        [&] {
            GatherBare(bare, scene);
            std::sort(bare.begin(), bare.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            benchmark::DoNotOptimize(bare.data());
            ReleaseBare(bare);
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
}
BENCHMARK(BM_GatherAndSort)->Arg(10000)->Arg(50000)->UseManualTime();

// Gather, keep half through the queue's filter, clear.
void BM_GatherAndFilter(benchmark::State& state) {
    const size_t count = size_t(state.range(0));
    Scene scene(count);
    tvk::ThreadPool pool(1, "Bench");  // the queue needs one; these paths never use it
    DrawableQueue queue(&pool, Configs(count));
    const DrawableQueue::KeepFunction keep = KeepEven;
    Bare bare;
    bare.reserve(count);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            Gather(queue, scene);
            queue.Filter(kGroup, kPass, keep);
            benchmark::DoNotOptimize(queue.GetGroupSize(kGroup, kPass));
            queue.ClearGroup(kGroup, kPass);
        },
        [&] {
            GatherBare(bare, scene);
            // The same keep function, called the same way, releasing what it drops.
            bare.erase(std::remove_if(bare.begin(), bare.end(),
                                      [&keep](const auto& e) {
                                          if (keep(nullptr, *e.second)) return false;
                                          e.second->Release();
                                          return true;
                                      }),
                       bare.end());
            benchmark::DoNotOptimize(bare.data());
            ReleaseBare(bare);
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
}
BENCHMARK(BM_GatherAndFilter)->Arg(10000)->Arg(50000)->UseManualTime();

// The filter keeping the elements whose oriented box meets a view frustum,
// its tests spread over the calling thread and a pool of three, against the
// same filter on the calling thread alone (wall clock: the work runs on the
// pool's threads too).
void BM_FilterAsyncAgainstFilter(benchmark::State& state) {
    const size_t count = size_t(state.range(0));
    Scene scene(count);
    tvk::ThreadPool pool(4, "Bench");
    DrawableQueue queue(&pool, Configs(count));
    const tvk::math::Frustum frustum = tvk::bench::CameraFrustum();
    const DrawableQueue::KeepFunction keep = [&frustum](const tvk::graphics::Drawable*,
                                                       const DrawableElement& element) {
        return frustum.TestIntersection(element.GetOBB()) != tvk::math::OUTSIDE;
    };
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            Gather(queue, scene);
            queue.FilterAsync(kGroup, kPass, keep);
            benchmark::DoNotOptimize(queue.GetGroupSize(kGroup, kPass));
            queue.ClearGroup(kGroup, kPass);
        },
        [&] {
            Gather(queue, scene);
            queue.Filter(kGroup, kPass, keep);
            benchmark::DoNotOptimize(queue.GetGroupSize(kGroup, kPass));
            queue.ClearGroup(kGroup, kPass);
        },
        tvk::bench::RoundClock::Wall);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
}
BENCHMARK(BM_FilterAsyncAgainstFilter)->Arg(10000)->Arg(50000)->UseManualTime();

}  // namespace
