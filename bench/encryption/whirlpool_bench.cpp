// Bytes per second of the Whirlpool digest, over an index-sized message in one
// call and over a large group fed in network-block pieces.
#include <benchmark/benchmark.h>

#include <vector>

#include "encryption/whirlpool.h"

namespace {

std::vector<unsigned char> Message(int64_t n) {
    std::vector<unsigned char> m(static_cast<size_t>(n));
    for (size_t i = 0; i < m.size(); ++i) m[i] = static_cast<unsigned char>(i * 7 + 3);
    return m;
}

void BM_WhirlpoolOneCall(benchmark::State& state) {
    const std::vector<unsigned char> m = Message(state.range(0));
    unsigned char digest[tvk::WHIRLPOOL_DIGEST_BYTES];
    for (auto _ : state) {
        tvk::Whirlpool w;
        w.Update(m.data(), m.size());
        w.Final(digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WhirlpoolOneCall)->Arg(64)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20);

void BM_WhirlpoolPieces(benchmark::State& state) {
    const std::vector<unsigned char> m = Message(1 << 20);
    const size_t piece = static_cast<size_t>(state.range(0));
    unsigned char digest[tvk::WHIRLPOOL_DIGEST_BYTES];
    for (auto _ : state) {
        tvk::Whirlpool w;
        for (size_t pos = 0; pos < m.size(); pos += piece) w.Update(m.data() + pos, std::min(piece, m.size() - pos));
        w.Final(digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(m.size()));
}
BENCHMARK(BM_WhirlpoolPieces)->Arg(511)->Arg(512);

}  // namespace
