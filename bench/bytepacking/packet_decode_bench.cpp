// Decode throughput of a message shaped like a player update: a bit-packed
// movement section followed by per-player blocks of smart and alternative
// transform fields.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bytepacking/shuffled_packet.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"

namespace {

using tvk::quellmark::core::SuperPacket;

constexpr int kPlayers = 250;

// Bits of the movement section, written most significant first.
class BitWriter {
public:
    void Put(uint32_t value, unsigned width) {
        for (unsigned i = 0; i < width; ++i, ++m_bit) {
            if (m_bytes.size() * 8 <= m_bit) m_bytes.push_back(0);
            if ((value >> (width - 1 - i)) & 1) m_bytes[m_bit / 8] |= uint8_t(0x80 >> (m_bit % 8));
        }
    }
    const std::vector<unsigned char>& Bytes() const { return m_bytes; }

private:
    std::vector<unsigned char> m_bytes;
    uint64_t m_bit = 0;
};

std::vector<unsigned char> MakeUpdate() {
    BitWriter bits;
    for (int i = 0; i < kPlayers; ++i) {
        bits.Put(1, 1);               // needs an update
        bits.Put(i % 4, 2);           // movement type
        bits.Put(i % 8, 3);           // direction
        bits.Put((i * 37) % 2048, 11);  // local x
        bits.Put((i * 53) % 2048, 11);  // local z
    }
    tvk::BucketPacket blocks(kPlayers * 24);
    tvk::ShuffledPacket3 alt2(blocks);
    for (int i = 0; i < kPlayers; ++i) {
        blocks.p1_alt1(i & 0xFF);               // mask flags
        alt2.p2(i * 3);                         // animation
        blocks.pSmart1or2(uint16_t(i * 129 % 32768));  // hitpoints
        blocks.pSmart1or2s(int16_t(i % 200 - 100));    // delta
        blocks.p4_alt3(uint32_t(i) * 2654435761u);     // graphic
        blocks.p1_alt3(i % 7);                  // chat effect
        blocks.p2_alt1(i * 11);                 // face entity
    }
    std::vector<unsigned char> message = bits.Bytes();
    message.insert(message.end(), blocks.GetDataPtr(), blocks.GetDataPtr() + blocks.GetPos());
    return message;
}

void BM_DecodePlayerUpdate(benchmark::State& state) {
    const std::vector<unsigned char> message = MakeUpdate();
    SuperPacket packet(message.data(), message.size());
    uint64_t sum = 0;
    for (auto _ : state) {
        packet.SetPos(0);
        packet.GBitStart();
        for (int i = 0; i < kPlayers; ++i) {
            if (packet.gBit(1)) {
                sum += packet.gBit(2);
                sum += packet.gBit(3);
                sum += packet.gBit(11);
                sum += packet.gBit(11);
            }
        }
        packet.GBitEnd();
        tvk::ShuffledPacket3 alt2(packet);
        for (int i = 0; i < kPlayers; ++i) {
            sum += packet.g1_alt1();
            sum += alt2.g2();
            sum += packet.gSmart1or2();
            sum += uint32_t(packet.gSmart1or2s());
            sum += uint32_t(packet.g4s_alt3());
            sum += packet.g1_alt3();
            sum += packet.g2_alt1();
        }
        if (!packet.Ok()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(message.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * kPlayers);
}
BENCHMARK(BM_DecodePlayerUpdate);

}  // namespace
