// The CPU side of drawing one model element: finding which of its 100
// sections the face-group masks hide and merging the rest into the ranges
// of one multi-draw, with 0, 1 and 50 sections hidden. Against it, a plain
// loop that adds one range per section without looking at the masks.
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/marrow7/batchrender/visible_index_ranges.h"
#include "support/baseline.h"

namespace {

using tvk::graphics::FaceGroupRenderMasks;
using tvk::graphics::FaceGroupRenderMasksMap;
using tvk::graphics::IndexDrawRanges;
using tvk::graphics::SourceModelExternalIndexSection;

constexpr size_t kSections = 100;
constexpr uint32_t kIndicesPerSection = 36;

void BM_MergeVisibleSections(benchmark::State& state) {
    const size_t hidden = size_t(state.range(0));
    std::vector<SourceModelExternalIndexSection::Range> ranges(kSections);
    std::vector<int32_t> ids(kSections);
    FaceGroupRenderMasksMap masks;
    for (size_t i = 0; i < kSections; ++i) {
        ranges[i] = {uint32_t(i * kIndicesPerSection), uint32_t((i + 1) * kIndicesPerSection)};
        ids[i] = int32_t(1000 + i);
    }
    // Every other section from the start, so each hidden one splits a range.
    for (size_t i = 0; i < hidden; ++i) masks.emplace(ids[(i * 2 + 1) % kSections], FaceGroupRenderMasks(false, 0));
    const uint32_t indexCount = uint32_t(kSections * kIndicesPerSection);
    size_t drawn = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            IndexDrawRanges out;
            tvk::graphics::MergeVisibleSections(
                kSections, [&](size_t i) { return tvk::graphics::IsSectionHidden(masks, ids[i], 0); },
                [&](size_t i) { return ranges[i]; }, indexCount, 2, out);
            drawn = out.Size();
            benchmark::DoNotOptimize(out.m_counts.data());
        },
        [&] {
            IndexDrawRanges out;
            for (size_t i = 0; i < kSections; ++i) out.Add(ranges[i].m_start, kIndicesPerSection, 2);
            benchmark::DoNotOptimize(out.m_counts.data());
        });
    state.counters["ranges"] = double(drawn);
}
BENCHMARK(BM_MergeVisibleSections)->Arg(0)->Arg(1)->Arg(50);

}  // namespace
