// The map square's loaders: a dense location list (about 10,000
// locations) decoded into records against the same reads over its bytes
// alone; a composite's 64 zones on each of 4 levels placed from a dense
// source square against copying the same records; the light and water
// files (255 records) against only copying their bytes; and a tick of
// 4,096 lights' intensity and position jitter against a plain sine.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "cachegen/map_light_encoder.h"
#include "cachegen/map_loc_encoder.h"
#include "cachegen/map_water_encoder.h"
#include "game/marrow5/engineworld/water/water_loader.h"
#include "game/marrow5/scene/client_composite_data.h"
#include "game/marrow5/scene/link_map.h"
#include "game/marrow5/scene/loaders/location_loader.h"
#include "game/marrow5/scene/loaders/static_point_light_loader.h"
#include "game/marrow5/types/loc_type.h"
#include "heap/heap_allocator_proxy.h"
#include "support/baseline.h"
#include "support/skip_run.h"

namespace {

using namespace tvk;
using namespace tvk::game;

// Lays the lights out in rows of 60: light 61 is at x = 64 + 1 * 128 = 192 and z = 64 + 1 * 128 =
// 192. The largest x is 7616 and the largest hsl 254 * 97 = 24638, so all values fit their 16
// bits.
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

// Patches fill rows of 64 tiles, so patch 70 is at tile 6, 1 and the last, 254, at 62, 3. The
// angle stays below one whole turn, and the flow takes both signs: -10 to 10 in x and -6 to 6 in
// z.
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

// About 10,000 locations of 400 types over the square's four levels, as a
// crowded town square has them: mostly centre pieces and ground
// decorations, with walls, L walls and two-sided decorations (which give
// second halves) and one in eight moved by a fine transform.
std::vector<uint8_t> DenseLocationFile() {
    constexpr int kLocations = 10000;
    // Repeated entries are weights for the uniform pick below: shape 10 holds three of the twelve
    // places and 22 holds two, so they come up about 25% and 17% of the time.
    static constexpr int kShapes[] = {10, 10, 10, 22, 22, 0, 2, 5, 8, 11, 4, 9};
    std::vector<cachegen::EngineMapLoc> locs(kLocations);
    // A fixed seed makes every call return the same bytes, so benchmarks that build the file
    // separately still work on the same square.
    uint32_t seed = 12345;
    // Unsigned arithmetic wraps at 32 bits by definition. The low eight bits of the state are
    // dropped because in a generator of this kind they repeat after short periods.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    for (int i = 0; i < kLocations; ++i) {
        cachegen::EngineMapLoc& l = locs[size_t(i)];
        // One number below 16384 packs the whole position: two bits of level, six of x and six of
        // z. For example 5000 gives level 5000 >> 12 = 1, x = 78 & 63 = 14 and z = 5000 & 63 = 8.
        const uint32_t tile = next() % (4 * 64 * 64);
        // Initialisers in braces are evaluated left to right, so the draws for id, shape and
        // rotation happen in a fixed order. Reordering them changes the generated file.
        l.loc = cachegen::MapLoc{.id = int(next() % 400),
                                 .level = int(tile >> 12),
                                 .x = int((tile >> 6) & 63),
                                 .z = int(tile & 63),
                                 .shape = kShapes[next() % std::size(kShapes)],
                                 .rotation = int(next() & 3)};
        if (i % 8 == 0) {
            l.hasTransform = true;
            l.transformFlags = 0x01 | 0x04 | 0x10;  // rotation, y, uniform scale
            // The values must follow the flags: four for the rotation, then y from 0 to 199, then
            // the scale.
            l.transformValues = {0, 16384, 0, 16384, int16_t(next() % 200), 160};
        }
    }
    return cachegen::EncodeEngineMapLocs(std::move(locs));
}

// The decoder's reads without the records: the same smarts, attribute
// bytes and transforms, only counted.
size_t ReadLocationBytes(const std::vector<uint8_t>& file) {
    // Walks two nested lists. The outer one has a step for each id and the inner one a step for
    // each placement, and a zero step ends either. Steps are read but not added up, since counting
    // needs neither ids nor positions.
    Packet packet(file.data(), file.size());
    size_t records = 0;
    float moved = 0.0f;
    for (;;) {
        // A step of 32767 means that the number continues in the next read, so 32767, 32767, 5 is
        // one step. Testing Ok() as well ends the loop if the data runs out.
        uint32_t delta = packet.gSmart1or2();
        while (delta == 32767 && packet.Ok()) delta = packet.gSmart1or2();
        if (delta == 0 || !packet.Ok()) break;
        for (;;) {
            const uint32_t step = packet.gSmart1or2();
            if (step == 0 || !packet.Ok()) break;
            const uint8_t info = packet.g1();
            // The top bit says that a transform follows. It has to be read even here, or the next
            // step would be taken from the middle of it. Summing y gives the result a use, so the
            // read can't be optimised away.
            if (info & 0x80) moved += math::RotTransScale(packet).m_translation.y;
            ++records;
        }
    }
    benchmark::DoNotOptimize(moved);
    return records;
}

// records_per_s: records built a second (second halves included);
// allocations_per_record: every allocation of one more decode after the
// rounds (the pool's slots already taken once) over its records.
void BM_DenseLocationListAgainstItsReads(benchmark::State& state) {
    const std::vector<uint8_t> file = DenseLocationFile();
    size_t sink = 0;
    // Reading uses up a packet, so each decode starts with a new one over the same bytes, along
    // with a new loader.
    auto decode = [&file](LocationLoader::LocationList& list) {
        LocationLoader loader(0, 0, nullptr);
        Packet packet(file.data(), file.size());
        return loader.ParseLocationData(list, packet, false);
    };
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            // The list lives for one round, so releasing its records is timed along with building
            // them.
            LocationLoader::LocationList list;
            if (decode(list)) sink += list.size();
        },
        [&] { sink += ReadLocationBytes(file); });
    benchmark::DoNotOptimize(sink);
    LocationLoader::LocationList list;
    // The count is taken immediately before and after a single decode, with the list already
    // constructed, so the difference covers only that call.
    const uint64_t before = HeapAllocatorMonitorProxy::GetAllocationCount();
    const bool ok = decode(list);
    const uint64_t made = HeapAllocatorMonitorProxy::GetAllocationCount() - before;
    if (!ok) tvk::bench::SkipRun(state, "the dense list did not decode");
    const double records = double(list.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(list.size()));
    state.counters["records"] = records;
    // This counts placements in the file, while records counts what the loader built from them,
    // second halves included. The gap between the two is the loader's additions.
    state.counters["locations_read"] = double(ReadLocationBytes(file));
    state.counters["allocations_per_record"] = records > 0 ? double(made) / records : 0;
    // Must come after the comparison, which is where the timing is expected from. Looking up an
    // absent counter yields zero, which the test below turns into a rate of 0 in place of a
    // division by zero. As an example, 2,000,000 ns for 10,000 records is 5,000,000 records a
    // second.
    const double per = state.counters["path_ns"] * 1e-9;
    state.counters["records_per_s"] = per > 0 ? records / per : 0;
}
BENCHMARK(BM_DenseLocationListAgainstItsReads)->Unit(benchmark::kMicrosecond);

// The dense square decoded once, its types resolved as the loader leaves
// them (1 x 1 defaults), and a composite whose 64 zones on each of the 4
// levels copy every zone of that square once, in another order and turned.
struct DenseComposite {
    std::vector<LocationLoader::LocationList> sources;
    std::vector<shared_ptr<LocType>> types;
    ClientCompositeData composite;
    size_t sourceRecords = 0;

    DenseComposite() {
        const std::vector<uint8_t> file = DenseLocationFile();
        sources.resize(1);
        LocationLoader loader(0, 0, nullptr);
        Packet packet(file.data(), file.size());
        loader.ParseLocationData(sources[0], packet, false);
        // Creates one type for each id the file can hold, in id order. The generator draws ids
        // below 400, so indexing by a record's id stays in range.
        for (int id = 0; id < 400; ++id) types.push_back(make_shared<LocType>(nullptr, id));
        for (const shared_ptr<MapSquareLocation>& loc : sources[0]) loc->locationType = types[size_t(loc->id)];
        sourceRecords = sources[0].size();
        // The returned index is what each zone stores to name its source square, so the source has
        // to be added before the zones are filled.
        const int32_t source = composite.AddSource(40, 40);
        composite.m_zones.resize(4);
        for (int level = 0; level < 4; ++level) {
            for (int cx = 0; cx < 8; ++cx) {
                for (int cz = 0; cz < 8; ++cz) {
                    // Zones are written at indices 1 to 8 on both axes; index 0 is left at its
                    // default.
                    ClientCompositeZone& zone = composite.m_zones[size_t(level)][size_t(cx + 1)][size_t(cz + 1)];
                    // Each level copies the one above it and level 3 wraps round to level 0, so
                    // every source level is used once.
                    zone.level = (level + 1) & 3;
                    // 40 * 8 is the first zone of source square 40. Multiplying by an odd number
                    // modulo 8 repeats nothing, so cx from 0 to 7 picks columns 1, 4, 7, 2, 5, 0,
                    // 3, 6. The same holds for the rows, which come out as 2, 7, 4, 1, 6, 3, 0, 5.
                    zone.zoneX = 40 * 8 + ((cx * 3 + 1) & 7);
                    zone.zoneZ = 40 * 8 + ((cz * 5 + 2) & 7);
                    // Spreads the four rotations evenly: level 1, cx 2, cz 3 gives 6 & 3 = 2.
                    zone.rotation = uint8_t((cx + cz + level) & 3);
                    zone.sourceMapSquare = source;
                }
            }
        }
    }
};

// records_per_s: records placed a second; allocations_per_record as above,
// from one more placement after the rounds.
void BM_CompositeZonesAgainstCopyingTheRecords(benchmark::State& state) {
    const DenseComposite dense;
    const LinkMap noLinks;
    size_t sink = 0;
    auto place = [&](LocationLoader::LocationList& out) {
        // The destination, 20, 20, differs from the source square's 40, 40, so no record is placed
        // back where it came from.
        LocationLoader::PlaceCompositeZones(out, dense.sources, dense.composite, noLinks, 20, 20);
    };
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            LocationLoader::LocationList out;
            place(out);
            sink += out.size();
        },
        [&] {
            LocationLoader::LocationList out;
            for (const shared_ptr<MapSquareLocation>& loc : dense.sources[0]) {
                // Takes its copies from the same pool as the records themselves, so the baseline
                // carries the cost of making shared records and the difference left is that of the
                // placement.
                out.push_back(MapSquareLocation::Pool::MakeShared(*loc));
            }
            sink += out.size();
        });
    benchmark::DoNotOptimize(sink);
    LocationLoader::LocationList out;
    // Measured after the rounds on an output list that already exists, so only the one placement
    // falls between the two readings.
    const uint64_t before = HeapAllocatorMonitorProxy::GetAllocationCount();
    place(out);
    const uint64_t made = HeapAllocatorMonitorProxy::GetAllocationCount() - before;
    const double records = double(out.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    state.counters["records"] = records;
    state.counters["source_records"] = double(dense.sourceRecords);
    state.counters["allocations_per_record"] = records > 0 ? double(made) / records : 0;
    const double per = state.counters["path_ns"] * 1e-9;
    state.counters["records_per_s"] = per > 0 ? records / per : 0;
}
BENCHMARK(BM_CompositeZonesAgainstCopyingTheRecords)->Unit(benchmark::kMicrosecond);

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
            // Using the last byte keeps the copy from being dropped as unused. The file holds 255
            // records, so it is not empty and back() is valid.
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
            // Both outputs are new in each round, so growing them from empty is part of the
            // measured cost.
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
    // Types 0 to 16 are dealt out in turn, so every tick goes through a mix of them.
    for (size_t i = 0; i < kLights; ++i) lights[i].SetFlickerType(int32_t(i % 17));
    // This flag is static and would outlast the benchmark, so it is put back to false after the
    // rounds. An early return added in between would leave it set for whatever runs next.
    StaticPointLight::m_positionJitterOverride = true;
    // Both bodies advance this one counter by 20, so the time keeps changing from round to round
    // on either side. Being unsigned, it wraps to zero on overflow.
    uint32_t time = 0;
    float sink = 0.0f;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            time += 20;
            for (size_t i = 0; i < kLights; ++i) {
                sink += lights[i].CalculateIntensity(nullptr, time, false);
                lights[i].CalculatePositionJitter(nullptr, jitter[i]);
                // Adding the jitter's result to the sink makes the second call's output count,
                // just as the intensity's does.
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
