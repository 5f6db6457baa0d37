#include "hal/audio/workers/vorbis_setup_check.h"

#include <cstring>
#include <vector>

namespace tvk::hal::audio::workers {

namespace {

// Vorbis packs fields from the low bit of each byte up.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : m_data(data), m_bits(uint64_t(size) * 8) {}

    bool Read(int count, uint32_t& out) {
        if (uint64_t(count) > Left()) return false;
        out = 0;
        for (int i = 0; i < count; ++i, ++m_pos) {
            const uint32_t bit = (m_data[m_pos >> 3] >> (m_pos & 7)) & 1u;
            out |= bit << i;
        }
        return true;
    }
    bool Skip(uint64_t count) {
        if (count > Left()) return false;
        m_pos += count;
        return true;
    }
    uint64_t Left() const { return m_bits - m_pos; }

private:
    const uint8_t* m_data;
    uint64_t m_bits;
    uint64_t m_pos = 0;
};

int BitsFor(uint32_t value) {
    int bits = 0;
    for (; value != 0; value >>= 1) ++bits;
    return bits;
}

// The number of values of a lookup-1 table: the largest r with r^dimensions
// at most entries (the floor of the entries' dimensions-th root), or cap + 1
// once it is known to pass cap.
uint64_t Lookup1Values(uint32_t entries, uint32_t dimensions, uint64_t cap) {
    if (dimensions == 0) return 0;
    for (uint64_t r = 0; r <= cap; ++r) {
        const uint64_t next = r + 1;
        uint64_t power = 1;
        for (uint32_t d = 0; d < dimensions && power <= entries; ++d) power *= next;
        if (power > entries) return r;
    }
    return cap + 1;
}

enum class Walk { FITS, TOO_LARGE, ENDED };

// One codebook: the entry lengths, then the value table, whose size the
// declared counts give.
Walk CheckCodebook(BitReader& in) {
    uint32_t sync = 0, dimensions = 0, entries = 0, ordered = 0;
    if (!in.Read(24, sync) || !in.Read(16, dimensions) || !in.Read(24, entries) || !in.Read(1, ordered))
        return Walk::ENDED;
    if (sync != 0x564342) return Walk::ENDED;  // the library refuses it itself
    if (ordered == 0) {
        uint32_t sparse = 0;
        if (!in.Read(1, sparse)) return Walk::ENDED;
        for (uint32_t e = 0; e < entries; ++e) {
            uint32_t used = 1, length = 0;
            if (sparse != 0 && !in.Read(1, used)) return Walk::ENDED;
            if (used != 0 && !in.Read(5, length)) return Walk::ENDED;
        }
    } else {
        uint32_t length = 0;
        if (!in.Read(5, length)) return Walk::ENDED;
        for (uint32_t current = 0; current < entries;) {
            uint32_t number = 0;
            if (!in.Read(BitsFor(entries - current), number)) return Walk::ENDED;
            if (number > entries - current) return Walk::ENDED;
            current += number;
            if (number == 0 && current < entries) return Walk::ENDED;
        }
    }
    uint32_t lookup = 0;
    if (!in.Read(4, lookup)) return Walk::ENDED;
    if (lookup == 0) return Walk::FITS;
    if (lookup > 2) return Walk::ENDED;
    uint32_t minimum = 0, delta = 0, valueBits = 0, sequence = 0;
    if (!in.Read(32, minimum) || !in.Read(32, delta) || !in.Read(4, valueBits) || !in.Read(1, sequence))
        return Walk::ENDED;
    const uint64_t values =
        lookup == 1 ? Lookup1Values(entries, dimensions, in.Left()) : uint64_t(entries) * uint64_t(dimensions);
    const uint64_t bits = values * (uint64_t(valueBits) + 1);
    if (values > 0x7FFFFFFFu || bits > in.Left()) return Walk::TOO_LARGE;
    return in.Skip(bits) ? Walk::FITS : Walk::ENDED;
}

// The first packets of the stream, as far as the pages hold them.
std::vector<std::vector<uint8_t>> FirstPackets(const uint8_t* data, size_t size, size_t wanted) {
    std::vector<std::vector<uint8_t>> packets(1);
    size_t pos = 0;
    // Every page in turn, whatever its serial number: the library reads the
    // headers so, from the pages that follow the first one.
    while (pos + 27 <= size && packets.size() <= wanted) {
        if (std::memcmp(data + pos, "OggS", 4) != 0) break;
        const size_t segments = data[pos + 26];
        if (pos + 27 + segments > size) break;
        const uint8_t* lacing = data + pos + 27;
        size_t body = pos + 27 + segments;
        for (size_t s = 0; s < segments && body <= size; ++s) {
            const size_t n = lacing[s];
            const size_t take = body + n <= size ? n : size - body;
            if (packets.size() <= wanted) {
                packets.back().insert(packets.back().end(), data + body, data + body + take);
                if (n < 255) packets.emplace_back();
            }
            body += n;
        }
        pos = body;
    }
    return packets;
}

}  // namespace

bool VorbisCommentsFit(const uint8_t* packet, size_t size) {
    if (size < 7 || packet[0] != 3 || std::memcmp(packet + 1, "vorbis", 6) != 0) return true;
    size_t pos = 7;
    auto left = [&] { return uint64_t(size - pos); };
    auto read32 = [&](uint64_t& out) {
        if (left() < 4) return false;
        out = uint64_t(packet[pos]) | uint64_t(packet[pos + 1]) << 8 | uint64_t(packet[pos + 2]) << 16 |
              uint64_t(packet[pos + 3]) << 24;
        pos += 4;
        return true;
    };
    // A length the packet ends inside is refused too: the library reads the
    // missing bytes as 0xFF, and a length near 2^32 wraps its int sums
    // (len + 1 is 0 or negative) into allocations it then writes far past.
    uint64_t vendor = 0, count = 0;
    if (!read32(vendor)) return false;
    if (vendor > left()) return false;
    pos += size_t(vendor);
    if (!read32(count)) return false;
    if (count > left() / 4) return false;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t length = 0;
        if (!read32(length)) return false;
        if (length > left()) return false;
        pos += size_t(length);
    }
    return true;
}

bool VorbisSetupCodebooksFit(const uint8_t* packet, size_t size) {
    if (size < 7 || packet[0] != 5 || std::memcmp(packet + 1, "vorbis", 6) != 0) return true;
    BitReader in(packet + 7, size - 7);
    uint32_t count = 0;
    if (!in.Read(8, count)) return true;
    for (uint32_t i = 0; i <= count; ++i) {
        const Walk walk = CheckCodebook(in);
        if (walk == Walk::TOO_LARGE) return false;
        if (walk == Walk::ENDED) return true;
    }
    return true;
}

bool VorbisHeadersFit(const uint8_t* stream, size_t size) {
    const std::vector<std::vector<uint8_t>> packets = FirstPackets(stream, size, 3);
    if (packets.size() >= 2 && !VorbisCommentsFit(packets[1].data(), packets[1].size())) return false;
    if (packets.size() < 3) return true;
    return VorbisSetupCodebooksFit(packets[2].data(), packets[2].size());
}

}  // namespace tvk::hal::audio::workers
