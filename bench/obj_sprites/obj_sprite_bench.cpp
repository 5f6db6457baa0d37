// Object inventory pictures: rendering a sprite on a cache miss (the entry
// removed first, so the model is drawn, outlined and composited again)
// against taking it from the cache, in the same run; the counters give both
// times and their ratio, and items_per_second the sprites rendered.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/configdecoder/tests/model_archive.h"
#include "support/baseline.h"
#include "support/scene_slot.h"

namespace {

using namespace tvk::quellmark::configdecoder;
using tvk::cachegen::Bytes;

constexpr int kIds = 16;

// kIds objects sharing one gem-shaped model of eight faces.
struct Fixture {
    Fixture() {
        tvk::cachegen::ModelRecord m;
        m.vertices = {{0, -12, 0, 0, {}}, {9, 0, 0, 0, {}}, {0, 0, 9, 0, {}}, {-9, 0, 0, 0, {}},
                      {0, 0, -9, 0, {}},  {0, 12, 0, 0, {}}};
        for (int i = 0; i < 4; ++i) {
            const int a = 1 + i, b = 1 + (i + 1) % 4;
            tvk::cachegen::ModelFace up, down;
            up.a = 0, up.b = b, up.c = a, up.colour = uint16_t(0x0A60 + 0x1000 * i);
            down.a = 5, down.b = a, down.c = b, down.colour = uint16_t(0x4A50 + 0x1000 * i);
            m.faces.push_back(up);
            m.faces.push_back(down);
        }
        models = std::make_unique<test::ModelArchive>(
            std::map<int, Bytes>{{0, tvk::cachegen::EncodeModel(m, tvk::cachegen::ModelLayout::OB2_ENGINE200)}});
        tvk::quellmark::dash3d::Pix3D::InitColourTable(0.8);
        std::vector<Bytes> objs;
        for (int i = 0; i < kIds; ++i) {
            tvk::cachegen::ObjRecord r;
            r.model = 0;
            r.spriteZoom = uint16_t(600 + 20 * i);
            objs.push_back(tvk::cachegen::EncodeObj(r));
        }
        config = std::make_unique<test::ConfigArchive>(std::map<int, std::vector<Bytes>>{{ObjType::CONFIG_GROUP, objs}});
        ObjType::Init(config->archive, models->archive, true, nullptr);
    }
    std::unique_ptr<test::ConfigArchive> config;
    std::unique_ptr<test::ModelArchive> models;
};

void BM_ObjSpriteMissAgainstHit(benchmark::State& state) {
    // Kept across this subject's runs as its scene: another subject's frame
    // checks at its end that the engine's pools (models, batches) are empty.
    struct Held {
        Fixture fixture;
    };
    tvk::bench::SceneSlot::Acquire<Held>();
    const int outline = int(state.range(0));
    const auto get = [outline](int id) {
        return ObjType::GetSprite(id, 1, outline, outline ? 0x303030 : 0, ObjType::SpriteTextType::NONE, false, "");
    };
    for (int id = 0; id < kIds; ++id) get(id);  // the models lit and cached
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            for (int id = 0; id < kIds; ++id) {
                g_objStatics.m_spriteCache.Remove(ObjSpriteCacheKey(id, outline, ObjType::SpriteTextType::NONE, 1,
                                                                    outline ? 0x303030 : 0, ""));
                benchmark::DoNotOptimize(get(id).get());
            }
        },
        [&] {
            for (int id = 0; id < kIds; ++id) benchmark::DoNotOptimize(get(id).get());
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * kIds);
    state.SetLabel(outline ? "miss, black and white outline and shadow, against hit" : "miss against hit");
}
BENCHMARK(BM_ObjSpriteMissAgainstHit)->Arg(0)->Arg(2)->UseManualTime();

}  // namespace
