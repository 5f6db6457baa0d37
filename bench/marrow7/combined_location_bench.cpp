// A combined-location group as the world's builder makes it: sixteen
// location records (two skinned, labelled 12 x 12 vertex grid batches each)
// decoded, placed side by side inside a transform bracket, combined into
// one model by the combine helper, welded, colour-baked and given label
// centres. On one and on four workers at once, each with its own group;
// "models_per_second" is one worker's rate (the threads' average). Against
// a memcpy of the group's record bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/engine_model_encoder.h"
#include "graphics/graphicutils/texture_atlas_slot_packer.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/model/model_combine_helper.h"
#include "marrow7/grid_batch_faces.h"
#include "support/baseline.h"

namespace {

using tvk::cachegen::EngineBatchRecord;
using tvk::cachegen::EngineModelRecord;
using tvk::graphics::Model;

constexpr int kSide = 12;
constexpr int kLocations = 16;

EngineBatchRecord Grid(int16_t x0, uint8_t sequence) {
    EngineBatchRecord b;
    b.flags = 1 | 4 | 8;
    b.sequence = sequence;
    for (int z = 0; z < kSide; ++z) {
        for (int x = 0; x < kSide; ++x) {
            b.positions.push_back({int16_t(x0 + x * 8), int16_t((x * z) % 16), int16_t(z * 8)});
            b.bones.push_back(int16_t(x < kSide / 2 ? 1 : 2));
        }
    }
    b.lods = {tvk::bench::GridFaces(b, kSide, false)};
    return b;
}

// The two batches share their edge column, so welding has work to do.
std::vector<uint8_t> Location() {
    EngineModelRecord r;
    r.batches = {Grid(0, 0), Grid(int16_t((kSide - 1) * 8), 1)};
    return tvk::cachegen::EncodeEngineModel(r);
}

class Group {
public:
    Group() {
        m_settings.Initialise(false, false, 16384);
        m_record = Location();
    }
    size_t RecordBytes() const { return m_record.size() * kLocations; }
    const std::vector<uint8_t>& Record() const { return m_record; }

    // One whole group; the batch count of the result.
    size_t Build() {
        std::vector<Model> parts(kLocations);
        Model destination;
        tvk::graphics::ModelCombineHelper helper(&destination, true);
        for (int i = 0; i < kLocations; ++i) {
            Model& part = parts[size_t(i)];
            if (!part.LoadDataFromModelRawMW7(tvk::PacketView(m_record.data(), m_record.size()))) std::abort();
            part.StartTransform();
            part.SetExternalID(i, true);
            part.SetSavedModelHash(uint32_t(1000 + i));
            part.Translate({float((i % 4) * 256), 0.0f, float((i / 4) * 256)});
            part.EndTransform(true);
            part.UpdateAABB();
            helper.Combine(&part, m_settings.GetSelectedQuality(), false);
        }
        helper.FinishCombine();
        destination.WeldTouchingBatches();
        destination.BakeHSLColors(m_materials);
        destination.CalculateLabelCentres();
        return destination.GetBatchCount();
    }

private:
    tvk::graphicutils::TextureAtlasSettings m_settings;
    tvk::graphics::MaterialManager m_materials;
    std::vector<uint8_t> m_record;
};

void BM_CombinedLocationGroupAgainstCopyingItsRecords(benchmark::State& state) {
    Group group;
    if (group.Build() == 0) std::abort();
    std::vector<uint8_t> copy(group.RecordBytes());
    tvk::bench::CompareWithBaseline(
        state, [&] { benchmark::DoNotOptimize(group.Build()); },
        [&] {
            for (int i = 0; i < kLocations; ++i)
                std::memcpy(copy.data() + size_t(i) * group.Record().size(), group.Record().data(), group.Record().size());
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        });
    const double pathNs = state.counters["path_ns"];
    state.counters["models_per_second"] =
        benchmark::Counter(pathNs > 0 ? kLocations * 1e9 / pathNs : 0, benchmark::Counter::kAvgThreads);
    state.SetItemsProcessed(state.iterations() * kLocations);
}
BENCHMARK(BM_CombinedLocationGroupAgainstCopyingItsRecords)->UseManualTime()->Threads(1)->Threads(4);

}  // namespace
