#pragma once
// Loads and stores of fixed-size values at unaligned byte addresses, in
// big-endian or native order: one copy and at most one byte swap per value.
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace tvk::bytepacking::detail {

template <size_t N>
struct UintOfSize;
template <> struct UintOfSize<1> { using type = uint8_t; };
template <> struct UintOfSize<2> { using type = uint16_t; };
template <> struct UintOfSize<4> { using type = uint32_t; };
template <> struct UintOfSize<8> { using type = uint64_t; };

template <class U>
constexpr U ByteSwap(U v) {
    if constexpr (sizeof(U) == 1) return v;
    else if constexpr (sizeof(U) == 2) return __builtin_bswap16(v);
    else if constexpr (sizeof(U) == 4) return __builtin_bswap32(v);
    else return __builtin_bswap64(v);
}

template <class T>
T LoadNative(const unsigned char* p) {
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

template <class T>
void StoreNative(unsigned char* p, T v) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::memcpy(p, &v, sizeof(T));
}

// A value stored in the given byte order.
template <class T, std::endian Order>
T LoadOrdered(const unsigned char* p) {
    using U = typename UintOfSize<sizeof(T)>::type;
    U u = LoadNative<U>(p);
    if constexpr (std::endian::native != Order) u = ByteSwap(u);
    return std::bit_cast<T>(u);
}

template <class T>
T LoadBE(const unsigned char* p) {
    return LoadOrdered<T, std::endian::big>(p);
}

template <class T>
T LoadLE(const unsigned char* p) {
    return LoadOrdered<T, std::endian::little>(p);
}

template <class T>
void StoreBE(unsigned char* p, T v) {
    using U = typename UintOfSize<sizeof(T)>::type;
    U u = std::bit_cast<U>(v);
    if constexpr (std::endian::native == std::endian::little) u = ByteSwap(u);
    StoreNative(p, u);
}

}  // namespace tvk::bytepacking::detail
