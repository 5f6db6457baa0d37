#pragma once
// A typed reader and writer over a byte stream (the byte packet): 1-, 2-, 4-
// and 8-byte values go in the byte order chosen at construction, whatever the
// host's. The stream only has to offer byte access (p1 to write, g1 to read),
// so this sits below the packet itself. Reads past the end of the stream give
// zero bytes; the stream records the failure (see its Ok()).
#include <bit>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/assert.h"

namespace tvk {

template <class StreamT>
class DataSerialise {
public:
    DataSerialise(StreamT* stream, bool bigEndian) : m_stream(stream), m_bigEndian(bigEndian) {
        TVK_ASSERT_MSG(m_stream != nullptr, "Stream can't be null!");
    }

    StreamT* GetStream() const { return m_stream; }
    bool IsBigEndian() const { return m_bigEndian; }

    template <class T>
        requires(std::is_arithmetic_v<T> || std::is_enum_v<T>)
    DataSerialise& operator<<(T value) {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
        WriteBits(ToBits(value), sizeof(T));
        return *this;
    }

    template <class T>
        requires(std::is_arithmetic_v<T> || std::is_enum_v<T>)
    DataSerialise& operator>>(T& value) {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
        value = FromBits<T>(ReadBits(sizeof(T)));
        return *this;
    }

    // A bit set travels as its 64-bit words, lowest bits first, each word in
    // the chosen byte order.
    template <size_t N>
    DataSerialise& operator<<(const std::bitset<N>& bits) {
        for (size_t word = 0; word < WordCount<N>(); ++word) {
            uint64_t value = 0;
            for (size_t bit = 0; bit < 64 && word * 64 + bit < N; ++bit) {
                if (bits.test(word * 64 + bit)) value |= uint64_t(1) << bit;
            }
            WriteBits(value, 8);
        }
        return *this;
    }

    template <size_t N>
    DataSerialise& operator>>(std::bitset<N>& bits) {
        bits.reset();
        for (size_t word = 0; word < WordCount<N>(); ++word) {
            const uint64_t value = ReadBits(8);
            for (size_t bit = 0; bit < 64 && word * 64 + bit < N; ++bit) {
                if ((value >> bit) & 1) bits.set(word * 64 + bit);
            }
        }
        return *this;
    }

private:
    template <size_t N>
    static constexpr size_t WordCount() {
        return (N + 63) / 64;
    }

    template <class T>
    static uint64_t ToBits(T value) {
        if constexpr (std::is_enum_v<T>) {
            return ToBits(static_cast<std::underlying_type_t<T>>(value));
        } else if constexpr (std::is_same_v<T, bool>) {
            return value ? 1 : 0;
        } else if constexpr (std::is_floating_point_v<T>) {
            using Raw = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
            return std::bit_cast<Raw>(value);
        } else {
            return static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
        }
    }

    template <class T>
    static T FromBits(uint64_t bits) {
        if constexpr (std::is_enum_v<T>) {
            return static_cast<T>(FromBits<std::underlying_type_t<T>>(bits));
        } else if constexpr (std::is_same_v<T, bool>) {
            return bits != 0;
        } else if constexpr (std::is_floating_point_v<T>) {
            using Raw = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
            return std::bit_cast<T>(static_cast<Raw>(bits));
        } else {
            return static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
        }
    }

    void WriteBits(uint64_t bits, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            const size_t shift = m_bigEndian ? 8 * (size - 1 - i) : 8 * i;
            m_stream->p1(static_cast<unsigned char>(bits >> shift));
        }
    }

    uint64_t ReadBits(size_t size) {
        uint64_t bits = 0;
        for (size_t i = 0; i < size; ++i) {
            const size_t shift = m_bigEndian ? 8 * (size - 1 - i) : 8 * i;
            bits |= uint64_t(m_stream->g1()) << shift;
        }
        return bits;
    }

    StreamT* m_stream;
    bool m_bigEndian;
};

}  // namespace tvk
