#pragma once
// The typed readers shared by the byte packet and its read-only view, for any
// class with a byte array m_data and a position m_pos. The bytes read come from
// outside (a server, a file), so a read of bytes that are not there fails soft:
// it returns 0 or an empty string without moving, and the packet remembers the
// failure for the decoder to check with Ok() once the record is read. Once a
// packet has failed, its reads give 0 without looking at the bytes, so the rest
// of a bad record cannot be mistaken for data.
#include <cstdint>
#include <cstring>
#include <string>

#include "bytepacking/detail/byte_order.h"
#include "logger/logger.h"
#include "tvl/string/text_conversion.h"

namespace tvk {

template <class Self>
class PacketReaderMixin {
public:
    // False once a read has failed; stays false until ClearError() or Clear().
    bool Ok() const { return m_readError == nullptr; }
    // What the first failure was ("" while Ok()).
    const char* ErrorText() const { return m_readError ? m_readError : ""; }
    void ClearError() { m_readError = nullptr; }

    static constexpr const char* kErrorPastEnd = "read past the end of the data";
    static constexpr const char* kErrorUnterminatedString = "string not terminated inside the data";
    static constexpr const char* kErrorBadPosition = "position outside the data";
    static constexpr const char* kErrorTargetTooSmall = "target packet too small";
    static constexpr const char* kErrorBadBitCount = "more than 32 bits requested";

    uint8_t g1() {
        const unsigned char* p = Take(1, "g1");
        return p ? p[0] : 0;
    }
    int8_t g1s() { return static_cast<int8_t>(g1()); }
    uint16_t g2() { return ReadBE<uint16_t>("g2"); }
    int16_t g2s() { return static_cast<int16_t>(g2()); }
    uint32_t g3() {
        const unsigned char* p = Take(3, "g3");
        if (!p) return 0;
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    int32_t g3s() {
        const int32_t v = static_cast<int32_t>(g3());
        return (v & 0x800000) ? v - 0x1000000 : v;
    }
    uint32_t g4() { return ReadBE<uint32_t>("g4"); }
    int32_t g4s() { return ReadBE<int32_t>("g4s"); }
    uint64_t g8() { return ReadBE<uint64_t>("g8"); }
    int64_t g8s() { return ReadBE<int64_t>("g8s"); }
    float gFloat() { return ReadBE<float>("gFloat"); }

    // Big-endian value of sizeof(T) bytes.
    template <class T>
    T gT() {
        return ReadBE<T>("gT");
    }
    // Native byte order.
    template <class T>
    T gTPE() {
        const unsigned char* p = Take(sizeof(T), "gTPE");
        return p ? bytepacking::detail::LoadNative<T>(p) : T{};
    }

    // Unsigned big-endian value of n bytes, 1 to 8.
    uint64_t gX(int n) {
        if (n < 1 || n > 8) {
            LOG_ERROR("Illegal number of bytes requested in gx() - must be between 1 and 8! Got %d", n);
            return 0;
        }
        const unsigned char* p = Take(static_cast<uint64_t>(n), "gX");
        if (!p) return 0;
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
        return v;
    }

    // Seven bits a byte, least significant group first; the top bit marks
    // that another byte follows.
    uint64_t gVarInt() {
        if (!Ok()) return 0;
        const unsigned char* data = Data();
        const uint64_t size = Size();
        uint64_t pos = Pos();
        uint64_t v = 0;
        unsigned shift = 0;
        for (;;) {
            if (pos >= size) {
                FailRead(kErrorPastEnd, "gVarInt", pos - Pos() + 1);
                return 0;
            }
            const unsigned char b = data[pos++];
            v |= uint64_t(b & 0x7F) << (shift & 63);
            shift += 7;
            if ((b & 0x80) == 0) break;
        }
        Pos() = pos;
        return v;
    }

    // 0..32767: one byte below 128, else two bytes minus 32768.
    uint16_t gSmart1or2() { return static_cast<uint16_t>(Smart1or2("gSmart1or2", 0, 32768)); }
    // -16384..16383: one byte minus 64, else two bytes minus 49152.
    int16_t gSmart1or2s() { return static_cast<int16_t>(Smart1or2("gSmart1or2s", 64, 49152)); }
    // -1..32766: the unsigned smart minus one.
    int32_t gSmart1Or2Minus1() { return Smart1or2("gSmart1Or2Minus1", 1, 32769); }
    // 0..2^31-1: two bytes below 0x8000, else four bytes with the top bit cleared.
    uint32_t gSmart2or4() {
        const unsigned char* p = Peek(1, "gSmart2or4");
        if (!p) return 0;
        if (p[0] < 128) return g2();
        return g4() & 0x7FFFFFFFu;
    }
    // As gSmart2or4, with the short form 32767 standing for -1.
    int32_t gSmart2or4s() {
        const unsigned char* p = Peek(1, "gSmart2or4s");
        if (!p) return 0;
        if (p[0] < 128) {
            const uint16_t v = g2();
            return v == 32767 ? -1 : v;
        }
        return static_cast<int32_t>(g4() & 0x7FFFFFFFu);
    }

    // Zero-terminated CP1252 string, converted to UTF-8 into out (any string
    // with clear and push_back). Returns the CP1252 length.
    template <class StringT>
    size_t gStringCP1252ToUTF8(StringT& out, bool versioned) {
        return ReadString(out, versioned, true, "gStringCP1252ToUTF8");
    }
    std::string gStringCP1252ToUTF8(bool versioned) {
        std::string out;
        gStringCP1252ToUTF8(out, versioned);
        return out;
    }
    // Zero-terminated string copied as it is (out needs clear and append).
    template <class StringT>
    size_t gStringNoConversion(StringT& out, bool versioned) {
        return ReadString(out, versioned, false, "gStringNoConversion");
    }
    // Unlike the form above, this one converts from CP1252.
    std::string gStringNoConversion(bool versioned) { return gStringCP1252ToUTF8(versioned); }

    void gArrayBuffer(unsigned char* dst, uint64_t offset, uint64_t n) {
        if (n == 0) return;
        const unsigned char* p = Take(n, "gArrayBuffer");
        if (p) std::memcpy(dst + offset, p, n);
    }
    // Copies n bytes into other at its position; both positions advance by n.
    template <class PacketType>
    void gArrayBuffer(PacketType& other, uint64_t n) {
        if (n == 0) return;
        if (!Peek(n, "gArrayBuffer")) return;
        if (other.GetPos() > other.GetSize() || n > other.GetSize() - other.GetPos()) {
            FailRead(kErrorTargetTooSmall, "gArrayBuffer", n);
            return;
        }
        std::memcpy(other.GetDataPtr() + other.GetPos(), Take(n, "gArrayBuffer"), n);
        other.SetPos(other.GetPos() + n);
    }
    void g1Arr(unsigned char* dst, uint64_t n) { gArrayBuffer(dst, 0, n); }
    void g4sArr(int32_t* dst, uint64_t n) {
        if (n == 0) return;
        if (n > Space() / 4) {
            FailRead(kErrorPastEnd, "g4sArr", n * 4);
            return;
        }
        const unsigned char* p = Take(n * 4, "g4sArr");
        if (!p) return;
        for (uint64_t i = 0; i < n; ++i) dst[i] = bytepacking::detail::LoadBE<int32_t>(p + 4 * i);
    }

protected:
    PacketReaderMixin() = default;

    Self& self() { return static_cast<Self&>(*this); }
    const Self& self() const { return static_cast<const Self&>(*this); }
    const unsigned char* Data() const { return self().m_data.data(); }
    uint64_t Size() const { return self().m_data.size(); }
    uint64_t& Pos() { return self().m_pos; }
    uint64_t Pos() const { return self().m_pos; }
    uint64_t Space() const { return Pos() <= Size() ? Size() - Pos() : 0; }

    // The n bytes at the position, or null (failure recorded) when they are
    // not all there.
    const unsigned char* Peek(uint64_t n, const char* op) {
        if (m_readError == nullptr && Fits(n)) [[likely]] {
            const unsigned char* p = Data() + Pos();
            // Bytes to read mean storage (an array is null only when empty):
            // the callers' tests of the pointer then fold away.
            if (n > 0 && p == nullptr) __builtin_unreachable();
            return p;
        }
        FailRead(kErrorPastEnd, op, n);
        return nullptr;
    }
    // Whether n bytes lie at the position. For the fixed widths of the typed
    // readers the end is one add and one compare (the position is never near
    // the top of the range); a count from the data is compared with the space
    // left, which cannot wrap.
    bool Fits(uint64_t n) const {
        if (__builtin_constant_p(n) && n <= 8) return Pos() + n <= Size();
        return n <= Space();
    }
    // As Peek, and moves past them.
    const unsigned char* Take(uint64_t n, const char* op) {
        const unsigned char* p = Peek(n, op);
        if (p) Pos() += n;
        return p;
    }
    // One byte below 128 less shortBias, else two big-endian bytes less
    // longBias; a cut-off value reads 0 and moves nothing.
    int32_t Smart1or2(const char* op, int32_t shortBias, int32_t longBias) {
        const unsigned char* p = Peek(1, op);
        if (!p) return 0;
        if (p[0] < 128) {
            Pos() += 1;
            return int32_t(p[0]) - shortBias;
        }
        if (!Peek(2, op)) return 0;
        Pos() += 2;
        return int32_t(bytepacking::detail::LoadBE<uint16_t>(p)) - longBias;
    }
    template <class T>
    T ReadBE(const char* op) {
        const unsigned char* p = Take(sizeof(T), op);
        return p ? bytepacking::detail::LoadBE<T>(p) : T{};
    }

    // Records a failed read; only a packet's first failure is logged, so one
    // malformed record gives one line. Kept out of line and cold, so every
    // inlined read carries only its test.
    [[gnu::cold, gnu::noinline]] void FailRead(const char* error, const char* op, uint64_t wanted) {
        if (m_readError != nullptr) return;
        m_readError = error;
        LOG_WARN("Packet: %s in %s (%llu bytes at pos %llu of %llu)", error, op,
                 static_cast<unsigned long long>(wanted), static_cast<unsigned long long>(Pos()),
                 static_cast<unsigned long long>(Size()));
    }

    const char* m_readError = nullptr;

private:
    template <class StringT>
    size_t ReadString(StringT& out, bool versioned, bool convert, const char* op) {
        if (!Ok()) {
            out.clear();
            return 0;
        }
        const uint64_t start = Pos();
        if (versioned) {
            const unsigned char* version = Take(1, op);
            if (!version) {
                out.clear();
                return 0;
            }
            if (*version != 0) {
                LOG_ERROR("Bad version number in %s: %d", op, int(*version));
                out.clear();
                return 0;
            }
        }
        const void* end = Space() ? std::memchr(Data() + Pos(), 0, Space()) : nullptr;
        if (end == nullptr) {
            FailRead(kErrorUnterminatedString, op, Space() + 1);
            Pos() = start;
            out.clear();
            return 0;
        }
        const unsigned char* begin = Data() + Pos();
        const size_t len = static_cast<size_t>(static_cast<const unsigned char*>(end) - begin);
        out.clear();
        if (convert) {
            stringtools::AppendCP1252AsUTF8(out, reinterpret_cast<const char*>(begin), len);
        } else if (len) {
            out.append(reinterpret_cast<const char*>(begin), len);
        }
        Pos() += len + 1;
        return len;
    }
};

}  // namespace tvk
