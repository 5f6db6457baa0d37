#pragma once
// The byte packet: a byte buffer of fixed size with one position through which
// every wire message and stored record is read and written. Writers never grow
// it: a packet for writing is made with its final capacity, and writing past it
// is a programming error (asserted, nothing written). Readers are those of
// PacketReaderMixin and fail soft on short data; see Ok() and ErrorText().
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bytepacking/detail/byte_order.h"
#include "bytepacking/packet_alt.h"
#include "bytepacking/packet_reader_mixin.h"
#include "core/assert.h"
#include "encryption/isaac.h"
#include "heap/bucket_allocators.h"
#include "logger/logger.h"
#include "tvl/array.h"
#include "tvl/string/text_conversion.h"

namespace tvk {

namespace math {
class BigInteger;
}

template <class ArrayT>
class PacketT : public PacketAltMixin<PacketT<ArrayT>> {
    using Reader = PacketReaderMixin<PacketT<ArrayT>>;
    using Base = PacketAltMixin<PacketT<ArrayT>>;
    friend Reader;
    friend Base;

public:
    using array_type = ArrayT;
    class Bit;

    PacketT() = default;
    explicit PacketT(uint64_t n) { m_data.set_max_size(n, ArrayT::UNINITIALISED); }
    PacketT(const unsigned char* src, uint64_t n) : PacketT(n) {
        if (n) std::memcpy(m_data.data(), src, n);
    }
    explicit PacketT(const ArrayT& bytes) : m_data(bytes) {}
    explicit PacketT(const std::vector<unsigned char>& bytes) : PacketT(bytes.data(), bytes.size()) {}
    explicit PacketT(ArrayT&& bytes) : m_data(std::move(bytes)) {}
    PacketT(const PacketT& other) : Base(other), m_data(other.m_data), m_pos(other.m_pos) {}
    PacketT(PacketT&& other) noexcept : Base(other), m_data(std::move(other.m_data)), m_pos(other.m_pos) {
        other.m_pos = 0;
        other.m_readError = nullptr;
    }
    PacketT& operator=(const PacketT& other) {
        if (this != &other) {
            m_data = other.m_data;
            m_pos = other.m_pos;
            this->m_readError = other.m_readError;
        }
        return *this;
    }
    PacketT& operator=(PacketT&& other) noexcept {
        swap(other);
        return *this;
    }
    void swap(PacketT& other) noexcept {
        m_data.swap(other.m_data);
        std::swap(m_pos, other.m_pos);
        std::swap(this->m_readError, other.m_readError);
    }

    // Makes the size exactly n with a fresh, uninitialised buffer (the old
    // bytes are not kept). The position stays unless it would lie past the end.
    void Reserve(uint64_t n) {
        if (n == m_data.size()) return;
        ArrayT fresh;
        fresh.set_max_size(n, ArrayT::UNINITIALISED);
        m_data.swap(fresh);
        m_pos = std::min(m_pos, n);
    }
    template <class Bytes>
    void SetDataRaw(const Bytes& bytes) {
        Reserve(bytes.size());
        if (bytes.size()) std::memcpy(m_data.data(), bytes.data(), bytes.size());
    }
    // Empty, position 0, no recorded failure.
    void Clear() {
        m_data.clear();
        m_pos = 0;
        this->m_readError = nullptr;
    }

    uint64_t GetPos() const { return m_pos; }
    // A position or skip past the end usually comes from a bad record: it is
    // refused and recorded like a failed read.
    void SetPos(uint64_t _pos) {
        if (_pos <= m_data.size()) {
            m_pos = _pos;
            return;
        }
        this->FailRead(Reader::kErrorBadPosition, "SetPos", _pos);
    }
    void Skip(uint64_t _size) {
        if (_size <= this->Space()) {
            m_pos += _size;
            return;
        }
        this->FailRead(Reader::kErrorBadPosition, "Skip", _size);
    }
    uint64_t GetSize() const { return m_data.size(); }
    uint64_t GetSpace() const { return this->Space(); }
    bool IsValid() const { return m_data.size() != 0; }
    unsigned char* GetDataPtr() { return m_data.data(); }
    const unsigned char* GetDataPtr() const { return m_data.data(); }
    ArrayT& GetDataRef() { return m_data; }
    const ArrayT& GetDataRef() const { return m_data; }
    ArrayT* GetDataArrayPtr() { return m_data.size() ? &m_data : nullptr; }
    const ArrayT* GetDataArrayPtr() const { return m_data.size() ? &m_data : nullptr; }

    // Debug dumps: the first min(20, position) bytes, the first position bytes,
    // or a range. Runs of printable text show as text; "^" marks the position.
    std::string ToString() const { return ToString(0, static_cast<int>(std::min<uint64_t>(20, m_pos))); }
    std::string ToStringPos() const { return ToString(0, static_cast<int>(m_pos)); }
    std::string ToString(int start, int count) const;

    // Big-endian 32-bit value at index of a byte array; 0 (logged) when the
    // four bytes are not all inside it.
    template <class Bytes>
    static uint32_t ReadUint(const Bytes& data, unsigned int index) {
        if (uint64_t(index) + 4 > data.size()) {
            LOG_WARN("Packet: ReadUint at %u outside %llu bytes", index, static_cast<unsigned long long>(data.size()));
            return 0;
        }
        return bytepacking::detail::LoadBE<uint32_t>(data.data() + index);
    }

    // --- writers ---------------------------------------------------------

    template <class T>
    void p1(T v) {
        pT<signed char>(static_cast<signed char>(AsInteger(v)));
    }
    template <class T>
    void p2(T v) {
        pT<short>(static_cast<short>(AsInteger(v)));
    }
    template <class T>
    void p3(T v) {
        if (!TVK_VERIFY(m_pos + 3 <= m_data.size())) return;
        const int64_t x = AsInteger(v);
        unsigned char* p = m_data.data() + m_pos;
        p[0] = uint8_t(x >> 16);
        p[1] = uint8_t(x >> 8);
        p[2] = uint8_t(x);
        m_pos += 3;
    }
    template <class T>
    void p4(T v) {
        pT<int>(static_cast<int>(AsInteger(v)));
    }
    template <class T>
    void p6(T v) {
        if (!TVK_VERIFY(m_pos + 6 <= m_data.size())) return;
        const int64_t x = AsInteger(v);
        unsigned char* p = m_data.data() + m_pos;
        for (int i = 0; i < 6; ++i) p[i] = uint8_t(x >> (40 - 8 * i));
        m_pos += 6;
    }
    template <class T>
    void p8(T v) {
        pT<long long>(static_cast<long long>(AsInteger(v)));
    }
    void pFloat(float v) { pT<float>(v); }

    template <class T>
    void pT(T v) {
        if (!TVK_VERIFY(m_pos + sizeof(T) <= m_data.size())) return;
        bytepacking::detail::StoreBE(m_data.data() + m_pos, v);
        m_pos += sizeof(T);
    }
    template <class T>
    void pTPE(T v) {
        if (!TVK_VERIFY(m_pos + sizeof(T) <= m_data.size())) return;
        bytepacking::detail::StoreNative(m_data.data() + m_pos, v);
        m_pos += sizeof(T);
    }
    void p2PlatformEndian(unsigned short v) { pTPE(v); }
    void p4PlatformEndian(unsigned int v) { pTPE(v); }
    void pFloatPlatformEndian(float v) { pTPE(v); }

    // The low b bytes of v (1 to 8), most significant first.
    void pX(long long v, unsigned int b) {
        if (b < 1 || b > 8) {
            LOG_ERROR("Illegal number of bytes requested in px() - must be between 1 and 8! Got %u", b);
            return;
        }
        if (!TVK_VERIFY(m_pos + b <= m_data.size())) return;
        unsigned char* p = m_data.data() + m_pos;
        for (unsigned i = 0; i < b; ++i) p[i] = uint8_t(uint64_t(v) >> (8 * (b - 1 - i)));
        m_pos += b;
    }

    // Seven bits a byte, least significant group first, top bit = more follows.
    void pVarInt(unsigned long long v) {
        uint64_t len = 1;
        for (unsigned long long x = v; x >= 128; x >>= 7) ++len;
        if (!TVK_VERIFY(m_pos + len <= m_data.size())) return;
        unsigned char* p = m_data.data() + m_pos;
        while (v >= 128) {
            *p++ = uint8_t(v | 0x80);
            v >>= 7;
        }
        *p = uint8_t(v);
        m_pos += len;
    }

    void pSmart1or2(unsigned short v) {
        if (v < 128) {
            p1(v);
        } else if (v < 32768) {
            p2(v + 32768);
        } else {
            LOG_ERROR("pSmart1or2 out of range - val: %u", unsigned(v));
        }
    }
    void pSmart1or2s(short v) {
        if (v >= -64 && v <= 63) {
            p1(v + 64);
        } else if (v >= -16384 && v <= 16383) {
            p2(v + 49152);
        } else {
            LOG_ERROR("pSmart1or2s out of range - val: %d", int(v));
        }
    }

    // Zero-terminated strings; versioned ones have a 0 byte in front. The
    // bytes must not contain 0 themselves.
    void pStringNoConversion(const char* src, uint64_t len, bool versioned) {
        if (versioned) p1(0);
        if (!TVK_VERIFY(m_pos + len + 1 <= m_data.size())) return;
        if (len) std::memcpy(m_data.data() + m_pos, src, len);
        m_data.data()[m_pos + len] = 0;
        m_pos += len + 1;
    }
    void pStringNoConversion(const char* src, bool versioned) {
        pStringNoConversion(src, src ? std::strlen(src) : 0, versioned);
    }
    template <class StringT>
        requires requires(const StringT& s) { s.data(); s.size(); }
    void pStringNoConversion(const StringT& s, bool versioned) {
        pStringNoConversion(s.data(), s.size(), versioned);
    }
    static uint64_t predictLengthPStringNoConversion(const char*, uint64_t len, bool versioned) {
        return len + 1 + (versioned ? 1 : 0);
    }
    static uint64_t predictLengthPStringNoConversion(const char* src, bool versioned) {
        return predictLengthPStringNoConversion(src, src ? std::strlen(src) : 0, versioned);
    }
    template <class StringT>
        requires requires(const StringT& s) { s.data(); s.size(); }
    static uint64_t predictLengthPStringNoConversion(const StringT& s, bool versioned) {
        return predictLengthPStringNoConversion(s.data(), s.size(), versioned);
    }

    // UTF-8 in, one CP1252 byte per code point out ("?" where CP1252 has no
    // character), then the terminator. Nothing is written when it does not fit.
    void pStringUTF8ToCP1252(const char* src, uint64_t len, bool versioned) {
        if (versioned) p1(0);
        const uint64_t count = stringtools::CountUTF8Codepoints(src, len);
        if (!TVK_VERIFY(m_pos + count + 1 <= m_data.size())) return;
        stringtools::UTF8ToCP1252(src, len, reinterpret_cast<char*>(m_data.data() + m_pos));
        m_data[m_pos + count] = 0;
        m_pos += count + 1;
    }
    void pStringUTF8ToCP1252(const char* src, bool versioned) {
        pStringUTF8ToCP1252(src, src ? std::strlen(src) : 0, versioned);
    }
    template <class StringT>
        requires requires(const StringT& s) { s.data(); s.size(); }
    void pStringUTF8ToCP1252(const StringT& s, bool versioned) {
        pStringUTF8ToCP1252(s.data(), s.size(), versioned);
    }
    static uint64_t predictLengthPStringUTF8ToCP1252(const char* src, uint64_t len, bool versioned) {
        return stringtools::CountUTF8Codepoints(src, len) + 1 + (versioned ? 1 : 0);
    }
    static uint64_t predictLengthPStringUTF8ToCP1252(const char* src, bool versioned) {
        return predictLengthPStringUTF8ToCP1252(src, src ? std::strlen(src) : 0, versioned);
    }
    template <class StringT>
        requires requires(const StringT& s) { s.data(); s.size(); }
    static uint64_t predictLengthPStringUTF8ToCP1252(const StringT& s, bool versioned) {
        return predictLengthPStringUTF8ToCP1252(s.data(), s.size(), versioned);
    }

    // The size bytes that start at val + offset; 0 bytes writes and checks nothing.
    void pArrayBuffer(const unsigned char* val, uint64_t offset, uint64_t size) {
        if (size == 0) return;
        if (!TVK_VERIFY(m_pos + size <= m_data.size())) return;
        if (!TVK_VERIFY(val != nullptr)) return;
        std::memmove(m_data.data() + m_pos, val + offset, size);
        m_pos += size;
    }
    // All of other's bytes, whatever its position.
    void pArrayBuffer(const PacketT& other) { pArrayBuffer(other.GetDataPtr(), 0, other.GetSize()); }
    void pArrayBuffer(const PacketT& other, uint64_t offset, uint64_t n) {
        if (n == 0) return;
        if (!TVK_VERIFY(offset + n <= other.GetSize())) return;
        pArrayBuffer(other.GetDataPtr(), offset, n);
    }

    // Back-fills a length: n goes big-endian into the placeholder just before
    // the last n bytes written; the position stays.
    template <class T>
    void pSize(T n) {
        if (!TVK_VERIFY(m_pos >= uint64_t(n) + sizeof(T))) return;
        bytepacking::detail::StoreBE(m_data.data() + m_pos - n - sizeof(T), n);
    }
    void pSize1(unsigned char n) { pSize(n); }
    void pSize2(unsigned short n) { pSize(n); }
    void pSize4(unsigned int n) { pSize(n); }

    // --- values masked with a connection's ISAAC key stream ---------------
    // Every masked byte takes exactly one key value, in the peer's order.

    void p1Isaac(unsigned char val, Isaac& isaac) {
        if (!TVK_VERIFY(m_pos + sizeof(val) <= m_data.size())) return;
        m_data.data()[m_pos++] = uint8_t(val + isaac.TakeNextValue());
    }
    // An opcode of one byte, or two when the first unmasked byte has its top
    // bit set (then 0..32767). A cut-off opcode takes no key value.
    uint16_t gSmart1or2Enc(Isaac& isaac) {
        const unsigned char* p = this->Peek(1, "gSmart1or2Enc");
        if (!p) return 0;
        const uint8_t d0 = uint8_t(p[0] - isaac.PollNextValue());
        if (d0 >= 128 && !this->Peek(2, "gSmart1or2Enc")) return 0;
        isaac.TakeNextValue();
        ++m_pos;
        if (d0 < 128) return d0;
        const uint8_t d1 = uint8_t(m_data.data()[m_pos++] - isaac.TakeNextValue());
        return uint16_t(((d0 << 8) | d1) - 32768);
    }
    // Whether the next opcode takes two bytes; moves neither position nor key.
    bool gSmart1or2EncTest(Isaac& isaac) {
        const unsigned char* p = this->Peek(1, "gSmart1or2EncTest");
        if (!p) return false;
        return (uint8_t(p[0] - isaac.PollNextValue()) & 0x80) != 0;
    }
    void gArrayBufferEncrypted(unsigned char* dst, int offset, int n, Isaac& isaac) {
        if (n <= 0) return;
        const unsigned char* p = this->Take(uint64_t(n), "gArrayBufferEncrypted");
        if (!p) return;
        for (int i = 0; i < n; ++i) dst[offset + i] = uint8_t(p[i] - isaac.TakeNextValue());
    }

    // --- ciphers (packet_cipher.h) ------------------------------------------

    // XTEA over the whole 8-byte blocks of bytes start up to end, each block
    // two big-endian words; a tail under 8 bytes and the position stay. A
    // range outside the data is recorded as a failure and nothing changes.
    void tinyKeyEncrypt(const std::array<int, 4>& key, unsigned long start, unsigned long end);
    void tinyKeyDecrypt(const std::array<int, 4>& key, unsigned long start, unsigned long end);
    // The first position bytes (the plain block, shorter than the modulus)
    // become an RSA block: p2(length + 1), a 0 byte and the encrypted bytes
    // without leading zeros; chunkRsaEncrypt writes p2(length) and the bytes.
    // The position ends after the block. A packet too small for the block is
    // recorded as a failure and left as it was.
    void rsaEncrypt(const math::BigInteger& rsae, const math::BigInteger& rsan);
    void chunkRsaEncrypt(const math::BigInteger& rsae, const math::BigInteger& rsan);

protected:
    template <class T>
    static int64_t AsInteger(T v) {
        if constexpr (std::is_enum_v<T>)
            return static_cast<int64_t>(static_cast<std::underlying_type_t<T>>(v));
        else
            return static_cast<int64_t>(v);  // floats truncate toward zero
    }

    ArrayT m_data;
    uint64_t m_pos = 0;

private:
    unsigned char* TinyKeyBlocks(unsigned long start, unsigned long end, uint64_t& blocks, const char* op);
    void RsaBlock(const math::BigInteger& rsae, const math::BigInteger& rsan, bool zeroByte, const char* op);
};

template <class ArrayT>
std::string PacketT<ArrayT>::ToString(int start, int count) const {
    if (m_data.size() == 0) return "{ Packet : empty }";
    std::string s;
    s.reserve(512);
    char buf[64];
    std::snprintf(buf, sizeof buf, "{ Packet: pos=%llu/%llu:", static_cast<unsigned long long>(m_pos),
                  static_cast<unsigned long long>(m_data.size()));
    s += buf;
    const uint64_t size = m_data.size();
    const uint64_t first = std::min<uint64_t>(start < 0 ? 0 : uint64_t(start), size);
    const uint64_t end = std::min<uint64_t>(first + (count < 0 ? 0 : uint64_t(count)), size);
    const unsigned char* d = m_data.data();
    auto veryInteresting = [](unsigned char c) { return std::isalpha(c) || c == '/' || c == '\\'; };
    auto interesting = [](unsigned char c) { return (c >= 33 && c <= 90) || (c >= 'a' && c <= 'z') || c == '\\'; };
    for (uint64_t i = first; i < end;) {
        s += (i == m_pos) ? '^' : ' ';
        if (veryInteresting(d[i]) && i + 2 < end && interesting(d[i + 1]) && interesting(d[i + 2])) {
            s += char(d[i]);
            uint64_t j = i + 1;
            for (; j < end && interesting(d[j]); ++j) {
                if (j == m_pos) s += '^';
                s += char(d[j]);
            }
            i = j;
        } else {
            std::snprintf(buf, sizeof buf, "%02X", d[i]);
            s += buf;
            ++i;
        }
    }
    s += (end == m_pos) ? '^' : ' ';
    s += '}';
    return s;
}

// Byte storage of the two packet kinds, which behave alike: the general heap,
// and the bucket tables for the many small packets of the game protocol.
using PacketBytes = Array<unsigned char>;
using BucketPacketBytes = Array<unsigned char, BucketAllocatorEASTL>;
using Packet = PacketT<PacketBytes>;
using BucketPacket = PacketT<BucketPacketBytes>;

}  // namespace tvk

#include "bytepacking/packet_bit.h"
#include "bytepacking/packet_cipher.h"
