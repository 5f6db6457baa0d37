#pragma once
// Hash folding for the maths value types (seed ^= h + 0x9e3779b9 + (seed << 6)
// + (seed >> 2)); components hash with the standard hash of their type.
#include <cstddef>
#include <functional>

namespace tvk::math::detail {

template <class T>
inline void HashFold(std::size_t& seed, const T& v) {
    seed ^= std::hash<T>{}(v) + 0x9e3779b9 + (seed << 6) + (seed >> 2);
}

}  // namespace tvk::math::detail
