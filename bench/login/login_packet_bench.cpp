// Building one login packet (RSA block, XTEA tail, archive checksums) against
// the RSA power of a block of the same size alone, which it cannot avoid, in
// the same rounds.
#include <benchmark/benchmark.h>

#include "math/bigint/big_integer.h"
#include "quellclient/connection/login_packet.h"
#include "quellmark/torvik3/shared/client_keys.h"
#include "support/baseline.h"

namespace {

using tvk::quellmark::LoginPacketFields;

void BM_BuildLoginPacket(benchmark::State& state) {
    LoginPacketFields fields;
    fields.loginName = "Benchmark";
    fields.deviceIdentifier.assign(24, 0xAB);
    fields.platformStats.assign(40, 7);
    fields.serverMajorVersion = 216;
    fields.packCredentials = [](tvk::quellmark::core::SuperPacket& block) {
        block.p1(0);
        block.pStringNoConversion("a-password", false);
    };
    // The plain block of a new login: magic, seeds, nonce, code, credential.
    const unsigned char plain[1 + 16 + 8 + 5 + 12] = {1};
    const tvk::math::BigInteger block(plain, sizeof(plain));
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            tvk::quellmark::LoginState login;
            login.m_serverNonce = 0x0123456789ABCDEFll;
            benchmark::DoNotOptimize(BuildLoginPacket(fields, {1, 2, 3, 4}, login));
        },
        [&] {
            benchmark::DoNotOptimize(
                block.PowMod(tvk::quellmark::ClientKeys::login_rsae, tvk::quellmark::ClientKeys::login_rsan));
        });
}
BENCHMARK(BM_BuildLoginPacket)->UseManualTime();

}  // namespace
