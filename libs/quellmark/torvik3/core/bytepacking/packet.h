#pragma once
// The game packet: the byte packet with the game protocol's extra forms (its
// smart integers, MIDI variable-length quantities, ISAAC-masked bytes and a
// trailing CRC check). It adds no data.
#include <cstddef>
#include <cstdint>

#include "bytepacking/packet.h"
#include "core/assert.h"
#include "encryption/isaac.h"
#include "tvl/string/crc32.h"

namespace tvk::quellmark {

template <class ArrayT>
class PacketJ : public PacketT<ArrayT> {
    using Base = PacketT<ArrayT>;

public:
    using Base::Base;
    PacketJ() = default;
    PacketJ(const PacketJ&) = default;
    PacketJ(PacketJ&&) noexcept = default;
    PacketJ& operator=(const PacketJ&) = default;
    PacketJ& operator=(PacketJ&&) noexcept = default;

    // -16384..16383.
    int16_t gSmart() { return this->gSmart1or2s(); }
    // 0..32767.
    uint16_t gSmarts() { return this->gSmart1or2(); }
    // A sum of smarts: every 32767 read adds 32767 and another smart follows.
    int gSmartsExtend() {
        uint32_t total = 0;
        uint16_t v;
        while ((v = gSmarts()) == 32767) total += 32767;
        return static_cast<int>(total + v);
    }
    // The counterpart of gSmart2or4s: -1 as 7F FF, 0..32766 in two bytes, from
    // 32767 on four bytes with the top bit set.
    void pSmartInt2(int v) {
        if (!TVK_VERIFY_MSG(v >= -1, "psmartint out of range - val: %i", v)) return;
        if (v == -1)
            this->p2(0x7FFF);
        else if (v < 32767)
            this->p2(v);
        else
            this->p4(uint32_t(v) | 0x80000000u);
    }

    // MIDI variable-length quantity: seven bits a byte, most significant first,
    // the top bit on every byte but the last.
    uint32_t gMidiVarLen() {
        if (!this->Ok()) return 0;
        const unsigned char* d = this->m_data.data();
        const uint64_t size = this->m_data.size();
        uint64_t pos = this->m_pos;
        uint32_t v = 0;
        for (;;) {
            if (pos >= size) {
                this->FailRead(Base::kErrorPastEnd, "gMidiVarLen", pos - this->m_pos + 1);
                return 0;
            }
            const unsigned char b = d[pos++];
            v = (v << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) break;
        }
        this->m_pos = pos;
        return v;
    }
    void pMidiVarLen(int value) {
        const uint32_t v = static_cast<uint32_t>(value);
        unsigned char bytes[5];
        int n = 0;
        if (v > 0x0FFFFFFF) bytes[n++] = uint8_t(0x80 | (v >> 28));
        if (v > 0x1FFFFF) bytes[n++] = uint8_t(0x80 | ((v >> 21) & 0x7F));
        if (v > 0x3FFF) bytes[n++] = uint8_t(0x80 | ((v >> 14) & 0x7F));
        if (v > 0x7F) bytes[n++] = uint8_t(0x80 | ((v >> 7) & 0x7F));
        bytes[n++] = uint8_t(v & 0x7F);
        this->pArrayBuffer(bytes, 0, n);
    }

    // One byte minus the next key value.
    uint8_t g1Enc(Isaac& isaac) {
        const unsigned char* p = this->Take(1, "g1Enc");
        return p ? uint8_t(p[0] - isaac.TakeNextValue()) : 0;
    }

    // The four bytes before the position hold the big-endian CRC-32 of all the
    // bytes before them.
    bool CheckCrc() {
        if (this->m_pos < 4) return false;
        const uint64_t p = this->m_pos - 4;
        this->m_pos = p;
        const uint32_t crc = GetCrc(this->m_data, 0, static_cast<int>(p));
        return crc == this->g4();
    }
    // Standard CRC-32 of the bytes from start up to, not including, end.
    template <class Bytes>
    static uint32_t GetCrc(const Bytes& data, int start, int end) {
        if (!TVK_VERIFY(start <= end)) return 0;
        if (!TVK_VERIFY(start >= 0 && uint64_t(end) <= data.size())) return 0;
        return CRC32(data.data() + start, size_t(end - start));
    }
};

using GamePacket = PacketJ<PacketBytes>;
using BucketGamePacket = PacketJ<BucketPacketBytes>;

}  // namespace tvk::quellmark
