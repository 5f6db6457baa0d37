// "exportobjspriteall" at 128 x 128 over sixteen cachegen objects with one
// model: the whole export against drawing the same objects' pictures alone
// (no PNG files), with the worst single object's freeze of the logic thread
// reported as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "file_test_folder.h"
#include "quellmark/objspriteexport/obj_sprite_exporter.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/configdecoder/tests/model_archive.h"
#include "support/baseline.h"

namespace {

using tvk::quellmark::configdecoder::ObjType;
namespace cfgtest = tvk::quellmark::configdecoder::test;

// Ids run from 0 to 15; the config archive, the worst-object loop and the baseline share this
// bound, so each id looked up has a record behind it.
constexpr int kObjects = 16;
constexpr int kSize = 128;

void BM_ExportObjSpriteAll(benchmark::State& state) {
    tvk::test::TempFolder folder;
    auto models = std::make_unique<cfgtest::ModelArchive>(
        std::map<int, tvk::cachegen::Bytes> {{0, cfgtest::FacingSquareModel()}});
    tvk::quellmark::dash3d::Pix3D::InitColourTable(0.8);
    // All the records point at model 0, the only entry in the model archive; a record with another
    // model number would have nothing to load there.
    std::vector<tvk::cachegen::ObjRecord> records(kObjects);
    for (int i = 0; i < kObjects; ++i) {
        records[size_t(i)].model = 0;
        records[size_t(i)].name = "Object " + std::to_string(i);
    }
    auto config = std::make_unique<cfgtest::ConfigArchive>(std::map<int, std::vector<tvk::cachegen::Bytes>> {
        {ObjType::CONFIG_GROUP, cfgtest::EncodeAll(records, tvk::cachegen::EncodeObj)}});
    // ObjType's state is static and outlives a benchmark, so objects cached by an earlier one are
    // dropped before these archives are installed.
    ObjType::ResetCache();
    ObjType::Init(config->archive, models->archive, true, nullptr);
    const tvk::Filename out(folder.Path());
    // Integer division: 128 / 50 is 2, so the baseline asks for 3 passes.
    const int passes = kSize / 50 + 1;

    // The worst object, once, outside the timed rounds.
    double worstMs = 0;
    // Running before the comparison, this loop also absorbs first-use costs, so the maximum may
    // simply be object 0 meeting cold caches.
    for (int id = 0; id < kObjects; ++id) {
        const auto start = std::chrono::steady_clock::now();
        tvk::quellmark::debug::ObjSpriteExporter::ExportObjSprite(id, kSize, kSize, out);
        worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    tvk::bench::CompareWithBaseline(
        state,
        [&] { benchmark::DoNotOptimize(tvk::quellmark::debug::ObjSpriteExporter::ExportAllObjSprites(kSize, kSize, out)); },
        [&] {
            // The pointer from List is dereferenced unchecked, which relies on the ids matching
            // the encoded records.
            for (int id = 0; id < kObjects; ++id) {
                const auto obj = ObjType::List(id);
                benchmark::DoNotOptimize(ObjType::GetBaseSprite(*obj, kSize, kSize, 1, passes, 1));
            }
        });
    state.counters["worst_object_ms"] = worstMs;
    // Both archives are locals that die on return, so ObjType is emptied and given null archives
    // while they still exist.
    ObjType::ResetCache();
    ObjType::Init(nullptr, nullptr, false, nullptr);
}
BENCHMARK(BM_ExportObjSpriteAll)->Unit(benchmark::kMillisecond);

}  // namespace
