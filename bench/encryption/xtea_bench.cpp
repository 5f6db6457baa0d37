// Bytes per second of XTEA over asset-group sized packets, in place through the
// packet as the asset store decrypts a group (from byte 5 to the end).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bytepacking/packet.h"

namespace {

const std::array<int, 4> kKey = {0x1234567, -0x789ABC, 0x0F0F0F0F, 42};

tvk::Packet Group(int64_t n) {
    tvk::Packet p(static_cast<uint64_t>(n));
    for (int64_t i = 0; i < n; ++i) p.GetDataPtr()[i] = static_cast<unsigned char>(i * 31);
    return p;
}

void BM_XteaDecryptGroup(benchmark::State& state) {
    tvk::Packet p = Group(state.range(0));
    for (auto _ : state) {
        p.tinyKeyDecrypt(kKey, 5, p.GetSize());
        benchmark::DoNotOptimize(p.GetDataPtr());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (state.range(0) - 5));
}
BENCHMARK(BM_XteaDecryptGroup)->Arg(512)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20);

void BM_XteaEncryptGroup(benchmark::State& state) {
    tvk::BucketPacket p(static_cast<uint64_t>(state.range(0)));
    for (auto _ : state) {
        p.tinyKeyEncrypt(kKey, 0, p.GetSize());
        benchmark::DoNotOptimize(p.GetDataPtr());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_XteaEncryptGroup)->Arg(512)->Arg(4 << 10)->Arg(64 << 10);

}  // namespace
