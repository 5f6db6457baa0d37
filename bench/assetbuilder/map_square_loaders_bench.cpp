// The map square's light and water files: decoding a full file (255
// records) against only copying its bytes, and a tick of 4,096 lights'
// intensity and position jitter against a plain sine per light.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "cachegen/map_light_encoder.h"
#include "cachegen/map_water_encoder.h"
#include "game/marrow5/assetbuilder/loaders/water_loader.h"
#include "game/marrow5/scene/loaders/static_point_light_loader.h"
#include "support/baseline.h"

namespace {

using namespace tvk;
using namespace tvk::game;

std::vector<uint8_t> FullLightFile() {
    std::vector<cachegen::MapLight> lights(255);
    for (size_t i = 0; i < lights.size(); ++i) {
        lights[i].x = uint16_t(64 + (i % 60) * 128);
        lights[i].z = uint16_t(64 + (i / 60) * 128);
        lights[i].radiusGrid = uint8_t(1 + i % 6);
        lights[i].flicker = uint8_t(i % 17);
        lights[i].hsl = uint16_t(i * 97);
    }
    return cachegen::EncodeMapLights(lights);
}

std::vector<uint8_t> FullWaterFile() {
    std::vector<cachegen::MapWaterPatch> patches(255);
    for (size_t i = 0; i < patches.size(); ++i) {
        patches[i].tileX = int8_t(i % 64);
        patches[i].tileZ = int8_t(i / 64);
        patches[i].angleTurns = float(i) / 255.0f;
        patches[i].flowX = int8_t(int(i % 21) - 10);
        patches[i].flowZ = int8_t(int(i % 13) - 6);
    }
    return cachegen::EncodeMapWaterPatches(patches);
}

void BM_PointLightFileAgainstCopyingItsBytes(benchmark::State& state) {
    const std::vector<uint8_t> file = FullLightFile();
    size_t sink = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            StaticPointLightLoader::LightList list;
            Packet packet(file.data(), file.size());
            StaticPointLightLoader::ParsePointLightList(list, packet, 0, 0);
            sink += list.size();
        },
        [&] {
            const std::vector<uint8_t> copy(file.begin(), file.end());
            sink += copy.back();
        });
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * 255);
}
BENCHMARK(BM_PointLightFileAgainstCopyingItsBytes)->Unit(benchmark::kMicrosecond);

void BM_WaterFileAgainstCopyingItsBytes(benchmark::State& state) {
    const std::vector<uint8_t> file = FullWaterFile();
    size_t sink = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            WaterLoader::Patches patches;
            std::vector<uint16_t> ids;
            Packet packet(file.data(), file.size());
            WaterLoader::ParseWaterPatches(patches, ids, packet, {0.0f, 0.0f, 1.0f});
            sink += patches.size();
        },
        [&] {
            const std::vector<uint8_t> copy(file.begin(), file.end());
            sink += copy.back();
        });
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * 255);
}
BENCHMARK(BM_WaterFileAgainstCopyingItsBytes)->Unit(benchmark::kMicrosecond);

void BM_LightTickAgainstAPlainSine(benchmark::State& state) {
    constexpr size_t kLights = 4096;
    std::vector<StaticPointLight> lights(kLights);
    std::vector<graphics::PointLightPositionJitterData> jitter(kLights);
    for (size_t i = 0; i < kLights; ++i) lights[i].SetFlickerType(int32_t(i % 17));
    StaticPointLight::m_positionJitterOverride = true;
    uint32_t time = 0;
    float sink = 0.0f;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            time += 20;
            for (size_t i = 0; i < kLights; ++i) {
                sink += lights[i].CalculateIntensity(nullptr, time, false);
                lights[i].CalculatePositionJitter(nullptr, jitter[i]);
                sink += jitter[i].intensityScale;
            }
        },
        [&] {
            time += 20;
            for (size_t i = 0; i < kLights; ++i) sink += std::sin(float(time + i) * 0.0030679617f);
        });
    StaticPointLight::m_positionJitterOverride = false;
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(state.iterations() * kLights);
}
BENCHMARK(BM_LightTickAgainstAPlainSine)->Unit(benchmark::kMicrosecond);

}  // namespace
