// The newer engine's model records: decoding a record of four skinned,
// labelled 48 x 48 vertex grid batches (17,672 triangles, 9,216 vertices,
// normals, tangents and texture coordinates) on one thread, making the
// 16-bit position stream of one batch, and welding the shared edge of two
// batches by bone. Each against a memcpy of the bytes the path reads.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/engine_model_encoder.h"
#include "graphics/marrow7/model/model.h"
#include "marrow7/grid_batch_faces.h"
#include "support/baseline.h"

namespace {

using tvk::cachegen::EngineBatchRecord;
using tvk::cachegen::EngineModelRecord;
using tvk::graphics::GeometryBatch;
using tvk::graphics::GeometryBatchVertexPos;
using tvk::graphics::Model;

constexpr int kSide = 48;

// A grid in the x/z plane starting at x = `x0`; the left half on bone 1,
// the right half on bone 2, every vertex skinned to two joints.
EngineBatchRecord Grid(int16_t x0, uint8_t sequence) {
    EngineBatchRecord b;
    b.flags = 1 | 2 | 4 | 8 | 0x20;
    b.sequence = sequence;
    b.materialPlusOne = uint16_t(sequence + 1);
    for (int z = 0; z < kSide; ++z) {
        for (int x = 0; x < kSide; ++x) {
            b.positions.push_back({int16_t(x0 + x * 8), int16_t((x * z) % 64), int16_t(z * 8)});
            b.normals.push_back({0, 127, 0});
            b.tangents.push_back({127, 0, 0, 127});
            b.uvs.push_back({uint16_t(0x3C00 * x / kSide), uint16_t(0x3C00 * z / kSide)});
            b.bones.push_back(int16_t(x < kSide / 2 ? 1 : 2));
            b.skinJoints.insert(b.skinJoints.end(), {uint16_t(3 + x % 2), 7, 0xFFFF});
            b.skinWeights.insert(b.skinWeights.end(), {200, 55, 0});
        }
    }
    const std::vector<uint16_t> lod = tvk::bench::GridFaces(b, kSide, true);
    b.lods = {lod, lod};
    return b;
}

std::vector<uint8_t> Record() {
    EngineModelRecord r;
    // Neighbours share their edge column: x0 + 47 * 8 is the next x0.
    for (int i = 0; i < 4; ++i) r.batches.push_back(Grid(int16_t(i * (kSide - 1) * 8), uint8_t(i)));
    return tvk::cachegen::EncodeEngineModel(r);
}

void BM_DecodeModelRecordAgainstCopyingIt(benchmark::State& state) {
    const std::vector<uint8_t> record = Record();
    std::vector<uint8_t> copy(record.size());
    {
        Model m;
        if (!m.LoadDataFromModelRawMW7(tvk::PacketView(record.data(), record.size())) || m.GetBatchCount() != 4)
            std::abort();
    }
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            Model m;
            benchmark::DoNotOptimize(m.LoadDataFromModelRawMW7(tvk::PacketView(record.data(), record.size())));
        },
        [&] {
            std::memcpy(copy.data(), record.data(), record.size());
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        });
    state.SetItemsProcessed(state.iterations());  // models
    state.counters["record_bytes"] = double(record.size());
}
BENCHMARK(BM_DecodeModelRecordAgainstCopyingIt)->UseManualTime();

// Both sides copy the loaded batch first (the stream's making frees the
// float positions); then the path makes the 16-bit stream where the
// baseline copies the float positions.
void BM_CreateSecondaryVertexBuffersAgainstCopyingThePositions(benchmark::State& state) {
    const std::vector<uint8_t> record = Record();
    Model m;
    if (!m.LoadDataFromModelRawMW7(tvk::PacketView(record.data(), record.size()))) std::abort();
    m.UpdateAABB();
    const GeometryBatch& source = *m.GetBatchList()[0]->GetBatch();
    const size_t bytes = source.GetVertexDataBufferPos().size() * sizeof(GeometryBatchVertexPos);
    std::vector<uint8_t> copy(bytes);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            GeometryBatch b(source);
            b.CreateSecondaryVertexBuffers();
            benchmark::DoNotOptimize(b.GetVertexDataBufferPosLP().begin());
        },
        [&] {
            GeometryBatch b(source);
            std::memcpy(copy.data(), b.GetVertexDataBufferPos().data(), bytes);
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        });
    state.counters["vertices"] = double(source.GetVertexCount());
}
BENCHMARK(BM_CreateSecondaryVertexBuffersAgainstCopyingThePositions)->UseManualTime();

// The first batch's positions fill the map, the second's shared column
// takes their bones. The map's nodes come from the welding thread's own free
// list; on 4 threads each welds a model of its own at once, as pool workers
// building models do, and each thread's ratio is against its own copies.
void BM_WeldVertexEdgesWithMapAgainstCopyingThePositions(benchmark::State& state) {
    const std::vector<uint8_t> record = Record();
    Model m;
    if (!m.LoadDataFromModelRawMW7(tvk::PacketView(record.data(), record.size()))) std::abort();
    GeometryBatch& first = *m.GetBatchList()[0]->GetBatch();
    GeometryBatch& second = *m.GetBatchList()[1]->GetBatch();
    const size_t bytes = first.GetVertexDataBufferPos().size() * sizeof(GeometryBatchVertexPos);
    std::vector<uint8_t> copy(2 * bytes);
    tvk::graphics::WeldBoneMap map;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            map.clear();
            first.WeldVertexEdgesWithMap(map);
            second.WeldVertexEdgesWithMap(map);
            benchmark::DoNotOptimize(second.GetVertexDataBufferPos().data());
        },
        [&] {
            std::memcpy(copy.data(), first.GetVertexDataBufferPos().data(), bytes);
            std::memcpy(copy.data() + bytes, second.GetVertexDataBufferPos().data(), bytes);
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        });
    state.counters["vertices"] = double(2 * first.GetVertexCount());
}
BENCHMARK(BM_WeldVertexEdgesWithMapAgainstCopyingThePositions)->UseManualTime()->Threads(1)->Threads(4);

}  // namespace
