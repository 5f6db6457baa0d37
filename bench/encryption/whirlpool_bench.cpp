// Bytes per second of the Whirlpool digest, over an index-sized message in one
// call and over a large group fed in network-block pieces, against OpenSSL's
// Whirlpool of the same bytes in the same rounds. The digests are compared
// before the rounds.
#include <benchmark/benchmark.h>

// The low-level digest interface is marked deprecated in OpenSSL 3 but is
// still there, and it is the one that hashes without a provider lookup.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/whrlpool.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "encryption/whirlpool.h"
#include "support/baseline.h"
#include "support/skip_run.h"

namespace {

std::vector<unsigned char> Message(int64_t n) {
    std::vector<unsigned char> m(static_cast<size_t>(n));
    for (size_t i = 0; i < m.size(); ++i) m[i] = static_cast<unsigned char>(i * 7 + 3);
    return m;
}

void Ours(const std::vector<unsigned char>& m, size_t piece, unsigned char* digest) {
    tvk::Whirlpool w;
    for (size_t pos = 0; pos < m.size(); pos += piece) w.Update(m.data() + pos, std::min(piece, m.size() - pos));
    w.Final(digest);
}

void OpenSsl(const std::vector<unsigned char>& m, size_t piece, unsigned char* digest) {
    WHIRLPOOL_CTX c;
    WHIRLPOOL_Init(&c);
    for (size_t pos = 0; pos < m.size(); pos += piece) WHIRLPOOL_Update(&c, m.data() + pos, std::min(piece, m.size() - pos));
    WHIRLPOOL_Final(digest, &c);
}

void Compare(benchmark::State& state, const std::vector<unsigned char>& m, size_t piece) {
    unsigned char ours[tvk::WHIRLPOOL_DIGEST_BYTES], theirs[WHIRLPOOL_DIGEST_LENGTH];
    Ours(m, piece, ours);
    OpenSsl(m, piece, theirs);
    if (std::memcmp(ours, theirs, sizeof ours) != 0) {
        tvk::bench::SkipRun(state, "the digests differ from OpenSSL's");
        return;
    }
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            Ours(m, piece, ours);
            benchmark::DoNotOptimize(ours);
        },
        [&] {
            OpenSsl(m, piece, theirs);
            benchmark::DoNotOptimize(theirs);
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(m.size()));
}

void BM_WhirlpoolOneCall(benchmark::State& state) {
    const std::vector<unsigned char> m = Message(state.range(0));
    Compare(state, m, m.size());
}
BENCHMARK(BM_WhirlpoolOneCall)->Arg(64)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->UseManualTime();

void BM_WhirlpoolPieces(benchmark::State& state) {
    const std::vector<unsigned char> m = Message(1 << 20);
    Compare(state, m, static_cast<size_t>(state.range(0)));
}
BENCHMARK(BM_WhirlpoolPieces)->Arg(511)->Arg(512)->UseManualTime();

}  // namespace
