// Time to build the 65,536-entry packed HSL and HSV colour tables.
#include <benchmark/benchmark.h>

#include "math/colour/marrow_colour.h"

namespace {

using tvk::math::MarrowColour;

// Each round builds the table, looks up one entry and destroys the table, so no round starts with
// a table left by the last. The measured time therefore includes the lookup and the teardown.
void BM_BuildHSLToRGBTable(benchmark::State& state) {
    for (auto _ : state) {
        MarrowColour::InitHSLToRGBTable();
        benchmark::DoNotOptimize(MarrowColour::HSLToRGB(12345));
        MarrowColour::DestroyHSLToRGBTable();
    }
}
BENCHMARK(BM_BuildHSLToRGBTable)->Unit(benchmark::kMillisecond);

void BM_BuildHSVToRGBTable(benchmark::State& state) {
    for (auto _ : state) {
        MarrowColour::InitHSVToRGBTable();
        benchmark::DoNotOptimize(MarrowColour::HSVToRGB(12345));
        MarrowColour::DestroyHSVToRGBTable();
    }
}
BENCHMARK(BM_BuildHSVToRGBTable)->Unit(benchmark::kMillisecond);

}  // namespace
