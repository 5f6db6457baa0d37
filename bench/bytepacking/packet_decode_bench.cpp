// Decode throughput of a message shaped like a player update: a bit-packed
// movement section followed by per-player blocks of smart and alternative
// transform fields, read the way the client's update decoders read them (the
// bit section through a bit reader held in a local, the blocks through the
// packet). The baseline decodes the same message with a minimal 64-bit-buffer
// bit reader (the same check of the data's end, failing soft) and the same
// byte reads; a second pair compares the bit sections alone.
#include <benchmark/benchmark.h>

#include <cstring>

#include <cstdint>
#include <vector>

#include "bytepacking/shuffled_packet.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "support/baseline.h"
#include "support/skip_run.h"

namespace {

using tvk::quellmark::core::SuperPacket;

constexpr int kPlayers = 250;
// Messages decoded per timed round: a round of some tens of microseconds.
constexpr int kMessages = 16;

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

// The least a checked 64-bit-buffer bit reader does: the bits not yet read
// sit left-aligned in one 64-bit word; a read that needs more tops the word up
// with one 8-byte load (byte by byte in the last eight bytes); a read past the
// data's end reads 0 and fails.
class MinimalBitReader {
public:
    MinimalBitReader(const unsigned char* data, uint64_t size, uint64_t bytePos)
        : m_next(data + bytePos), m_end(data + size), m_bit(bytePos * 8) {}
    uint32_t Read(unsigned n) {
        if (m_count < n && !Refill(n)) {
            m_failed = true;
            return 0;
        }
        if (n == 0) return 0;
        const uint32_t v = uint32_t(m_buffer >> (64 - n));
        m_buffer <<= n;
        m_count -= n;
        m_bit += n;
        return v;
    }
    uint64_t EndBytePos() const { return (m_bit + 7) / 8; }
    bool Failed() const { return m_failed; }

private:
    bool Refill(unsigned n) {
        if (m_end - m_next >= 8) {
            uint64_t word;
            std::memcpy(&word, m_next, 8);
            m_buffer |= __builtin_bswap64(word) >> m_count;
            m_next += (63 - m_count) >> 3;
            m_count |= 56;
            return true;
        }
        while (m_count <= 56 && m_next < m_end) {
            m_buffer |= uint64_t(*m_next++) << (56 - m_count);
            m_count += 8;
        }
        return m_count >= n;
    }

    const unsigned char* m_next;
    const unsigned char* m_end;
    uint64_t m_bit;
    uint64_t m_buffer = 0;
    unsigned m_count = 0;
    bool m_failed = false;
};

template <class ReadBits>
uint64_t DecodeBits(ReadBits&& bits) {
    uint64_t sum = 0;
    for (int i = 0; i < kPlayers; ++i) {
        if (bits(1)) {
            sum += bits(2);
            sum += bits(3);
            sum += bits(11);
            sum += bits(11);
        }
    }
    return sum;
}

uint64_t DecodeBlocks(SuperPacket& packet) {
    uint64_t sum = 0;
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
    return sum;
}

// The bit section through the packet's bit reader, held in a local.
uint64_t DecodeBitsWithPacket(SuperPacket& packet) {
    SuperPacket::Bit bits(packet);
    return DecodeBits([&](unsigned n) { return bits.gBit(n); });
}

// The whole message through the packet.
uint64_t DecodeWithPacket(SuperPacket& packet) {
    packet.SetPos(0);
    const uint64_t sum = DecodeBitsWithPacket(packet);
    return sum + DecodeBlocks(packet);
}

// The same, its bit section through the minimal reader.
uint64_t DecodeWithMinimalBits(SuperPacket& packet) {
    MinimalBitReader bits(packet.GetDataPtr(), packet.GetSize(), 0);
    uint64_t sum = DecodeBits([&](unsigned n) { return bits.Read(n); });
    if (bits.Failed()) return 0;
    packet.SetPos(bits.EndBytePos());
    return sum + DecodeBlocks(packet);
}

// Both decoders, kMessages messages each per round; their sums must agree.
// Every message is decoded afresh: the compiler may not keep one decode's
// result for the next of the same bytes.
template <class Path, class Baseline>
void CompareDecoders(benchmark::State& state, Path&& path, Baseline&& baseline) {
    uint64_t sum = 0;
    uint64_t baselineSum = 0;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            for (int m = 0; m < kMessages; ++m) {
                sum += path();
                benchmark::ClobberMemory();
            }
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            for (int m = 0; m < kMessages; ++m) {
                baselineSum += baseline();
                benchmark::ClobberMemory();
            }
            benchmark::DoNotOptimize(baselineSum);
        });
    if (sum != baselineSum) tvk::bench::SkipRun(state, "the decoders disagree");
    state.SetItemsProcessed(int64_t(state.iterations()) * kMessages * kPlayers);
}

void BM_DecodePlayerUpdate(benchmark::State& state) {
    const std::vector<unsigned char> message = MakeUpdate();
    SuperPacket packet(message.data(), message.size());
    SuperPacket baselinePacket(message.data(), message.size());
    CompareDecoders(
        state, [&] { return DecodeWithPacket(packet); }, [&] { return DecodeWithMinimalBits(baselinePacket); });
    if (!packet.Ok() || !baselinePacket.Ok()) tvk::bench::SkipRun(state, "decode failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * kMessages * int64_t(message.size()));
}
BENCHMARK(BM_DecodePlayerUpdate)->UseManualTime();

// The bit section alone, against the minimal reader.
void BM_DecodeMovementBits(benchmark::State& state) {
    const std::vector<unsigned char> message = MakeUpdate();
    SuperPacket packet(message.data(), message.size());
    CompareDecoders(
        state,
        [&] {
            packet.SetPos(0);
            return DecodeBitsWithPacket(packet);
        },
        [&] {
            MinimalBitReader bits(message.data(), message.size(), 0);
            return DecodeBits([&](unsigned n) { return bits.Read(n); });
        });
    if (!packet.Ok()) tvk::bench::SkipRun(state, "decode failed");
}
BENCHMARK(BM_DecodeMovementBits)->UseManualTime();

}  // namespace
