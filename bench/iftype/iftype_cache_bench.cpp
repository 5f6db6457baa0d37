// Interface component resources: 64 sprites asked for that the 200-entry
// sprite cache holds (hits) against 64 that it has just dropped (misses: the
// sprite is decoded from the sprite archive and given its outline again),
// and the same for 16 lit models in the 50-entry model cache. The hits also
// against a plain hash map of the same keys. A round repeats each side many
// times, so each call of the misses ends by asking for the hits again: the
// hits stay in the cache however many misses a round runs.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "cachegen/model_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "support/baseline.h"

namespace {

using tvk::quellmark::graphics::test::NamedGroup;
using tvk::quellmark::graphics::test::SpriteArchive;
using tvk::quellmark::vd2lib::IfType;

constexpr int kSprites = 256;  // more than the cache holds
constexpr int kModels = 128;

std::vector<NamedGroup> SpriteGroups() {
    std::vector<uint32_t> pixels(16 * 16, 0);
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x) pixels[size_t(y * 16 + x)] = 0xFF000000u | uint32_t(x * 16 + y);
    const tvk::cachegen::Bytes sprite =
        tvk::cachegen::EncodeSpriteFile(tvk::cachegen::SpriteFileFromPixels(pixels, 16, 16));
    std::vector<NamedGroup> groups;
    // Names by append: gcc 12 at -O3 warns of an overlapping copy in "s" + ....
    for (int i = 0; i < kSprites; ++i)
        groups.push_back({std::string(1, 's').append(std::to_string(i)), {{"", sprite}}});
    return groups;
}

std::vector<NamedGroup> ModelGroups() {
    const tvk::cachegen::Bytes model =
        tvk::cachegen::EncodeModel(tvk::quellmark::dash3d::test::Triangle(), tvk::cachegen::ModelLayout::OB3);
    std::vector<NamedGroup> groups;
    for (int i = 0; i < kModels; ++i) groups.push_back({std::string(1, 'm').append(std::to_string(i)), {{"", model}}});
    return groups;
}

// The sprite archive installed and the cache emptied for the run, and put
// back as it was at its end.
struct SpriteRun {
    SpriteRun() : sprites(8, SpriteGroups()) {
        IfType::Init(nullptr, nullptr, sprites.archive, nullptr);
        IfType::ResetCache();
    }
    ~SpriteRun() {
        IfType::ResetCache();
        IfType::Init(nullptr, nullptr, nullptr, nullptr);
    }
    // Asks for sprites 0 to 63, which stay in the cache.
    void AskForTheHits(bool& ready) {
        for (int id = 0; id < 64; ++id) {
            hit.m_graphic = id;
            benchmark::DoNotOptimize(hit.GetGraphic(false, ready));
        }
    }
    SpriteArchive sprites;
    IfType hit{0};
};

void SpriteHitsAgainstMisses(benchmark::State& state) {
    SpriteRun run;
    run.hit.m_outline = 1;
    IfType miss(0);
    miss.m_outline = 1;
    bool ready = false;
    run.AskForTheHits(ready);
    int next = 64;
    tvk::bench::CompareWithBaseline(
        state, [&] { run.AskForTheHits(ready); },
        [&] {
            // Ids 64 to 255 in turn: each was dropped 192 requests ago.
            for (int i = 0; i < 64; ++i) {
                miss.m_graphic = 64 + (next++ % (kSprites - 64));
                benchmark::DoNotOptimize(miss.GetGraphic(false, ready));
            }
            run.AskForTheHits(ready);
        });
}

// The same 64 hits against finding the same keys in a std::unordered_map of
// the same sprites, the shared pointer copied out as GetGraphic hands it.
void SpriteHitsAgainstAHashMap(benchmark::State& state) {
    SpriteRun run;
    run.hit.m_outline = 1;
    bool ready = false;
    std::unordered_map<uint64_t, tvk::shared_ptr<tvk::quellmark::graphics::Pix32>> map;
    for (int id = 0; id < 64; ++id) {
        run.hit.m_graphic = id;
        map[uint64_t(tvk::quellmark::vd2lib::CalcSpriteHashId(id, 1, false, false, 0))] =
            run.hit.GetGraphic(false, ready);
    }
    if (map.size() != 64 || !ready) std::abort();
    tvk::bench::CompareWithBaseline(
        state, [&] { run.AskForTheHits(ready); },
        [&] {
            for (int id = 0; id < 64; ++id) {
                const auto key =
                    uint64_t(tvk::quellmark::vd2lib::CalcSpriteHashId(id, run.hit.m_outline, false, false, 0));
                const auto found = map.find(key);
                tvk::shared_ptr<tvk::quellmark::graphics::Pix32> sprite;
                if (found != map.end()) sprite = found->second;
                benchmark::DoNotOptimize(sprite);
            }
        });
}

void ModelHitsAgainstMisses(benchmark::State& state) {
    tvk::quellmark::dash3d::test::InitTrig();
    SpriteArchive models(7, ModelGroups());
    IfType::Init(nullptr, models.archive, nullptr, nullptr);
    IfType::ResetCache();
    IfType hit(0);
    IfType miss(0);
    bool ready = false;
    for (int id = 0; id < 16; ++id) {
        hit.m_modelId = id;
        (void)hit.GetTempModel(nullptr, 0, false, nullptr, ready, nullptr, nullptr);
    }
    const auto askForTheHits = [&] {
        for (int id = 0; id < 16; ++id) {
            hit.m_modelId = id;
            benchmark::DoNotOptimize(hit.GetTempModel(nullptr, 0, false, nullptr, ready, nullptr, nullptr));
        }
    };
    int next = 0;
    tvk::bench::CompareWithBaseline(state, askForTheHits, [&] {
        // Ids 16 to 127 in turn: at most 34 of them fit beside the hits.
        for (int i = 0; i < 16; ++i) {
            miss.m_modelId = 16 + (next++ % (kModels - 16));
            benchmark::DoNotOptimize(miss.GetTempModel(nullptr, 0, false, nullptr, ready, nullptr, nullptr));
        }
        askForTheHits();
    });
    IfType::ResetCache();
    IfType::Init(nullptr, nullptr, nullptr, nullptr);
}

BENCHMARK(SpriteHitsAgainstMisses);
BENCHMARK(SpriteHitsAgainstAHashMap);
BENCHMARK(ModelHitsAgainstMisses);

}  // namespace
