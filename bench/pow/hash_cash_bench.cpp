// The login's proof of work: tries per second of the HashCash search against
// bare SHA-256 over the same texts (header and nonce formatted afresh and
// hashed whole each time), in the same rounds.
#include <benchmark/benchmark.h>
#include <nettle/sha2.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "game/marrow5/network/pow/hash_cash.h"
#include "support/baseline.h"

namespace {

// 16 and 12 bits: the first answer is nonce 3419, so a round is 3420 tries.
const std::string HEADER = tvk::game::HashCashChallenge(16, 12, "abc").GetFullyQualifiedHeader();
constexpr int BITS = 12;
constexpr int64_t TRIES = 3420;

void BM_HashCashSearch(benchmark::State& state) {
    tvk::game::HashCashSolver solver;
    tvk::bench::CompareWithBaseline(
        state, [&] { benchmark::DoNotOptimize(solver.FindNonce(HEADER, BITS)); },
        [&] {
            char text[64];
            uint8_t digest[SHA256_DIGEST_SIZE];
            for (int64_t nonce = 0; nonce < TRIES; ++nonce) {
                const int n = std::snprintf(text, sizeof(text), "%s%" PRIx64, HEADER.c_str(), uint64_t(nonce));
                sha256_ctx context;
                sha256_init(&context);
                sha256_update(&context, size_t(n), reinterpret_cast<const uint8_t*>(text));
                sha256_digest(&context, sizeof(digest), digest);
                benchmark::DoNotOptimize(digest);
            }
        });
    state.SetItemsProcessed(state.iterations() * TRIES);
}
BENCHMARK(BM_HashCashSearch)->UseManualTime();

}  // namespace
