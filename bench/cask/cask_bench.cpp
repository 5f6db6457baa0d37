// The classic store's hot paths: groups read from a warm disk cache (groups
// per second), and unpacking a group container against calling the raw
// decompressor on the same bytes; "ratio_to_raw" is our time over the raw
// decoder's, measured in the same run.
#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <deque>
#include <string>

extern "C" {
#include "LzmaDec.h"
}

#include "cachegen/group_encoder.h"
#include "cask/compression/cask_compression.h"
#include "quellmark/torvik3/cask/cask_local_cache.h"
#include "support/run_folder.h"
#include "support/skip_run.h"

namespace {

using namespace tvk::quellmark::torvik3;
using tvk::cachegen::Bytes;
using tvk::cachegen::Compression;

// Times two paths over generated text-like bytes: reading groups from a disk cache, and unpacking
// containers in three compressions. The read benchmark fills a temporary folder through one cache
// object, shuts it down, and reads through a second one opened on the same folder. The unpacking
// benchmark first times the library's own decoder on the payload inside a container, then times
// Decompress on the whole container and reports the quotient.
Bytes Sample(size_t n) {
    Bytes b(n);
    uint32_t x = 1;
    for (size_t i = 0; i < n; ++i) {
        // A fixed seed gives the same bytes on every run, and the unsigned arithmetic wraps by
        // design. The upper bits pick the letter because the low bits of such a generator repeat
        // quickly. The first step gives 16838 after the shift, and 16838 % 18 = 8 picks 'i'.
        x = x * 1103515245u + 12345u;
        b[i] = uint8_t("abcdefghij  klmnop"[(x >> 16) % 18]);
    }
    return b;
}

// ---- warm disk cache -------------------------------------------------------

void BM_WarmDiskCacheRead(benchmark::State& state) {
    // mkdtemp replaces the X's in place, so the pattern must be a writable string.
    std::string pattern = tvk::bench::TemporaryFilesTop() + "/tvk_bench_cask_XXXXXX";
    const std::string dir = mkdtemp(pattern.data());
    constexpr int kGroups = 400;
    const Bytes group = Sample(size_t(state.range(0)));
    {
        LockFreeStack<CaskRemoteRequestData> results;
        CaskLocalCache cache(results);
        cache.Initialize(tvk::Filename(dir));
        cache.InitializeArchive(1);
        // Sized once and never grown, so the records keep their addresses while the cache and the
        // result stack link to them.
        std::deque<CaskRemoteRequestData> records(kGroups);
        for (int g = 0; g < kGroups; ++g) {
            records[g].Reset({1, g}, {});
            records[g].m_kind = CaskRemoteRequestData::WRITE;
            records[g].m_data = tvk::make_shared<CaskPacket>(group);
            cache.ProvideDataFromNetThread(records[g]);
        }
        int back = 0;
        // Runs the cache's main-thread step until all 400 writes have come back, since the second
        // cache must find every group on disk.
        while (back < kGroups) {
            cache.MainLogic();
            for (auto* r = results.TakeStack(); r; r = r->m_next) ++back;
        }
        // The records are destroyed before the cache at the end of this scope, so its thread has
        // to be finished with them first.
        cache.EndAndJoin();
    }
    LockFreeStack<CaskRemoteRequestData> results;
    CaskLocalCache cache(results);
    cache.Initialize(tvk::Filename(dir));
    cache.InitializeArchive(1);
    CaskRemoteRequestData record;
    int g = 0;
    for (auto _ : state) {
        record.Reset({1, g}, {CaskFetchPriority::URGENT, 0, 0});
        if (cache.BlockingFetchFromMainThread(record) != StatusReady()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(record.m_data->GetDataPtr());
        // Cycles through the groups, so read 400 returns to group 0 instead of one group being
        // read over and over.
        g = (g + 1) % kGroups;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    cache.EndAndJoin();
    std::string remove = "rm -rf " + dir;
    if (system(remove.c_str()) != 0) tvk::bench::SkipRun(state, "cleanup failed");
}
BENCHMARK(BM_WarmDiskCacheRead)->Arg(600)->Arg(20000);

// ---- unpacking against the raw decoders --------------------------------------

void RawBZip2(const Bytes& c, Bytes& out) {
    // The raw decoder needs the stream header the store leaves out.
    Bytes stream = {'B', 'Z', 'h', '1'};
    // The payload starts 9 bytes in. The '1' put before it declares blocks of at most 100,000
    // bytes, so the encoder must not use larger ones.
    stream.insert(stream.end(), c.begin() + 9, c.end());
    unsigned length = unsigned(out.size());
    BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out.data()), &length, reinterpret_cast<char*>(stream.data()),
                               unsigned(stream.size()), 0, 0);
}

void RawGZip(const Bytes& c, Bytes& out) {
    z_stream s{};
    // Negative window bits select raw deflate, with no gzip header or checksum handling.
    inflateInit2(&s, -15);
    // Skips the 9 container bytes and the 10-byte fixed gzip header. This holds only while the
    // encoder writes no optional gzip fields. The 8 bytes taken off the end are the gzip checksum
    // and length.
    s.next_in = const_cast<Bytef*>(c.data() + 19);
    s.avail_in = uInt(c.size() - 19 - 8);
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    inflate(&s, Z_FINISH);
    inflateEnd(&s);
}

void RawLZMA(const Bytes& c, Bytes& out) {
    ISzAlloc alloc = {[](void*, size_t n) { return malloc(n); }, [](void*, void* p) { free(p); }};
    CLzmaDec state;
    LzmaDec_Construct(&state);
    LzmaDec_Allocate(&state, c.data() + 9, LZMA_PROPS_SIZE, &alloc);
    LzmaDec_Init(&state);
    // Both lengths go in as limits and come back as amounts used. A 1,000-byte container leaves
    // 1000 - 9 - 5 = 986 bytes of input after the properties.
    SizeT outLength = out.size(), inLength = c.size() - 9 - LZMA_PROPS_SIZE;
    ELzmaStatus status;
    LzmaDec_DecodeToBuf(&state, out.data(), &outLength, c.data() + 9 + LZMA_PROPS_SIZE, &inLength, LZMA_FINISH_ANY,
                        &status);
    LzmaDec_Free(&state, &alloc);
}

template <Compression C>
void BM_UnpackContainer(benchmark::State& state) {
    const Bytes data = Sample(size_t(state.range(0)));
    const Bytes container = tvk::cachegen::EncodeContainer(C, data);
    Bytes raw(data.size());
    auto decode = [&] {
        if constexpr (C == Compression::BZIP2) RawBZip2(container, raw);
        if constexpr (C == Compression::GZIP) RawGZip(container, raw);
        if constexpr (C == Compression::LZMA) RawLZMA(container, raw);
    };
    decode();
    // The raw helpers return nothing, so this comparison is what shows that the baseline really
    // decodes the data.
    if (raw != data) tvk::bench::SkipRun(state, "raw decoder disagrees");
    using Clock = std::chrono::steady_clock;
    constexpr int kBaseline = 50;
    const auto rawStart = Clock::now();
    for (int i = 0; i < kBaseline; ++i) {
        decode();
        benchmark::DoNotOptimize(raw.data());
    }
    const double rawPer = std::chrono::duration<double>(Clock::now() - rawStart).count() / kBaseline;

    tvk::PacketBytes out;
    const auto start = Clock::now();
    for (auto _ : state) {
        tvk::CaskCompression::Decompress(container.data(), container.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    // Uses the same clock as the baseline, so both figures are wall seconds per unpacking: 0.003
    // against 0.002 gives a ratio of 1.5.
    const double ourPer = std::chrono::duration<double>(Clock::now() - start).count() / double(state.iterations());
    state.counters["ratio_to_raw"] = ourPer / rawPer;
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_UnpackContainer<Compression::GZIP>)->Arg(4096)->Arg(262144);
BENCHMARK(BM_UnpackContainer<Compression::BZIP2>)->Arg(4096)->Arg(262144);
BENCHMARK(BM_UnpackContainer<Compression::LZMA>)->Arg(4096)->Arg(262144);

}  // namespace
